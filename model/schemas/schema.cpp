/*
 * Keeps a schema's types, enumerations and attributes together with the schemas it imports, and
 * copies, swaps, searches and erases them as one tree. Two lists carry that tree: imported_ holds
 * the import links, which may form cycles and own nothing, while the root's tree_members_ owns the
 * schemas registered there. Walks along the imports therefore remember which schemas they have
 * visited, and destruction goes through tree_members_. Copying takes two passes, first the objects
 * and then the pointers between them, joined by a map from source to copy. Changes of the
 * selection are recorded on the root.
 */
#include "model/schemas/schema.h"

#include <algorithm>
#include <map>
#include <utility>

#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_enum.h"
#include "model/schemas/schema_filter.h"
#include "model/schemas/schema_names.h"
#include "model/schemas/schema_type.h"
#include "model/schemas/schema_zip_file.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/runtime_class.h"
#include "quillo/os/path.h"
#include "quillo/utils/notification_center.h"
#include "quillo/xml/xml_input.h"

constinit const CRuntimeClass CSchema::kClass = CRuntimeClass::Transient<CSchema, CEntity>("CSchema");

/// What a copy of a tree made of each type and enumeration of the source.
struct CSchema::CopyMap {
  std::map<const CSchemaType*, CSchemaType*> types;
  std::map<const CSchemaEnum*, CSchemaEnum*> enums;
};

namespace {

// Asking also marks: the first call for a schema gives false and enters it in the list, later ones
// give true. That is what ends a walk around an import cycle.
bool WasVisited(std::vector<const CSchema*>& visited, const CSchema* schema) {
  if (std::find(visited.begin(), visited.end(), schema) != visited.end()) return true;
  visited.push_back(schema);
  return false;
}

// An object that was not copied is given back as it is, so a reference to something outside the
// copied tree stays unchanged, and null stays null.
template <typename T>
T* Lookup(const std::map<const T*, T*>& map, T* object) {
  if (!object) return nullptr;
  const auto found = map.find(object);
  return found == map.end() ? object : found->second;
}

}  // namespace

CSchema::CSchema() : DocumentPersister(SchemaDocumentType()) { InitPackage(); }

CSchema::CSchema(CSchemaZipFile* package) : DocumentPersister(SchemaDocumentType()), package_(package) {
  InitPackage();
  if (package_) CEntity::SetParent(package_, this);
}

CSchema::CSchema(const CSchema& source, CSchema* parent)
    : CEntity(source), DocumentPersister(SchemaDocumentType()), XMLSerializableObjectBase() {
  InitPackage();
  CopyMap map;
  CopyFrom(source, parent, map);
  // This waits until the whole tree is copied, because an attribute may refer to a type of a
  // schema that is copied later than its own.
  if (!parent) RemapCopiedReferences(map);
}

// Makes a member while a tree is being copied. It enters its objects in the top copy's map and
// leaves the remapping to the top copy, whose single pass covers the members too.
CSchema::CSchema(const CSchema& source, CSchema* parent, CopyMap& map)
    : CEntity(source), DocumentPersister(SchemaDocumentType()), XMLSerializableObjectBase() {
  InitPackage();
  CopyFrom(source, parent, map);
}

// The schemas in imported_ are not destroyed here, since they belong to the tree_members_ of the
// root. The same schema may be imported from several places but must be destroyed once.
CSchema::~CSchema() {
  for (CSchemaType* type : types_) CEntity::Destroy(type);
  for (CSchemaEnum* enumeration : enums_) CEntity::Destroy(enumeration);
  for (CSchemaEnum* enumeration : refused_enums_) CEntity::Destroy(enumeration);
  for (CSchemaAttribute* attribute : global_attributes_) CEntity::Destroy(attribute);
  for (CSchema* member : tree_members_) CEntity::Destroy(member);
  CEntity::Destroy(own_selected_type_);
  CEntity::Destroy(filter_);
  CEntity::Destroy(package_);
}

