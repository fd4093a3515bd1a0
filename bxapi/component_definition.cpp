#include "brixelon/component_definition.h"

#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

#include "brixelon/opening.h"
#include "bxapi/catch_all.h"
#include "bxapi/classifications.h"
#include "bxapi/element_release.h"
#include "bxapi/opening.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "bxapi/records.h"
#include "model/components/classification.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_type.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/perimeter_finder.h"
#include "model/topology/vertex.h"
#include "platform/clock.h"
#include "quillo/os/localization.h"
#include "quillo/utils/guid.h"

using namespace bxapi;

namespace {

/// The first year that a load time may be reported in, as years since 1900.
constexpr int kFirstReportedYear = 70;

/// The faces that the definition cuts into a face it is glued to; none unless its behaviour cuts openings.
std::vector<const CFace*> OpeningFacesOf(CComponentDefinition& definition) {
  std::vector<const CFace*> faces;
  const CComponentBehavior* const behavior = definition.GetBehavior();
  if (!behavior || !behavior->GetCutsOpening()) return faces;
  const CPerimeterFinder* const finder = definition.GetPerimeterFinder();
  for (int index = 0; index < finder->GetFaceCount(); ++index) {
    if (const CFace* face = finder->GetFace(index)) faces.push_back(face);
  }
  return faces;
}

/// The positions of the face's vertices in the order in which the face enumerates them, loop after loop.
std::vector<CPoint3d> VertexPositionsOf(const CFace& face) {
  std::vector<CPoint3d> positions;
  const std::unique_ptr<CEnumVertex> vertices = face.NewVertexEnumerator();
  for (CVertex* vertex = nullptr; vertices->Next(vertex);) positions.push_back(vertex->GetPosition());
  return positions;
}

/// Whether another definition of the model's list bears the name, ignoring case, as the check of a load compares.
bool IsTakenInModel(const CComponentDefinition& definition, const quillo_ustring& name) {
  const auto* const list = DynamicDownCast<CDefinitionList>(definition.GetParent());
  return list && Home::Of(definition).IsModel() && !list->IsNameUnused(name, &definition);
}

BXLoadTime LoadTimeOf(const std::tm& fields) {
  return {fields.tm_sec,  fields.tm_min,  fields.tm_hour, fields.tm_mday, fields.tm_mon,
          fields.tm_year, fields.tm_wday, fields.tm_yday, fields.tm_isdst};
}

}  // namespace

BXEntityHandle BXComponentDefinitionToEntity(BXComponentDefinitionHandle definition) {
  return UpCast<BXEntityHandle>(definition);
}

BXComponentDefinitionHandle BXComponentDefinitionFromEntity(BXEntityHandle entity) {
  return DownCast<BXComponentDefinitionHandle>(entity, EntityType::kComponentDefinition);
}

BXDrawingElementHandle BXComponentDefinitionToDrawingElement(BXComponentDefinitionHandle definition) {
  return UpCast<BXDrawingElementHandle>(definition);
}

BXComponentDefinitionHandle BXComponentDefinitionFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXComponentDefinitionHandle>(element, EntityType::kComponentDefinition);
}

BXResult BXComponentDefinitionCreate(BXComponentDefinitionHandle* definition) {
  if (const BXResult checked = CheckCreateOutput(definition)) return checked;
  return CatchAll([&] {
    OperationGuard guard(OperationCode::kGeneral, kNoModelsHistory);
    quillo_ustring name = quillo::utils::GetLocalizedString("Component");
    if (const CBrixelonModel* model = GetCurrentModel()) name = model->GetDefinitionList()->GetUniqueName(name);
    *definition = Wrap<BXComponentDefinitionHandle>(CComponentDefinition::Create(name));
  });
}

