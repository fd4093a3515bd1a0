#include "brixelon/component_instance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bxapi/catch_all.h"
#include "bxapi/instance_fields.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "bxapi/records.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/dynamic_component_info.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/relationship.h"
#include "model/entity/undo_recording.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/state_manager.h"

using namespace bxapi;

namespace {

constexpr char16_t kModelFileExtension[] = u"bxm";

/// The path with the model file's extension, unless it has it already in any letter case.
quillo_ustring WithModelFileExtension(const quillo_ustring& path) {
  if (quillo::utils::GetFileExtension(path).CompareNoCase(kModelFileExtension) == 0) return path;
  return quillo::utils::AddExtension(path, kModelFileExtension);
}

/// Writes the definition, placed as the instance shows it, into a model of its own at the path. The lending model
/// gives its rendering options and shadow settings; the definition's GUID is new when it was saved before.
bool WriteDefinitionFile(CComponentDefinition& definition, CBrixelonModel& lending, const quillo_ustring& path) {
  if (!definition.GetPath().IsEmpty()) definition.NewGuid();
  CBrixelonModel file_model(definition);
  CDefinitionList* const definitions = file_model.GetDefinitionList();
  bool written = false;
  // Whatever fails, the definition and the lending model get back what the file model borrowed from them.
  try {
    file_model.SetDefaultCamera();
    file_model.SetRenderingOptions(*lending.GetRenderingOptions());
    file_model.SetShadowInfo(*lending.GetShadowInfo());
    definition.SetAxesChanged(false);
    file_model.CopyDefinitionContents(lending);
    definitions->SetSortOnStore(false);
    written = file_model.SaveToFile(path);
  } catch (...) {
    definitions->SetSortOnStore(true);
    file_model.ReleaseBorrowedManagers(lending, definition);
    throw;
  }
  definitions->SetSortOnStore(true);
  file_model.ReleaseBorrowedManagers(lending, definition);
  return written;
}

/// Whether the face, carried by the placement, keeps a plane of unit normal, which a scaling so large that the carried
/// normal is negligible does not give it (a load erases a face of such a plane), and, when it was flat, its vertices on
/// that plane.
bool CarriesFaceSoundly(const CFace& face, const CTransformation& placement) {
  const CPlane3d carried = placement.TransformedPlane(face.GetPlane());
  if (std::abs(carried.GetNormal().SquaredLength() - 1) > quillo::geometry::Tolerance) return false;
  return !face.AreVerticesOnPlane() || face.AreVerticesOnPlane(&placement);
}

/// Whether the definition, carried by the placement, is still what a file holds: the definition's other instances
/// are given the placement's inverse, the instances inside it the placement, every edge keeps ends farther apart
/// than the tolerance, within which a load erases an edge, and every face a sound plane (CarriesFaceSoundly). A
/// placement that is no number or cannot be inverted, such as one that flattens the definition, fails this, and so
/// may one that scales the definition so far that its faces' planes or their vertices round off.
bool BakesSoundly(const CComponentDefinition& definition, const CTransformation& placement) {
  if (placement.IsIdentity()) return true;
  if (!placement.IsFinite() || !placement.IsInvertible()) return false;
  const CTransformation inverse = placement.Inverse();
  for (const CComponentInstance* other : definition.GetInstances()) {
    if (!(other->GetTransformation() * inverse).IsFinite()) return false;
  }
  for (const CDrawingElement* element : definition.GetElementSet()) {
    if (const auto* nested = DynamicDownCast<CComponentInstance>(element)) {
      if (!(placement * nested->GetTransformation()).IsFinite()) return false;
      continue;
    }
    if (const auto* face = DynamicDownCast<CFace>(element)) {
      if (!CarriesFaceSoundly(*face, placement)) return false;
      continue;
    }
    const auto* edge = DynamicDownCast<CEdge>(element);
    if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) continue;
    const CPoint3d start = placement * edge->GetStartVertex()->GetPosition();
    const CPoint3d end = placement * edge->GetEndVertex()->GetPosition();
    if (!start.IsFinite() || !end.IsFinite() || start.IsEqualWithin(end, quillo::geometry::Tolerance)) return false;
  }
  return true;
}

BXResult SaveDefinitionOf(CComponentInstance& instance, const quillo_ustring& requested_path) {
  CComponentDefinition* const definition = instance.GetDefinition();
  if (!definition || !BakesSoundly(*definition, instance.GetTransformation())) return BX_RESULT_FAILED;
  // The definition's own model lends its settings; the current one only to a definition of no model.
  CBrixelonModel* const lending = definition->GetModel() ? definition->GetModel() : GetCurrentModel();
  if (!lending) return BX_RESULT_FILE_ERROR;
  const quillo_ustring path = WithModelFileExtension(requested_path);
  const CTransformation placement = instance.GetTransformation();
  const CUndoRecordingGuard unrecorded;
  definition->ApplyTransform(placement);
  const CurrentModelGuard current(lending);
  const utils::Guid former_guid = definition->GetGuid();
  if (!WriteDefinitionFile(*definition, *lending, path)) {
    definition->SetGuid(former_guid);
    return BX_RESULT_FILE_ERROR;
  }
  definition->SetPath(path);
  definition->SetTimeStamp(std::max(utils::GetTime(), quillo::utils::GetFileModificationTime(path)));
  return BX_RESULT_SUCCESS;
}

}  // namespace

BXEntityHandle BXComponentInstanceToEntity(BXComponentInstanceHandle instance) {
  return UpCast<BXEntityHandle>(instance);
}

BXComponentInstanceHandle BXComponentInstanceFromEntity(BXEntityHandle entity) {
  return DownCast<BXComponentInstanceHandle>(entity, EntityType::kComponentInstance);
}