void CSchema::CopyFrom(const CSchema& source, CSchema* parent, CopyMap& map) {
  ForgetSharedAttributes();
  active_ = source.active_;
  flags_ = source.flags_;
  target_namespace_ = source.target_namespace_;
  target_prefix_ = source.target_prefix_;
  title_ = source.title_;
  description_ = source.description_;
  file_path_ = source.file_path_;
  folder_ = source.folder_;
  file_name_ = source.file_name_;
  included_files_ = source.included_files_;
  import_locations_ = source.import_locations_;
  // The root must be set before the imports are copied: FindSchemaInTree() and RegisterInTree()
  // both work on root_, and a member copied from here takes its own root from it.
  root_ = parent ? parent->root_ : this;
  if (source.filter_) SetFilter(new CSchemaFilter(*source.filter_));

  for (const CSchemaType* type : source.types_) {
    auto* copy = new CSchemaType(*type);
    CEntity::SetParent(copy, this);
    types_.push_back(copy);
    map.types[type] = copy;
  }
  for (const CSchemaEnum* enumeration : source.enums_) {
    auto* copy = new CSchemaEnum(*enumeration);
    CEntity::SetParent(copy, this);
    enums_.push_back(copy);
    map.enums[enumeration] = copy;
  }
  // Refused enumerations go into the map as well, because attributes may use them although no
  // lookup finds them.
  for (const CSchemaEnum* enumeration : source.refused_enums_) {
    auto* copy = new CSchemaEnum(*enumeration);
    CEntity::SetParent(copy, this);
    refused_enums_.push_back(copy);
    map.enums[enumeration] = copy;
  }
  progress_ = source.progress_;
  if (source.thumbnail_) {
    thumbnail_ = std::make_unique<quillo::imageutils::ImageRep>();
    thumbnail_->CopyFrom(*source.thumbnail_);
  }
  for (const CSchemaAttribute* attribute : source.global_attributes_) {
    auto* copy = new CSchemaAttribute(*attribute);
    CEntity::SetParent(copy, this);
    global_attributes_.push_back(copy);
  }
  // The selection is resolved to the copy's own type by RemapCopiedReferences(); only a selection that is no type of
  // the source's tree needs an object of its own.
  selected_type_ = source.selected_type_;

  // A member joins the tree before its imports are copied, so that an import cycle finds it there and ends.
  if (root_ != this) RegisterInTree(this);
  // Imports are matched by name, so shared ones stay shared. If A imports B and C, and both import
  // D, copying B makes the copy of D, and the copy of C then finds it in the tree and links to it.
  for (CSchema* imported : source.imported_) {
    CSchema* copy = FindSchemaInTree(imported->GetName());
    if (!copy) copy = new CSchema(*imported, this, map);
    imported_.push_back(copy);
  }
  if (root_ == this) {
    // A member that no import reaches (its import of this schema was cut as a cycle) is copied as well: attributes
    // of the tree may hold its types.
    for (CSchema* member : source.tree_members_) {
      // The copy enters the tree by itself.
      if (!FindSchemaInTree(member->GetName())) new CSchema(*member, this, map);
    }
  }
  // Only the top schema's package is copied; members get none.
  if (root_ == this && source.package_) SetZipFile(new CSchemaZipFile(*source.package_));
}

void CSchema::RemapCopiedReferences(const CopyMap& map) {
  // The copy and its members are taken from the ownership list, not from the imports, so members
  // that no import reaches are remapped too.
  std::vector<CSchema*> schemas{this};
  schemas.insert(schemas.end(), tree_members_.begin(), tree_members_.end());
  for (CSchema* schema : schemas) {
    auto remap = [&map](CSchemaAttribute* attribute) {
      attribute->RemapReferences(Lookup(map.enums, attribute->GetEnumeration()),
                                 Lookup(map.types, attribute->GetComplexType()));
    };
    for (CSchemaType* type : schema->types_) {
      for (CSchemaAttribute* attribute : type->GetAttributes()) remap(attribute);
    }
    for (CSchemaAttribute* attribute : schema->global_attributes_) remap(attribute);
    // Until this point the selection still points into the source. A type found in the map is
    // replaced by its copy; another one is duplicated and owned through own_selected_type_.
    if (CSchemaType* selected = schema->selected_type_) {
      const auto found = map.types.find(selected);
      if (found != map.types.end()) {
        schema->selected_type_ = found->second;
      } else {
        schema->own_selected_type_ = new CSchemaType(*selected);
        schema->selected_type_ = schema->own_selected_type_;
      }
    }
  }
}

// Has to be called after selected_type_ has been changed. While the selection still is the owned
// copy, nothing is dropped.
void CSchema::DropSelectionCopy() {
  if (own_selected_type_ && selected_type_ != own_selected_type_) {
    CEntity::Destroy(own_selected_type_);
    own_selected_type_ = nullptr;
  }
}

