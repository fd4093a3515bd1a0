/*
 * Counts, lists and adds the entities held directly by an entity list, through C entry points that
 * turn handles into model objects. The counters and getters walk the list once with a test on the
 * element's type; curves are not elements of the list, so they are reached through its edges. The
 * array adders work in two stages: they first gather what may join and refuse the whole call if
 * one entry may not, and after that they adopt materials and layers, add the elements and give
 * parentless curves the list as parent. Entry points check their handles and pointers first and do
 * the rest inside CatchAll. The functions in namespace bxapi at the top are shared with the fill.
 */
#include "bxapi/entities.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "brixelon/entities.h"
#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/drawing_element.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/materials/material_manager.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane.h"
#include "quillo/utils/hash_tables.h"

namespace bxapi {

// The undo manager is looked up through the entity's model, so a list inside a nested definition
// records in the same history as the model that holds it. For an entity of no model the guard is
// given null.
OperationGuard BeginEntityOperation(OperationCode code, const CEntity& entity) {
  const CBrixelonModel* const model = entity.GetModel();
  return OperationGuard(code, model ? model->GetUndoManager() : nullptr);
}

CMaterialManager* ModelMaterialManagerOf(const CComponent& list) { return GetModelMaterialManager(list.GetModel()); }

// Differs from the material lookup in its fallback: without a model the list's own layer manager
// is used, so the layers of a loose definition still get listed somewhere, while its materials
// have no model manager to go to.
CLayerManager* LayerManagerFor(const CComponent& list) {
  const CBrixelonModel* const model = list.GetModel();
  return model ? GetModelLayerManager(model) : list.GetLayerManager();
}

// Does nothing on a null manager or layer, so callers may pass on lookups that found none.
void AdoptLayer(CLayerManager* manager, CLayer* layer) {
  // A layer that another manager lists stays there: one layer has one owner.
  if (!manager || !layer || manager->Contains(layer)) return;
  // A parent other than this manager means another owner has the layer. A layer with no parent, or
  // one that names this manager but is not listed in it, goes on to be listed.
  if (layer->GetParent() && layer->GetParent() != manager) return;
  manager->AddLayerJournaled(layer);
}

// Covers the one material that GetMaterial gives and the element's own layer. The back material of
// a face is not reached from here; AddElementList adopts it separately.
void AdoptElementResources(const CComponent& list, CDrawingElement& element) {
  if (CMaterial* material = element.GetMaterial()) AdoptMaterial(ModelMaterialManagerOf(list), material);
  // An element on the default layer keeps it: it then takes the default layer of the list's model.
  AdoptLayer(LayerManagerFor(list), element.GetOwnLayer());
}

// Visits the elements held directly by the list, front to back, until the visit gives false.
template <typename Visit>
void WalkList(const CComponent& list, Visit visit) {
  // The iterator hands out plain entities; the cast below relies on the list holding nothing but
  // drawing elements. Null entries are passed over without ending the walk.
  CComponentEntityIterator iterator(&list);
  CEntity* entity = nullptr;
  while (iterator.Next(entity)) {
    if (entity && !visit(*static_cast<CDrawingElement*>(entity))) return;
  }
}

CFace* FirstFaceOf(const CComponent& list) {
  CFace* first = nullptr;
  // The visit gives false as soon as a face is found, so later faces cannot replace the first one.
  WalkList(list, [&](CDrawingElement& element) {
    if (element.GetType() == EntityType::kFace) first = static_cast<CFace*>(&element);
    return !first;
  });
  return first;
}

// The type is tested before the cast, which is valid for edges alone. An edge of a curve is not
// standalone even when it bounds no face: it is reported through its curve by StandaloneCurveOf,
// so the two never claim the same edge.
bool IsStandaloneEdge(const CDrawingElement& element) {
  if (element.GetType() != EntityType::kEdge) return false;
  const auto& edge = static_cast<const CEdge&>(element);
  return !edge.HasUses() && !edge.GetCurve();
}

CCurve* StandaloneCurveOf(const CDrawingElement& element, bool arcs_only) {
  if (element.GetType() != EntityType::kEdge) return nullptr;
  const auto& edge = static_cast<const CEdge&>(element);
  CCurve* const curve = edge.GetCurve();
  // One use by a face is enough to rule the edge out, even if it belongs to a curve.
  if (edge.HasUses() || !curve) return nullptr;
  const EntityType type = curve->GetType();
  if (type == EntityType::kArcCurve) return curve;
  // With `arcs_only` a plain curve gives null; without it both kinds are given, because arcs were
  // already returned above.
  return !arcs_only && type == EntityType::kCurve ? curve : nullptr;
}

}  // namespace bxapi

