/*
 * Creates, releases, reads and changes edges on behalf of callers that hold only handles. Null
 * checks come first, then the work runs on the unwrapped objects inside CatchAll. Creating,
 * releasing and colouring an edge each run under an operation guard, which takes the undo manager
 * of the edge's model, or kNoModelsHistory for an edge just being made. An edge has no colour
 * field of its own here: its colour is read from its material, and setting it gives the edge
 * another material.
 */
#include "brixelon/edge.h"

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "bxapi/topology_walks.h"
#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/materials/material.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/tolerance.h"

using namespace bxapi;

namespace {

/// The material manager through which the edge's model hands out materials of one colour, or null.
CMaterialManager* ColorMaterialManagerOf(const CEdge& edge) {
  // A null at one step passes on to the next, so an edge of no model, or of a model without a root
  // component, ends with a null manager. BXEdgeSetColor takes that as the sign to make a material
  // for the edge alone.
  const CBrixelonModel* model = edge.GetModel();
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetMaterialManager() : nullptr;
}

}  // namespace

BXEntityHandle BXEdgeToEntity(BXEdgeHandle edge) { return UpCast<BXEntityHandle>(edge); }

BXDrawingElementHandle BXEdgeToDrawingElement(BXEdgeHandle edge) { return UpCast<BXDrawingElementHandle>(edge); }

BXEdgeHandle BXEdgeFromEntity(BXEntityHandle entity) { return DownCast<BXEdgeHandle>(entity, EntityType::kEdge); }

BXEdgeHandle BXEdgeFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXEdgeHandle>(element, EntityType::kEdge);
}

BXResult BXEdgeCreate(BXEdgeHandle* edge, const BXPoint3d* start, const BXPoint3d* end) {
  if (!start || !end) return BX_RESULT_NULL_INPUT;
  if (const BXResult result = CheckCreateOutput(edge)) return result;
  // Runs before the distance test, so that test sees only finite numbers. The two refusals also
  // differ: BX_RESULT_OUT_OF_RANGE here, BX_RESULT_FAILED for ends too close together.
  if (!FromRecord(*start).IsFinite() || !FromRecord(*end).IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  // A load erases an edge whose ends lie so close.
  if (FromRecord(*start).IsEqualWithin(FromRecord(*end), quillo::geometry::Tolerance)) return BX_RESULT_FAILED;
  return CatchAll([&] {
    // Opened before the vertices are made and held to the end of the lambda, so both vertices and
    // the edge come into being inside it.
    OperationGuard guard(OperationCode::kGeneral, kNoModelsHistory);
    // Each new edge gets two vertices of its own, even where another edge already ends at the same
    // position. Edges from (0,0,0) to (1,0,0) and from (1,0,0) to (2,0,0) have four vertices
    // between them until BXCurveCreateWithEdges joins them on three.
    auto* start_vertex = new CVertex(FromRecord(*start));
    auto* end_vertex = new CVertex(FromRecord(*end));
    *edge = Wrap<BXEdgeHandle>(new CEdge(start_vertex, end_vertex, /*split_curves=*/true));
  });
}

BXResult BXEdgeRelease(BXEdgeHandle* edge) {
  if (const BXResult result = CheckRelease(edge)) return result;
  return CatchAll([&] {
    CEdge* object = Unwrap(*edge);
    // A curve of no entity list is the caller's, who releases it whole: erasing one of its edges would take the curve
    // apart and free it under the caller's handle.
    if (object->GetCurve() && !object->GetParentComponent()) return BX_RESULT_FAILED;
    // Comes after the refusal above, so a refused release opens no operation. The undo manager is
    // looked up while the edge still exists.
    OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(object));
    // The object must not be used past this call. The caller's handle is cleared only afterwards,
    // so a refused release leaves it set and usable.
    EraseReleasedEdge(*object);
    *edge = nullptr;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXEdgeGetStartVertex(BXEdgeHandle edge, BXVertexHandle* vertex) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!vertex) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *vertex = Wrap<BXVertexHandle>(Unwrap(edge)->GetStartVertex()); });
}