BXDrawingElementHandle BXComponentInstanceToDrawingElement(BXComponentInstanceHandle instance) {
  return UpCast<BXDrawingElementHandle>(instance);
}

BXComponentInstanceHandle BXComponentInstanceFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXComponentInstanceHandle>(element, EntityType::kComponentInstance);
}

BXResult BXComponentInstanceRelease(BXComponentInstanceHandle* instance) {
  if (const BXResult checked = CheckRelease(instance)) return checked;
  return CatchAll([&] {
    brixelon::StateManager state(brixelon::StateManager::kLibrary);
    CComponentInstance* const target = Unwrap(*instance);
    OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(target));
    // A placed instance leaves its entity list, and the relationships that glue it, before it is erased.
    if (auto* const parent = DynamicDownCast<CComponent>(target->GetParent())) {
      target->EraseRelationships();
      parent->RemoveElement(target);
    }
    if (CComponentDefinition* const definition = target->GetDefinition()) definition->RemoveInstance(target);
    target->Erase();
    FreeUnusedGivenUp();
    *instance = nullptr;
  });
}

BXResult BXComponentInstanceSetName(BXComponentInstanceHandle instance, const char* name) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { SetInstanceName(*Unwrap(instance), name); });
}

BXResult BXComponentInstanceGetName(BXComponentInstanceHandle instance, BXStringHandle* name) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  return CatchAll([&] { SetString(name, Unwrap(instance)->GetName()); });
}

BXResult BXComponentInstanceGetGuid(BXComponentInstanceHandle instance, BXStringHandle* guid) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(guid)) return checked;
  return CatchAll([&] { SetString(guid, InstanceGuidText(*Unwrap(instance))); });
}

BXResult BXComponentInstanceSetGuid(BXComponentInstanceHandle instance, const char* guid) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!guid) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { return SetInstanceGuid(*Unwrap(instance), guid); });
}

BXResult BXComponentInstanceGetTransform(BXComponentInstanceHandle instance, BXTransformation* transformation) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *transformation = ToRecord(Unwrap(instance)->GetTransformation()); });
}

BXResult BXComponentInstanceSetTransform(BXComponentInstanceHandle instance, const BXTransformation* transformation) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!transformation) return BX_RESULT_NULL_INPUT;
  if (!HoldsNumbers(*transformation)) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll(
      [&] { return SetInstanceTransformation(*Unwrap(instance), *transformation, FromRecord(*transformation)); });
}

BXResult BXComponentInstanceGetDefinition(BXComponentInstanceHandle instance, BXComponentDefinitionHandle* definition) {
  if (!definition) return BX_RESULT_NULL_OUTPUT;
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *definition = Wrap<BXComponentDefinitionHandle>(Unwrap(instance)->GetDefinition()); });
}

BXResult BXComponentInstanceSetLocked(BXComponentInstanceHandle instance, bool locked) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(instance)->SetLocked(locked); });
}

BXResult BXComponentInstanceIsLocked(BXComponentInstanceHandle instance, bool* locked) {
  if (!locked) return BX_RESULT_NULL_OUTPUT;
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *locked = Unwrap(instance)->IsLocked(); });
}

BXResult BXComponentInstanceSaveAs(BXComponentInstanceHandle instance, const char* path) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!path) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] { return SaveDefinitionOf(*Unwrap(instance), FromUTF8(path)); });
}

BXResult BXComponentInstanceComputeVolume(BXComponentInstanceHandle instance, const BXTransformation* transformation,
                                          double* volume) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!volume) return BX_RESULT_NULL_OUTPUT;
  if (transformation && !HoldsNumbers(*transformation)) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    CTransformation extra;
    if (transformation) extra = FromRecord(*transformation);
    double signed_volume = 0;
    if (!Unwrap(instance)->ComputeVolume(transformation ? &extra : nullptr, signed_volume)) return BX_RESULT_NO_VALUE;
    *volume = std::abs(signed_volume);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXComponentInstanceCreateDCInfo(BXComponentInstanceHandle instance, BXDynamicComponentInfoHandle* info) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckCreateOutput(info)) return checked;
  return CatchAll([&] {
    const CComponentInstance* const source = Unwrap(instance);
    if (!source->GetDefinition()) return BX_RESULT_NO_VALUE;
    std::unique_ptr<DynamicComponentInfo> made = BuildDynamicComponentInfo(*source);
    if (!made->HasAttributes()) return BX_RESULT_NO_VALUE;
    *info = Wrap<BXDynamicComponentInfoHandle>(made.release());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXComponentInstanceGetNumAttachedInstances(BXComponentInstanceHandle instance, uint32_t* count) {
  if (!count) return BX_RESULT_NULL_OUTPUT;
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    std::vector<CRelationship*> relationships;
    *count = static_cast<uint32_t>(Unwrap(instance)->CollectRelationshipsAsDriver(relationships));
  });
}

BXResult BXComponentInstanceGetAttachedInstances(BXComponentInstanceHandle instance, uint32_t capacity,
                                                 BXComponentInstanceHandle* instances, uint32_t* count) {
  if (!instance) return BX_RESULT_INVALID_OBJECT;
  if (!instances || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *count = 0;
    std::vector<CRelationship*> relationships;
    Unwrap(instance)->CollectRelationshipsAsDriver(relationships);
    std::vector<BXComponentInstanceHandle> driven;
    driven.reserve(relationships.size());
    for (const CRelationship* relationship : relationships) {
      driven.push_back(Wrap<BXComponentInstanceHandle>(DynamicDownCast<CComponentInstance>(relationship->GetDriven())));
    }
    WriteList(driven, capacity, instances, count, SpareSlots::kLeft);
  });
}