using namespace bxapi;

namespace {

// The object behind any entity handle, whatever kind the handle claims.
template <typename Handle>
CEntity* EntityOf(Handle handle) {
  // Handles are made by casting to CEntity* first and reinterpreting that pointer, so this
  // reverses the step exactly. The kind that the handle claims is not checked here; callers must
  // ask GetType() or IsDrawingElement() before casting further down.
  return reinterpret_cast<CEntity*>(handle);
}

// Compares for one exact type. As a template over the type it yields a plain function pointer that
// fits ElementTest.
template <EntityType kType>
bool IsOfType(const CDrawingElement& element) {
  return element.GetType() == kType;
}

using ElementTest = bool (*)(const CDrawingElement&);

// The visit always gives true, so the whole list is walked; the elements inside groups or
// instances are not entered.
uint32_t CountElements(const CComponent& list, ElementTest test) {
  uint32_t count = 0;
  WalkList(list, [&](const CDrawingElement& element) {
    if (test(element)) ++count;
    return true;
  });
  return count;
}

// Gives the first `capacity` matches in list order. With 5 faces and a capacity of 2, the walk
// stops after the second face and the count is 2, not 5; a caller who needs the total asks the
// matching counter first.
template <typename Handle>
BXResult CollectElements(const CComponent& list, ElementTest test, uint32_t capacity, Handle* array, uint32_t* count) {
  // Asking for nothing is a success with a count of 0 and leaves the array alone, whereas room for
  // results with no match gives BX_RESULT_NO_VALUE below.
  if (capacity == 0) {
    *count = 0;
    return BX_RESULT_SUCCESS;
  }
  std::vector<Handle> found;
  // The smaller of the two bounds is reserved, so a huge capacity on a short list does not cause a
  // huge allocation.
  found.reserve(std::min<size_t>(capacity, static_cast<size_t>(list.GetCount())));
  WalkList(list, [&](CDrawingElement& element) {
    if (test(element)) found.push_back(reinterpret_cast<Handle>(static_cast<CEntity*>(&element)));
    return found.size() < capacity;
  });
  WriteList(found, capacity, array, count, SpareSlots::kCleared);
  return *count == 0 ? BX_RESULT_NO_VALUE : BX_RESULT_SUCCESS;
}

// The distinct curves behind the list's standalone edges, in the order first met; at most `limit` of them.
std::vector<CCurve*> CollectStandaloneCurves(const CComponent& list, bool arcs_only, size_t limit) {
  // The vector keeps the order and the set keeps out repeats: an arc of 12 edges is met 12 times
  // but is added once, at the place of its first edge in the list.
  std::vector<CCurve*> curves;
  quillo::utils::FlatHashSet<const CCurve*> seen;
  WalkList(list, [&](const CDrawingElement& element) {
    CCurve* const curve = StandaloneCurveOf(element, arcs_only);
    if (curve && seen.insert(curve).second) curves.push_back(curve);
    // The limit is tested after adding, so it must be at least 1. ListCurves answers a capacity of
    // 0 before it calls, and CountCurves passes SIZE_MAX.
    return curves.size() < limit;
  });
  return curves;
}

// The list is checked before the output, so a call with both null reports the invalid object. The
// count is written only once the walk has finished.
BXResult CountOf(BXEntitiesHandle entities, uint32_t* count, ElementTest test) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = CountElements(*Unwrap(entities), test); });
}