BXResult BXEdgeGetEndVertex(BXEdgeHandle edge, BXVertexHandle* vertex) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!vertex) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *vertex = Wrap<BXVertexHandle>(Unwrap(edge)->GetEndVertex()); });
}

BXResult BXEdgeSetSoft(BXEdgeHandle edge, bool soft) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(edge)->SetSoft(soft); });
}

BXResult BXEdgeGetSoft(BXEdgeHandle edge, bool* soft) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!soft) return BX_RESULT_NULL_OUTPUT;
  // Naming the base class picks CDrawingElement's own version of the test, whatever CEdge may
  // declare under the same name.
  return CatchAll([&] { *soft = Unwrap(edge)->CDrawingElement::IsSoft(); });
}

BXResult BXEdgeSetSmooth(BXEdgeHandle edge, bool smooth) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(edge)->SetSmooth(smooth); });
}

BXResult BXEdgeGetSmooth(BXEdgeHandle edge, bool* smooth) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!smooth) return BX_RESULT_NULL_OUTPUT;
  // The base class is named for the same reason as in BXEdgeGetSoft.
  return CatchAll([&] { *smooth = Unwrap(edge)->CDrawingElement::IsSmooth(); });
}

BXResult BXEdgeGetNumFaces(BXEdgeHandle edge, uint32_t* count) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  // No walk is made: this is the edge's use count, the same number that IsFreeEdge in
  // bxapi/curve.cpp wants to be zero.
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(edge)->GetUseCount()); });
}

BXResult BXEdgeGetFaces(BXEdgeHandle edge, uint32_t capacity, BXFaceHandle faces[], uint32_t* count) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!faces || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // With no room for a face the walk is skipped and WriteList gets an empty list.
    const std::vector<CFace*> found =
        capacity ? Collect<CFace>(Unwrap(edge)->NewFaceEnumerator()) : std::vector<CFace*>();
    WriteList(found, capacity, faces, count, SpareSlots::kLeft);
  });
}

BXResult BXEdgeGetCurve(BXEdgeHandle edge, BXCurveHandle* curve) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!curve) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CCurve* found = Unwrap(edge)->GetCurve();
    // Having no curve is an ordinary answer with its own result, and the output is left unwritten.
    if (!found) return BX_RESULT_NO_VALUE;
    *curve = Wrap<BXCurveHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXEdgeGetColor(BXEdgeHandle edge, BXColor* color) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!color) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CMaterial* material = Unwrap(edge)->GetMaterial();
    // An edge without a material has no colour to report, so the output stays as it was.
    if (!material) return BX_RESULT_NO_VALUE;
    *color = ToRecord(material->GetColor());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXEdgeSetColor(BXEdgeHandle edge, const BXColor* color) {
  if (!edge) return BX_RESULT_INVALID_OBJECT;
  if (!color) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CEdge* object = Unwrap(edge);
    OperationGuard guard(OperationCode::kGeneral, UndoManagerOf(object));
    // Declared after the operation guard and therefore destroyed before it: the operation is the
    // last of the two to end.
    const CurrentModelGuard current(object->GetModel());
    const CColor packed = FromRecord(*color);
    // Both ways of giving the edge its material run inside Repaint, as the material change in
    // BXDrawingElementSetMaterial does.
    Repaint(*object, [&] {
      if (ColorMaterialManagerOf(*object)) {
        object->SetMaterialByColor(packed, /*record_change=*/true);
        return;
      }
      // No manager lists this material, so the edge holds it: it goes with the edge, or when the edge lets go of it.
      auto* material = new CMaterial;
      material->SetColor(packed);
      // Two separate links are made: this one makes the edge the material's parent, the next makes
      // the material the one that the edge refers to. SetMaterial alone is not what gives the
      // material its owner.
      CEntity::SetParent(material, object);
      object->SetMaterial(material);
    });
    // Waits until Repaint has returned, when the edge already refers to its new material and no
    // longer needs the one it gave up.
    FreeUnusedGivenUp();
  });
}
