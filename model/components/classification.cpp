/*
 * Applies schema types to component definitions and removes them by writing and deleting named
 * attribute dictionaries, and answers questions about them for selections and whole models.
 * ApplySchemaType and RemoveSchemaType do the central work; the by-name forms find the schema and
 * type through the model's schema manager and then call them. An index dictionary, keyed by schema
 * name, and one dictionary per schema belong together: applying writes both and removing takes the
 * entry out of both. Changes are announced through PostClassificationChanged, with 0 for applied
 * and 1 for removed. The queries start from the index.
 */
#include "model/components/classification.h"

#include <map>
#include <string>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/entity/entity_set.h"
#include "model/entity/selection_set.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_attribute.h"
#include "model/schemas/schema_enum.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_names.h"
#include "model/schemas/schema_type.h"
#include "quillo/os/file_system.h"
#include "quillo/os/folder_listing.h"
#include "quillo/os/localization.h"
#include "quillo/os/path.h"
#include "quillo/os/special_folders.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/typed_value.h"

namespace {

using utils::CTypedValue;

/// Complex types are written as dictionaries to this depth; deeper ones become a choice of the type's name.
constexpr int kMaximumDepth = 4;

CAttributeNamed* FindDictionary(const CEntity* entity, const quillo_ustring& name) {
  // The unchecked cast relies on the search being limited to named attributes.
  return static_cast<CAttributeNamed*>(CEntity::FindAttribute(entity, EntityType::kAttributeNamed, name));
}

CSchemaManager* SchemaManagerOf(const CBrixelonModel* model) { return model ? model->GetSchemaManager() : nullptr; }

/// The schemas of the definition's own model: a definition of no model has none.
CSchemaManager* SchemaManagerOf(const CComponentDefinition* definition) {
  return definition ? SchemaManagerOf(definition->GetModel()) : nullptr;
}

void PostClassificationChanged(int32_t kind, CComponentDefinition* definition) {
  // The record is a local variable, so listeners must not keep its address beyond the call.
  ClassificationChangedRecord record{kind, definition};
  utils::PostNotification(kClassificationChanged, &record);
  CComponentDefinition::PostNotification(ComponentNotificationCode::kDefinitionChanged, definition);
}

CTypedValue ArrayOf(const std::vector<CTypedValue>& values) { return CTypedValue(std::vector<CTypedValue>(values)); }

// Writes one attribute as a dictionary under the parent, taking the first form that fits:
// enumeration, complex type, list of choices, plain value. ApplySchemaType starts at depth 0, so
// complex types at depths 0 to 3 are expanded and one met at depth 4 is written as a choice.
void WriteAttribute(CAttributeNamed& parent, const CSchemaAttribute& attribute, int depth) {
  auto* dictionary = new CAttributeNamed(attribute.GetLocalName());
  const CTypedValue hidden(attribute.IsHidden());
  if (const CSchemaEnum* enumeration = attribute.GetEnumeration()) {
    dictionary->SetValue(u"options", ArrayOf(enumeration->GetValues()));
    dictionary->SetValue(u"value", CTypedValue(enumeration->GetValueText()));
    dictionary->SetValue(u"attribute_type", CTypedValue(u"enumeration"));
  } else if (const CSchemaType* complex = attribute.GetComplexType()) {
    // The limit also ends the recursion for a type that contains itself. An expanded type gets its
    // children and "is_hidden", but no "value" or "attribute_type" of its own.
    if (depth < kMaximumDepth) {
      for (const CSchemaAttribute* child : complex->GetAttributes()) WriteAttribute(*dictionary, *child, depth + 1);
    } else {
      // The type's local name is the single option, and the value starts out empty.
      dictionary->SetValue(u"options", CTypedValue(std::vector<CTypedValue>{CTypedValue(complex->GetLocalName())}));
      dictionary->SetValue(u"value", CTypedValue(u""));
      dictionary->SetValue(u"attribute_type", CTypedValue(u"choice"));
    }
  } else if (attribute.HasChoices()) {
    dictionary->SetValue(u"options", ArrayOf(attribute.GetChoices()));
    dictionary->SetValue(u"value", CTypedValue(u""));
    dictionary->SetValue(u"attribute_type", CTypedValue(u"choice"));
  } else {
    dictionary->SetValue(u"value", attribute.GetValue());
    dictionary->SetValue(u"attribute_type", CTypedValue(attribute.GetValueTypeName()));
  }
  dictionary->SetValue(u"is_hidden", hidden);
  parent.AddAttribute(dictionary);
}

CSchemaType* FindTypeByName(const CSchema& schema, const quillo_ustring& name) { return schema.FindType(name); }

const CComponentInstance* AsInstance(const CEntity* entity) {
  // The kind must match exactly: a group yields null here, although IsClassifiable accepts groups.
  return entity && entity->GetType() == EntityType::kComponentInstance ? static_cast<const CComponentInstance*>(entity)
                                                                       : nullptr;
}

}  // namespace

