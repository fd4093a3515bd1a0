/*
 * Checks what a face answers about itself without being changed: where points and loops lie, area,
 * bounds, planarity, walks over edges and vertices, line and pick-ray hits, display, smooth
 * neighbours and texture axes. Many tests share the 10 × 10 face with a hole that the fixture
 * makes, and those that need other shapes draw them in the same root component, mostly from x = 20
 * on so that they stay clear of it. Small view classes stand in for a real view and supply just
 * the options or the camera that a query asks for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/components/tavik_view.h"
#include "model/entity/entity_set.h"
#include "model/entity/instance_path.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/enumerators.h"
#include "model/topology/loop_point_procs.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/line_range3d.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using testing::DoubleNear;
using testing::ElementsAre;

// The face is made by a member initialiser, which relies on the base class having constructed the
// root and the sketch before it.
class FaceQueries : public TopologyTest {
 protected:
  /// 10 × 10 with a 2 × 2 hole from (4, 4) to (6, 6).
  CFace* holed = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
};

TEST_F(FaceQueries, ClassifiesPointsAgainstTheOutlineAndTheHoles) {
  struct Case {
    const char* name;
    CPoint3d point;
    int expected;
  };
  // With the tolerance of 0.001, heights of 0.0005 and 0.002 fall on either side of the limit. The
  // corners also lie on two sides, so the vertex result has to win over the edge result.
  const std::vector<Case> cases = {
      {"interior", {2, 2, 0}, kInside},
      {"half the tolerance above", {2, 2, 0.0005}, kInside},
      {"twice the tolerance above", {2, 2, 0.002}, kOffPlane},
      {"outer corner", {10, 10, 0}, kOnVertex},
      {"outer side", {10, 3, 0}, kOnEdge},
      {"inside the hole", {5, 5, 0}, kOutside},
      {"on the hole's side", {5, 4, 0}, kOnEdge},
      {"on the hole's corner", {6, 6, 0}, kOnVertex},
      {"beyond the outline", {11, 5, 0}, kOutside},
  };
  for (const Case& test : cases) EXPECT_EQ(holed->ClassifyPoint(test.point, 0.001), test.expected) << test.name;

  CFace empty;
  // A face without loops has a result of its own, distinct from kOutside, and an area of 0.
  EXPECT_EQ(empty.ClassifyPoint({0, 0, 0}, 0.001), kNoLoops);
  EXPECT_EQ(empty.GetArea(), 0);
}

TEST_F(FaceQueries, TheAreaSubtractsTheHoles) {
  EXPECT_DOUBLE_EQ(holed->GetArea(), 96);
  // Scaling lengths by 2 scales the area by 4: 96 becomes 384.
  const CTransformation doubled = CTransformation::UniformScaling(2);
  EXPECT_DOUBLE_EQ(holed->GetArea(&doubled), 384);
}

TEST_F(FaceQueries, TheBoundsComeFromTheOuterLoopAlone) {
  // A hole that reaches below the face, as a damaged model may have.
  CFace* const face = sketch.Face(Square(20, 0, 2), {{{20.5, 0.5, 0}, {21.5, 0.5, 0}, {21, -3, 0}}});
  // The bounds are invalidated before they are read, so that the answer does not rest on a stored
  // box. The hole reaches down to y = -3, yet the lower bound must stay at y = 0.
  face->InvalidateBounds();
  const CBoundingBox3d bounds = face->GetBounds();
  EXPECT_EQ(bounds.GetMin(), CPoint3d(20, 0, 0));
  EXPECT_EQ(bounds.GetMax(), CPoint3d(22, 2, 0));
}

TEST_F(FaceQueries, ATriangleIsPlanarOnlyWhenItWindsAboutThePlane) {
  CFace* const triangle = sketch.Face({{20, 0, 0}, {21, 0, 0}, {20, 1, 0}});
  EXPECT_TRUE(triangle->IsPlanar());
  // The triangle lies in this plane as well, but winds counter-clockwise about +z, so the
  // direction alone makes it fail.
  const CPlane3d down(CVector3d(0, 0, -1), 0);
  EXPECT_FALSE(triangle->IsPlanar(&down));
  // A plane with the right direction at a distance of 1 from the corners, so here the distance
  // alone fails.
  const CPlane3d above(CVector3d(0, 0, 1), -1);
  EXPECT_FALSE(triangle->IsPlanar(&above));
  EXPECT_FALSE(holed->IsPlanar(&above));
  // The face with eight corners passes against the downward plane that the triangle fails: its
  // winding is not held against it, although its distance from the plane still counts.
  EXPECT_TRUE(holed->IsPlanar(&down));
}

TEST_F(FaceQueries, CornersAreMeasuredFromTheFirstPoint) {
  // The axes are those along which width and height are measured. From the first point the largest
  // offsets are 2 along x and 3 along y, and they come from different points, so the upper corner
  // (2, 3, 0) is none of the points visited.
  CCornersProc corners(CUnitVector3d(1, 0, 0), CUnitVector3d(0, 1, 0));
  for (const CPoint3d& point : {CPoint3d(0, 0, 0), CPoint3d(2, 1, 0), CPoint3d(1, 3, 0)}) corners.Visit(point);
  EXPECT_EQ(corners.GetWidth(), 2);
  EXPECT_EQ(corners.GetHeight(), 3);
  EXPECT_EQ(corners.GetUpperCorner(), CPoint3d(2, 3, 0));
}

TEST_F(FaceQueries, TheWalksGoLoopByLoopAndRepeatAnEdgeUsedTwice) {
  // A square whose ring runs out along a bridge to an inner square and back.
  const CPoint3d a(20, 0, 0), b(30, 0, 0), c(30, 10, 0), d(20, 10, 0);
  const CPoint3d e(24, 4, 0), f(26, 4, 0), g(26, 6, 0), h(24, 6, 0);
  // The ring runs around the outer square, over the bridge to e, around the inner square the other
  // way, and back. The last entry asks for the bridge with its ends swapped and must give the same
  // edge as entry 4, or the bridge would be counted once.
  std::vector<CEdge*> edges = {sketch.EdgeBetween(a, b), sketch.EdgeBetween(b, c), sketch.EdgeBetween(c, d),
                               sketch.EdgeBetween(d, a), sketch.EdgeBetween(a, e), sketch.EdgeBetween(e, h),
                               sketch.EdgeBetween(h, g), sketch.EdgeBetween(g, f), sketch.EdgeBetween(f, e),
                               sketch.EdgeBetween(e, a)};
  auto* const face = new CFace(static_cast<int>(edges.size()), edges.data(), CPlane3d(a, CVector3d(0, 0, 1)));
  root.AddElement(face);
  std::unique_ptr<CEnumEdge> walk = face->NewEdgeEnumerator();
  int bridge_count = 0;
  int count = 0;
  for (CEdge* edge = nullptr; walk->Next(edge); ++count) bridge_count += edge == edges[4] ? 1 : 0;
  // Ten uses of nine edges: four outer, four inner and the bridge twice. The walk follows the uses
  // and does not drop repeats.
  EXPECT_EQ(count, 10);
  EXPECT_EQ(bridge_count, 2);
  EXPECT_EQ(face->GetOuterLoop()->FindEdgeUsedTwice(), edges[4]);

  std::unique_ptr<CEnumVertex> vertices = holed->NewVertexEnumerator();
  std::vector<CPoint3d> corners;
  for (CVertex* vertex = nullptr; vertices->Next(vertex);) corners.push_back(vertex->GetPosition());
  ASSERT_EQ(corners.size(), 8u);
  EXPECT_EQ(corners[0], CPoint3d(0, 0, 0));
  // The first four vertices belong to the outer loop and the next four to the hole. Which corner
  // of the hole comes first is left open; x being 4 or 6 is enough to tell that it is one of the
  // hole's.
  for (size_t k = 4; k < 8; ++k) EXPECT_TRUE(corners[k].x == 4 || corners[k].x == 6) << k;
}

TEST_F(FaceQueries, ALineThroughTheFaceGivesTheIntervalsInside) {
  std::vector<double> parameters;
  // Across the middle, through the hole.
  ASSERT_TRUE(holed->IntersectLineParameters(CLine3d({-5, 5, 0}, {1, 0, 0}), parameters));
  // The line starts at x = -5 with a direction of length 1, so a parameter is x + 5. The crossings
  // at x = 0, 4, 6 and 10 give 5, 9, 11 and 15, which pair up as the stretches before and after
  // the hole.
  EXPECT_THAT(parameters,
              ElementsAre(DoubleNear(5, 1e-9), DoubleNear(9, 1e-9), DoubleNear(11, 1e-9), DoubleNear(15, 1e-9)));
  // Along the bottom side.
  ASSERT_TRUE(holed->IntersectLineParameters(CLine3d({-5, 0, 0}, {1, 0, 0}), parameters));
  // The line coincides with a side here, and the whole side counts as inside: x from 0 to 10 gives
  // 5 to 15. The hole begins at y = 4 and does not cut it.
  EXPECT_THAT(parameters, ElementsAre(DoubleNear(5, 1e-9), DoubleNear(15, 1e-9)));
  EXPECT_FALSE(holed->IntersectLineParameters(CLine3d({-5, 20, 0}, {1, 0, 0}), parameters));
}

TEST_F(FaceQueries, ClassifiesAnotherFacesLoopAgainstThisFace) {
  struct Case {
    const char* name;
    std::vector<CPoint3d> outline;
    int expected;
  };
  // A loop that lies wholly apart gets the same result as one that crosses the outline, so
  // kCrossesBoundary does not prove that the two meet. kOutside is the answer for a loop that
  // surrounds the face.
  const std::vector<Case> cases = {
      {"inside", Square(1, 1, 2), kInside},
      {"around the face", Square(-5, -5, 20), kOutside},
      {"crossing the outline", Square(8, 8, 4), kCrossesBoundary},
      {"apart", Square(30, 30, 1), kCrossesBoundary},
      {"above", {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}}, kOffPlane},
  };
  for (const Case& test : cases) {
    Sketch own(root);
    const CFace* const other = own.Face(test.outline);
    EXPECT_EQ(holed->ClassifyLoop(other->GetOuterLoop(), true), test.expected) << test.name;
  }
}

TEST_F(FaceQueries, PlacementProblemsNameHolesInHolesOutsideAndRepeated) {
  // Loop 0 is the outline from (20, 0) to (30, 10). Loop 1 is a hole up to (27, 7), loop 2 lies
  // within loop 1, and loop 3 at x = 40 is beyond the outline.
  CFace* const face = sketch.Face(Square(20, 0, 10), {Square(21, 1, 6), Square(22, 2, 1), Square(40, 0, 1)});
  std::vector<CLoop*> outside, in_hole, coincident;
  face->FindLoopPlacementProblems(outside, in_hole, coincident, true);
  EXPECT_THAT(outside, ElementsAre(face->GetLoop(3)));
  EXPECT_THAT(in_hole, ElementsAre(face->GetLoop(2)));
  EXPECT_TRUE(coincident.empty());

  // A second hole along the edges of the first.
  std::vector<CEdge*> edges = sketch.Ring(Square(21, 1, 6));
  face->AppendLoop(new CLoop(4, edges.data(), CVector3d(0, 0, 1)));
  // Loop 3 is still misplaced, but with false as the last argument it is not listed. The vector
  // held it from the first call, so an empty result also shows that the old contents are cleared.
  // Of two holes on the same edges the later one, loop 4, is named.
  face->FindLoopPlacementProblems(outside, in_hole, coincident, false);
  EXPECT_TRUE(outside.empty());
  EXPECT_THAT(coincident, ElementsAre(face->GetLoop(4)));
}

}  // namespace

namespace {

// Hands out a pointer to its own member, so the view has to outlive the use of its options.
class ViewWithOptions : public ITavikView {
 public:
  CRenderingOptions* GetRenderingOptions() override { return &options; }
  CRenderingOptions options;
};

TEST_F(FaceQueries, InRenderModeZeroOnlyASelectedFaceIsDisplayed) {
  ViewWithOptions view;
  view.options.SetRenderMode(0);
  EXPECT_FALSE(holed->IsDisplayed(&view));
  holed->SetSelected(true);
  EXPECT_TRUE(holed->IsDisplayed(&view));
  // The selection is taken away before the mode changes, so that mode 2 alone must account for the
  // face being displayed.
  holed->SetSelected(false);
  view.options.SetRenderMode(2);
  EXPECT_TRUE(holed->IsDisplayed(&view));
}

TEST_F(FaceQueries, ASmoothSurfaceSpreadsAcrossSoftEdgesBetweenTwoFaces) {
  // Three squares in a row; only the edge between the first two is soft.
  CFace* const first = sketch.Face(Square(20, 0, 1));
  CFace* const second = sketch.Face(Square(21, 0, 1));
  CFace* const third = sketch.Face(Square(22, 0, 1));
  CEdge* const soft = sketch.EdgeBetween({21, 0, 0}, {21, 1, 0});
  EXPECT_FALSE(first->HasSoftSharedEdge());
  soft->SetSoft(true);
  EXPECT_TRUE(first->HasSoftSharedEdge());
  EXPECT_FALSE(third->HasSoftSharedEdge());

  CEntitySet surface;
  // The count includes the starting face: second and first make 2. The third face is joined to
  // second by the edge at x = 22, which is not soft, so the spread stops there.
  EXPECT_EQ(second->CollectSmoothSurface(surface), 2);
  EXPECT_TRUE(surface.Contains(first));
  EXPECT_FALSE(surface.Contains(third));
  // While hidden geometry is drawn, soft edges no longer join faces, so the surface shrinks to the
  // starting face although the edge is still soft.
  model.GetRenderingOptions()->SetDrawHidden(true);
  EXPECT_FALSE(first->HasSoftSharedEdge());
  CEntitySet alone;
  EXPECT_EQ(second->CollectSmoothSurface(alone), 1);
}

TEST_F(FaceQueries, APickRayHitsThePlaneInsideTheFaceWithinItsRange) {
  CInstancePath path;
  CPoint3d hit;
  // From above, downwards, over [0, 10].
  CLineRange3d ray(CLine3d({2, 2, 5}, {0, 0, -1}), false, false);
  // The ray starts at z = 5 and goes straight down, so it meets the face at parameter 5, which is
  // within a limit of 10 and beyond a limit of 4.
  ray.t_max = 10;
  EXPECT_TRUE(holed->IntersectPickRay(ray, 1, hit, path, false));
  EXPECT_EQ(hit, CPoint3d(2, 2, 0));
  ray.t_max = 4;
  EXPECT_FALSE(holed->IntersectPickRay(ray, 1, hit, path, false));
  CLineRange3d through_hole(CLine3d({5, 5, 5}, {0, 0, -1}), false, true);
  EXPECT_FALSE(holed->IntersectPickRay(through_hole, 1, hit, path, false));
  holed->SetHidden(true);
  // The limit goes back to 10, at which this ray hit before, so the range cannot be what rules out
  // the hit.
  ray.t_max = 10;
  EXPECT_FALSE(holed->IntersectPickRay(ray, 1, hit, path, true));
}

TEST_F(FaceQueries, WithoutAPlacementTextureCoordinatesFollowTheFacesAxes) {
  TextureMapping mapping;
  holed->GetTextureMapping(true, mapping);
  EXPECT_FALSE(mapping.has_placement);
  // The arbitrary axes of the z axis are x and y.
  EXPECT_EQ(mapping.MapPoint({3, 4, 0}), CPoint3d(3, 4, 1));
}

}  // namespace

namespace {

class ViewFromEye : public ITavikView {
 public:
  // In the initialiser list eye names the parameter, so the definition does not read the member of
  // that name, which is declared after it and not yet set. The camera looks from the eye to (5, 5,
  // 0), the middle of the shared face.
  ViewFromEye(const CPoint3d& eye, bool perspective) : definition(eye, {5, 5, 0}, {0, 1, 0}), eye(eye) {
    definition.SetPerspective(perspective);
  }
  const CViewDefinition* GetCamera() override { return &definition; }
  CPoint3d GetLocalEyePoint() override { return eye; }

  CViewDefinition definition;
  CPoint3d eye;
};

TEST_F(FaceQueries, TheFrontFacesTheEyeOrTheViewDirection) {
  // The eye is straight above or below the middle of the face, so the direction to the eye and the
  // view direction must lead to the same answer in both projections.
  for (const bool perspective : {true, false}) {
    SCOPED_TRACE(perspective);
    ViewFromEye above({5, 5, 10}, perspective);
    EXPECT_TRUE(holed->IsFrontFacing(above));
    ViewFromEye below({5, 5, -10}, perspective);
    EXPECT_FALSE(holed->IsFrontFacing(below));
  }
}

}  // namespace
