/*
 * Checks how instances of a cutting definition, glued to a face, take openings out of it: in the
 * loops the face enumerates, its signed area, its point classification and its mesh. The fixture
 * supplies one wall and one window definition; Glue places an instance and ties it to the wall,
 * and the tests then question the wall. The outline itself comes from the perimeter finder that
 * the definition keeps, so later tests question that finder directly, edit the definition and look
 * for stale answers. Each parameterized test runs with both values of testing::Bool().
 */
#include "model/topology/opening.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/face_mesh.h"
#include "model/topology/perimeter_finder.h"
#include "quillo/geometry/polygon2d.h"
#include "quillo/geometry/polygon_mesh.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"

namespace {

// Adds up half the cross product of the first three points of each polygon, which is the whole
// area only when the tessellation yields triangles. Polygon and point indices start at 1. Lengths
// carry no sign, so a flipped triangle adds to the sum instead of cancelling.
double MeshArea(CFace* face, bool with_openings) {
  CPolygonMesh mesh;
  CFaceToMesh converter(face, &mesh, static_cast<const CTextureWriter*>(nullptr), 0);
  EXPECT_TRUE(converter.Tesselate(nullptr, with_openings, false));
  double area = 0;
  for (int polygon = 1; polygon <= mesh.GetPolygonCount(); ++polygon) {
    const CPoint3d& a = mesh.GetPolygonPoint(polygon, 1);
    area += 0.5 * (mesh.GetPolygonPoint(polygon, 2) - a).Cross(mesh.GetPolygonPoint(polygon, 3) - a).Length();
  }
  return area;
}

/// A 10 x 10 wall and a window definition whose outline is a 2 x 3 rectangle in its glue plane.
class Openings : public TopologyEditing {
 protected:
  // The member initializers below have already run when this body starts, so the window exists
  // here.
  Openings() {
    window->GetBehavior()->SetCutsOpening(true);
    Sketch(*window).Ring({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}});
  }

  /// An instance of the window glued to the wall.
  CComponentInstance* Glue(const CTransformation& placement) {
    CComponentInstance* const instance = window->CreateInstance();
    instance->SetTransformation(placement);
    root.AddElement(instance);
    // The wall comes first and the instance second. That makes the instance the driven side, from
    // which a later test collects this same relationship.
    root.GetRelationshipMap()->AddRelationship(new CRelationship(wall, instance));
    return instance;
  }

  CComponentDefinition* window = model.CreateComponentDefinition(u"Window");
  CFace* wall = sketch.Face(Square(0, 0, 10));
};
INSTANTIATE_TEST_SUITE_P(Undo, Openings, testing::Bool());