void ApplySchemaType(CComponentDefinition* definition, CSchema* schema, CSchemaType* type, bool notify) {
  if (!definition || !schema) return;
  // The selected type may be null as well, in which case the call only removes what the schema had
  // applied before.
  if (!type) type = schema->GetSelectedType();
  const quillo_ustring name = schema->GetName();
  // This has to precede the writing below, or the definition could end up with two dictionaries of
  // the schema's name.
  if (FindDictionary(definition, name)) RemoveSchemaType(definition, schema, nullptr);
  if (!type) return;

  // The index is looked up after the removal, because removing its last entry deletes the index
  // dictionary and an earlier pointer would no longer be valid.
  CAttributeNamed* applied = FindDictionary(definition, quillo_ustring(kAppliedSchemaTypesName));
  if (!applied) {
    applied = new CAttributeNamed(quillo_ustring(kAppliedSchemaTypesName));
    definition->AddAttribute(applied);
  }
  // The index holds the type's local name, which RemoveSchemaType and IsSchemaTypeAppliedToAll
  // compare. "SchemaType" below holds the name from GetName, by which
  // GetSelectionClassificationsText finds the type again.
  applied->SetValue(name, CTypedValue(type->GetLocalName()));
  auto* classification = new CAttributeNamed(name);
  definition->AddAttribute(classification);
  classification->SetValue(u"SchemaType", CTypedValue(type->GetName()));
  for (const CSchemaAttribute* attribute : type->GetAttributes()) WriteAttribute(*classification, *attribute, 0);
  if (notify) PostClassificationChanged(0, definition);
}

void ApplySchemaTypeByName(CComponentDefinition* definition, const quillo_ustring& schema_name,
                           const quillo_ustring& type_name, bool notify) {
  CSchemaManager* manager = SchemaManagerOf(definition);
  CSchema* schema = manager ? manager->FindSchema(schema_name) : nullptr;
  if (!schema) return;
  if (type_name.IsEmpty()) return ApplySchemaType(definition, schema, nullptr, notify);
  // A type name that the schema does not know changes nothing, so the classification already
  // present stays.
  if (CSchemaType* type = FindTypeByName(*schema, type_name)) ApplySchemaType(definition, schema, type, notify);
}

void ApplyActiveSchemaTypes(CComponentDefinition* definition) {
  CSchemaManager* manager = SchemaManagerOf(definition);
  if (!manager) return;
  std::vector<CSchema*> schemas;
  manager->GetActiveSchemas(schemas);
  // Each schema is applied separately with its own notifications. An active schema with no
  // selected type loses its present classification.
  for (CSchema* schema : schemas) ApplySchemaType(definition, schema, nullptr, true);
}

bool RemoveSchemaType(CComponentDefinition* definition, CSchema* schema, const CSchemaType* type) {
  if (!definition || !schema) return false;
  const quillo_ustring name = schema->GetName();
  CAttributeNamed* classification = FindDictionary(definition, name);
  CAttributeNamed* applied = FindDictionary(definition, quillo_ustring(kAppliedSchemaTypesName));
  // Both dictionaries must exist; with only one of them nothing is changed or announced.
  if (!classification || !applied) return false;
  const auto entry = applied->GetEntries().find(name);
  if (entry == applied->GetEntries().end()) return false;
  // The prefix is stripped from the stored name before comparing. If "Door" is applied and
  // "Window" is asked for, the result is false and "Door" stays.
  if (type && StripNamespacePrefix(entry->second.GetString()) != type->GetLocalName()) return false;
  definition->RemoveAttribute(classification);
  applied->RemoveKey(name);
  // An empty index is not kept, so GetAppliedSchemaTypes gives null once the last classification
  // is removed this way.
  if (applied->GetEntries().empty()) definition->RemoveAttribute(applied);
  // Posted after both dictionaries are updated, so listeners see the finished state.
  PostClassificationChanged(1, definition);
  return true;
}

