#pragma once

#include <utility>
#include <vector>

#include "quillo/utils/ustring.h"

class CAttributeNamed;
class CBrixelonModel;
class CComponentDefinition;
class CEntity;
class CEntitySet;
class CSchema;
class CSchemaType;
class CSelectionSet;

// Classifying component definitions with the types of classification schemas. A classification lives in named
// attribute dictionaries of the definition, so it is saved with them:
// - "AppliedSchemaTypes": schema name -> local name of the applied type;
// - one dictionary per applied schema, named as the schema, holding "SchemaType" (the type's qualified name) and a
//   template dictionary per attribute of the type.

inline constexpr char16_t kAppliedSchemaTypesName[] = u"AppliedSchemaTypes";

/// Without a type, the schema's selected type. An earlier type of the schema is removed first, with its notifications.
/// With `notify`, "Classification Changed" (0) and the definition's change follow.
void ApplySchemaType(CComponentDefinition* definition, CSchema* schema, CSchemaType* type, bool notify);
// The schemas named by these three are looked up in the definition's own model; a definition of no model has none.

/// An empty type name applies the selected type.
void ApplySchemaTypeByName(CComponentDefinition* definition, const quillo_ustring& schema_name,
                           const quillo_ustring& type_name, bool notify);
void ApplyActiveSchemaTypes(CComponentDefinition* definition);
/// Without a type, whichever type of the schema is applied. False when that is not the one applied.
bool RemoveSchemaType(CComponentDefinition* definition, CSchema* schema, const CSchemaType* type);
bool RemoveSchemaTypeByName(CComponentDefinition* definition, const quillo_ustring& schema_name,
                            const quillo_ustring& type_name);
/// For the definitions of the instances among the entities of the model's root component.
void RemoveSchemaTypeFromInstances(CBrixelonModel* model, const quillo_ustring& schema_name,
                                   const quillo_ustring& type_name);
void RemoveAllSchemaTypes(CComponentDefinition* definition);
/// Null when the entity has none.
CAttributeNamed* GetAppliedSchemaTypes(const CEntity* entity);

/// An unlocked component instance or group; images are not.
bool IsClassifiable(const CEntity* entity);
/// False for null and for an empty set.
bool AreAllClassifiable(const CEntitySet* set);
bool IsAnyClassifiable(const CEntitySet* set);
void RemoveUnclassifiableFromSelection(CSelectionSet& selection);
/// Every instance of the set whose definition names a type for the schema names this one, and at least one does.
bool IsSchemaTypeAppliedToAll(const CSchema* schema, const CSchemaType* type, const CEntitySet& set);

/// The active schemas of the model's manager.
int GetSchemaCount(const CBrixelonModel* model);
bool IsSchemaActiveByDisplayName(const CBrixelonModel* model, const quillo_ustring& name);
/// The selected types of the active schemas, or the text for nothing classified.
quillo_ustring GetActiveClassificationsText(const CBrixelonModel* model, bool with_schema_names, bool one_per_line);
/// The classifications that every member of the selection shares; empty when a member is no component instance.
quillo_ustring GetSelectionClassificationsText(const CBrixelonModel* model, const CEntitySet& selection,
                                               bool with_schema_names, bool one_per_line);
/// The definitions with applied schemas and the names of those schemas, each once ignoring case. With
/// `only_unavailable`, the names of schemas that the model holds active are left out.
std::vector<std::pair<CComponentDefinition*, std::vector<quillo_ustring>>> CollectAppliedSchemaNames(
    const CBrixelonModel* model, bool only_unavailable);
/// Compared ignoring case.
bool IsSchemaNameApplied(const quillo_ustring& name, const CBrixelonModel* model);
/// The translated "Type: <undefined>".
const quillo_ustring& GetUndefinedTypeText();

/// The user's folder of schema files, made when it is missing; empty when it cannot be.
quillo_ustring GetClassificationsFolder();
/// Copies the schema files shipped beside the program into the user's folder, replacing those there.
bool InstallShippedClassifications();