// The array must not be null even for a capacity of 0, since the pointers are checked before the
// capacity is looked at.
template <typename Handle>
BXResult ListOf(BXEntitiesHandle entities, uint32_t capacity, Handle* array, uint32_t* count, ElementTest test) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!array || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { return CollectElements(*Unwrap(entities), test, capacity, array, count); });
}

// Counts by collecting, because distinct curves can be told apart only by remembering those
// already seen.
BXResult CountCurves(BXEntitiesHandle entities, uint32_t* count, bool arcs_only) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll(
      [&] { *count = static_cast<uint32_t>(CollectStandaloneCurves(*Unwrap(entities), arcs_only, SIZE_MAX).size()); });
}

template <typename Handle>
BXResult ListCurves(BXEntitiesHandle entities, uint32_t capacity, Handle* array, uint32_t* count, bool arcs_only) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!array || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // Must come before the collection, whose limit may not be 0.
    if (capacity == 0) {
      *count = 0;
      return BX_RESULT_SUCCESS;
    }
    std::vector<Handle> found;
    for (CCurve* curve : CollectStandaloneCurves(*Unwrap(entities), arcs_only, capacity)) {
      // The step through CEntity* keeps the handle in the form that EntityOf expects back.
      found.push_back(reinterpret_cast<Handle>(static_cast<CEntity*>(curve)));
    }
    WriteList(found, capacity, array, count, SpareSlots::kCleared);
    return *count == 0 ? BX_RESULT_NO_VALUE : BX_RESULT_SUCCESS;
  });
}

// The elements of an array adder that join the list: those of the adder's kind that it does not hold yet. Null when
// one of them may not join it (MayJoin), so that the call refuses them all.
template <typename Handle>
std::optional<std::vector<CDrawingElement*>> Joinable(const CComponent& list, uint32_t count, const Handle* array,
                                                      ElementTest of_kind) {
  std::vector<CDrawingElement*> elements;
  for (uint32_t i = 0; i < count; ++i) {
    CEntity* const entity = EntityOf(array[i]);
    // Null handles and entities that are no drawing elements are skipped silently; they do not
    // make the call fail.
    if (!entity || !entity->IsDrawingElement()) continue;
    auto* const element = static_cast<CDrawingElement*>(entity);
    // An element of another kind, or one already held by this list, is skipped as well, so adding
    // the same edge again in a later call succeeds and changes nothing.
    if (!of_kind(*element) || element->GetParent() == &list) continue;
    // Nothing has been changed at this point, so giving up here leaves the list and all the given
    // elements as they were.
    if (!MayJoin(*element, list)) return std::nullopt;
    elements.push_back(element);
  }
  return elements;
}

// Whether every curve of no list that a joining edge belongs to joins whole: each of its edges joins too, or is the
// list's. A curve ends with its edges' owner, so its edges may not part.
bool CurvesJoinWhole(const std::vector<CDrawingElement*>& elements, const CComponent& list) {
  // Looked up once per chain edge below, hence a set. For a loose curve of 3 edges of which only 2
  // are given, the third is neither in this set nor in the list, and the answer is false.
  const quillo::utils::FlatHashSet<const CDrawingElement*> joining(elements.begin(), elements.end());
  quillo::utils::FlatHashSet<const CCurve*> checked;
  for (const CDrawingElement* element : elements) {
    if (element->GetType() != EntityType::kEdge) continue;
    const CCurve* const curve = static_cast<const CEdge*>(element)->GetCurve();
    // A curve that already has a parent is not checked. Each other curve has its chain read once,
    // however many of its edges are joining.
    if (!curve || curve->GetParent() || !checked.insert(curve).second) continue;
    std::vector<CEdge*> chain;
    curve->GetEdges(chain);
    for (const CEdge* edge : chain) {
      if (edge->GetParent() != &list && !joining.contains(edge)) return false;
    }
  }
  return true;
}

