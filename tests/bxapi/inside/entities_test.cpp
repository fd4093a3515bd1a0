// The entity list and drawing element exports on models made directly, until the model family is exported.

#include "brixelon/entities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "brixelon/drawing_element.h"
#include "brixelon/layer.h"
#include "brixelon/material.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "tests/support/cpu_time.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

// Fixture whose helpers build geometry with plain new and hand it out in no list. An element
// passes to the model once it is added to the root component, so a test that leaves one free has
// to add it somewhere or erase it before it ends.
class EntitiesTest : public ModelTest {
 protected:
  // The root component itself stands behind the handle, so whatever an export adds here can be
  // checked at once through model.GetRootComponent().
  BXEntitiesHandle List() { return Wrap<BXEntitiesHandle>(model.GetRootComponent()); }

  /// A free edge, in no list yet.
  static CEdge* NewEdge(double x0, double x1) {
    return new CEdge(new CVertex(CPoint3d(x0, 0, 0)), new CVertex(CPoint3d(x1, 0, 0)), false);
  }

  /// A triangle in no list, over edges in no list.
  static CFace* NewTriangle(double x) {
    // The right angle lies at (x, 0) and both legs are 1 long, so the triangle spans x to x + 1
    // and 0 to 1 in y. The box tests count on these numbers.
    auto* a = new CVertex(CPoint3d(x, 0, 0));
    auto* b = new CVertex(CPoint3d(x + 1, 0, 0));
    auto* c = new CVertex(CPoint3d(x, 1, 0));
    // Neighbouring edges share a vertex object, and each edge starts where the one before it ends,
    // which closes the ring. The order a, b, c runs counter-clockwise seen from +z, in keeping
    // with the plane's normal.
    CEdge* edges[3] = {new CEdge(a, b, false), new CEdge(b, c, false), new CEdge(c, a, false)};
    return new CFace(3, edges, CPlane3d(CPoint3d(x, 0, 0), CVector3d(0, 0, 1)));
  }

  /// A curve over a chain of free edges, none in a list yet.
  static CCurve* NewCurve(int edge_count) {
    auto* curve = new CCurve;
    CVertex* start = new CVertex(CPoint3d(0, 5, 0));
    // Each pass reuses the last end vertex as the next start, so the edges are truly joined. An
    // edge_count of 3 gives vertices at x = 0, 1, 2 and 3, all at y = 5. The count must be at
    // least 1, or the curve has no first edge.
    for (int i = 0; i < edge_count; ++i) {
      CVertex* end = new CVertex(CPoint3d(i + 1, 5, 0));
      auto* edge = new CEdge(start, end, false);
      if (i == 0) curve->SetFirstEdge(edge);
      // Set again on each pass, so after the loop it names the final edge.
      curve->SetLastEdge(edge);
      edge->SetCurve(curve);
      start = end;
    }
    return curve;
  }
};

