/*
 * Keeps a model's classification schemas in one list and carries out their import, copying,
 * activation and removal. Import and copying both build a schema first and pass it to AddSchema(),
 * which turns down a name already held, journals the addition and hands over to Add(). Removal by
 * name runs through Remove(), which cleans the component definitions before it drops the schema
 * from the list. Add() and Remove() do not journal themselves, so a change that must be undoable
 * has to go through AddSchema() or RemoveSchema().
 */
#include "model/schemas/schema_manager.h"

#include <algorithm>
#include <utility>

#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_zip_file.h"
#include "quillo/mfc/runtime_class.h"
#include "quillo/os/path.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CSchemaManager::kClass =
    CRuntimeClass::Transient<CSchemaManager, CEntity>("CSchemaManager");

namespace {

constexpr char16_t kAppliedSchemaTypes[] = u"AppliedSchemaTypes";

CAttributeNamed* FindDictionary(const CEntity* entity, const quillo_ustring& name) {
  return static_cast<CAttributeNamed*>(CEntity::FindAttribute(entity, EntityType::kAttributeNamed, name));
}

}  // namespace

CSchemaManager::CSchemaManager(CBrixelonModel* model) : model_(model) {}

// The copy holds the same schema pointers, not new schemas. As the destructor leaves schemas
// alone, a clone can go without ending them; only Erase() and RemoveAll() do that.
CSchemaManager::CSchemaManager(const CSchemaManager& other)
    : CEntity(other), model_(other.model_), schemas_(other.schemas_) {}

CSchemaManager::~CSchemaManager() = default;