// A curve belongs where its edges are; one that came with an edge or a face from no list takes the list.
void GiveCurvesAParent(CComponent& list, CDrawingElement& element) {
  // Only a curve without a parent is changed, so calling this for several edges of the same curve
  // has an effect once.
  const auto adopt = [&](const CEdge* edge) {
    CCurve* const curve = edge ? edge->GetCurve() : nullptr;
    if (curve && !curve->GetParent()) CEntity::SetParent(curve, &list);
  };
  if (element.GetType() == EntityType::kEdge) adopt(static_cast<CEdge*>(&element));
  if (element.GetType() != EntityType::kFace) return;
  const auto& face = static_cast<CFace&>(element);
  // Goes through every loop of the face, so curves along holes are given the list too, not just
  // those on the outline.
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    for (const CEdgeUse* use : RingOf(face.GetLoop(index))) adopt(use->GetEdge());
  }
}

// Both checks, Joinable and CurvesJoinWhole, finish before the first change, so BX_RESULT_FAILED
// means that nothing was adopted or added. Keep any new test that can refuse an element ahead of
// the adopting loop.
template <typename Handle>
BXResult AddElementList(BXEntitiesHandle entities, uint32_t count, const Handle* array, ElementTest of_kind) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!array) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CComponent& list = *Unwrap(entities);
    const std::optional<std::vector<CDrawingElement*>> joinable = Joinable(list, count, array, of_kind);
    if (!joinable || !CurvesJoinWhole(*joinable, list)) return BX_RESULT_FAILED;
    const std::vector<CDrawingElement*>& elements = *joinable;
    // Reached when every entry was skipped or the count was 0; that is a success and the list is
    // not touched.
    if (elements.empty()) return BX_RESULT_SUCCESS;
    for (CDrawingElement* element : elements) {
      // The back side needs its own step, for AdoptElementResources below handles only the
      // material that GetMaterial gives.
      if (element->GetType() == EntityType::kFace) {
        if (CMaterial* back = static_cast<CFace*>(element)->GetBackMaterial()) {
          AdoptMaterial(ModelMaterialManagerOf(list), back);
        }
      }
      AdoptElementResources(list, *element);
    }
    // All elements are handed over in one call; the vector is rebuilt because AddElements takes
    // CEntity pointers.
    list.AddElements(std::vector<CEntity*>(elements.begin(), elements.end()));
    for (CDrawingElement* element : elements) GiveCurvesAParent(list, *element);
    return BX_RESULT_SUCCESS;
  });
}

// The free edges of each curve, in chain order; null when a curve, or one of its edges, may not join the list.
template <typename Handle>
std::optional<std::vector<std::vector<CEntity*>>> JoinableCurves(const CComponent& list, uint32_t count,
                                                                 const Handle* array, bool arcs_only) {
  // Holds one entry for each accepted curve, so that AddCurveList can add the edges curve by
  // curve.
  std::vector<std::vector<CEntity*>> chains;
  for (uint32_t i = 0; i < count; ++i) {
    CEntity* const entity = EntityOf(array[i]);
    if (!entity) continue;
    const EntityType type = entity->GetType();
    // An arc curve passes in both modes, a plain curve only when `arcs_only` is false. Entities of
    // other types are skipped, not refused.
    if (type != EntityType::kArcCurve && (arcs_only || type != EntityType::kCurve)) continue;
    // A curve of another parent refuses the whole call, including the curves before it in the
    // array, since none has been added yet.
    if (entity->GetParent() && entity->GetParent() != &list) return std::nullopt;
    std::vector<CEdge*> chain;
    static_cast<CCurve*>(entity)->GetEdges(chain);
    std::vector<CEntity*> edges;
    for (CEdge* edge : chain) {
      // Edges that the list already has are left out, which can leave the chain of an accepted
      // curve empty.
      if (edge->GetParent() == &list) continue;
      if (!MayJoin(*edge, list)) return std::nullopt;
      edges.push_back(edge);
    }
    chains.push_back(std::move(edges));
  }
  return chains;
}

