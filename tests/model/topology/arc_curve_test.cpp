/*
 * Checks circular arc curves held as chains of edges: their geometry, how edits to the edges
 * change them, how they are stored, and how damage is found. BuildArc makes vertices on an arc,
 * joins them by edges, and hands the chain to the curve in walking order, so later expectations
 * can index both vectors. ArcCurves tests the curve by itself, while ArcEditing repeats its edits
 * with and without undo. Two shapes of full circle run through the tests: a marked one whose
 * angles are both 0, and one swept from 0 to 2π. Damage is made by copying the arc geometry out,
 * changing it and setting it back, which leaves the vertices where they were.
 */
#include "model/topology/arc_curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "model/components/component.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/edge.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/mfc/version_map.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"

namespace {

using geometry::kPi;
using geometry::kTwoPi;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr double kRadius = 5;

struct Arc {
  CArcCurve* curve;
  std::vector<CVertex*> vertices;
  std::vector<CEdge*> edges;
};

/// An arc of radius 5 about the origin in the xy plane, from angle 0 to `sweep`, of `count` edges. A sweep of 0 makes
/// a circle with the circle marker; 2π one without it.
Arc BuildArc(CComponent& component, double sweep, int count) {
  // Exact comparison is enough because callers pass the constants 0 and kTwoPi themselves; a sweep
  // merely close to 2π would be built as an open arc.
  const bool closed = sweep == 0 || sweep == kTwoPi;
  Arc arc{new CArcCurve({0, 0, 0}, {kRadius, 0, 0}, {0, 0, 1}, 0, sweep), {}, {}};
  // A marked circle has sweep 0, so its step must come from kTwoPi or its vertices would coincide.
  // A half circle of 4 edges gives a step of π/4 and 5 vertices; a circle of 8 edges has the same
  // step and 8 vertices.
  const double step = (closed ? kTwoPi : sweep) / count;
  for (int index = 0; index < (closed ? count : count + 1); ++index) {
    arc.vertices.push_back(new CVertex(arc.curve->GetArc().PointAtAngle(index * step)));
  }
  for (int index = 0; index < count; ++index) {
    // The remainder matters for circles alone: with 8 vertices, edge 7 ends at vertex 0. An open
    // arc has one vertex more than it has edges, so the index never wraps there.
    auto* edge = new CEdge(arc.vertices[index], arc.vertices[(index + 1) % arc.vertices.size()], true);
    component.AddElement(edge);
    edge->SetCurve(arc.curve);
    arc.edges.push_back(edge);
  }
  // The ends can be named only now that the edges exist. They fix where a walk of the chain begins
  // and stops.
  arc.curve->SetFirstEdge(arc.edges.front());
  arc.curve->SetLastEdge(arc.edges.back());
  // As after any walk: a test that bends the geometry afterwards leaves the chain as it was.
  for (CEdge* edge : arc.edges) edge->GetCurveDirection();
  return arc;
}

class ArcCurves : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();
};

// The circle of radius 5 measures 2π·5 = 10π in both forms. The argument of IsClosed decides
// whether a full sweep without the marker counts as closed.
TEST_F(ArcCurves, EitherFullCircleMarkHasTheLengthOfTheCircle) {
  const Arc marked = BuildArc(root, 0, 8);
  const Arc swept = BuildArc(root, kTwoPi, 8);
  EXPECT_TRUE(marked.curve->IsClosed(false));
  EXPECT_TRUE(marked.curve->IsClosed(true));
  EXPECT_FALSE(swept.curve->IsClosed(false));
  EXPECT_TRUE(swept.curve->IsClosed(true));
  EXPECT_DOUBLE_EQ(marked.curve->GetLength(), 10 * kPi);
  EXPECT_DOUBLE_EQ(swept.curve->GetLength(), 10 * kPi);
  // Only the polygon is measured once the chain counts as its edges.
  swept.curve->SetFlag(true);
  // Eight chords of 2·5·sin(π/8), about 3.83 each, give about 30.61 instead of the circle's 31.42.
  EXPECT_DOUBLE_EQ(swept.curve->GetLength(), 8 * 2 * kRadius * std::sin(kPi / 8));
}