void CSchemaManager::Erase() {
  RemoveAll();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchemaManager::Clone() const { return std::make_unique<CSchemaManager>(*this); }

void CSchemaManager::Swap(CEntity& other) {
  std::swap(schemas_, static_cast<CSchemaManager&>(other).schemas_);
  CEntity::Swap(other);
}

CBrixelonModel* CSchemaManager::GetModel() const { return model_ ? model_ : CEntity::GetModel(); }

bool CSchemaManager::Contains(const CEntity* entity) const {
  return entity && std::find(schemas_.begin(), schemas_.end(), entity) != schemas_.end();
}

void CSchemaManager::Add(CEntity* entity) {
  auto* schema = DynamicDownCast<CSchema>(entity);
  if (!schema) return;
  // The parent is set even for a schema already listed; the test after it prevents a second entry
  // and repeated notifications.
  CEntity::SetParent(schema, this);
  if (Contains(schema)) return;
  schemas_.push_back(schema);
  // The schema is in the list before anything is posted, so a listener can already find it. An
  // inactive one posts kActivated and then kAdded, an active one only kAdded.
  if (!schema->IsActive()) {
    schema->SetActive(true);
    schema->PostChange(SchemaChange::kActivated);
  }
  schema->PostChange(SchemaChange::kAdded);
}

bool CSchemaManager::Remove(CEntity* entity) {
  auto* schema = DynamicDownCast<CSchema>(entity);
  if (!schema || !Contains(schema)) return false;
  // Comes first, so that the definitions are already cleaned when kRemoved is posted.
  RemoveClassificationsOf(*schema);
  std::erase(schemas_, schema);
  CEntity::SetParent(schema, nullptr);
  schema->PostChange(SchemaChange::kRemoved);
  return true;
}

void CSchemaManager::RemoveAll() {
  // The list is emptied before the first schema is erased, so code reached from Erase() finds no
  // half-erased entries in it. Unlike Remove(), this leaves the classifications on the
  // definitions.
  for (CSchema* schema : std::exchange(schemas_, {})) schema->Erase();
}

std::unique_ptr<IEntityIterator> CSchemaManager::NewIterator() const {
  return std::make_unique<CSchemaIterator>(schemas_);
}

int CSchemaManager::AddSchema(CSchema* schema) {
  if (!schema) return 1;
  if (CSchema* known = FindSchema(schema->GetName())) {
    known->SetActive(true);
    // The caller's pointer is dead after this. The comparison spares a schema that is added a
    // second time, which would otherwise discard itself.
    if (known != schema) CSchema::Discard(schema);
    return kSchemaNameKnown;
  }
  JournalAddition(schema, this);
  Add(schema);
  return 0;
}

CSchema* CSchemaManager::ImportSchema(const quillo_ustring& path, int* result, IProgressReporter* progress) {
  int code = kSchemaImported;
  CSchema* schema = nullptr;
  // Only the lower-case extension selects the document; "XSD" is taken as a package.
  if (utils::GetFileExtension(path) == u"xsd") {
    schema = CSchema::LoadFromXsd(path, nullptr, progress, &code);
  } else {
    auto* package = new CSchemaZipFile(path);
    if (package->GetSize() == 0) {
      // No schema has taken over the package yet, so it is ended here.
      CEntity::Destroy(package);
      code = kSchemaUnreadable;
    } else {
      schema = CSchema::CreateFromZipFile(package, progress, &code);
    }
  }
  if (schema) {
    code = AddSchema(schema);
    // AddSchema() has discarded the schema when its name was known, so the pointer must not reach
    // the caller.
    if (code != kSchemaImported) schema = nullptr;
  }
  if (result) *result = code;
  return schema;
}

bool CSchemaManager::CopySchemasFrom(const CBrixelonModel* other) {
  if (!other || other == GetModel()) return false;
  const CSchemaManager* source = other->GetSchemaManager();
  if (!source) return true;
  for (const CSchema* schema : std::vector<CSchema*>(source->schemas_)) {
    const CSchemaZipFile* package = schema->GetZipFile();
    // A schema without a package has nothing to be rebuilt from and is passed over; the result is
    // still true.
    if (!package) continue;
    if (CSchema* copy = CSchema::CreateFromZipFile(new CSchemaZipFile(*package), nullptr, nullptr)) AddSchema(copy);
  }
  return true;
}

bool CSchemaManager::RemoveSchema(const quillo_ustring& name) {
  CSchema* schema = FindSchema(name);
  // After Remove() the schema is out of the list and has no parent but still exists, so one of the
  // two branches below must take charge of it.
  if (!schema || !Remove(schema)) return false;
  if (GetRecordingOperation()) {
    JournalRemoval(schema, this);
    // Only the entity part is erased: the operation keeps the schema whole for its undo, and frees it (and with it
    // the work folder) when the operation itself goes.
    schema->CEntity::Erase();
  } else {
    schema->Erase();
  }
  return true;
}

CSchema* CSchemaManager::FindSchema(const quillo_ustring& name) const {
  for (CSchema* schema : schemas_) {
    if (schema->GetName() == name) return schema;
  }
  return nullptr;
}

void CSchemaManager::GetActiveSchemas(std::vector<CSchema*>& schemas) const {
  schemas.clear();
  for (CSchema* schema : schemas_) {
    if (schema->IsActive()) schemas.push_back(schema);
  }
}

void CSchemaManager::RemoveClassificationsOf(const CSchema& schema) {
  CBrixelonModel* model = GetModel();
  CDefinitionList* definitions = model ? model->GetDefinitionList() : nullptr;
  if (!definitions) return;
  // Dictionaries are looked up by the display name, whereas FindSchema() compares GetName().
  const quillo_ustring name = schema.GetDisplayName();
  for (int index = 0; index < definitions->GetCount(); ++index) {
    CComponentDefinition* definition = definitions->GetDefinition(index);
    CAttributeNamed* classification = FindDictionary(definition, name);
    if (!classification) continue;
    CAttributeNamed* applied = FindDictionary(definition, quillo_ustring(kAppliedSchemaTypes));
    // A dictionary that merely shares the name is kept: it counts as a classification only if the
    // applied types list the name too.
    if (!applied || !applied->GetEntries().contains(name)) continue;
    definition->RemoveAttribute(classification);
    applied->RemoveKey(name);
    // With "A" and "B" applied, removing "A" leaves the list with "B"; removing "B" as well
    // empties it, and the list itself goes.
    if (applied->GetEntries().empty()) definition->RemoveAttribute(applied);
    // The record lives on the stack for this pass of the loop, so a listener must not keep its
    // address.
    ClassificationChangedRecord record{1, definition};
    utils::PostNotification(kClassificationChanged, &record);
    CComponentDefinition::PostNotification(ComponentNotificationCode::kDefinitionChanged, definition);
  }
}

bool CSchemaManager::ActivateSchema(CSchema* schema) {
  if (!schema) return false;
  // Already active counts as success, but nothing is posted.
  if (schema->IsActive()) return true;
  schema->SetActive(true);
  schema->PostChange(SchemaChange::kActivated);
  return true;
}

void CSchemaManager::DeactivateSchema(CSchema* schema) {
  if (!schema || !schema->IsActive()) return;
  schema->SetActive(false);
  schema->PostChange(SchemaChange::kDeactivated);
}

bool CSchemaIterator::Next(CEntity*& entity) {
  // At the end the index stays put, so further calls keep giving null and false until Reset().
  entity = index_ < schemas_.size() ? schemas_[index_++] : nullptr;
  return entity != nullptr;
}
