/*
 * Offers groups to callers of the interface as handles: conversion to and from other handle kinds,
 * creation, and access to name, GUID, placement and contents. A call that returns a result checks
 * its arguments first and reports a bad one by its code, then does its work inside CatchAll. A
 * group is an instance of a definition, so creation makes the definition first, and the contents
 * are read from there. Name, GUID and placement are written through the shared instance helpers.
 */
#include "brixelon/group.h"

#include "bxapi/catch_all.h"
#include "bxapi/instance_fields.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/component_definition.h"
#include "model/components/group.h"
#include "model/entity/undo_recording.h"

using namespace bxapi;

namespace {

// The definition of a new group is named and described with this text as it stands.
constexpr char16_t kGroupName[] = u"Group";

}  // namespace

BXEntityHandle BXGroupToEntity(BXGroupHandle group) { return UpCast<BXEntityHandle>(group); }

BXGroupHandle BXGroupFromEntity(BXEntityHandle entity) { return DownCast<BXGroupHandle>(entity, EntityType::kGroup); }

BXDrawingElementHandle BXGroupToDrawingElement(BXGroupHandle group) { return UpCast<BXDrawingElementHandle>(group); }

BXGroupHandle BXGroupFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXGroupHandle>(element, EntityType::kGroup);
}

BXComponentInstanceHandle BXGroupToComponentInstance(BXGroupHandle group) {
  return UpCast<BXComponentInstanceHandle>(group);
}

// An instance of another type code, such as an image, gives null.
BXGroupHandle BXGroupFromComponentInstance(BXComponentInstanceHandle instance) {
  return DownCast<BXGroupHandle>(instance, EntityType::kGroup);
}

BXResult BXGroupCreate(BXGroupHandle* group) {
  if (const BXResult checked = CheckCreateOutput(group)) return checked;
  return CatchAll([&] {
    OperationGuard guard(OperationCode::kAddDefinitions, kNoModelsHistory);
    // The static_cast below is unchecked and relies on a definition of kind kGroup making a
    // CGroup, so the kind and the cast must change together.
    CComponentDefinition* const definition = CComponentDefinition::Create(kGroupName, DefinitionKind::kGroup);
    definition->SetDescription(kGroupName);
    *group = Wrap<BXGroupHandle>(static_cast<CGroup*>(definition->CreateInstance()));
  });
}

BXResult BXGroupSetName(BXGroupHandle group, const char* name) {
  if (!group) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { SetInstanceName(*Unwrap(group), name); });
}

BXResult BXGroupGetName(BXGroupHandle group, BXStringHandle* name) {
  // With both arguments bad the output's code wins here, while BXGroupGetGuid reports the group
  // first.
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  if (!group) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { SetString(name, Unwrap(group)->GetName()); });
}

BXResult BXGroupGetGuid(BXGroupHandle group, BXStringHandle* guid) {
  if (!group) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(guid)) return checked;
  return CatchAll([&] { SetString(guid, InstanceGuidText(*Unwrap(group))); });
}

BXResult BXGroupSetGuid(BXGroupHandle group, const char* guid) {
  if (!group) return BX_RESULT_INVALID_OBJECT;
  if (!guid) return BX_RESULT_NULL_INPUT;
  // A text that is no GUID returns BX_RESULT_INVALID_OBJECT, the same code as a null group.
  return CatchAll([&] { return SetInstanceGuid(*Unwrap(group), guid); });
}

BXResult BXGroupGetTransform(BXGroupHandle group, BXTransformation* transformation) {
  if (!group) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *transformation = ToRecord(Unwrap(group)->GetTransformation()); });
}

BXResult BXGroupSetTransform(BXGroupHandle group, const BXTransformation* transformation) {
  if (!group) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_INPUT;
  if (!HoldsNumbers(*transformation)) return BX_RESULT_OUT_OF_RANGE;
  // A group holds the placement as given, so the converted record also serves as the held one; an
  // image passes a squared one instead.
  return CatchAll(
      [&] { return SetInstanceTransformation(*Unwrap(group), *transformation, FromRecord(*transformation)); });
}

BXResult BXGroupGetEntities(BXGroupHandle group, BXEntitiesHandle* entities) {
  if (!entities) return BX_RESULT_NULL_OUTPUT;
  if (!group) return BX_RESULT_INVALID_OBJECT;
  // No collection is built: the handle is the definition itself, converted to its CComponent base
  // by the explicit template argument.
  return CatchAll([&] { *entities = Wrap<BXEntitiesHandle, CComponent>(Unwrap(group)->GetDefinition()); });
}

BXResult BXGroupGetDefinition(BXGroupHandle group, BXComponentDefinitionHandle* definition) {
  if (!definition) return BX_RESULT_NULL_OUTPUT;
  if (!group) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *definition = Wrap<BXComponentDefinitionHandle>(Unwrap(group)->GetDefinition()); });
}