TEST_F(ArcCurves, AMarkedCircleContainsEveryPointOfIt) {
  const Arc marked = BuildArc(root, 0, 8);
  // Both stored angles are 0, so testing a point's angle against that range would reject this one
  // at 3π/2. The marker has to widen the range to a full turn.
  EXPECT_TRUE(marked.curve->ContainsPoint({0, -kRadius, 0}));
  EXPECT_TRUE(marked.curve->ContainsPoint({-kRadius, 0, 0}));
  // The point is at the right angle but 0.01 above the plane, which is already too far.
  EXPECT_FALSE(marked.curve->ContainsPoint({0, -kRadius, 0.01}));
  const Arc quarter = BuildArc(root, kPi / 2, 4);
  // The point is at π/2, exactly the end of the quarter, so the end itself belongs to the arc.
  EXPECT_TRUE(quarter.curve->ContainsPoint({0, kRadius, 0}));
  EXPECT_FALSE(quarter.curve->ContainsPoint({0, -kRadius, 0}));
}

TEST_F(ArcCurves, AnEdgeAcrossAngleZeroRunsAlongTheCircle) {
  const Arc circle = BuildArc(root, kTwoPi, 8);
  // The last edge runs from 7π/4 back to angle 0. Comparing the raw angles would call that
  // backwards, so the step over zero must be taken the short way round.
  EXPECT_EQ(circle.curve->GetEdgeDirection(circle.edges.back()), CurveDirection::kAlong);
  EXPECT_EQ(circle.curve->GetEdgeDirection(circle.edges.front()), CurveDirection::kAlong);
  // This edge is never given the curve, yet its direction is still found: from π/4 down to 0 is
  // against the arc.
  auto* reversed = new CEdge(circle.vertices[1], circle.vertices[0], false);
  root.AddElement(reversed);
  EXPECT_EQ(circle.curve->GetEdgeDirection(reversed), CurveDirection::kAgainst);
}

TEST_F(ArcCurves, QuadrantPointsAndMidpointLieOnThePolygon) {
  // With four edges the vertices fall at 0, π/2, π and 3π/2, so each quadrant point coincides with
  // a vertex of the polygon.
  const Arc circle = BuildArc(root, kTwoPi, 4);
  std::array<CPoint3d, 4> quadrants;
  ASSERT_TRUE(circle.curve->GetQuadrantPoints(quadrants));
  EXPECT_THAT(quadrants, ElementsAre(PointNear(5, 0, 0), PointNear(0, 5, 0), PointNear(-5, 0, 0), PointNear(0, -5, 0)));
  CPoint3d midpoint;
  // A full circle has no middle, and the call says so by returning false.
  EXPECT_FALSE(circle.curve->GetMidpoint(midpoint));

  // The middle of a half circle of two edges is its middle vertex; of three, the middle of the middle chord.
  const Arc half = BuildArc(root, kPi, 3);
  ASSERT_TRUE(half.curve->GetMidpoint(midpoint));
  EXPECT_THAT(midpoint, PointNear(0, kRadius * std::sqrt(3.0) / 2, 0, 1e-9));
  EXPECT_TRUE(half.curve->IsCharacteristicPoint(midpoint));
}

TEST_F(ArcCurves, BuildingEdgesSpreadsThemEvenlyAndRefusesAFullTurn) {
  const Arc source = BuildArc(root, kTwoPi, 8);
  COctree octree;
  // A range of a full turn is refused with a null result, so a caller must test the pointer before
  // using it.
  EXPECT_EQ(source.curve->BuildEdges(0, kTwoPi, 4, &root, octree), nullptr);

  // The two angles are the start and the end, not a start and a sweep: three edges from 90° to
  // 180° put the inner vertices at 120° and 150°.
  CArcCurve* built = source.curve->BuildEdges(kPi / 2, kPi, 3, &root, octree);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetReferenceCount(), 3);
  // The new arc measures from its own start, so its end angle is the span π − π/2 = π/2 and not
  // the π that was passed in.
  EXPECT_DOUBLE_EQ(built->GetArc().GetEndAngle(), kPi / 2);
  std::vector<CVertex*> vertices;
  ASSERT_EQ(built->GetPoints(vertices), 4);
  EXPECT_THAT(vertices[1]->GetPosition(),
              PointNear(kRadius * std::cos(2 * kPi / 3), kRadius * std::sin(2 * kPi / 3), 0));
  EXPECT_THAT(vertices[2]->GetPosition(),
              PointNear(kRadius * std::cos(5 * kPi / 6), kRadius * std::sin(5 * kPi / 6), 0));
}