bool RemoveSchemaTypeByName(CComponentDefinition* definition, const quillo_ustring& schema_name,
                            const quillo_ustring& type_name) {
  CSchemaManager* manager = SchemaManagerOf(definition);
  CSchema* schema = manager ? manager->FindSchema(schema_name) : nullptr;
  if (!schema) return false;
  const CSchemaType* type = nullptr;
  if (!type_name.IsEmpty()) {
    type = FindTypeByName(*schema, type_name);
    // An unknown name must stop here: passed on as a null type, it would remove whichever type is
    // applied.
    if (!type) return false;
  }
  return RemoveSchemaType(definition, schema, type);
}

void RemoveSchemaTypeFromInstances(CBrixelonModel* model, const quillo_ustring& schema_name,
                                   const quillo_ustring& type_name) {
  CComponent* root = model ? model->GetRootComponent() : nullptr;
  if (!root) return;
  for (int index = 0; index < root->GetCount(); ++index) {
    if (const CComponentInstance* instance = AsInstance(root->GetAt(index))) {
      // Several instances can share a definition. The first one removes the classification; for
      // the others the call finds nothing and returns false without a notification.
      RemoveSchemaTypeByName(instance->GetDefinition(), schema_name, type_name);
    }
  }
}

void RemoveAllSchemaTypes(CComponentDefinition* definition) {
  CAttributeNamed* applied = definition ? FindDictionary(definition, quillo_ustring(kAppliedSchemaTypesName)) : nullptr;
  if (!applied) return;
  // The keys are copied: the removals post notifications whose listeners may change the dictionaries.
  std::vector<quillo_ustring> keys;
  for (const auto& [key, value] : applied->GetEntries()) keys.push_back(key);
  for (const quillo_ustring& key : keys) {
    // Each dictionary is looked up again by key, since a listener to an earlier removal may
    // already have deleted it.
    if (CAttributeNamed* classification = FindDictionary(definition, key)) {
      definition->RemoveAttribute(classification);
      PostClassificationChanged(1, definition);
    }
  }
  // The index goes last and is looked up afresh, because the pointer taken at the start may not
  // have survived the notifications.
  if (CAttributeNamed* still = FindDictionary(definition, quillo_ustring(kAppliedSchemaTypesName))) {
    definition->RemoveAttribute(still);
  }
}

CAttributeNamed* GetAppliedSchemaTypes(const CEntity* entity) {
  return entity ? FindDictionary(entity, quillo_ustring(kAppliedSchemaTypesName)) : nullptr;
}

bool IsClassifiable(const CEntity* entity) {
  if (!entity) return false;
  const EntityType type = entity->GetType();
  if (type != EntityType::kComponentInstance && type != EntityType::kGroup) return false;
  // The cast is valid only for the two kinds let through above, so the kind test must come first.
  return !static_cast<const CComponentInstance*>(entity)->IsLocked();
}

bool AreAllClassifiable(const CEntitySet* set) {
  // The empty set needs its own test, as the loop would otherwise let it pass as true.
  if (!set || set->IsEmpty()) return false;
  for (const CEntity* entity : *set) {
    if (!IsClassifiable(entity)) return false;
  }
  return true;
}

bool IsAnyClassifiable(const CEntitySet* set) {
  if (!set) return false;
  for (const CEntity* entity : *set) {
    if (IsClassifiable(entity)) return true;
  }
  return false;
}

void RemoveUnclassifiableFromSelection(CSelectionSet& selection) {
  // Entities are gathered first and removed afterwards, so the selection does not change while it
  // is being iterated.
  std::vector<CEntity*> unclassifiable;
  for (CEntity* entity : selection) {
    if (!IsClassifiable(entity)) unclassifiable.push_back(entity);
  }
  for (CEntity* entity : unclassifiable) selection.Remove(entity, true);
}