BXResult BXComponentDefinitionRelease(BXComponentDefinitionHandle* definition) {
  if (const BXResult checked = CheckRelease(definition)) return checked;
  return CatchAll([&] {
    CComponentDefinition* const target = Unwrap(*definition);
    const bool callers = IsCallersOwn(*target);
    CUndoManager* const history = UndoManagerOf(target);
    {
      OperationGuard guard(OperationCode::kGeneral, history);
      // Neither the instances nor a definition list may keep pointing at the erased definition, nor an unplaced
      // instance of a nested definition at that one; nor may an element outside a definition of the caller's keep
      // one of its layers.
      // An unplaced instance is the caller's, and lets go of the definition unrecorded, as when a model is released:
      // the caller may free it where no history would hear of it.
      LetGoOfUnplacedInstances(*target);
      target->ClearInstances();
      if (const CDefinitionList* nested = target->GetDefinitionList()) LetGoOfUnplacedInstances(*nested);
      if (auto* const list = DynamicDownCast<CDefinitionList>(target->GetParent())) list->RemoveDefinition(target);
      if (callers) LetGoOfOutsideUses(*target);
      const std::vector<CMaterial*> unowned = UnheldMaterialsOf(*target);
      std::vector<CMaterial*> own;
      for (const CDrawingElement* element : target->GetElementSet()) {
        if (CMaterial* const material = OwnMaterialOf(*element)) own.push_back(material);
      }
      target->Erase();
      // What an element made for itself, such as the material of an edge's colour, goes with the element.
      for (CMaterial* material : own) LetGoOfOwnMaterial(material, history);
      // A material that no manager holds and nothing uses any more could never be reached again, unless it is the
      // caller's, who still holds it and releases it.
      for (CMaterial* material : unowned) {
        if (std::find(own.begin(), own.end(), material) != own.end()) continue;
        if (material->GetUseCount() == 0 && !IsCallersMaterial(*material)) material->Erase();
      }
    }
    FreeUnusedGivenUp();
    *definition = nullptr;
  });
}

BXResult BXComponentDefinitionSetName(BXComponentDefinitionHandle definition, const char* name) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CComponentDefinition* const target = Unwrap(definition);
    const quillo_ustring given = FromUTF8(name);
    // The check of a load names a definition that has no name, and numbers the later of two of a model whose names
    // differ at most in case: neither name would come back. Outside a model the join numbers a taken name.
    if (given.IsEmpty() || IsTakenInModel(*target, given)) return BX_RESULT_FAILED;
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(target));
    target->SetName(given);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXComponentDefinitionGetName(BXComponentDefinitionHandle definition, BXStringHandle* name) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  return CatchAll([&] { SetString(name, Unwrap(definition)->GetName()); });
}

BXResult BXComponentDefinitionSetDescription(BXComponentDefinitionHandle definition, const char* description) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!description) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CComponentDefinition* const target = Unwrap(definition);
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(target));
    target->SetDescription(FromUTF8(description));
  });
}

BXResult BXComponentDefinitionGetDescription(BXComponentDefinitionHandle definition, BXStringHandle* description) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(description)) return checked;
  return CatchAll([&] { SetString(description, Unwrap(definition)->GetDescription()); });
}

BXResult BXComponentDefinitionGetGuid(BXComponentDefinitionHandle definition, BXStringHandle* guid) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(guid)) return checked;
  return CatchAll([&] { SetString(guid, quillo::utils::GuidToCompressedText(Unwrap(definition)->GetGuid())); });
}

BXResult BXComponentDefinitionGetEntities(BXComponentDefinitionHandle definition, BXEntitiesHandle* entities) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!entities) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *entities = Wrap<BXEntitiesHandle, CComponent>(Unwrap(definition)); });
}

BXResult BXComponentDefinitionCreateInstance(BXComponentDefinitionHandle definition,
                                             BXComponentInstanceHandle* instance) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!instance) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CComponentDefinition* const target = Unwrap(definition);
    if (target->IsGroupDefinition()) return BX_RESULT_FAILED;
    // The definition's list of instances changes, in the definition's model if it has one.
    OperationGuard guard(OperationCode::kAddInstance, UndoManagerOf(target));
    target->NotifyChanged();
    // The instance is the caller's until it is placed, and may outlive the definition's model: its making is recorded
    // nowhere, for the caller may free it while no model's history hears of it, and the step that named it would then
    // read it. The step keeps the definition's list of instances as it was.
    const CUndoRecordingGuard unrecorded;
    const ScopedLooseElements loose;
    *instance = Wrap<BXComponentInstanceHandle>(target->CreateInstance());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXComponentDefinitionGetBehavior(BXComponentDefinitionHandle definition, BXComponentBehavior* behavior) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!behavior) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CComponentBehavior& own = *Unwrap(definition)->GetBehavior();
    behavior->snap_to = own.HasSnapTo() ? 1 + own.GetSnapToKind() : 0;
    behavior->cuts_opening = own.GetCutsOpening();
    behavior->always_faces_camera = own.IsAlwaysFacingCamera();
    behavior->extra_flag = own.GetSecondFlag();
  });
}

BXResult BXComponentDefinitionSetBehavior(BXComponentDefinitionHandle definition, const BXComponentBehavior* behavior) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!behavior) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CComponentBehavior& own = *Unwrap(definition)->GetBehavior();
    own.SetSnapTo(true);
    if (behavior->snap_to == 0) {
      own.SetSnapTo(false);
    } else if (behavior->snap_to >= 1 && behavior->snap_to <= 4) {
      own.SetSnapToKind(behavior->snap_to - 1);
    }
    own.SetCutsOpening(behavior->cuts_opening);
    own.SetAlwaysFaceCamera(behavior->always_faces_camera);
    own.SetSecondFlag(behavior->extra_flag);
  });
}