TEST_F(ArcCurves, BendingMovesOnlyTheInnerVerticesOfSeveralEdges) {
  const Arc single = BuildArc(root, kPi, 1);
  // A single edge has no inner vertex to move, so the request must leave both the vertices and the
  // radius alone.
  single.curve->MoveMidpointTo({0, 10, 0});
  EXPECT_THAT(single.vertices[0]->GetPosition(), PointNear(5, 0, 0));
  EXPECT_DOUBLE_EQ(single.curve->GetArc().GetRadius(), kRadius);

  const Arc half = BuildArc(root, kPi, 2);
  // The ends stay fixed while the middle drops from height 5 to 2. The circle through (5, 0, 0),
  // (0, 2, 0) and (-5, 0, 0) is a flatter one, with radius 7.25 and its centre at (0, -5.25, 0).
  half.curve->MoveMidpointTo({0, 2, 0});
  EXPECT_THAT(half.vertices[0]->GetPosition(), PointNear(5, 0, 0));
  EXPECT_THAT(half.vertices[2]->GetPosition(), PointNear(-5, 0, 0));
  EXPECT_THAT(half.vertices[1]->GetPosition(), PointNear(0, 2, 0, 0.001));
}

TEST_F(ArcCurves, ResizingACirclePutsItsPolygonThroughThePoint) {
  const Arc circle = BuildArc(root, kTwoPi, 6);
  // What counts is how far the target reaches along the x direction, which is 8. A circle through
  // (8, 3, 0) itself would need a radius of √73, about 8.54.
  circle.curve->ResizeThrough({1, 0, 0}, {8, 3, 0});
  EXPECT_THAT(circle.vertices[0]->GetPosition(), PointNear(8, 0, 0, 0.001));
  EXPECT_NEAR(circle.curve->GetArc().GetRadius(), 8, 0.001);

  CPoint3d former;
  // Vertex 2 stands at 120° and the target at 90°, but the circle is only resized to the target's
  // distance of 4 from the centre. Vertex 3 therefore stays at 180°.
  circle.curve->MoveVertexTo(circle.vertices[2], former, {0, 4, 0});
  EXPECT_NEAR(circle.curve->GetArc().GetRadius(), 4, 1e-9);
  EXPECT_THAT(circle.vertices[3]->GetPosition(), PointNear(-4, 0, 0, 1e-9));
}

class ArcEditing : public WithAndWithoutUndo {
 protected:
  CComponent& root = *model.GetRootComponent();
};
INSTANTIATE_TEST_SUITE_P(Undo, ArcEditing, testing::Bool());