bool IsSchemaTypeAppliedToAll(const CSchema* schema, const CSchemaType* type, const CEntitySet& set) {
  if (!schema || !type) return false;
  const quillo_ustring name = schema->GetName();
  // Stays false for an empty set, which therefore does not count as having the type applied.
  bool found = false;
  for (const CEntity* entity : set) {
    const CComponentInstance* instance = AsInstance(entity);
    const CAttributeNamed* applied = instance ? GetAppliedSchemaTypes(instance->GetDefinition()) : nullptr;
    // A member that is no component instance, or whose definition has no index, fails the whole
    // set.
    if (!applied) return false;
    const auto entry = applied->GetEntries().find(name);
    // A member without the schema fails the test wherever it stands in the set.
    if (entry == applied->GetEntries().end()) return false;
    if (StripNamespacePrefix(entry->second.GetString()) != type->GetLocalName()) return false;
    found = true;
  }
  return found;
}

int GetSchemaCount(const CBrixelonModel* model) {
  CSchemaManager* manager = SchemaManagerOf(model);
  if (!manager) return 0;
  std::vector<CSchema*> schemas;
  manager->GetActiveSchemas(schemas);
  return static_cast<int>(schemas.size());
}

bool IsSchemaActiveByDisplayName(const CBrixelonModel* model, const quillo_ustring& name) {
  CSchemaManager* manager = SchemaManagerOf(model);
  if (!manager) return false;
  for (const CSchema* schema : manager->GetSchemas()) {
    // The first schema with exactly this display name decides, inactive ones included, and later
    // ones are not looked at.
    if (schema->GetDisplayName() == name) return schema->IsActive();
  }
  return false;
}

const quillo_ustring& GetUndefinedTypeText() {
  // The text is translated on the first call and kept, which lets the function return a reference.
  // A later change of language does not alter it.
  static const quillo_ustring text = utils::GetLocalizedString("Type: <undefined>", "Type: <undefined>");
  return text;
}

quillo_ustring GetActiveClassificationsText(const CBrixelonModel* model, bool with_schema_names, bool one_per_line) {
  CSchemaManager* manager = SchemaManagerOf(model);
  if (!manager) return {};
  const quillo_ustring separator(one_per_line ? u",\n" : u", ");
  std::vector<CSchema*> schemas;
  manager->GetActiveSchemas(schemas);
  quillo_ustring text;
  bool any = false;
  for (const CSchema* schema : schemas) {
    const CSchemaType* type = schema->GetSelectedType();
    // Schemas without a selected type are skipped before the separator is added, so they leave no
    // gap. With schema names the result reads like "A: Door, B: Wall".
    if (!type) continue;
    if (any) text += separator;
    any = true;
    if (with_schema_names) text += schema->GetDisplayName() + u": ";
    text += type->GetLocalName();
  }
  return any ? text : GetUndefinedTypeText();
}