BXResult BXComponentDefinitionApplySchemaType(BXComponentDefinitionHandle definition, BXSchemaHandle schema,
                                              BXSchemaTypeHandle schema_type) {
  if (!definition || !schema || !schema_type) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CComponentDefinition* const target = Unwrap(definition);
    CSchema* const classification = Unwrap(schema);
    CSchemaType* const type = Unwrap(schema_type);
    // A classification names a schema of the definition's own model and a type that the schema holds: a schema that
    // the model does not hold, or a definition of no model, is refused as every other use across models is.
    const Home home = Home::Of(*target);
    if (!home.IsModel() || Home::Of(*classification) != home) return BX_RESULT_FAILED;
    if (classification->FindType(type->GetName()) != type) return BX_RESULT_FAILED;
    // The dictionaries of an earlier application of the schema are erased: while undo records, an operation of the
    // definition's model must take them, or they would be left to nobody.
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(target));
    ApplySchemaType(target, classification, type, /*notify=*/true);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXComponentDefinitionIsInternal(BXComponentDefinitionHandle definition, bool* internal) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!internal) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *internal = Unwrap(definition)->IsInternal(); });
}

BXResult BXComponentDefinitionGetPath(BXComponentDefinitionHandle definition, BXStringHandle* path) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(path)) return checked;
  return CatchAll([&] { SetString(path, Unwrap(definition)->GetPath()); });
}

BXResult BXComponentDefinitionGetLoadTime(BXComponentDefinitionHandle definition, BXLoadTime* load_time) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!load_time) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const std::optional<std::tm> fields = platform::ToLocalCalendar(Unwrap(definition)->GetTimeStamp());
    if (!fields || fields->tm_year < kFirstReportedYear) return BX_RESULT_NO_VALUE;
    *load_time = LoadTimeOf(*fields);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXComponentDefinitionGetNumOpenings(BXComponentDefinitionHandle definition, uint32_t* count) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *count = 0;
    *count = static_cast<uint32_t>(OpeningFacesOf(*Unwrap(definition)).size());
  });
}

BXResult BXComponentDefinitionGetOpenings(BXComponentDefinitionHandle definition, uint32_t capacity,
                                          BXOpeningHandle* openings, uint32_t* count) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!openings || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *count = 0;
    std::vector<std::unique_ptr<OpeningRecord>> made;
    for (const CFace* face : OpeningFacesOf(*Unwrap(definition))) {
      if (made.size() == capacity) break;
      made.push_back(NewOpening(VertexPositionsOf(*face)));
    }
    HandOutOpenings(made, openings, count);
  });
}

BXResult BXComponentDefinitionGetInsertPoint(BXComponentDefinitionHandle definition, BXPoint3d* point) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!point) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *point = ToRecord(Unwrap(definition)->GetInsertionPoint()); });
}

BXResult BXComponentDefinitionSetInsertPoint(BXComponentDefinitionHandle definition, const BXPoint3d* point) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!point) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { Unwrap(definition)->SetInsertionPoint(FromRecord(*point), /*snap=*/true); });
}

BXResult BXComponentDefinitionGetType(BXComponentDefinitionHandle definition, BXComponentType* type) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  if (!type) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    switch (Unwrap(definition)->GetKind()) {
      case DefinitionKind::kComponent:
        *type = BX_COMPONENT_TYPE_NORMAL;
        return BX_RESULT_SUCCESS;
      case DefinitionKind::kGroup:
        *type = BX_COMPONENT_TYPE_GROUP;
        return BX_RESULT_SUCCESS;
      case DefinitionKind::kImage:
        break;
    }
    return BX_RESULT_NO_VALUE;
  });
}

BXResult BXComponentDefinitionOrientFacesConsistently(BXComponentDefinitionHandle definition) {
  if (!definition) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(definition)->OrientFaces(false, true); });
}

BXResult BXComponentDefinitionSetAxes(BXComponentDefinitionHandle definition, BXAxesHandle axes) {
  if (!definition || !axes) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CComponentDefinition* const target = Unwrap(definition);
    const CTransformation frame = Unwrap(axes)->GetTransformation();
    const CTransformation move = frame.Inverse() * target->GetEditTransform();
    // Axes of no number would make the instances' compensation, and so their placements, no numbers.
    if (!frame.IsFinite() || !move.IsFinite()) return BX_RESULT_OUT_OF_RANGE;
    target->ApplyTransform(move);
    target->ResetInsertionPoint();
    target->SetAxesChanged(true);
    return BX_RESULT_SUCCESS;
  });
}