TEST_P(Openings, AGluedCuttingWindowTakesItsOutlineOutOfTheWallsAreaPointsAndMesh) {
  // The 2 x 3 outline lands on x 4 to 6 and y 4 to 7, so the wall keeps 100 - 6 = 94. The probes
  // below follow from these bounds: (5, 5) is within, (4, 5) on the left side and (4, 4) on a
  // corner.
  Glue(CTransformation::Translation({4, 4, 0}));
  const std::unique_ptr<CEnumOpeningLoop> loops = wall->NewOpeningLoopEnumerator();
  ASSERT_EQ(loops->GetCount(), 1);
  EXPECT_EQ(loops->GetTotalEdgeUseCount(), 4);
  EXPECT_FALSE(loops->GetAt(0)->IsSameOrientation()) << "the perimeter faces against the glue plane";
  // The area of an opening loop is signed: it runs against the wall's orientation, and so adds to
  // the wall's 100 as -6.
  EXPECT_NEAR(loops->GetAt(0)->GetArea(nullptr), -6, 1e-9);
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
  const CTransformation doubled = CTransformation::UniformScaling(2);
  // Scaling by 2 multiplies areas by 4, for the opening as for the wall: 4 * 94 = 376.
  EXPECT_NEAR(wall->GetArea(&doubled), 376, 1e-9);
  EXPECT_EQ(wall->ClassifyPoint({5, 5, 0}, 0.001), kOutside);
  EXPECT_EQ(wall->ClassifyPoint({5, 5, 0}, 0.001, /*ignore_openings=*/true), kInside);
  EXPECT_EQ(wall->ClassifyPoint({4, 5, 0}, 0.001), kOnEdge);
  EXPECT_EQ(wall->ClassifyPoint({4, 4, 0}, 0.001), kOnVertex);
  EXPECT_EQ(wall->ClassifyPoint({1, 1, 0}, 0.001), kInside);
  EXPECT_NEAR(MeshArea(wall, true), 94, 1e-9);
  EXPECT_NEAR(MeshArea(wall, false), 100, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Openings, AMirroredWindowRunsTheOtherWayAndStillCutsSix) {
  // The scaling applies first and turns x 0 to 2 into -2 to 0; the translation then brings it to 4
  // to 6. The opening covers the same place as in the unmirrored test, and only its direction
  // differs.
  Glue(CTransformation::Translation({6, 4, 0}) * CTransformation::Scaling(-1, 1, 1));
  const std::unique_ptr<CEnumOpeningLoop> loops = wall->NewOpeningLoopEnumerator();
  ASSERT_EQ(loops->GetCount(), 1);
  EXPECT_TRUE(loops->GetAt(0)->IsSameOrientation());
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
  EXPECT_NEAR(MeshArea(wall, true), 94, 1e-9);
  EXPECT_EQ(wall->ClassifyPoint({5, 5, 0}, 0.001), kOutside);
}

TEST_P(Openings, HiddenOrNonCuttingWindowsAndOnesThatAreNotGluedCutNothing) {
  CComponentInstance* const glued = Glue(CTransformation::Translation({4, 4, 0}));
  // Left at the identity, this instance lies flat on the wall at x 0 to 2 and y 0 to 3. The area
  // of 94 further down, and not 88, shows that lying there without a relationship cuts nothing.
  CComponentInstance* const loose = window->CreateInstance();
  root.AddElement(loose);
  glued->SetHidden(true);
  EXPECT_EQ(wall->NewOpeningLoopEnumerator()->GetCount(), 0);
  EXPECT_NEAR(wall->GetArea(), 100, 1e-9);
  glued->SetHidden(false);
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
  window->GetBehavior()->SetCutsOpening(false);
  const std::unique_ptr<CEnumOpeningLoop> none = wall->NewOpeningLoopEnumerator();
  COpeningLoop* loop = nullptr;
  // With nothing to enumerate, the first call to Next already returns false and leaves the loop
  // null.
  EXPECT_FALSE(none->Next(loop));
  EXPECT_EQ(loop, nullptr);
  EXPECT_NEAR(MeshArea(wall, true), 100, 1e-9);
}

/// A view that draws hidden geometry.
class ViewShowingHidden : public ITavikView {
 public:
  ViewShowingHidden() { options.SetDrawHidden(true); }
  // The view hands out a pointer to its own member, so the options live just as long as the view.
  CRenderingOptions* GetRenderingOptions() override { return &options; }
  CRenderingOptions options;
};

TEST_P(Openings, AHiddenWindowCutsNothingEvenInAViewThatDrawsHiddenGeometryNorOneOnAHiddenLayer) {
  CComponentInstance* const glued = Glue(CTransformation::Translation({4, 4, 0}));
  ViewShowingHidden view;
  EXPECT_EQ(wall->NewOpeningLoopEnumerator(&view)->GetCount(), 1);
  glued->SetHidden(true);
  // Makes sure that this view does draw the hidden instance. The count of 0 that follows therefore
  // comes from the hidden flag itself and not from what the view shows.
  ASSERT_TRUE(glued->IsDisplayed(&view)) << "the view shows it";
  EXPECT_EQ(wall->NewOpeningLoopEnumerator(&view)->GetCount(), 0);
  EXPECT_EQ(wall->NewOpeningLoopEnumerator()->GetCount(), 0);
  glued->SetHidden(false);
  CLayer* const layer = model.GetLayerManager()->AddLayer(u"Windows");
  glued->SetLayer(layer);
  // The instance's own flag is off again by now, so only the layer can be what stops the cut.
  layer->SetHiddenFlag(true);
  EXPECT_EQ(wall->NewOpeningLoopEnumerator(&view)->GetCount(), 0);
  EXPECT_NEAR(wall->GetArea(), 100, 1e-9);
}

TEST_P(Openings, ANestedCuttingWindowAddsItsOwnOutlineUnderBothPlacements) {
  // The frame has no outline of its own, so the single loop found below can only come from the
  // window inside it.
  CComponentDefinition* const frame = model.CreateComponentDefinition(u"Frame");
  frame->GetBehavior()->SetCutsOpening(true);
  CComponentInstance* const inner = window->CreateInstance();
  inner->SetTransformation(CTransformation::Translation({1, 1, 0}));
  frame->AddElement(inner);
  CComponentInstance* const outer = frame->CreateInstance();
  outer->SetTransformation(CTransformation::Translation({3, 3, 0}));
  root.AddElement(outer);
  root.GetRelationshipMap()->AddRelationship(new CRelationship(wall, outer));
  const std::unique_ptr<CEnumOpeningLoop> loops = wall->NewOpeningLoopEnumerator();
  ASSERT_EQ(loops->GetCount(), 1);
  // The outline's corner at the origin moves by the inner placement (1, 1) and then by the outer
  // (3, 3), which gives (4, 4).
  EXPECT_EQ(loops->GetAt(0)->GetPositions().front(), CPoint3d(4, 4, 0));
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
}

TEST_P(Openings, TheTotalFaceCountAddsTheCuttingInstancesOfEveryLevel) {
  CComponentDefinition* const frame = model.CreateComponentDefinition(u"Frame");
  frame->GetBehavior()->SetCutsOpening(true);
  // The frame's own outline gives one face. The two panes add one each, so its total is 1 + 2 = 3.
  Sketch(*frame).Ring(Square(20, 0, 4));
  for (const double x : {1.0, 5.0}) {
    CComponentInstance* const pane = window->CreateInstance();
    pane->SetTransformation(CTransformation::Translation({x, 1, 0}));
    frame->AddElement(pane);
  }
  // Neither a definition that cuts nothing nor a cutting one lifted off the glue plane counts.
  CComponentDefinition* const plain = model.CreateComponentDefinition(u"Plain");
  Sketch(*plain).Ring(Square(0, 0, 1));
  frame->AddElement(plain->CreateInstance());
  CComponentInstance* const lifted = window->CreateInstance();
  lifted->SetTransformation(CTransformation::Translation({0, 0, 2}));
  frame->AddElement(lifted);
  CComponentDefinition* const wing = model.CreateComponentDefinition(u"Wing");
  wing->GetBehavior()->SetCutsOpening(true);
  // The wing has no edges of its own, so its total of 3 comes from two levels down: the frame's
  // face and its two panes.
  wing->AddElement(frame->CreateInstance());

  EXPECT_EQ(window->GetPerimeterFinder()->GetTotalFaceCount(), 1);
  const CPerimeterFinder* const framed = frame->GetPerimeterFinder();
  ASSERT_EQ(framed->GetFaceCount(), 1);
  ASSERT_EQ(framed->GetInstanceCount(), 2);
  EXPECT_EQ(framed->GetTotalFaceCount(), 3);
  const CPerimeterFinder* const winged = wing->GetPerimeterFinder();
  EXPECT_EQ(winged->GetFaceCount(), 0);
  EXPECT_EQ(winged->GetTotalFaceCount(), 3);
}

TEST_P(Openings, AWindowPlacedInsideItselfIsCountedAndCutOnce) {
  // The definition now contains itself, so a walk through nested cutting instances must stop by
  // itself. The instance is still listed, but adds no face to the total.
  CComponentInstance* const itself = window->CreateInstance();
  window->AddElement(itself);
  const CPerimeterFinder* const finder = window->GetPerimeterFinder();
  ASSERT_EQ(finder->GetInstanceCount(), 1);
  EXPECT_EQ(finder->GetTotalFaceCount(), 1);
  Glue(CTransformation::Translation({4, 4, 0}));
  EXPECT_EQ(wall->NewOpeningLoopEnumerator()->GetCount(), 1);
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
  // The instance leaves the window before it is erased, so that the definition no longer contains
  // itself.
  window->RemoveElement(itself);
  itself->Erase();
}

TEST_P(Openings, AnOpeningIsInsideAPolygonOnlyWithoutTouchingItsBoundary) {
  const CComponentInstance* const glued = Glue(CTransformation::Translation({4, 4, 0}));
  std::vector<CRelationship*> glue;
  ASSERT_EQ(glued->CollectRelationshipsAsDriven(glue), 1);
  COpening opening;
  ASSERT_TRUE(COpening::AttachIfCutting(glue[0], nullptr, opening));
  EXPECT_EQ(opening.GetFace(), wall);
  EXPECT_EQ(opening.GetDefinition(), window);
  // Draws the corners as a real face and projects its outer loop to the wall's plane, so that
  // polygon and opening are compared in the same 2D coordinates.
  const auto polygon_of = [&](const std::vector<CPoint3d>& corners) {
    CFace* const face = sketch.Face(corners);
    geometry::CPolygon2d polygon;
    face->GetOuterLoop()->ProjectToPolygon2d(wall->GetPlane(), polygon);
    return polygon;
  };
  EXPECT_FALSE(opening.IsInsidePolygon(polygon_of(Square(20, 20, 1))));
  // The opening covers x 4 to 6 and y 4 to 7, so this polygon leaves a margin of 1 on every side.
  // The next one starts at x = 4 and shares the opening's left side, which is enough to fail.
  EXPECT_TRUE(opening.IsInsidePolygon(polygon_of({{3, 3, 0}, {7, 3, 0}, {7, 8, 0}, {3, 8, 0}})));
  EXPECT_FALSE(opening.IsInsidePolygon(polygon_of({{4, 3, 0}, {7, 3, 0}, {7, 8, 0}, {4, 8, 0}})));
}

TEST_P(Openings, AfterASplitTheWindowStaysWithTheHalfItsOpeningLiesIn) {
  // Geometry above the glue plane pulls the centre of the window's bounds over the diagonal.
  Sketch(*window).EdgeBetween({2, 3, 5}, {12, 13, 5});
  // One window on each side of the diagonal.
  Glue(CTransformation::Translation({1, 1, 0}));
  Glue(CTransformation::Translation({6, 6, 0}));
  CEdge* divider = sketch.EdgeBetween({10, 0, 0}, {0, 10, 0});
  CFace* const split = wall->SplitWithLoop(1, &divider, wall->GetOuterLoop());
  ASSERT_NE(split, nullptr);
  root.AddElement(split);
  // Either half may be the one that remains the wall, so both must pass the same checks.
  for (CFace* half : {wall, split}) {
    const std::unique_ptr<CEnumOpeningLoop> openings = half->NewOpeningLoopEnumerator();
    ASSERT_EQ(openings->GetCount(), 1);
    CVector3d sum;
    for (const CPoint3d& corner : openings->GetAt(0)->GetPositions()) sum = sum + corner.AsVector();
    // Dividing by 4 relies on the opening having exactly the four corners of the window's
    // rectangle.
    const CPoint3d centre(sum.x / 4, sum.y / 4, sum.z / 4);
    EXPECT_EQ(half->ClassifyPoint(centre, 0.001, /*ignore_openings=*/true), kInside)
        << "the opening lies in the face that holds it";
    // Each half of the wall is 50 and loses one opening of 6.
    EXPECT_NEAR(half->GetArea(), 44, 1e-9);
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Openings, AWindowWhoseOpeningOnlyPartlyLiesInAFaceDrawnInsideItsWallStaysWithTheWall) {
  Glue(CTransformation::Translation({4, 4, 0}));
  // The face holds the centre of the window, (5, 5.5), but not the whole opening, which lies inside the wall.
  CFace* const inner = sketch.Face({{3, 3, 0}, {5.5, 3, 0}, {5.5, 6, 0}, {3, 6, 0}});
  // The opening reaches to (6, 7), past the inner face's far corner at (5.5, 6). Containing its
  // centre is therefore not enough for the inner face to take the window over.
  wall->AddInnerLoop(inner->GetOuterLoop());
  EXPECT_EQ(wall->NewOpeningLoopEnumerator()->GetCount(), 1);
  EXPECT_EQ(inner->NewOpeningLoopEnumerator()->GetCount(), 0);
}

TEST_P(Openings, TheKeptPerimeterFollowsEditsOfTheDefinition) {
  Glue(CTransformation::Translation({4, 4, 0}));
  EXPECT_NEAR(wall->GetArea(), 94, 1e-9);
  CPerimeterFinder* const first = window->GetPerimeterFinder();
  EXPECT_EQ(window->GetPerimeterFinder(), first) << "kept while nothing changes";
  // The second ring sits on top of the first along y = 3. Together they make a 2 x 4 outline, so
  // the wall drops to 100 - 8 = 92.
  Sketch(*window).Ring({{0, 3, 0}, {2, 3, 0}, {2, 4, 0}, {0, 4, 0}});
  EXPECT_NEAR(wall->GetArea(), 92, 1e-9);
  // The instance is compensated, so the opening stays where it was while the perimeter itself shrinks.
  window->ApplyTransform(CTransformation::Scaling(0.5, 1, 1));
  EXPECT_NEAR(wall->GetArea(), 92, 1e-9);
  double perimeter_area = 0;
  const CPerimeterFinder* const rescaled = window->GetPerimeterFinder();
  for (int index = 0; index < rescaled->GetFaceCount(); ++index) perimeter_area += rescaled->GetFace(index)->GetArea();
  // Halved in x, the outline is 1 x 4 in the definition's own coordinates, while the opening on
  // the wall still measures 8.
  EXPECT_NEAR(perimeter_area, 4, 1e-9);
  window->EraseElements();
  EXPECT_NEAR(wall->GetArea(), 100, 1e-9);
}

// The perimeter is kept across questions, and found again after each kind of change it is made from; undo of the
// change brings the first answer back.
TEST_P(Openings, TheKeptPerimeterIsFoundAgainAfterEachChangeOfWhatItIsMadeFrom) {
  CComponentDefinition* const frame = model.CreateComponentDefinition(u"Frame");
  frame->GetBehavior()->SetCutsOpening(true);
  CComponentInstance* const pane = window->CreateInstance();
  frame->AddElement(pane);
  const auto area = [&] {
    double total = 0;
    const CPerimeterFinder* const finder = window->GetPerimeterFinder();
    for (int index = 0; index < finder->GetFaceCount(); ++index) total += finder->GetFace(index)->GetArea();
    return total;
  };
  const auto panes = [&] { return frame->GetPerimeterFinder()->GetInstanceCount(); };
  // Goes from the finder's copied edge back to its source, so that the case below moves a vertex
  // of the definition and not one of the copy.
  CVertex* const corner =
      window->GetPerimeterFinder()->GetSourceEdge(window->GetPerimeterFinder()->GetEdge(0))->GetStartVertex();
  const CPoint3d corner_at = corner->GetPosition();
  struct Case {
    const char* change;
    std::function<void()> make;
    std::function<bool()> shows;
  };
  const std::vector<Case> cases = {
      {"a corner of the outline moves",
       [&] { corner->SetPosition(corner_at + CVector3d(corner_at.x == 0 ? -1 : 1, 0, 0)); },
       [&] { return std::abs(area() - 6) > 0.5; }},
      {"a cutting instance inside leaves the glue plane",
       [&] {
         pane->SetTransformation(CTransformation::Translation({0, 0, 1}));
       },
       [&] { return panes() == 0; }},
      {"the placed definition stops cutting", [&] { window->GetBehavior()->SetCutsOpening(false); },
       [&] { return panes() == 0; }},
      {"the placed definition is turned while it is edited",
       [&] {
         window->SetEditTransform(CTransformation::Translation({0, 0, 1}));
       },
       [&] { return panes() == 0; }},
  };
  double elsewhere = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Checkpoint();
    // These two questions also make both definitions find their perimeters before the change, so
    // that there is a kept answer that could go stale.
    ASSERT_NEAR(area(), 6, 1e-9);
    ASSERT_EQ(panes(), 1);
    const CPerimeterFinder* const kept = window->GetPerimeterFinder();
    // The steps of 5 give every case its own x, so edges left by earlier cases never coincide with
    // the new one.
    elsewhere += 5;
    root.AddElement(new CEdge(new CVertex({elsewhere, 20, 0}), new CVertex({elsewhere, 21, 0}), true));
    EXPECT_EQ(window->GetPerimeterFinder(), kept) << "a change elsewhere keeps it";
    c.make();
    EXPECT_TRUE(c.shows());
    // With recording on, undo takes the change back and a new operation is opened for the next
    // case. Without it there is nothing to undo, so all the setters are put back by hand,
    // whichever case ran.
    if (IsRecording()) {
      CommitOperation();
      Undo();
      StartOperation();
    } else {
      corner->SetPosition(corner_at);
      pane->SetTransformation(CTransformation());
      window->GetBehavior()->SetCutsOpening(true);
    }
    window->ResetEditTransform();  // not recorded: the edit of a definition is left by its own step
    EXPECT_NEAR(area(), 6, 1e-9);
    EXPECT_EQ(panes(), 1);
  }
}

// The kept perimeter remembers the source of each copied edge and the cutting instances it met, so an outline
// erased and drawn again in the same place must be found afresh from the new members.
TEST_P(Openings, AnOutlineDrawnAgainInPlaceIsFoundFromTheNewMembers) {
  CComponentDefinition* const frame = model.CreateComponentDefinition(u"Frame");
  frame->GetBehavior()->SetCutsOpening(true);
  CComponentInstance* const inner = window->CreateInstance();
  frame->AddElement(inner);
  // These questions fill the kept perimeters of both definitions before anything is erased.
  ASSERT_EQ(window->GetPerimeterFinder()->GetFaceCount(), 1);
  ASSERT_EQ(frame->GetPerimeterFinder()->GetInstanceCount(), 1);

  window->EraseElements();
  // The new ring has the same corners as the old one, so areas and counts could not tell a stale
  // answer from a fresh one. Only membership of the source edges and of the nested instance can.
  Sketch(*window).Ring({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}});
  frame->EraseElements();
  frame->AddElement(window->CreateInstance());

  const CPerimeterFinder* const outline = window->GetPerimeterFinder();
  ASSERT_EQ(outline->GetFaceCount(), 1);
  ASSERT_GT(outline->GetEdgeCount(), 0);
  for (int index = 0; index < outline->GetEdgeCount(); ++index) {
    const CEdge* const copy = outline->GetEdge(index);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(window->Contains(outline->GetSourceEdge(copy))) << "edge " << index;
  }
  const CPerimeterFinder* const nested = frame->GetPerimeterFinder();
  ASSERT_EQ(nested->GetInstanceCount(), 1);
  EXPECT_TRUE(frame->Contains(nested->GetInstance(0)));
}

}  // namespace