template <typename Handle>
BXResult AddCurveList(BXEntitiesHandle entities, uint32_t count, const Handle* array, bool arcs_only) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!array) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CComponent& list = *Unwrap(entities);
    const auto chains = JoinableCurves(list, count, array, arcs_only);
    if (!chains) return BX_RESULT_FAILED;
    // Runs only after every curve has been accepted, so a refusal cannot leave some of the curves
    // added and others not.
    for (const std::vector<CEntity*>& edges : *chains) {
      // Also keeps `edges.front()` below valid.
      if (edges.empty()) continue;
      for (CEntity* edge : edges) AdoptElementResources(list, *static_cast<CDrawingElement*>(edge));
      list.AddElements(edges);
      // The chains hold edges alone, so the curve is found again through the first of them.
      CCurve* const curve = static_cast<CEdge*>(edges.front())->GetCurve();
      if (curve && !curve->GetParent()) CEntity::SetParent(curve, &list);
    }
    return BX_RESULT_SUCCESS;
  });
}

}  // namespace

// Counters

BXResult BXEntitiesGetNumFaces(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kFace>);
}

BXResult BXEntitiesGetNumEdges(BXEntitiesHandle entities, bool standalone_only, uint32_t* count) {
  // Without `standalone_only` the count takes in the edges that bound faces or belong to curves as
  // well.
  return CountOf(entities, count, standalone_only ? IsStandaloneEdge : IsOfType<EntityType::kEdge>);
}

BXResult BXEntitiesGetNumCurves(BXEntitiesHandle entities, uint32_t* count) {
  // Arc curves are counted here too: a list with 1 plain curve and 2 arcs gives 3, and 2 from the
  // arc counter.
  return CountCurves(entities, count, false);
}

BXResult BXEntitiesGetNumArcCurves(BXEntitiesHandle entities, uint32_t* count) {
  return CountCurves(entities, count, true);
}

BXResult BXEntitiesGetNumPolyline3ds(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kPolyline3d>);
}

BXResult BXEntitiesGetNumGroups(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kGroup>);
}

BXResult BXEntitiesGetNumImages(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kImage>);
}

BXResult BXEntitiesGetNumInstances(BXEntitiesHandle entities, uint32_t* count) {
  // Groups and images have types of their own and are counted by their own functions, not here.
  return CountOf(entities, count, IsOfType<EntityType::kComponentInstance>);
}

BXResult BXEntitiesGetNumGuidePoints(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kConstructionPoint>);
}

BXResult BXEntitiesGetNumGuideLines(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kConstructionLine>);
}

BXResult BXEntitiesGetNumSectionPlanes(BXEntitiesHandle entities, uint32_t* count) {
  return CountOf(entities, count, IsOfType<EntityType::kSectionPlane>);
}

// Getters

BXResult BXEntitiesGetFaces(BXEntitiesHandle entities, uint32_t capacity, BXFaceHandle faces[], uint32_t* count) {
  return ListOf(entities, capacity, faces, count, IsOfType<EntityType::kFace>);
}

BXResult BXEntitiesGetEdges(BXEntitiesHandle entities, bool standalone_only, uint32_t capacity, BXEdgeHandle edges[],
                            uint32_t* count) {
  return ListOf(entities, capacity, edges, count, standalone_only ? IsStandaloneEdge : IsOfType<EntityType::kEdge>);
}

BXResult BXEntitiesGetCurves(BXEntitiesHandle entities, uint32_t capacity, BXCurveHandle curves[], uint32_t* count) {
  // The handles may stand for arc curves as well as plain ones, in line with the curve counter.
  return ListCurves(entities, capacity, curves, count, false);
}

BXResult BXEntitiesGetArcCurves(BXEntitiesHandle entities, uint32_t capacity, BXArcCurveHandle arcs[],
                                uint32_t* count) {
  return ListCurves(entities, capacity, arcs, count, true);
}

BXResult BXEntitiesGetPolyline3ds(BXEntitiesHandle entities, uint32_t capacity, BXPolyline3dHandle polylines[],
                                  uint32_t* count) {
  return ListOf(entities, capacity, polylines, count, IsOfType<EntityType::kPolyline3d>);
}