quillo_ustring GetSelectionClassificationsText(const CBrixelonModel* model, const CEntitySet& selection,
                                               bool with_schema_names, bool one_per_line) {
  CSchemaManager* manager = SchemaManagerOf(model);
  // Counts, for each pair of schema and type, how many selected instances carry it. Two instances
  // of one definition count twice, which makes the counts comparable with the size of the
  // selection.
  std::map<quillo_ustring, int> counts;
  for (const CEntity* entity : selection) {
    const CComponentInstance* instance = AsInstance(entity);
    // One member of another kind, a group included, makes the whole result empty.
    if (!instance) return {};
    const CComponentDefinition* definition = instance->GetDefinition();
    const CAttributeNamed* applied = GetAppliedSchemaTypes(definition);
    // An unclassified instance adds to no count, so no pair can reach the full number any more.
    if (!applied) continue;
    for (const auto& [key, value] : applied->GetEntries()) {
      if (const CAttributeNamed* classification = FindDictionary(definition, key)) {
        ++counts[key + u':' + classification->GetValue(u"SchemaType").GetString()];
      }
    }
  }
  const quillo_ustring separator(one_per_line ? u",\n" : u", ");
  quillo_ustring text;
  for (const auto& [counted, count] : counts) {
    // Only shared classifications pass. With three instances selected and two of them "Door", the
    // count of 2 differs from 3 and "Door" is left out.
    if (count != selection.GetCount()) continue;
    // The key is split at its first colon, so colons in the type's name stay with the type:
    // "S:x:Door" gives "S" and "x:Door".
    const size_t colon = counted.Find(u':');
    const quillo_ustring schema_name = counted.Substring(0, colon);
    const quillo_ustring type_name = counted.Substring(colon + 1);
    CSchema* schema = manager ? manager->FindSchema(schema_name) : nullptr;
    if (!IsSchemaActiveByDisplayName(model, schema_name) || !schema) continue;
    if (const CSchemaType* type = schema->FindType(type_name)) {
      if (!text.IsEmpty()) text += separator;
      if (with_schema_names) text += schema->GetDisplayName() + u": ";
      text += type->GetLocalName();
    } else if (with_schema_names) {
      text += counted;
    }
  }
  // The undefined text appears only when no classification was counted at all. Instances that are
  // classified but share nothing give an empty text.
  if (text.IsEmpty() && counts.empty()) return GetUndefinedTypeText();
  return text;
}

std::vector<std::pair<CComponentDefinition*, std::vector<quillo_ustring>>> CollectAppliedSchemaNames(
    const CBrixelonModel* model, bool only_unavailable) {
  std::vector<std::pair<CComponentDefinition*, std::vector<quillo_ustring>>> result;
  CSchemaManager* manager = SchemaManagerOf(model);
  CDefinitionList* definitions = model ? model->GetDefinitionList() : nullptr;
  if (!manager || !definitions) return result;
  for (int index = 0; index < definitions->GetCount(); ++index) {
    CComponentDefinition* definition = definitions->GetDefinition(index);
    const CAttributeNamed* applied = GetAppliedSchemaTypes(definition);
    if (!applied) continue;
    std::vector<quillo_ustring> names;
    for (const auto& [key, value] : applied->GetEntries()) {
      bool known = false;
      // Of names that differ only in case, such as "Walls" and "walls", the first spelling met is
      // kept.
      for (const quillo_ustring& name : names) known = known || name.CompareNoCase(key) == 0;
      if (known) continue;
      if (only_unavailable) {
        const CSchema* schema = manager->FindSchema(key);
        // What remains are names whose schema the manager does not find or holds inactive.
        if (schema && schema->IsActive()) continue;
      }
      names.push_back(key);
    }
    // A definition whose names were all filtered out does not appear in the result.
    if (!names.empty()) result.emplace_back(definition, std::move(names));
  }
  return result;
}

bool IsSchemaNameApplied(const quillo_ustring& name, const CBrixelonModel* model) {
  CDefinitionList* definitions = model ? model->GetDefinitionList() : nullptr;
  if (!definitions) return false;
  for (int index = 0; index < definitions->GetCount(); ++index) {
    const CAttributeNamed* applied = GetAppliedSchemaTypes(definitions->GetDefinition(index));
    if (!applied) continue;
    for (const auto& [key, value] : applied->GetEntries()) {
      // One match in any definition settles the answer, so the search ends there.
      if (key.CompareNoCase(name) == 0) return true;
    }
  }
  return false;
}

quillo_ustring GetClassificationsFolder() {
  quillo_ustring folder = utils::AppendPath(utils::GetUserDataFolder(), "Classifications");
  // Creation is tried only when the folder is missing. The empty path reports failure, and
  // InstallShippedClassifications tests for it.
  if (!utils::IsDirectory(folder) && !utils::CreateFolderPath(folder)) return {};
  return folder;
}

bool InstallShippedClassifications() {
  const quillo_ustring shipped = utils::AppendPath(utils::GetExecutableFolder(), "ShippedClassifications");
  // Without a shipped folder the function stops before GetClassificationsFolder could create the
  // user's one.
  if (!utils::IsDirectory(shipped)) return false;
  const quillo_ustring folder = GetClassificationsFolder();
  return !folder.IsEmpty() && utils::CopyFolder(shipped, folder, false, true);
}
