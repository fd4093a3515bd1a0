/*
 * Exercises the library's C interface for curves: chains of edges that share vertices, and arcs
 * built as such chains from straight segments. The small helpers wrap single calls, expect success
 * from them and hand back a value, so the tests can state handle identities and coordinates
 * directly. A typical test makes edges or an arc, turns them into a curve, reads the chain back
 * through EdgesOf or ChainVertices, then releases whatever owns it. Ownership sets the order of
 * the final calls: a loose curve takes its edges with it, while a model takes the curves made of
 * its edges. Refusals are checked along with the state they must leave untouched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/topology_outputs.h"

namespace {

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;

constexpr double kPi = std::numbers::pi;

BXEdgeHandle NewEdge(BXPoint3d start, BXPoint3d end) {
  BXEdgeHandle edge = nullptr;
  // The helpers use EXPECT rather than ASSERT because a fatal assertion returns without a value,
  // which does not compile in a function that returns one. On failure the test therefore goes on
  // with whatever the handle holds.
  EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
  return edge;
}

// Asks twice: the first call sizes the buffer, the second fills it and overwrites count with the
// number delivered. The final resize drops slots that were not filled, so a mismatch between the
// two calls shows up in the size of the result.
std::vector<BXEdgeHandle> EdgesOf(BXCurveHandle curve) {
  uint32_t count = 0;
  EXPECT_EQ(BXCurveGetNumEdges(curve, &count), BX_RESULT_SUCCESS);
  std::vector<BXEdgeHandle> edges(count);
  EXPECT_EQ(BXCurveGetEdges(curve, count, edges.data(), &count), BX_RESULT_SUCCESS);
  edges.resize(count);
  return edges;
}

// Returns the vertex handle itself rather than its position. Two edges are joined when the end of
// one and the start of the next are the same handle; equal coordinates alone do not show that, so
// the joining tests compare these handles.
BXVertexHandle StartOf(BXEdgeHandle edge) {
  BXVertexHandle vertex = nullptr;
  EXPECT_EQ(BXEdgeGetStartVertex(edge, &vertex), BX_RESULT_SUCCESS);
  return vertex;
}

BXVertexHandle EndOf(BXEdgeHandle edge) {
  BXVertexHandle vertex = nullptr;
  EXPECT_EQ(BXEdgeGetEndVertex(edge, &vertex), BX_RESULT_SUCCESS);
  return vertex;
}

BXPoint3d PositionOf(BXVertexHandle vertex) {
  BXPoint3d point{};
  EXPECT_EQ(BXVertexGetPosition(vertex, &point), BX_RESULT_SUCCESS);
  return point;
}

/// The vertices along the chain: the first edge's start, then every edge's end.
std::vector<BXVertexHandle> ChainVertices(BXCurveHandle curve) {
  const std::vector<BXEdgeHandle> edges = EdgesOf(curve);
  std::vector<BXVertexHandle> vertices;
  // Without this return, front() on an empty vector would be undefined behaviour.
  if (edges.empty()) return vertices;
  vertices.push_back(StartOf(edges.front()));
  // A chain of n edges gives n + 1 entries, and a closed chain has its first vertex again as the
  // last entry. Only the end of each later edge is read, so a break between neighbours would not
  // show here by itself.
  for (BXEdgeHandle edge : edges) vertices.push_back(EndOf(edge));
  return vertices;
}

// Measures the distance from the origin. That equals the radius of an arc only because NewArc puts
// its centre there.
std::vector<double> RadiiOf(const std::vector<BXVertexHandle>& vertices) {
  std::vector<double> radii;
  for (BXVertexHandle vertex : vertices) {
    const BXPoint3d point = PositionOf(vertex);
    radii.push_back(std::hypot(point.x, point.y, point.z));
  }
  return radii;
}

// Compares each coordinate on its own within 1e-9. This is far finer than the 0.0004 gap that the
// joining test lets the library close, so the matcher would not hide a gap of that size.
testing::Matcher<BXPoint3d> IsPoint(double x, double y, double z) {
  return testing::AllOf(testing::Field(&BXPoint3d::x, DoubleNear(x, 1e-9)),
                        testing::Field(&BXPoint3d::y, DoubleNear(y, 1e-9)),
                        testing::Field(&BXPoint3d::z, DoubleNear(z, 1e-9)));
}

testing::Matcher<BXVector3d> IsVector(double x, double y, double z) {
  return testing::AllOf(testing::Field(&BXVector3d::x, DoubleNear(x, 1e-9)),
                        testing::Field(&BXVector3d::y, DoubleNear(y, 1e-9)),
                        testing::Field(&BXVector3d::z, DoubleNear(z, 1e-9)));
}

// Makes an arc about the origin, running from start to end in the sense given by normal. The
// caller owns the result until it is released or its edges are added to a list.
BXArcCurveHandle NewArc(BXPoint3d start, BXPoint3d end, BXVector3d normal, uint32_t segments) {
  const BXPoint3d center = {0, 0, 0};
  BXArcCurveHandle arc = nullptr;
  EXPECT_EQ(BXArcCurveCreate(&arc, &center, &start, &end, &normal, segments), BX_RESULT_SUCCESS);
  return arc;
}

double EndAngleOf(BXArcCurveHandle arc) {
  // Starts at a value no expected sweep has, so a call that reports success without writing is
  // caught by the comparison in the test.
  double angle = -1;
  EXPECT_EQ(BXArcCurveGetEndAngle(arc, &angle), BX_RESULT_SUCCESS);
  return angle;
}

BXEntitiesHandle RootOf(BXModelHandle model) {
  BXEntitiesHandle root = nullptr;
  EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  return root;
}

/// A free edge of the list.
BXEdgeHandle NewEdgeIn(BXEntitiesHandle list, BXPoint3d start, BXPoint3d end) {
  // The edge is loose when made and belongs to the list after the next call. The handle stays
  // usable, but from then on the edge ends with the list's owner and the caller does not release
  // it.
  BXEdgeHandle edge = NewEdge(start, end);
  EXPECT_EQ(BXEntitiesAddEdges(list, 1, &edge), BX_RESULT_SUCCESS);
  return edge;
}

// Two empty fixtures share the setup of LibraryTest; they differ only in the name under which
// their tests are grouped.
class ArcCurveFamily : public LibraryTest {};
class CurveFamily : public LibraryTest {};

TEST_F(CurveFamily, RefusesMissingArgumentsInItsOrderAndWritesNothing) {
  BXEdgeHandle edge = NewEdge({0, 0, 0}, {1, 0, 0});
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, &edge, 1), BX_RESULT_SUCCESS);
  const BXPoint3d point = {1, 0, 0};
  const BXVector3d up = {0, 0, 1};
  // Its address serves as an array of one null edge, which is a different mistake from passing no
  // array at all: the first gives BX_RESULT_INVALID_OBJECT, the second BX_RESULT_NULL_INPUT.
  const BXEdgeHandle no_edge = nullptr;
  BXArcCurveHandle no_arc = nullptr;
  BXCurveHandle no_curve = nullptr;
  const BXArcCurveHandle arc = BXArcCurveFromCurve(curve);  // a plain curve: null

  // Rows with two mistakes at once fix the order of the checks. A count of 0 with a null edge must
  // report the count, and a null arc with a null output must report the output. The row with no
  // segment also passes one point as centre, start and end, so the segment count has to be judged
  // before the geometry. When adding a row, keep a single mistake in it unless the order is what
  // it tests.
  ExpectRefused({
      {"CreateWithEdges, no out", [&](Outputs&) { return BXCurveCreateWithEdges(nullptr, &edge, 1); },
       BX_RESULT_NULL_OUTPUT},
      {"CreateWithEdges, out set", [&](Outputs&) { return BXCurveCreateWithEdges(&curve, &edge, 1); },
       BX_RESULT_OUTPUT_ALREADY_SET},
      {"CreateWithEdges, no array", [&](Outputs& out) { return BXCurveCreateWithEdges(&out.curve, nullptr, 1); },
       BX_RESULT_NULL_INPUT},
      {"CreateWithEdges, count 0 before the null first edge",
       [&](Outputs& out) { return BXCurveCreateWithEdges(&out.curve, &no_edge, 0); }, BX_RESULT_OUT_OF_RANGE},
      {"CreateWithEdges, null first edge",
       [&](Outputs& out) { return BXCurveCreateWithEdges(&out.curve, &no_edge, 1); }, BX_RESULT_INVALID_OBJECT},
      {"Release, no address", [&](Outputs&) { return BXCurveRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release, null", [&](Outputs&) { return BXCurveRelease(&no_curve); }, BX_RESULT_INVALID_OBJECT},
      {"GetType, null", [&](Outputs& out) { return BXCurveGetType(nullptr, &out.curve_type); },
       BX_RESULT_INVALID_OBJECT},
      {"GetType, no out", [&](Outputs&) { return BXCurveGetType(curve, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNumEdges, null", [&](Outputs& out) { return BXCurveGetNumEdges(nullptr, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumEdges, no out", [&](Outputs&) { return BXCurveGetNumEdges(curve, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetEdges, null", [&](Outputs& out) { return BXCurveGetEdges(nullptr, 3, out.edges, &out.count); },
       BX_RESULT_INVALID_OBJECT},
      {"GetEdges, no array", [&](Outputs& out) { return BXCurveGetEdges(curve, 3, nullptr, &out.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetEdges, no count", [&](Outputs& out) { return BXCurveGetEdges(curve, 3, out.edges, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"ArcCreate, no out", [&](Outputs&) { return BXArcCurveCreate(nullptr, &point, &point, &point, &up, 4); },
       BX_RESULT_NULL_OUTPUT},
      {"ArcCreate, no centre",
       [&](Outputs& out) { return BXArcCurveCreate(&out.arc, nullptr, &point, &point, &up, 4); }, BX_RESULT_NULL_INPUT},
      {"ArcCreate, no normal",
       [&](Outputs& out) { return BXArcCurveCreate(&out.arc, &point, &point, &point, nullptr, 4); },
       BX_RESULT_NULL_INPUT},
      {"ArcCreate, no segment",
       [&](Outputs& out) { return BXArcCurveCreate(&out.arc, &point, &point, &point, &up, 0); },
       BX_RESULT_OUT_OF_RANGE},
      {"ArcRelease, no address", [&](Outputs&) { return BXArcCurveRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"ArcRelease, null", [&](Outputs&) { return BXArcCurveRelease(&no_arc); }, BX_RESULT_INVALID_OBJECT},
      {"ArcGetRadius, the out before the arc", [&](Outputs&) { return BXArcCurveGetRadius(arc, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"ArcGetRadius, null", [&](Outputs& out) { return BXArcCurveGetRadius(arc, &out.number); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetStartPoint, null", [&](Outputs& out) { return BXArcCurveGetStartPoint(arc, &out.point); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetEndPoint, null", [&](Outputs& out) { return BXArcCurveGetEndPoint(arc, &out.point); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetXAxis, null", [&](Outputs& out) { return BXArcCurveGetXAxis(arc, &out.vector); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetYAxis, null", [&](Outputs& out) { return BXArcCurveGetYAxis(arc, &out.vector); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetCenter, null", [&](Outputs& out) { return BXArcCurveGetCenter(arc, &out.point); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetNormal, null", [&](Outputs& out) { return BXArcCurveGetNormal(arc, &out.vector); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetStartAngle, null", [&](Outputs& out) { return BXArcCurveGetStartAngle(arc, &out.number); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetEndAngle, null", [&](Outputs& out) { return BXArcCurveGetEndAngle(arc, &out.number); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetIsFullCircle, null", [&](Outputs& out) { return BXArcCurveGetIsFullCircle(arc, &out.flag); },
       BX_RESULT_INVALID_OBJECT},
      {"ArcGetIsFullCircle, no out", [&](Outputs&) { return BXArcCurveGetIsFullCircle(arc, nullptr); },
       BX_RESULT_NULL_OUTPUT},
  });
  // The curve was passed as an already set output above, so releasing it here also shows that the
  // refused call left it usable. The edge gets no release of its own because it goes with its
  // loose curve.
  EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
  EXPECT_EQ(curve, nullptr);
}

TEST_F(CurveFamily, CastsAcceptOnlyTheirKinds) {
  BXArcCurveHandle arc = NewArc({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2);
  // Names the same object as arc, not a second one, so the single release at the end of the test
  // covers both handles and curve must not be used after it.
  BXCurveHandle curve = BXArcCurveToCurve(arc);
  EXPECT_EQ(BXCurveFromEntity(BXArcCurveToEntity(arc)), curve);
  EXPECT_EQ(BXArcCurveFromCurve(curve), arc);
  EXPECT_EQ(BXArcCurveFromEntity(BXCurveToEntity(curve)), arc);
  const std::vector<BXEdgeHandle> edges = EdgesOf(curve);
  // A cast to the wrong kind answers with null instead of a result code, and so does a cast of
  // null. Callers have to test the handle before they use it.
  EXPECT_EQ(BXCurveFromEntity(BXEdgeToEntity(edges[0])), nullptr);
  EXPECT_EQ(BXEdgeFromEntity(BXEdgeToEntity(edges[0])), edges[0]);
  EXPECT_EQ(BXEdgeFromEntity(BXCurveToEntity(curve)), nullptr);
  EXPECT_EQ(BXCurveFromEntity(nullptr), nullptr);
  EXPECT_EQ(BXArcCurveRelease(&arc), BX_RESULT_SUCCESS);
}

TEST_F(CurveFamily, EdgesThatMeetWithinTheToleranceAreJoinedIntoOneClosedChain) {
  // A -> B, B' -> C, C' -> A', with B' a little off B, C' on C and A' on A.
  std::vector<BXEdgeHandle> edges = {NewEdge({0, 0, 0}, {10, 0, 0}), NewEdge({10.0004, 0, 0}, {10, 10, 0}),
                                     NewEdge({10, 10, 0}, {0, 0, 0})};
  // These handles are read before the curve is made, while each edge still has two vertices of its
  // own. Read afterwards they could not tell which vertex of a joined pair had survived.
  const BXVertexHandle a = StartOf(edges[0]);
  const BXVertexHandle b_prime = StartOf(edges[1]);
  const BXVertexHandle c_prime = StartOf(edges[2]);

  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, edges.data(), 3), BX_RESULT_SUCCESS);
  // At each joint the start of the following edge survives and replaces the end of the edge before
  // it. The end at (10, 0, 0) thus gives way to the vertex at (10.0004, 0, 0). The closing joint
  // follows the same rule: the last edge's end becomes the first edge's start.
  EXPECT_EQ(EndOf(edges[0]), b_prime);
  EXPECT_EQ(EndOf(edges[1]), c_prime);
  EXPECT_EQ(EndOf(edges[2]), a);
  // Three edges give four entries, with a at both ends because the chain is closed.
  EXPECT_THAT(ChainVertices(curve), ElementsAre(a, b_prime, c_prime, a));
  EXPECT_THAT(EdgesOf(curve), ElementsAre(edges[0], edges[1], edges[2]));
  // Starts as the other kind, so the check below cannot pass unless the call writes the type.
  BXCurveType type = BX_CURVE_TYPE_ARC;
  EXPECT_EQ(BXCurveGetType(curve, &type), BX_RESULT_SUCCESS);
  EXPECT_EQ(type, BX_CURVE_TYPE_SIMPLE);
  BXCurveHandle of_edge = nullptr;
  EXPECT_EQ(BXEdgeGetCurve(edges[1], &of_edge), BX_RESULT_SUCCESS);
  EXPECT_EQ(of_edge, curve);
  EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
}

TEST_F(CurveFamily, TheEdgesComeInChainOrderWithTheSpareSlotsCleared) {
  // Given from the end of the chain backwards, but each continuing the one before: the order is the array's.
  std::vector<BXEdgeHandle> edges = {NewEdge({0, 0, 5}, {0, 0, 4}), NewEdge({0, 0, 4}, {0, 0, 3}),
                                     NewEdge({0, 0, 3}, {0, 0, 2})};
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, edges.data(), 3), BX_RESULT_SUCCESS);
  BXEdgeHandle listed[5];
  // Every slot first holds a real handle, so the nulls expected in the last two slots can only
  // come from the call clearing them.
  std::fill(std::begin(listed), std::end(listed), edges[0]);
  uint32_t count = 0;
  EXPECT_EQ(BXCurveGetEdges(curve, 5, listed, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 3u);
  EXPECT_THAT(listed, ElementsAre(edges[0], edges[1], edges[2], nullptr, nullptr));
  // An array too small for the chain is no error. The call succeeds, and count tells how many
  // edges were delivered, here 2, not the 3 the curve has. Callers who need them all must ask
  // BXCurveGetNumEdges first.
  EXPECT_EQ(BXCurveGetEdges(curve, 2, listed, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
}

TEST_F(CurveFamily, EdgesThatCannotFormAChainAreRefusedWithNothingChanged) {
  BXEdgeHandle first = NewEdge({0, 0, 0}, {1, 0, 0});
  BXEdgeHandle second = NewEdge({1, 0, 0}, {2, 0, 0});
  // Its end, not its start, lies at (3, 0, 0), where free_edge ends. The two touch there, but the
  // second does not continue the first, and creation does not turn an edge round to make it fit.
  BXEdgeHandle backwards = NewEdge({4, 0, 0}, {3, 0, 0});
  BXCurveHandle curve = nullptr;
  BXEdgeHandle pair[] = {first, second};
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, pair, 2), BX_RESULT_SUCCESS);

  struct Case {
    const char* what;
    std::vector<BXEdgeHandle> edges;
    BXResult expected;
  };
  // Starts at (2, 0, 0), exactly where second ends, so the refusal of that pair comes from second
  // already being in a curve and not from a gap.
  BXEdgeHandle free_edge = NewEdge({2, 0, 0}, {3, 0, 0});
  // A triangle whose first edge continues the free edge.
  const BXPoint3d corners[] = {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 3), BX_RESULT_SUCCESS);
  const BXEdgeHandle bounding = ListOf<BXEdgeHandle>(face, BXFaceGetEdges)[0];
  // Makes sure the face edge picked from the list is the one that starts where free_edge ends.
  // With another edge of the triangle the row for a face edge given later would be refused merely
  // because the ends do not meet.
  ASSERT_THAT(PositionOf(StartOf(bounding)), IsPoint(3, 0, 0));
  const std::vector<Case> cases = {
      {"an edge of a face first", {bounding}, BX_RESULT_FAILED},
      {"an edge of a face later", {free_edge, bounding}, BX_RESULT_FAILED},
      {"an edge of a curve first", {second, free_edge}, BX_RESULT_FAILED},
      {"an edge of a curve later", {backwards, first}, BX_RESULT_FAILED},
      {"an edge that runs backwards", {free_edge, backwards}, BX_RESULT_FAILED},
      {"an edge given twice", {free_edge, free_edge}, BX_RESULT_FAILED},
      {"a null edge later", {free_edge, nullptr}, BX_RESULT_INVALID_OBJECT},
  };
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.what);
    BXCurveHandle made = nullptr;
    EXPECT_EQ(BXCurveCreateWithEdges(&made, refused.edges.data(), static_cast<uint32_t>(refused.edges.size())),
              refused.expected);
    EXPECT_EQ(made, nullptr);
  }
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);
  // The curve still holds its two edges, joined as they were.
  EXPECT_THAT(EdgesOf(curve), ElementsAre(first, second));
  EXPECT_EQ(EndOf(first), StartOf(second));
  BXCurveHandle of_edge = nullptr;
  // BX_RESULT_NO_VALUE is the answer for an edge in no curve. Here it shows that the refused
  // calls, several of which began with free_edge, did not leave it attached to anything.
  EXPECT_EQ(BXEdgeGetCurve(free_edge, &of_edge), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXEdgeGetCurve(second, &of_edge), BX_RESULT_SUCCESS);
  EXPECT_EQ(of_edge, curve);

  EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
  // These two edges never entered a curve, so each has to be released by itself, whereas first and
  // second went with the curve.
  EXPECT_EQ(BXEdgeRelease(&backwards), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeRelease(&free_edge), BX_RESULT_SUCCESS);
}

// A curve ends with its edges' owner, so its edges must have one: those of two models, or of a model and a loose one,
// would leave a curve that one owner frees while the other still names it.
TEST_F(CurveFamily, EdgesOfTwoOwnersMakeNoCurveAndACurveOfAModelsEdgesIsItsList) {
  BXModelHandle a = nullptr;
  BXModelHandle b = nullptr;
  ASSERT_EQ(BXModelCreate(&a), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelCreate(&b), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(definition, &inside), BX_RESULT_SUCCESS);
  BXEdgeHandle of_a = NewEdgeIn(RootOf(a), {0, 0, 0}, {1, 0, 0});
  BXEdgeHandle next_of_a = NewEdgeIn(RootOf(a), {1, 0, 0}, {2, 0, 0});
  BXEdgeHandle of_b = NewEdgeIn(RootOf(b), {1, 0, 0}, {2, 0, 0});
  BXEdgeHandle of_definition = NewEdgeIn(inside, {1, 0, 0}, {2, 0, 0});
  BXEdgeHandle loose = NewEdge({1, 0, 0}, {2, 0, 0});
  BXEdgeHandle loose_start = NewEdge({0, 0, 0}, {1, 0, 0});

  // Both edges of each pair meet exactly at (1, 0, 0) and run the right way, so the difference in
  // owners is the one reason left for a refusal. The rows cover loose edges in first and in second
  // place, since the check must not depend on which edge comes first.
  const struct {
    const char* what;
    std::vector<BXEdgeHandle> edges;
  } cases[] = {
      {"edges of two models", {of_a, of_b}},
      {"a model's edge, then a loose one", {of_a, loose}},
      {"a loose edge, then a model's", {loose_start, next_of_a}},
      {"a model's edge, then a definition's", {of_a, of_definition}},
      {"a loose edge, then a definition's", {loose_start, of_definition}},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.what);
    BXCurveHandle made = nullptr;
    EXPECT_EQ(BXCurveCreateWithEdges(&made, refused.edges.data(), static_cast<uint32_t>(refused.edges.size())),
              BX_RESULT_FAILED);
    EXPECT_EQ(made, nullptr);
    // Nothing was joined: each edge still has a vertex of its own at the chain's meeting point.
    EXPECT_NE(EndOf(refused.edges[0]), StartOf(refused.edges[1]));
  }

  const BXEdgeHandle own[] = {of_a, next_of_a};
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, own, 2), BX_RESULT_SUCCESS);
  // The curve appears in the model's own list with no call to add it: it takes the owner its edges
  // already have.
  EXPECT_THAT(ListOf<BXCurveHandle>(RootOf(a), BXEntitiesGetCurves), ElementsAre(curve));
  // The model's curve goes with it; the loose edges and the other owners' stay whole and free.
  ASSERT_EQ(BXModelRelease(&a), BX_RESULT_SUCCESS);
  const BXEdgeHandle loose_chain[] = {loose_start, loose};
  BXCurveHandle loose_curve = nullptr;
  // Both loose edges took part in refused pairs above. That they now form a curve shows those
  // attempts left no mark on them.
  ASSERT_EQ(BXCurveCreateWithEdges(&loose_curve, loose_chain, 2), BX_RESULT_SUCCESS);
  EXPECT_THAT(EdgesOf(loose_curve), ElementsAre(loose_start, loose));
  EXPECT_EQ(BXCurveRelease(&loose_curve), BX_RESULT_SUCCESS);
  BXCurveHandle none = nullptr;
  // The edges of the second model and of the definition must still be in no curve, both after the
  // refusals and after the first model has gone.
  EXPECT_EQ(BXEdgeGetCurve(of_b, &none), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXEdgeGetCurve(of_definition, &none), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&b), BX_RESULT_SUCCESS);
}

TEST_F(CurveFamily, TheEdgesOfALooseCurveJoinAListTogetherOrNotAtAll) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXArcCurveHandle arc = NewArc({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3);
  const std::vector<BXEdgeHandle> edges = EdgesOf(BXArcCurveToCurve(arc));
  ASSERT_EQ(edges.size(), 3u);
  // Offers two of the arc's three edges. Taking them would split the chain between the list and no
  // owner, so the whole call fails.
  EXPECT_EQ(BXEntitiesAddEdges(RootOf(model), 2, edges.data()), BX_RESULT_FAILED);
  // Starts at a number that is not expected, so the 0 below must have been written. It shows that
  // not even one of the two offered edges was added.
  uint32_t count = 7;
  EXPECT_EQ(BXEntitiesGetNumEdges(RootOf(model), false, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(BXEntitiesAddEdges(RootOf(model), 3, edges.data()), BX_RESULT_SUCCESS);
  // Adding all the edges brings their arc into the list as well. The model then owns it, which is
  // why the test releases the model and not the arc.
  EXPECT_THAT(ListOf<BXArcCurveHandle>(RootOf(model), BXEntitiesGetArcCurves), ElementsAre(arc));
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

TEST_F(ArcCurveFamily, AQuarterCircleAboutUpAndThreeQuartersAboutDown) {
  struct Case {
    BXVector3d normal;
    double end_angle;
    BXPoint3d middle;  // the vertex half way along
    BXVector3d y_axis;
  };
  // The normal picks which way round the same two points are joined. The y axis is the normal
  // crossed with the x axis, so turning the normal over turns (0, 1, 0) into (0, -1, 0). About
  // down, the sweep is 3π/2 and its half is 3π/4; cos(3π/4) along x and sin(3π/4) along the y axis
  // give (-√0.5, -√0.5, 0), which is the middle of the second case.
  for (const Case& arc_case : {Case{{0, 0, 1}, kPi / 2, {std::sqrt(0.5), std::sqrt(0.5), 0}, {0, 1, 0}},
                               Case{{0, 0, -1}, 3 * kPi / 2, {-std::sqrt(0.5), -std::sqrt(0.5), 0}, {0, -1, 0}}}) {
    SCOPED_TRACE(arc_case.end_angle);
    BXArcCurveHandle arc = NewArc({1, 0, 0}, {0, 1, 0}, arc_case.normal, 4);
    BXCurveHandle curve = BXArcCurveToCurve(arc);
    BXCurveType type = BX_CURVE_TYPE_SIMPLE;
    EXPECT_EQ(BXCurveGetType(curve, &type), BX_RESULT_SUCCESS);
    EXPECT_EQ(type, BX_CURVE_TYPE_ARC);
    const std::vector<BXVertexHandle> vertices = ChainVertices(curve);
    // Four segments give five vertices, so index 2 is half way along. The size has to be asserted
    // first: the indexing below relies on it, and Each would also accept an empty list.
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_THAT(RadiiOf(vertices), Each(DoubleNear(1, 1e-12)));
    EXPECT_THAT(PositionOf(vertices[0]), IsPoint(1, 0, 0));
    EXPECT_THAT(PositionOf(vertices[2]), IsPoint(arc_case.middle.x, arc_case.middle.y, 0));
    // An arc that is no full circle stays open, so its two ends are different vertices.
    EXPECT_NE(vertices[4], vertices[0]);

    double value = -1;
    EXPECT_EQ(BXArcCurveGetStartAngle(arc, &value), BX_RESULT_SUCCESS);
    // Compared exactly, unlike the end angle: angles are measured from the direction of the start
    // point, so the start angle is 0 and not the result of a calculation that may round.
    EXPECT_EQ(value, 0);
    EXPECT_THAT(EndAngleOf(arc), DoubleNear(arc_case.end_angle, 1e-12));
    EXPECT_EQ(BXArcCurveGetRadius(arc, &value), BX_RESULT_SUCCESS);
    EXPECT_THAT(value, DoubleNear(1, 1e-12));
    BXVector3d vector{};
    EXPECT_EQ(BXArcCurveGetXAxis(arc, &vector), BX_RESULT_SUCCESS);
    EXPECT_THAT(vector, IsVector(1, 0, 0));
    EXPECT_EQ(BXArcCurveGetYAxis(arc, &vector), BX_RESULT_SUCCESS);
    EXPECT_THAT(vector, IsVector(arc_case.y_axis.x, arc_case.y_axis.y, arc_case.y_axis.z));
    EXPECT_EQ(BXArcCurveGetNormal(arc, &vector), BX_RESULT_SUCCESS);
    EXPECT_THAT(vector, IsVector(arc_case.normal.x, arc_case.normal.y, arc_case.normal.z));
    BXPoint3d point{};
    EXPECT_EQ(BXArcCurveGetCenter(arc, &point), BX_RESULT_SUCCESS);
    EXPECT_THAT(point, IsPoint(0, 0, 0));
    EXPECT_EQ(BXArcCurveGetEndPoint(arc, &point), BX_RESULT_SUCCESS);
    EXPECT_THAT(point, IsPoint(0, 1, 0));
    // Starts as true so that a call that writes nothing would fail the check.
    bool full = true;
    EXPECT_EQ(BXArcCurveGetIsFullCircle(arc, &full), BX_RESULT_SUCCESS);
    EXPECT_FALSE(full);
    EXPECT_EQ(BXArcCurveRelease(&arc), BX_RESULT_SUCCESS);
    EXPECT_EQ(arc, nullptr);
  }
}

TEST_F(ArcCurveFamily, OneSegmentIsOneEdgeAndNoSegmentMakesNothing) {
  // With one segment the arc is a single straight edge from (1, 0, 0) to (0, 1, 0); no point
  // between the two is added.
  BXArcCurveHandle arc = NewArc({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1);
  EXPECT_EQ(EdgesOf(BXArcCurveToCurve(arc)).size(), 1u);
  EXPECT_EQ(BXArcCurveRelease(&arc), BX_RESULT_SUCCESS);

  const BXPoint3d center = {0, 0, 0};
  const BXPoint3d start = {1, 0, 0};
  const BXVector3d up = {0, 0, 1};
  // Reuses arc, which works because the release set it back to null. A handle still set would be
  // refused as BX_RESULT_OUTPUT_ALREADY_SET instead.
  EXPECT_EQ(BXArcCurveCreate(&arc, &center, &start, &start, &up, 0), BX_RESULT_OUT_OF_RANGE);
  EXPECT_EQ(arc, nullptr);
}

// Each of these sweeps no angle, so that every edge would have no length.
TEST_F(ArcCurveFamily, AnArcOfNoSweepOrNoRadiusIsRefusedAndNothingIsMade) {
  struct Case {
    const char* what;
    BXPoint3d start;
    BXPoint3d end;
    BXVector3d normal;
  };
  // In the first case both points lie on the positive x axis, so the angle between them is 0
  // although their distances are 2 and 5. A start at the centre or along the normal has no part in
  // the plane of the arc, which leaves no direction to measure from. A zero normal gives no plane
  // at all.
  for (const Case& degenerate : {Case{"an end in the start's direction", {2, 0, 0}, {5, 0, 0}, {0, 0, 1}},
                                 Case{"a start at the centre", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                 Case{"a start along the normal", {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
                                 Case{"no normal", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}}) {
    SCOPED_TRACE(degenerate.what);
    const BXPoint3d center = {0, 0, 0};
    BXArcCurveHandle arc = nullptr;
    // The segment count of 3 is valid, so the refusal comes from the geometry. That is why the
    // result is BX_RESULT_FAILED and not BX_RESULT_OUT_OF_RANGE.
    EXPECT_EQ(BXArcCurveCreate(&arc, &center, &degenerate.start, &degenerate.end, &degenerate.normal, 3),
              BX_RESULT_FAILED);
    EXPECT_EQ(arc, nullptr);
  }
}

// Outside an initialised library undo records, yet nothing can ever bring back a curve of no model: releasing it frees
// it and its edges, which the leak check of the sanitized build sees.
TEST(LooseCurve, ReleasedBeforeTheLibraryIsInitialisedLeavesNothingBehind) {
  // This test uses TEST without the LibraryTest fixture, which the other tests get their setup
  // from. Moving it into one of the fixtures would lose the uninitialised state it is about.
  BXArcCurveHandle arc = NewArc({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 4);
  EXPECT_EQ(BXArcCurveRelease(&arc), BX_RESULT_SUCCESS);
  // Repeats the check for a plain curve, since an arc and a curve made of given edges are created
  // and released through different functions. The edges have no release of their own, so one left
  // behind would be a leak.
  BXEdgeHandle edges[2] = {NewEdge({0, 0, 0}, {1, 0, 0}), NewEdge({1, 0, 0}, {1, 1, 0})};
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, edges, 2), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
  EXPECT_EQ(curve, nullptr);
}

}  // namespace
