/*
 * These tests check which entities the finder reports at a point or on a plane. Searches at a
 * point return instance paths that lead from the outermost instance down to the entity hit, while
 * the collecting calls fill separate lists of vertices, edges and faces within one component. The
 * cases cover tolerance, shared edges, nested transformations and entities that can be reached by
 * several ways but must be listed once.
 */
#include "model/operations/geometry_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

using GeometryFinding = TopologyTest;

// Copies the path into a vector, outermost instance first, so that the matchers can compare order
// as well as content.
std::vector<CEntity*> Entries(const CInstancePath& path) { return {path.begin(), path.end()}; }

TEST_F(GeometryFinding, AFaceHoldsOnlyPointsOnItsPlaneWithinItsOuterLoopAndOutsideItsHoles) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  // The distance from the plane has a tolerance: 0.0005 off still counts and 0.01 does not.
  // Boundaries belong to the face, both the hole's edge at (4, 5, 0) and the outer corner (10, 10,
  // 0); only the inside of the hole is left out.
  const std::vector<std::pair<CPoint3d, bool>> cases = {
      {{1, 1, 0}, true}, {{1, 1, 0.0005}, true}, {{1, 1, 0.01}, false}, {{5, 5, 0}, false},
      {{4, 5, 0}, true}, {{12, 5, 0}, false},    {{10, 10, 0}, true},
  };
  for (const auto& [point, inside] : cases) {
    EXPECT_EQ(CGeometryFinder::IsPointInFace(point, face), inside) << testing::PrintToString(point);
  }
}

TEST_F(GeometryFinding, APointOnASharedEdgeFindsTheEdgeAndBothFaces) {
  CFace* const left = sketch.Face(Square(0, 0, 10));
  CFace* const right = sketch.Face(Square(10, 0, 10));
  CEdge* const shared = sketch.EdgeBetween({10, 0, 0}, {10, 10, 0});
  std::vector<CInstancePath> found;
  CGeometryFinder::FindAtPoint(&root, {10, 5, 0}, found);
  std::vector<CEntity*> hits;
  for (const CInstancePath& path : found) {
    // An entity directly in the searched component has no instance above it, so its path holds
    // just the entity itself.
    ASSERT_EQ(path.GetCount(), 1);
    hits.push_back(path.Front());
  }
  EXPECT_THAT(hits, UnorderedElementsAre(shared, left, right));
  found.clear();
  CGeometryFinder::FindAtPoint(&root, {30, 5, 0}, found);
  EXPECT_TRUE(found.empty());
}

TEST_F(GeometryFinding, APointInANestedInstanceGivesThePathDownToTheFace) {
  CDefinitionList& definitions = *root.GetDefinitionList();
  CComponentDefinition* const inner = CComponentDefinition::Create(u"Inner", DefinitionKind::kComponent);
  definitions.AddDefinition(inner);
  CFace* const face = Sketch(*inner).Face(Square(0, 0, 1));
  CComponentDefinition* const outer = CComponentDefinition::Create(u"Outer", DefinitionKind::kComponent);
  definitions.AddDefinition(outer);
  CComponentInstance* const nested = inner->CreateInstance();
  // The two translations add up. The unit face moves by 10 in x inside the outer definition and
  // then by 20 in y with the placed instance, so it covers 10 to 11 by 20 to 21 in the root, and
  // (10.5, 20.5, 0) is its centre.
  nested->SetTransformation(CTransformation::Translation({10, 0, 0}));
  outer->AddElement(nested);
  CComponentInstance* const placed = outer->CreateInstance();
  placed->SetTransformation(CTransformation::Translation({0, 20, 0}));
  root.AddElement(placed);
  std::vector<CInstancePath> found;
  CGeometryFinder::FindAtPoint(&root, {10.5, 20.5, 0}, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_THAT(Entries(found[0]), ElementsAre(placed, nested, face));
  // A miss inside leaves nothing of the instances on the path.
  CInstancePath path;
  // This point would be on the face if the outer shift of 20 in y were left out, so it shows that
  // both transformations are applied.
  EXPECT_FALSE(CGeometryFinder::IsAtPoint({10.5, 0.5, 0}, placed, path));
  EXPECT_TRUE(path.IsEmpty());
}

TEST_F(GeometryFinding, AVertexOfManyEdgesIsCollectedOnceAndEachEdgeOnce) {
  for (const CPoint3d& end : {CPoint3d(1, 0, 0), CPoint3d(0, 1, 0), CPoint3d(-1, 0, 0), CPoint3d(0, -1, 0)}) {
    sketch.EdgeBetween({0, 0, 0}, end);
  }
  CFace* const face = sketch.Face(Square(0, 0, 1));
  std::vector<CVertex*> vertices;
  std::vector<CEdge*> edges;
  std::vector<CFace*> faces;
  CGeometryFinder::CollectInComponent(&root, {0, 0, 0}, &vertices, &edges, &faces);
  EXPECT_EQ(vertices.size(), 1u);
  // The square takes two of the four edges into its loop; they are still met once each.
  EXPECT_EQ(edges.size(), 4u);
  EXPECT_THAT(faces, ElementsAre(face));
  edges.clear();
  // A null list stands for a kind that is not wanted. The point is half way along one edge.
  CGeometryFinder::CollectInComponent(&root, {0.5, 0, 0}, nullptr, &edges, nullptr);
  EXPECT_EQ(edges.size(), 1u);
}

TEST_F(GeometryFinding, ThePlaneTakesFacesEitherWayRoundAndOnlyEdgesWithBothEnds) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {}, {0, 0, -1});
  CEdge* const upright = sketch.EdgeBetween({20, 0, 0}, {20, 0, 5});
  CEdge* const flat = sketch.EdgeBetween({20, 0, 0}, {30, 0, 0});
  std::vector<CVertex*> vertices;
  std::vector<CEdge*> edges;
  std::vector<CFace*> faces;
  // The plane faces up and the face down, so the face is found only if opposite normals count as
  // the same plane.
  CGeometryFinder::CollectOnPlane(&root, CPlane3d({0, 0, 0}, {0, 0, 1}), &vertices, &edges, &faces);
  EXPECT_THAT(faces, ElementsAre(face));
  EXPECT_THAT(edges, testing::Contains(flat));
  EXPECT_THAT(edges, testing::Not(testing::Contains(upright)));
  // The face's four corners and the two ends of the flat edge on the plane, each once.
  EXPECT_EQ(vertices.size(), 4u + 2u);
}

}  // namespace