TEST_P(ArcEditing, AThirdEdgeCutsAnOpenArcAndErasingItRejoinsTheParts) {
  const Arc arc = BuildArc(root, kPi, 4);
  // The spoke meets the arc at π/4, after the first edge, so the parts hold one edge and three.
  auto* spoke = new CEdge(arc.vertices[1], new CVertex({0, 0, 0}), /*split_curves=*/true);
  root.AddElement(spoke);
  auto* first = static_cast<CArcCurve*>(arc.edges[0]->GetCurve());
  auto* second = static_cast<CArcCurve*>(arc.edges[1]->GetCurve());
  ASSERT_NE(first, second);
  // Checked before the angles are read, because the pointer was cast to an arc without a test. A
  // cut must yield another arc, not a plain curve.
  ASSERT_EQ(second->GetType(), EntityType::kArcCurve);
  // Only the span is compared, since the parts may measure their angles from different axes.
  const auto sweep = [](const CArcCurve* part) {
    return part->GetArc().GetEndAngle() - part->GetArc().GetStartAngle();
  };
  EXPECT_NEAR(sweep(first), kPi / 4, 1e-9);
  EXPECT_NEAR(sweep(second), 3 * kPi / 4, 1e-9);
  EXPECT_NEAR(first->GetLength() + second->GetLength(), 5 * kPi, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
  Checkpoint();

  root.EraseElement(spoke);
  // The joined curve is taken from an edge because either part may be the one that survives.
  CCurve* joined = arc.edges[0]->GetCurve();
  for (CEdge* edge : arc.edges) EXPECT_EQ(edge->GetCurve(), joined);
  EXPECT_EQ(joined->GetReferenceCount(), 4);
  EXPECT_NEAR(joined->GetLength(), 5 * kPi, 1e-9);
  // The chain must come back in its old sense too, not running from the other end.
  EXPECT_EQ(joined->GetStartVertex(), arc.vertices[0]);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(ArcEditing, AThirdEdgeOnAMarkedCircleRestartsItThere) {
  const Arc circle = BuildArc(root, 0, 8);
  // A circle cannot be cut in two at one vertex. The same curve keeps its 8 edges and moves its
  // start to the vertex at 3π/4.
  root.AddElement(new CEdge(circle.vertices[3], new CVertex({0, 0, 0}), /*split_curves=*/true));
  for (CEdge* edge : circle.edges) EXPECT_EQ(edge->GetCurve(), circle.curve);
  EXPECT_EQ(circle.curve->GetReferenceCount(), 8);
  EXPECT_EQ(circle.curve->GetStartVertex(), circle.vertices[3]);
  const CArc3d& geometry = circle.curve->GetArc();
  // The centre is the origin, so the vertex's position is also the axis that makes it angle 0.
  EXPECT_THAT(geometry.GetXAxis(), VectorNear(circle.vertices[3]->GetPosition().AsVector()));
  EXPECT_EQ(geometry.GetStartAngle(), 0);
  // Restarting replaces the marker by an explicit sweep from 0 to 2π.
  EXPECT_DOUBLE_EQ(geometry.GetEndAngle(), kTwoPi);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(ArcCurves, TheRecordIsTheCurvesThenFourteenDoubles) {
  const Arc circle = BuildArc(root, 0, 24);
  const mfc::ScopedSaveVersion saving(16000);
  const Bytes arc = StoreToBytes([&](CArchive& archive) { circle.curve->Serialize(archive); });
  const Bytes curve = StoreToBytes([&](CArchive& archive) {
    // Copying into a plain curve drops the arc part, so this record holds just what the base class
    // writes. The difference is then 14 doubles of 8 bytes, or 112.
    CCurve plain(*circle.curve);
    plain.Serialize(archive);
  });
  EXPECT_EQ(arc.size(), curve.size() + 112);
}

TEST_F(ArcCurves, ACircleReloadsInEveryVersion) {
  BuildArc(root, 0, 24);
  for (const int32_t version : mfc::kSaveVersions) {
    SCOPED_TRACE(version);
    const ModelPtr loaded = SaveAndReload(model, version);
    std::vector<CDrawingElement*> elements;
    loaded->GetRootComponent()->GetElements(elements);
    ASSERT_EQ(elements.size(), 24u);
    // The component holds nothing but the circle's edges, so the first element can be cast to an
    // edge.
    CArcCurve* arc = CArcCurve::AsCircular(static_cast<CEdge*>(elements[0])->GetCurve());
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetReferenceCount(), 24);
    EXPECT_DOUBLE_EQ(arc->GetLength(), 10 * kPi);
    // The marker itself must survive, and not just a sweep that happens to close.
    EXPECT_TRUE(arc->IsClosed(false));
    EXPECT_TRUE(PassesValidityCheck(*loaded));
  }
}

/// Loads an arc record whose axes and angles are given, under the given schema of the arc.
std::unique_ptr<CArcCurve> LoadArc(const CVector3d& normal, const CVector3d& x_axis, const CVector3d& y_axis,
                                   int32_t schema) {
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    CArcCurve source({1, 2, 3}, x_axis, normal, 0, kPi);
    CArc3d geometry = source.GetArc();
    // The frame is made inconsistent on purpose after construction, since the constructor takes no
    // y axis of its own.
    geometry.SetYAxis(y_axis);
    geometry.SetPlane(CPlane3d(geometry.GetCenter(), normal));
    source.SetArc(geometry);
    source.Serialize(archive);
  });
  auto map = std::make_unique<mfc::CVersionMap>();
  map->Add(&CArcCurve::kClass, schema);
  map->Add(&CCurve::kClass, 4);
  map->Add(&CEntity::kClass, 3);
  // The map takes effect after the bytes are written, so it governs the reading alone: the same
  // record is read under whichever schema the test asks for.
  const mfc::ScopedVersionMap versions(std::move(map));
  auto loaded = std::make_unique<CArcCurve>();
  // Schema 0 leaves the stored y axis unread.
  LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); });
  return loaded;
}