void CSchema::Erase() {
  // Without a root the tree lookups give null, and RegisterInTree() and UnregisterFromTree() do
  // nothing, so the tree can no longer be changed through this schema while it is taken apart.
  root_ = nullptr;
  // Each owning list is emptied before its objects are erased, which leaves nothing in it for the
  // destructor to destroy a second time.
  for (CSchemaType* type : std::exchange(types_, {})) type->Erase();
  for (CSchemaEnum* enumeration : std::exchange(enums_, {})) enumeration->Erase();
  for (CSchemaEnum* enumeration : std::exchange(refused_enums_, {})) enumeration->Erase();
  for (CSchemaAttribute* attribute : std::exchange(global_attributes_, {})) attribute->Erase();
  // The links are only forgotten; the schemas behind them are erased as tree members below.
  imported_.clear();
  included_files_.clear();
  import_locations_.clear();
  for (CSchema* member : std::exchange(tree_members_, {})) member->Erase();
  selected_type_ = nullptr;
  CEntity::Destroy(std::exchange(own_selected_type_, nullptr));
  if (CSchemaZipFile* package = std::exchange(package_, nullptr)) package->Erase();
  if (CSchemaFilter* filter = std::exchange(filter_, nullptr)) filter->Erase();
  thumbnail_.reset();
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchema::Clone() const { return std::make_unique<CSchema>(*this, nullptr); }

// Exchanges the contents, the import tree and the selection. Names, flags, filter, thumbnail and
// package stay with their objects. The other entity must be a CSchema, as the cast is unchecked.
void CSchema::Swap(CEntity& other) {
  auto& schema = static_cast<CSchema&>(other);
  std::swap(types_, schema.types_);
  std::swap(enums_, schema.enums_);
  std::swap(refused_enums_, schema.refused_enums_);
  std::swap(global_attributes_, schema.global_attributes_);
  std::swap(imported_, schema.imported_);
  std::swap(tree_members_, schema.tree_members_);
  std::swap(selected_type_, schema.selected_type_);
  std::swap(own_selected_type_, schema.own_selected_type_);
  std::swap(included_files_, schema.included_files_);
  std::swap(import_locations_, schema.import_locations_);
  // What each side now holds belongs to it, and the members to its tree.
  const auto adopt = [](CSchema& owner) {
    // The lists changed sides but the objects in them still point at their former owner. Without
    // the new root_ a member would look up and register schemas in the other tree.
    for (CSchema* member : owner.tree_members_) {
      member->root_ = owner.root_;
      CEntity::SetParent(member, &owner);
    }
    for (CSchemaType* type : owner.types_) CEntity::SetParent(type, &owner);
    for (CSchemaEnum* enumeration : owner.enums_) CEntity::SetParent(enumeration, &owner);
    for (CSchemaEnum* enumeration : owner.refused_enums_) CEntity::SetParent(enumeration, &owner);
    for (CSchemaAttribute* attribute : owner.global_attributes_) CEntity::SetParent(attribute, &owner);
  };
  adopt(*this);
  adopt(schema);
  CEntity::Swap(other);
  // Compared after the exchange, through the imports as well, so a swap that leaves the same type
  // selected posts nothing.
  if (GetSelectedType() != schema.GetSelectedType()) PostChange(SchemaChange::kSelectionChanged);
}

quillo_ustring CSchema::GetName() const { return title_.IsEmpty() ? file_name_ : title_; }

// With the target namespace "urn:a", "Wall" becomes "urn:a:Wall", while "b:Wall" is returned as it
// is, even if nothing declares b.
quillo_ustring CSchema::QualifyName(const quillo_ustring& name) const {
  if (name.Find(u':') != quillo_ustring::kNotFound) return name;
  quillo_ustring qualified = target_namespace_;
  qualified += u":";
  qualified += name;
  return qualified;
}

quillo_ustring CSchema::ResolveQualifiedName(const quillo::IXMLInput* input, const quillo_ustring& text) const {
  if (!input) return QualifyName(text);
  const quillo_ustring expanded = input->ToExpandedName(text);
  // An unchanged length is taken to mean that no declaration applied. QualifyName() then adds the
  // target namespace, unless the text has a colon.
  return expanded.GetLength() == text.GetLength() ? QualifyName(text) : expanded;
}

// The folder and the file name are derived here and must stay in step with the path. For a schema
// without a title this also changes GetName(), by which the tree finds it.
void CSchema::SetSchemaFilePath(const quillo_ustring& path) {
  file_path_ = path;
  folder_ = utils::GetFolderPath(path);
  file_name_ = utils::GetFileName(path, false);
}

std::vector<CSchema*> CSchema::CollectImportTree() {
  std::vector<CSchema*> schemas{this};
  // The vector is result and queue in one. The loop counts by index because push_back() may move
  // the elements. If A imports B and C, and B imports D, the order is A, B, C, D.
  for (size_t i = 0; i < schemas.size(); ++i) {
    // Depth-first would serve as well; what matters is that each schema comes once.
    for (CSchema* imported : schemas[i]->imported_) {
      if (std::find(schemas.begin(), schemas.end(), imported) == schemas.end()) schemas.push_back(imported);
    }
  }
  return schemas;
}

void CSchema::SetFlags(int32_t mask) {
  for (CSchema* schema : CollectImportTree()) schema->flags_ |= mask;
}

void CSchema::ClearFlags(int32_t mask) {
  // Other bits are kept: clearing 1 in flags 3 leaves 2.
  for (CSchema* schema : CollectImportTree()) schema->flags_ &= ~mask;
}

void CSchema::SetZipFile(CSchemaZipFile* package) {
  // Setting the present package again must end here, or the next line would destroy the object
  // that is to be kept.
  if (package == package_) return;
  CEntity::Destroy(std::exchange(package_, package));
  if (package_) CEntity::SetParent(package_, this);
}

void CSchema::SetFilter(CSchemaFilter* filter) {
  if (filter == filter_) return;
  CEntity::Destroy(std::exchange(filter_, filter));
  if (filter_) CEntity::SetParent(filter_, this);
}

// Searches this schema and then its imports; the first match wins. The pointer to member chooses
// which of the lists is searched, so that types, enumerations and attributes share one set of
// naming rules.
template <typename T>
T* CSchema::FindIn(const quillo_ustring& name, const std::vector<T*> CSchema::*list) const {
  std::vector<const CSchema*> visited;
  std::vector<const CSchema*> pending{this};
  // Depth-first through the imports in list order, each schema asked once.
  while (!pending.empty()) {
    const CSchema* schema = pending.back();
    pending.pop_back();
    if (WasVisited(visited, schema)) continue;
    // The key is built anew for each schema, because a prefix means something only to the schema
    // that uses it. With the namespace "urn:a" and the prefix "a", both "Wall" and "a:Wall" are
    // looked up as "urn:a:Wall". A name without a namespace can thus match in any schema reached.
    quillo_ustring space = GetNamespacePart(name);
    quillo_ustring key = name;
    if (space.IsEmpty() || space == schema->target_prefix_) {
      space = schema->target_namespace_;
      key = schema->target_namespace_;
      key += u":";
      key += StripNamespacePrefix(name);
    }
    if (space == schema->target_namespace_) {
      for (T* object : schema->*list) {
        if (object->GetName() == key) return object;
      }
    }
    // Pushed in reverse, since the stack gives back the last one first: the first import is then
    // searched, with all below it, before the second.
    for (auto imported = schema->imported_.rbegin(); imported != schema->imported_.rend(); ++imported) {
      pending.push_back(*imported);
    }
  }
  return nullptr;
}

CSchemaType* CSchema::FindType(const quillo_ustring& name) const { return FindIn(name, &CSchema::types_); }
CSchemaEnum* CSchema::FindEnum(const quillo_ustring& name) const { return FindIn(name, &CSchema::enums_); }
CSchemaAttribute* CSchema::FindAttribute(const quillo_ustring& name) const {
  return FindIn(name, &CSchema::global_attributes_);
}

bool CSchema::AddType(CSchemaType* type) {
  // The name is checked against this schema and the imports it has now. AddImportedSchema() makes
  // no such check, so an import linked later can bring in the same name; the lookup then finds the
  // one here first.
  if (!type || FindType(type->GetName())) return false;
  types_.push_back(type);
  CEntity::SetParent(type, this);
  return true;
}

bool CSchema::AddEnum(CSchemaEnum* enumeration) {
  if (!enumeration || FindEnum(enumeration->GetName())) return false;
  enums_.push_back(enumeration);
  CEntity::SetParent(enumeration, this);
  return true;
}

bool CSchema::AddGlobalAttribute(CSchemaAttribute* attribute) {
  if (!attribute || FindAttribute(attribute->GetName())) return false;
  global_attributes_.push_back(attribute);
  CEntity::SetParent(attribute, this);
  return true;
}

// Unlike AddEnum() this takes ownership without regard to the name, so the list may hold several
// of one name.
void CSchema::KeepRefusedEnum(CSchemaEnum* enumeration) {
  if (!enumeration) return;
  refused_enums_.push_back(enumeration);
  CEntity::SetParent(enumeration, this);
}

bool CSchema::HasApplicableType(bool regard_filter) const {
  // The cast is needed only because CollectImportTree() hands out changeable schemas; nothing is
  // changed here.
  for (const CSchema* schema : const_cast<CSchema*>(this)->CollectImportTree()) {
    for (const CSchemaType* type : schema->types_) {
      if (type->IsApplicable(regard_filter)) return true;
    }
  }
  return false;
}

// Starts at the root whichever schema is asked, so a member also finds its siblings and the
// schemas above it. After Erase() there is no root and the result is null.
CSchema* CSchema::FindSchemaInTree(const quillo_ustring& name) const {
  if (!root_) return nullptr;
  if (root_->GetName() == name) return root_;
  for (CSchema* member : root_->tree_members_) {
    if (member->GetName() == name) return member;
  }
  return nullptr;
}

CSchema* CSchema::FindSchemaInTreeByNamespace(const quillo_ustring& name_space) const {
  if (!root_) return nullptr;
  // Several schemas may share a namespace; the root comes before the members, and these in the
  // order they were registered.
  if (root_->target_namespace_ == name_space) return root_;
  for (CSchema* member : root_->tree_members_) {
    if (member->target_namespace_ == name_space) return member;
  }
  return nullptr;
}

CSchema* CSchema::FindImportedSchema(const quillo_ustring& name) const {
  for (CSchema* imported : imported_) {
    if (imported->GetName() == name) return imported;
  }
  return nullptr;
}

void CSchema::RegisterInTree(CSchema* schema) {
  if (!root_ || !schema) return;
  // Nothing here checks whether the schema is listed already. A second entry would have it
  // destroyed twice, so callers look it up first, as CopyFrom() does.
  root_->tree_members_.push_back(schema);
  CEntity::SetParent(schema, root_);
}

// Takes the schema off the owning list without destroying it, so the caller has to see to its end.
// Import links to it remain.
void CSchema::UnregisterFromTree(CSchema* schema) {
  if (!root_) return;
  std::erase(root_->tree_members_, schema);
}

void CSchema::PostChange(SchemaChange kind) {
  // The record lives on the stack, so its address is good only until this method returns.
  SchemaChangedRecord record{kind, this};
  utils::PostNotification(kSchemaChanged, &record);
}

bool CSchema::SelectType(CSchemaType* type) {
  std::vector<const CSchema*> visited;
  return SelectInTree(type, visited);
}

// Does the work of SelectType() for one schema and, through the shared visited list, for its
// imports. False means that the type is in no schema reached, and then nothing has been changed.
bool CSchema::SelectInTree(CSchemaType* type, std::vector<const CSchema*>& visited) {
  if (WasVisited(visited, this)) return false;
  const bool is_root = root_ == this;
  // The change is recorded on the root: its snapshot and swap take the whole tree, so that the attributes of one
  // schema never refer into another schema's snapshot.
  CSchema* const recorder = root_ ? root_ : this;
  if (!type) {
    if (selected_type_) {
      recorder->NotifyChanged();
      selected_type_ = nullptr;
      DropSelectionCopy();
    }
    // Clearing goes on through the imports even when nothing was selected here, and the root posts
    // its notification in either case.
    for (CSchema* imported : imported_) imported->SelectInTree(nullptr, visited);
    if (is_root) PostChange(SchemaChange::kSelectionChanged);
    return true;
  }
  if (std::find(types_.begin(), types_.end(), type) != types_.end()) {
    // Clears the rest of the tree before a member's type is selected. It goes through SelectType()
    // for a fresh visited list; in the present one the root may be marked already, and the call
    // would end at once. Selecting a member's type through the root therefore posts twice, first
    // with nothing selected and then with the new type.
    if (!is_root && root_) root_->SelectType(nullptr);
    // Comes before the assignment, so that the state recorded for the change still has the former
    // selection.
    recorder->NotifyChanged();
    selected_type_ = type;
    DropSelectionCopy();
    if (is_root) PostChange(SchemaChange::kSelectionChanged);
    return true;
  }
  for (CSchema* imported : imported_) {
    if (imported->SelectInTree(type, visited)) {
      if (is_root) PostChange(SchemaChange::kSelectionChanged);
      return true;
    }
  }
  return false;
}

CSchemaType* CSchema::GetSelectedType() const {
  std::vector<const CSchema*> visited;
  return FindSelected(visited);
}

// A schema's own selection comes before those of its imports, which are asked in list order, each
// with all below it.
CSchemaType* CSchema::FindSelected(std::vector<const CSchema*>& visited) const {
  if (WasVisited(visited, this)) return nullptr;
  if (selected_type_) return selected_type_;
  for (const CSchema* imported : imported_) {
    if (CSchemaType* selected = imported->FindSelected(visited)) return selected;
  }
  return nullptr;
}