TEST_F(EntitiesTest, GettersFollowTheCapacityAndClearTheSpareSlots) {
  CFace* const first = NewTriangle(0);
  CFace* const second = NewTriangle(5);
  const BXFaceHandle faces[] = {Wrap<BXFaceHandle>(first), Wrap<BXFaceHandle>(second)};
  ASSERT_EQ(BXEntitiesAddFaces(List(), 2, faces), BX_RESULT_SUCCESS);

  // A value that is neither null nor one of the two faces, so a slot left alone can be told from
  // one that was cleared or filled.
  const auto untouched = reinterpret_cast<BXFaceHandle>(0x99);
  BXFaceHandle slots[4] = {untouched, untouched, untouched, untouched};
  uint32_t count = 77;
  // A capacity of 0 is no error: the count is overwritten with 0 and the array is not touched.
  EXPECT_EQ(BXEntitiesGetFaces(List(), 0, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(slots[0], untouched);

  // The count tells how many handles were written, not how many exist: two faces are in the list,
  // but a capacity of 1 reports 1.
  EXPECT_EQ(BXEntitiesGetFaces(List(), 1, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(slots[0], faces[0]);
  EXPECT_EQ(slots[1], untouched);

  // With room for 3 and two faces to give, slot 2 lies within the capacity and is set to null,
  // while slot 3 lies beyond it and keeps its mark.
  EXPECT_EQ(BXEntitiesGetFaces(List(), 3, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(slots, testing::ElementsAre(faces[0], faces[1], nullptr, untouched));

  BXGroupHandle groups[2] = {reinterpret_cast<BXGroupHandle>(0x1), reinterpret_cast<BXGroupHandle>(0x2)};
  // A list without groups answers NO_VALUE rather than SUCCESS, yet still writes a count of 0 and
  // clears both slots.
  EXPECT_EQ(BXEntitiesGetGroups(List(), 2, groups, &count), BX_RESULT_NO_VALUE);
  EXPECT_EQ(count, 0u);
  EXPECT_THAT(groups, testing::ElementsAre(nullptr, nullptr));
}

TEST_F(EntitiesTest, AddingFacesBringsTheirEdgesAndStandaloneEdgesAreThoseOfNoFaceAndNoCurve) {
  const BXFaceHandle face = Wrap<BXFaceHandle>(NewTriangle(0));
  ASSERT_EQ(BXEntitiesAddFaces(List(), 1, &face), BX_RESULT_SUCCESS);
  const BXEdgeHandle edge = Wrap<BXEdgeHandle>(NewEdge(10, 11));
  ASSERT_EQ(BXEntitiesAddEdges(List(), 1, &edge), BX_RESULT_SUCCESS);
  const BXCurveHandle curve = Wrap<BXCurveHandle>(NewCurve(3));
  ASSERT_EQ(BXEntitiesAddCurves(List(), 1, &curve), BX_RESULT_SUCCESS);

  uint32_t all = 0, standalone = 0, curves = 0, arcs = 0;
  // The bool asks for standalone edges only: false counts every edge in the list, true leaves out
  // those that bound a face or belong to a curve.
  EXPECT_EQ(BXEntitiesGetNumEdges(List(), false, &all), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumEdges(List(), true, &standalone), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumCurves(List(), &curves), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumArcCurves(List(), &arcs), BX_RESULT_SUCCESS);
  // Three edges came with the triangle, one was added by itself and three came with the curve: 3 +
  // 1 + 3 = 7.
  EXPECT_EQ(all, 7u);
  EXPECT_EQ(standalone, 1u);
  EXPECT_EQ(curves, 1u);  // three edges, one curve
  EXPECT_EQ(arcs, 0u);

  BXEdgeHandle edges[2] = {};
  uint32_t count = 0;
  // The getter has to filter just as the count does: of the seven edges it hands out the single
  // free one.
  EXPECT_EQ(BXEntitiesGetEdges(List(), true, 2, edges, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(edges[0], edge);
  BXCurveHandle found[2] = {};
  EXPECT_EQ(BXEntitiesGetCurves(List(), 2, found, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(found[0], curve);
  EXPECT_EQ(found[1], nullptr);
  // The curve itself gets the root component as its parent, not only its edges.
  EXPECT_EQ(Unwrap(curve)->GetParent(), model.GetRootComponent());
  EXPECT_TRUE(PassesValidityCheck(model));
}

// An element of another list belongs there: the call that is given one refuses it, and adds none of its elements.
TEST_F(EntitiesTest, ArrayAddersSkipNullsAndHandlesOfAnotherKindAndRefuseElementsOfAnotherList) {
  CFace* const placed = NewTriangle(0);
  model.GetRootComponent()->AddElements({placed});
  ModelPtr other = NewModel();
  CEdge* const elsewhere = NewEdge(20, 21);
  other->GetRootComponent()->AddElement(elsewhere);
  CEdge* const free_edge = NewEdge(10, 11);
  CFace* const free_face = NewTriangle(5);

  // The order matters. The free edge stands before the edge of the other model, so the first call
  // shows whether anything is added ahead of a refusal. The same array with a count of 3 stops
  // short of the foreign edge. The face is cast to CEntity first, so that the forced handle holds
  // an entity's address.
  const BXEdgeHandle edges[] = {nullptr, reinterpret_cast<BXEdgeHandle>(static_cast<CEntity*>(free_face)),
                                Wrap<BXEdgeHandle>(free_edge), Wrap<BXEdgeHandle>(elsewhere)};
  EXPECT_EQ(BXEntitiesAddEdges(List(), 4, edges), BX_RESULT_FAILED);
  // Still without a parent although it precedes the refused edge: the whole array is checked
  // before the first element is added.
  EXPECT_EQ(free_edge->GetParent(), nullptr);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 4);  // the placed face and its three edges
  // Without the foreign edge the call succeeds: the null and the face under an edge handle are
  // passed over, and only the free edge goes in.
  ASSERT_EQ(BXEntitiesAddEdges(List(), 3, edges), BX_RESULT_SUCCESS);
  EXPECT_EQ(free_edge->GetParent(), model.GetRootComponent());
  EXPECT_EQ(elsewhere->GetParent(), other->GetRootComponent());
  EXPECT_EQ(free_face->GetParent(), nullptr);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 5);  // and the free edge

  const BXFaceHandle again = Wrap<BXFaceHandle>(placed);
  // Adding a face that is already in this very list succeeds and changes nothing, so the count
  // stays at 5.
  ASSERT_EQ(BXEntitiesAddFaces(List(), 1, &again), BX_RESULT_SUCCESS);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 5);

  // A free face over edges of another list would hand those edges a second owner.
  CFace* const over_other_edges = NewTriangle(8);
  // Walks the edge uses of the outer loop and gives each edge to the other model, while the face
  // over them stays free.
  for (CLoop* loop = over_other_edges->GetOuterLoop(); CEdgeUse * use : RingOf(loop)) {
    other->GetRootComponent()->AddElement(use->GetEdge());
  }
  const BXFaceHandle borrowed = Wrap<BXFaceHandle>(over_other_edges);
  // The face has no parent of its own, so the refusal must come from looking at its edges too.
  EXPECT_EQ(BXEntitiesAddFaces(List(), 1, &borrowed), BX_RESULT_FAILED);
  EXPECT_EQ(over_other_edges->GetParent(), nullptr);
  EXPECT_EQ(model.GetRootComponent()->GetCount(), 5);
  other->GetRootComponent()->AddElement(over_other_edges);  // so that the other model frees it
  // A null array is an error even when the count is 0.
  EXPECT_EQ(BXEntitiesAddFaces(List(), 0, nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_TRUE(PassesValidityCheck(model));
  EXPECT_TRUE(PassesValidityCheck(*other));
  model.GetRootComponent()->AddElements({free_face});  // so that the model frees it
}

TEST_F(EntitiesTest, AddedFacesBringTheirMaterialsUnderNamesOfTheirOwnAndTheirLayers) {
  BXMaterialHandle first = nullptr, second = nullptr;
  ASSERT_EQ(BXMaterialCreate(&first), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialCreate(&second), BX_RESULT_SUCCESS);
  // Both materials may bear the same name as long as no manager holds them. The clash arises only
  // when the face brings both into one model.
  ASSERT_EQ(BXMaterialSetName(first, "Brick"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(second, "Brick"), BX_RESULT_SUCCESS);
  CFace* const face = NewTriangle(0);
  // One material on the front and one on the back, so the test fails if only one side of the face
  // is brought along.
  face->SetMaterial(Unwrap(first));
  face->SetBackMaterial(Unwrap(second));
  BXLayerHandle walls = nullptr;
  ASSERT_EQ(BXLayerCreate(&walls), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(walls, "Walls"), BX_RESULT_SUCCESS);
  CLayer* const layer = Unwrap(walls);
  face->SetLayer(layer);

  const BXFaceHandle handle = Wrap<BXFaceHandle>(face);
  ASSERT_EQ(BXEntitiesAddFaces(List(), 1, &handle), BX_RESULT_SUCCESS);
  CMaterialManager& materials = *model.GetRootComponent()->GetMaterialManager();
  EXPECT_TRUE(materials.Contains(Unwrap(first)));
  EXPECT_TRUE(materials.Contains(Unwrap(second)));
  // Only the difference is checked, not which of the two keeps the name "Brick".
  EXPECT_NE(Unwrap(first)->GetName(), Unwrap(second)->GetName());
  EXPECT_TRUE(model.GetRootComponent()->GetLayerManager()->Contains(layer));
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(EntitiesTest, TheBoxOfAnEmptyListIsEmpty) {
  BXBoundingBox3d box{};
  ASSERT_EQ(BXEntitiesGetBoundingBox(List(), &box), BX_RESULT_SUCCESS);
  // The empty box is inside out, its minimum at 1e30 and its maximum at -1e30, so the first point
  // taken in by minimum and maximum replaces both. Callers can recognise an empty list by min
  // being greater than max.
  EXPECT_EQ(box.min_point.x, 1e30);
  EXPECT_EQ(box.max_point.z, -1e30);
  const BXFaceHandle face = Wrap<BXFaceHandle>(NewTriangle(2));
  ASSERT_EQ(BXEntitiesAddFaces(List(), 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesGetBoundingBox(List(), &box), BX_RESULT_SUCCESS);
  // NewTriangle(2) reaches from x = 2 to x = 3 and up to y = 1, and nothing of the earlier empty
  // box remains.
  EXPECT_EQ(box.min_point.x, 2);
  EXPECT_EQ(box.max_point.x, 3);
  EXPECT_EQ(box.max_point.y, 1);
}

TEST_F(EntitiesTest, ADrawingElementAdoptsTheMaterialGivenAndClearsItWithNull) {
  CFace* const face = NewTriangle(0);
  model.GetRootComponent()->AddElements({face});
  const auto element = Wrap<BXDrawingElementHandle>(face);
  BXMaterialHandle material = nullptr;
  // An element without a material is answered with NO_VALUE and a null handle, not with a failure.
  EXPECT_EQ(BXDrawingElementGetMaterial(element, &material), BX_RESULT_NO_VALUE);
  EXPECT_EQ(material, nullptr);

  BXMaterialHandle brick = nullptr, other_brick = nullptr;
  ASSERT_EQ(BXMaterialCreate(&brick), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialCreate(&other_brick), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(brick, "Brick"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(other_brick, "Brick"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetMaterial(element, brick), BX_RESULT_SUCCESS);
  // Replacing the material does not take the first one out of the manager. The second one arrives
  // under a name already in use there, and it is the newcomer that gets another name.
  ASSERT_EQ(BXDrawingElementSetMaterial(element, other_brick), BX_RESULT_SUCCESS);
  CMaterialManager& materials = *model.GetRootComponent()->GetMaterialManager();
  EXPECT_TRUE(materials.Contains(Unwrap(brick)));
  EXPECT_TRUE(materials.Contains(Unwrap(other_brick)));
  EXPECT_NE(Unwrap(other_brick)->GetName(), u"Brick");
  ASSERT_EQ(BXDrawingElementGetMaterial(element, &material), BX_RESULT_SUCCESS);
  // The handle given is the one read back: the element holds that very material, not a copy of it.
  EXPECT_EQ(material, other_brick);

  // Null is a valid argument here and takes the material off, unlike the null layer refused in
  // FlagsBoxAndLayerOfADrawingElement.
  EXPECT_EQ(BXDrawingElementSetMaterial(element, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(face->GetMaterial(), nullptr);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(EntitiesTest, FlagsBoxAndLayerOfADrawingElement) {
  CFace* const face = NewTriangle(0);
  model.GetRootComponent()->AddElements({face});
  const auto element = Wrap<BXDrawingElementHandle>(face);
  // Each variable starts as the opposite of the value expected, so a getter that writes nothing
  // would be caught.
  bool hidden = true, casts = false, receives = false;
  ASSERT_EQ(BXDrawingElementGetHidden(element, &hidden), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementGetCastsShadows(element, &casts), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementGetReceivesShadows(element, &receives), BX_RESULT_SUCCESS);
  EXPECT_FALSE(hidden);
  EXPECT_TRUE(casts);
  EXPECT_TRUE(receives);
  ASSERT_EQ(BXDrawingElementSetHidden(element, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetCastsShadows(element, false), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementSetReceivesShadows(element, false), BX_RESULT_SUCCESS);
  // The mask 7u keeps the lowest three bits of the flag word. With hidden on and both shadow flags
  // off they read 1.
  EXPECT_EQ(face->GetFlagWord() & 7u, 1u);

  BXBoundingBox3d box{};
  ASSERT_EQ(BXDrawingElementGetBoundingBox(element, &box), BX_RESULT_SUCCESS);
  EXPECT_EQ(box.min_point.x, 0);
  EXPECT_EQ(box.max_point.x, 1);
  EXPECT_EQ(box.max_point.y, 1);

  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXDrawingElementGetLayer(element, &layer), BX_RESULT_SUCCESS);
  // The face has no layer of its own yet, and the getter reports the default layer in its place.
  // GetOwnLayer below shows the difference, as it still returns null.
  EXPECT_EQ(Unwrap(layer), model.GetRootComponent()->GetLayerManager()->GetDefaultLayer());
  CLayer* const walls = model.GetRootComponent()->GetLayerManager()->AddLayer(u"Walls");
  // There is no clearing a layer with null: the call is refused and the face's own layer stays as
  // it was.
  EXPECT_EQ(BXDrawingElementSetLayer(element, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(face->GetOwnLayer(), nullptr);
  ASSERT_EQ(BXDrawingElementSetLayer(element, Wrap<BXLayerHandle>(walls)), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXDrawingElementGetLayer(element, &layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(Unwrap(layer), walls);
}

TEST_F(EntitiesTest, SettingTheLayerIsOneUndoStep) {
  CFace* const face = NewTriangle(0);
  model.GetRootComponent()->AddElements({face});
  CLayer* const walls = model.GetRootComponent()->GetLayerManager()->AddLayer(u"Walls");
  CUndoManager& undo = *model.GetUndoManager();
  // The face and the layer went in before recording was turned on and left no step, so whatever is
  // found below comes from the setter.
  ASSERT_FALSE(undo.HasUndo());
  ScopedUndoRecording recording(true);
  ASSERT_EQ(BXDrawingElementSetLayer(Wrap<BXDrawingElementHandle>(face), Wrap<BXLayerHandle>(walls)),
            BX_RESULT_SUCCESS);
  ASSERT_TRUE(undo.HasUndo());
  // A single Undo must both empty the list and take the layer off. Had the call recorded two
  // steps, HasUndo would still be true.
  undo.Undo(false);
  EXPECT_FALSE(undo.HasUndo());
  EXPECT_EQ(face->GetOwnLayer(), nullptr);
}

TEST_F(EntitiesTest, TheKindOfADrawingElementComesFromTheDrawingElementRowsAlone) {
  CFace* const face = NewTriangle(0);
  EXPECT_EQ(BXDrawingElementGetType(Wrap<BXDrawingElementHandle>(face)), BX_ENTITY_TYPE_FACE);
  // The edge is reached through the face's loop, as neither of them is in a list. The kind can be
  // read from a free element as well.
  CEdge* const edge = face->GetOuterLoop()->GetFirstEdgeUse()->GetEdge();
  EXPECT_EQ(BXDrawingElementGetType(Wrap<BXDrawingElementHandle>(edge)), BX_ENTITY_TYPE_EDGE);
  // A loop is no drawing element: the cast refuses it, and a handle forced onto it gives no kind.
  const auto loop = reinterpret_cast<BXEntityHandle>(static_cast<CEntity*>(face->GetOuterLoop()));
  EXPECT_EQ(BXDrawingElementFromEntity(loop), nullptr);
  EXPECT_EQ(BXDrawingElementGetType(reinterpret_cast<BXDrawingElementHandle>(loop)), BX_ENTITY_TYPE_NONE);
  // From entity to drawing element and back, the face keeps its handle both ways.
  EXPECT_EQ(BXDrawingElementFromEntity(Wrap<BXEntityHandle>(face)), Wrap<BXDrawingElementHandle>(face));
  EXPECT_EQ(BXDrawingElementToEntity(Wrap<BXDrawingElementHandle>(face)), Wrap<BXEntityHandle>(face));
  model.GetRootComponent()->AddElements({face});  // so that the model frees it
}

}  // namespace

namespace {

// Builds one triangle per call, then returns the seconds spent setting the layer on all of them.
// Building lies outside the timed part, so that its cost does not blur the growth being measured.
double SetLayerSeconds(CBrixelonModel& model, int calls) {
  CComponent& list = *model.GetRootComponent();
  std::vector<CFace*> faces;
  for (int i = 0; i < calls; ++i) {
    auto* a = new CVertex(CPoint3d(i, 0, 0));
    auto* b = new CVertex(CPoint3d(i + 1, 0, 0));
    auto* c = new CVertex(CPoint3d(i, 1, 0));
    CEdge* edges[3] = {new CEdge(a, b, false), new CEdge(b, c, false), new CEdge(c, a, false)};
    faces.push_back(new CFace(3, edges, CPlane3d(CPoint3d(i, 0, 0), CVector3d(0, 0, 1))));
    list.AddElements({faces.back()});
  }
  CLayer* const walls = list.GetLayerManager()->AddLayer(u"Walls");
  // Turned on only after the faces and the layer are in, so that just the timed calls are
  // recorded. It must stay on while they run, as the cost of recording is what is under test.
  ScopedUndoRecording recording(true);
  return CpuSecondsOf([&] {
    for (CFace* face : faces) {
      EXPECT_EQ(BXDrawingElementSetLayer(bxapi::Wrap<BXDrawingElementHandle>(face), bxapi::Wrap<BXLayerHandle>(walls)),
                BX_RESULT_SUCCESS);
    }
  });
}

TEST(ConsecutiveCalls, OfOneCodeWithRecordingOnTakeTimeInProportion) {
  // Each run gets a model of its own, so the steps recorded by the small run do not weigh on the
  // large one.
  ModelPtr small = NewModel();
  ModelPtr large = NewModel();
  const double small_seconds = SetLayerSeconds(*small, 1000);
  const double large_seconds = SetLayerSeconds(*large, 8000);
  std::printf("1000 calls: %.3f s, 8000 calls: %.3f s\n", small_seconds, large_seconds);
  // Eight times the calls should take about 8 times as long, while quadratic growth would take 64
  // times. The factor 24 lies between the two, and the 0.2 s absorbs noise when the small time is
  // near zero. If 1000 calls take 0.01 s the limit is 0.44 s: proportional growth gives 0.08 s and
  // passes, quadratic growth gives 0.64 s and fails.
  EXPECT_LT(large_seconds, 24 * small_seconds + 0.2);
}

}  // namespace