BXResult BXEntitiesGetGroups(BXEntitiesHandle entities, uint32_t capacity, BXGroupHandle groups[], uint32_t* count) {
  return ListOf(entities, capacity, groups, count, IsOfType<EntityType::kGroup>);
}

BXResult BXEntitiesGetImages(BXEntitiesHandle entities, uint32_t capacity, BXImageHandle images[], uint32_t* count) {
  return ListOf(entities, capacity, images, count, IsOfType<EntityType::kImage>);
}

BXResult BXEntitiesGetInstances(BXEntitiesHandle entities, uint32_t capacity, BXComponentInstanceHandle instances[],
                                uint32_t* count) {
  return ListOf(entities, capacity, instances, count, IsOfType<EntityType::kComponentInstance>);
}

BXResult BXEntitiesGetGuidePoints(BXEntitiesHandle entities, uint32_t capacity, BXGuidePointHandle points[],
                                  uint32_t* count) {
  return ListOf(entities, capacity, points, count, IsOfType<EntityType::kConstructionPoint>);
}

BXResult BXEntitiesGetGuideLines(BXEntitiesHandle entities, uint32_t capacity, BXGuideLineHandle lines[],
                                 uint32_t* count) {
  return ListOf(entities, capacity, lines, count, IsOfType<EntityType::kConstructionLine>);
}

BXResult BXEntitiesGetSectionPlanes(BXEntitiesHandle entities, uint32_t capacity, BXSectionPlaneHandle planes[],
                                    uint32_t* count) {
  return ListOf(entities, capacity, planes, count, IsOfType<EntityType::kSectionPlane>);
}

// Array adders

BXResult BXEntitiesAddFaces(BXEntitiesHandle entities, uint32_t count, const BXFaceHandle faces[]) {
  return AddElementList(entities, count, faces, IsOfType<EntityType::kFace>);
}

BXResult BXEntitiesAddEdges(BXEntitiesHandle entities, uint32_t count, const BXEdgeHandle edges[]) {
  // An edge of a parentless curve must come with the rest of its chain in the same call, or the
  // call fails; the curve adders gather the chain themselves.
  return AddElementList(entities, count, edges, IsOfType<EntityType::kEdge>);
}

BXResult BXEntitiesAddCurves(BXEntitiesHandle entities, uint32_t count, const BXCurveHandle curves[]) {
  return AddCurveList(entities, count, curves, false);
}

BXResult BXEntitiesAddArcCurves(BXEntitiesHandle entities, uint32_t count, const BXArcCurveHandle arcs[]) {
  // Plain curves in the array are skipped and the call still succeeds.
  return AddCurveList(entities, count, arcs, true);
}

BXResult BXEntitiesAddSectionPlanes(BXEntitiesHandle entities, uint32_t count, const BXSectionPlaneHandle planes[]) {
  return AddElementList(entities, count, planes, IsOfType<EntityType::kSectionPlane>);
}

BXResult BXEntitiesAddGuidePoints(BXEntitiesHandle entities, uint32_t count, const BXGuidePointHandle points[]) {
  return AddElementList(entities, count, points, IsOfType<EntityType::kConstructionPoint>);
}

BXResult BXEntitiesAddGuideLines(BXEntitiesHandle entities, uint32_t count, const BXGuideLineHandle lines[]) {
  return AddElementList(entities, count, lines, IsOfType<EntityType::kConstructionLine>);
}

BXResult BXEntitiesGetBoundingBox(BXEntitiesHandle entities, BXBoundingBox3d* box) {
  if (!entities) return BX_RESULT_INVALID_OBJECT;
  if (!box) return BX_RESULT_NULL_OUTPUT;
  // The result code comes from WriteFiniteBox, so bounds that were obtained do not by themselves
  // mean success.
  return CatchAll([&] { return WriteFiniteBox(Unwrap(entities)->GetBounds(), *box); });
}