TEST_F(ArcCurves, OldRecordsRebuildTheYAxisAndLeftHandedFramesAreTurned) {
  // The stored y axis of length 7 must be ignored. The rebuilt one is the normal crossed with the
  // x axis, (0, 0, 1) × (2, 0, 0) = (0, 2, 0), and the centre at z = 3 gives the plane constant
  // -3.
  const std::unique_ptr<CArcCurve> old = LoadArc({0, 0, 1}, {2, 0, 0}, {0, 7, 0}, 0);
  EXPECT_THAT(old->GetArc().GetYAxis(), VectorNear(0, 2, 0));
  EXPECT_DOUBLE_EQ(old->GetArc().GetRadius(), 2);
  EXPECT_THAT(old->GetArc().GetPlane(), PlaneNear({0, 0, 1}, -3));

  // Here the y axis is read and kept. The axes (2, 0, 0) and (0, -2, 0) span a frame whose normal
  // is -z, so the plane is turned over and its constant changes from -3 to 3.
  const std::unique_ptr<CArcCurve> left = LoadArc({0, 0, 1}, {2, 0, 0}, {0, -2, 0}, 3);
  EXPECT_THAT(left->GetArc().GetYAxis(), VectorNear(0, -2, 0));
  EXPECT_THAT(left->GetArc().GetPlane(), PlaneNear({0, 0, -1}, 3));
}

TEST_F(ArcCurves, ANonFiniteAngleIsReportedAndRepairedByDissolving) {
  for (const double angle : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    const Arc arc = BuildArc(root, kPi, 4);
    CArc3d geometry = arc.curve->GetArc();
    geometry.SetEndAngle(angle);
    arc.curve->SetArc(geometry);
    const CheckOutcome found = CheckEntity(arc.curve);
    EXPECT_EQ(found.result, Validity::kRepairable);
    EXPECT_THAT(found.report, HasSubstr("The start or end vertex for CArcCurve"));
    // Repair erases the curve, and the test still reads it afterwards, so erased entities have to
    // be kept.
    const KeepErasedAlive keep;
    EXPECT_EQ(CheckEntity(arc.curve, CheckMode::kRepair).result, Validity::kValid);
    EXPECT_TRUE(arc.curve->IsErased());
    for (CEdge* edge : arc.edges) EXPECT_EQ(edge->GetCurve(), nullptr);
  }
}

TEST_F(ArcCurves, AHugeStoredAngleIsCheckedAtOnce) {
  const Arc arc = BuildArc(root, kPi, 4);
  CArc3d geometry = arc.curve->GetArc();
  // Taking 2π from 1e300 leaves the same double, so reducing the angle by repeated subtraction
  // would never end.
  geometry.SetEndAngle(1e300);
  arc.curve->SetArc(geometry);
  // The exact verdict is left open; getting an answer at all is the point.
  EXPECT_LE(CheckEntity(arc.curve).result, Validity::kRepairable);
  // The point is one unit off the plane, so the answer does not depend on the angle.
  EXPECT_FALSE(arc.curve->ContainsPoint({5, 0, 1}));
}

TEST_F(ArcCurves, AWrongRadiusOrPlaneIsFound) {
  const Arc radius = BuildArc(root, kPi, 4);
  CArc3d geometry = radius.curve->GetArc();
  // The vertices remain 5 from the centre while the arc now claims a radius of 6.
  geometry.SetXAxis({6, 0, 0});
  radius.curve->SetArc(geometry);
  EXPECT_THAT(CheckEntity(radius.curve).report, HasSubstr("The curve radius for CArcCurve"));

  const Arc plane = BuildArc(root, kPi, 4);
  geometry = plane.curve->GetArc();
  // The new plane has the y axis as its normal, although the arc's axes still lie in the xy plane.
  geometry.SetPlane(CPlane3d({0, 0, 0}, {0, 1, 0}));
  plane.curve->SetArc(geometry);
  EXPECT_THAT(CheckEntity(plane.curve).report, HasSubstr("The plane equation for CArcCurve"));

  // An undamaged arc of the same shape shows that the reports above come from the damage.
  const Arc sound = BuildArc(root, kPi, 4);
  const CheckOutcome clean = CheckEntity(sound.curve);
  EXPECT_EQ(clean.result, Validity::kValid);
  EXPECT_EQ(clean.report, "");
}

}  // namespace
