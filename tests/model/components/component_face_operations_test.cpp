/*
 * Exercises component operations that work on many members at once: building faces from indexed
 * polygons, summing face areas through nested placements, finding the last arc radius and purging
 * relationships. The mesh tests turn lists of indices into polygons, hand them to AddMeshFaces
 * with a shared point array, and tally the outcome with CensusOf. The area test passes in a filter
 * that records the order in which definitions and instances are entered and left. The mesh and
 * purge tests run with and without undo, the other two once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/face_area_filter.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/mesh_polygon.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/arc3d.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/model/model_test.h"

namespace {

// A tally of a component's direct members; the area is the sum over its faces.
struct Census {
  int edges = 0;
  int faces = 0;
  double area = 0;
};

// Looks at the members of this component alone: faces inside a placed instance are not counted,
// and elements that are neither faces nor edges add nothing.
Census CensusOf(const CComponent& component) {
  Census census;
  for (const CDrawingElement* element : component.GetElementSet()) {
    if (const auto* face = DynamicDownCast<CFace>(element)) {
      ++census.faces;
      census.area += face->GetArea();
    }
    // The comparison yields 0 or 1, which is added as a number.
    census.edges += element->GetType() == EntityType::kEdge;
  }
  return census;
}

/// The eight corners of the unit cube and its six sides, each running counter-clockwise seen from outside.
const std::vector<CPoint3d> kCorners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The numbers index kCorners. The first side, 0-3-2-1, goes (0,0,0), (0,1,0), (1,1,0), (1,0,0),
// which gives a normal along -z, out of the bottom. Each edge of the cube appears in two sides, in
// opposite directions.
const std::vector<std::vector<int32_t>> kSides = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Sets nothing but the corner indices; materials, layer, edge attributes and facing stay at their
// defaults until a test fills them in.
MeshPolygon PolygonOf(std::vector<int32_t> indices) {
  MeshPolygon polygon;
  polygon.indices = std::move(indices);
  return polygon;
}

// Keeps the order of the sides, one polygon for each.
std::vector<MeshPolygon> Polygons(const std::vector<std::vector<int32_t>>& sides) {
  std::vector<MeshPolygon> polygons;
  for (const std::vector<int32_t>& side : sides) polygons.push_back(PolygonOf(side));
  return polygons;
}

/// The vertex of a member edge at the point.
CVertex* VertexAt(const CComponent& component, const CPoint3d& point) {
  // The search goes through the ends of edges, so a point that no member edge touches gives null.
  for (const CDrawingElement* element : component.GetElementSet()) {
    const CEdge* edge = DynamicDownCast<CEdge>(element);
    if (!edge) continue;
    for (CVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      if (vertex->GetPosition() == point) return vertex;
    }
  }
  return nullptr;
}

using ComponentFaces = WithAndWithoutUndo;
// The alias gives the common two-way fixture a suite name of its own here, under which the two
// runs are instantiated.
INSTANTIATE_TEST_SUITE_P(Undo, ComponentFaces, testing::Bool());

// Corners can be shared in two ways: by naming the same index, which needs no merging, or by lying
// close together, which counts only when merging is asked for.
TEST_P(ComponentFaces, AMeshOfSharedCornersBuildsAClosedCubeAndLoosePointsMergeOnlyWhenAsked) {
  CComponent& root = *model.GetRootComponent();
  const std::vector<MeshPolygon> cube = Polygons(kSides);
  ASSERT_TRUE(root.AddMeshFaces(kCorners.data(), 8, cube.data(), 6, /*merge_vertices=*/false));
  const Census shared = CensusOf(root);
  // Six sides of four edges name 24 edges, and as each is named twice, 12 remain.
  EXPECT_EQ(shared.edges, 12);
  EXPECT_EQ(shared.faces, 6);
  EXPECT_DOUBLE_EQ(shared.area, 6);
  EXPECT_TRUE(root.IsManifoldSolid());
  EXPECT_TRUE(PassesValidityCheck(model));

  // Each side with corners of its own, a hair apart from its neighbours'.
  std::vector<CPoint3d> loose;
  std::vector<std::vector<int32_t>> sides;
  // Gives every side four points of its own, 24 in all. The new index list is appended before its
  // size is read, so the shift along x runs from 1e-5 for the first side to 6e-5 for the sixth.
  for (const std::vector<int32_t>& side : kSides) {
    std::vector<int32_t>& own = sides.emplace_back();
    for (const int32_t corner : side) {
      // The index is taken before the point is appended, so it is the position that point is about
      // to get.
      own.push_back(static_cast<int32_t>(loose.size()));
      loose.push_back(kCorners[static_cast<size_t>(corner)] +
                      CVector3d(1e-5 * static_cast<double>(sides.size()), 0, 0));
    }
  }
  const std::vector<MeshPolygon> apart = Polygons(sides);
  for (const bool merge : {true, false}) {
    SCOPED_TRACE(merge);
    // Each pass needs a definition of its own, because AddMeshFaces refuses a component that
    // already has members.
    CComponentDefinition& definition = *model.CreateComponentDefinition(u"Cube");
    ASSERT_TRUE(definition.AddMeshFaces(loose.data(), 24, apart.data(), 6, merge));
    // Merged, the 24 points fall back to the cube's 8 corners and 12 edges. Unmerged, six loose
    // squares keep 6 * 4 = 24 edges and enclose nothing.
    EXPECT_EQ(CensusOf(definition).edges, merge ? 12 : 24);
    EXPECT_EQ(CensusOf(definition).faces, 6);
    EXPECT_EQ(definition.IsManifoldSolid(), merge);
  }
  Checkpoint();
}

TEST_P(ComponentFaces, AMeshWithAnIndexOutsideItsPointsOrIntoAFullComponentChangesNothing) {
  CComponentDefinition& target = *model.CreateComponentDefinition(u"Target");
  std::vector<MeshPolygon> polygons = Polygons({{0, 1, 2}});
  // The calls below pass a point count of 3, so index 3 is the first one out of range even though
  // kCorners itself holds eight points. The last row keeps its corners valid and breaks the
  // texture index alone.
  const struct {
    const char* what;
    int32_t corner;
    int32_t texture_corner;
  } cases[] = {{"a negative corner", -1, 0}, {"a corner past the end", 3, 0}, {"a texture point past the end", 2, 3}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    polygons[0].indices = {0, 1, row.corner};
    polygons[0].back.count = 1;
    polygons[0].back.point_indices[0] = row.texture_corner;
    EXPECT_FALSE(target.AddMeshFaces(kCorners.data(), 3, polygons.data(), 1, true));
    // A refused mesh must leave no partial result, which is also what lets the same target serve
    // for the next row.
    EXPECT_EQ(target.GetCount(), 0);
  }
  // Starts from a fresh polygon so that the bad texture index of the last row is gone. The
  // following success shows that the refusals left the target usable.
  polygons[0] = PolygonOf({0, 1, 2});
  ASSERT_TRUE(target.AddMeshFaces(kCorners.data(), 3, polygons.data(), 1, true));
  EXPECT_FALSE(target.AddMeshFaces(kCorners.data(), 3, polygons.data(), 1, true)) << "the component is not empty";
  // The three edges come from the one accepted triangle; the refused repeat added none.
  EXPECT_EQ(CensusOf(target).edges, 3);
}

// Sends one square with every kind of attribute and one degenerate triangle through a single call,
// then looks up the edges by their end points.
TEST_P(ComponentFaces, AMeshPolygonCarriesItsEdgeLooksLayerMaterialsAndFacing) {
  CComponent& root = *model.GetRootComponent();
  CLayer* wall = root.GetLayerManager()->AddLayer(u"Wall");
  // A layer of another component's manager.
  CLayer* stray = model.CreateComponentDefinition(u"Other")->GetLayerManager()->AddLayer(u"Stray");
  auto* paint = new CMaterial;
  root.GetMaterialManager()->AddMaterial(paint);
  MeshPolygon square = PolygonOf({0, 1, 2, 3});
  // Entry i describes the edge from corner i to the next one, so these cover 0-1, 1-2 and 2-3. The
  // closing edge 3-0 is left without an entry.
  square.edge_attributes.resize(3);
  square.edge_attributes[0].soft = true;
  square.edge_attributes[0].smooth = true;
  square.edge_attributes[1].hidden = true;
  square.edge_attributes[1].layer = wall;
  square.edge_attributes[2].layer = stray;
  square.back.material = paint;
  square.layer = wall;
  square.reverse = true;
  // Three points on one line give edges but no face.
  const std::vector<CPoint3d> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  const std::vector<MeshPolygon> polygons = {square, PolygonOf({0, 1, 4})};
  ASSERT_TRUE(root.AddMeshFaces(points.data(), 5, polygons.data(), 2, true));

  EXPECT_EQ(CensusOf(root).faces, 1);
  // The square gives four edges. The flat triangle 0-1-4 reuses 0-1 and adds 1-4 and 4-0, which
  // makes six.
  EXPECT_EQ(CensusOf(root).edges, 6);
  const CEdge* first = VertexAt(root, points[0])->FindEdgeTo(VertexAt(root, points[1]));
  const CEdge* second = VertexAt(root, points[1])->FindEdgeTo(VertexAt(root, points[2]));
  const CEdge* third = VertexAt(root, points[2])->FindEdgeTo(VertexAt(root, points[3]));
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE(first->IsSoft() && first->IsSmooth() && !first->IsHiddenFlagSet());
  EXPECT_TRUE(second->IsHiddenFlagSet());
  EXPECT_EQ(second->GetLayer(), wall);
  EXPECT_NE(third->GetLayer(), stray) << "a layer that the manager does not hold is passed over";

  const CFace* face = nullptr;
  // Keeps the first face it meets; the census above has shown that there is just one.
  for (CDrawingElement* element : root.GetElementSet()) face = face ? face : DynamicDownCast<CFace>(element);
  ASSERT_NE(face, nullptr);
  // Corners 0-1-2-3 run counter-clockwise seen from above, which would give a normal along +z; the
  // reverse flag turns it round.
  EXPECT_LT(face->GetPlane().GetNormal().z, 0) << "reversed";
  EXPECT_EQ(face->GetLayer(), wall);
  // Turning the face round does not swap the materials: what was given for the back is on the
  // back, and the front has none.
  EXPECT_EQ(face->GetBackMaterial(), paint);
  EXPECT_EQ(face->GetMaterial(), nullptr);
}

/// Writes down what it is told, and accepts the faces of one size.
class Recorder : public IFaceAreaFilter {
 public:
  explicit Recorder(double skipped_area) : skipped_area_(skipped_area) {}
  // The comparison is exact, so it suits an area that comes out without rounding, such as 3 * 3 =
  // 9.
  bool Accepts(const CFace& face) override { return face.GetArea() != skipped_area_; }
  void EnterDefinition(const CComponentDefinition& definition) override { Note("+", definition.GetName()); }
  void EnterInstance(const CComponentInstance& instance) override { Note("+", instance.GetName()); }
  void LeaveInstance(const CComponentInstance& instance) override { Note("-", instance.GetName()); }
  void LeaveDefinition(const CComponentDefinition& definition) override { Note("-", definition.GetName()); }

  // A plus sign marks an entry and a minus sign an exit, so the order of the strings shows how the
  // calls nest.
  std::vector<std::string> steps;

 private:
  void Note(const char* sign, const quillo_ustring& name) { steps.push_back(sign + name.ToUTF8()); }
  double skipped_area_;
};

// The root has a face of 1 and the tile faces of 4 and 9. The tile is placed once as it is and
// once doubled, where each area grows by 2 * 2 to 16 and 36.
TEST_F(ModelTest, TheFaceAreaSumsTheAcceptedFacesOfEveryPlacementUnderItsTransformation) {
  CComponent& root = *model.GetRootComponent();
  Sketch(root).Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  CComponentDefinition& tile = *model.CreateComponentDefinition(u"Tile");
  Sketch tiles(tile);
  tiles.Face({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  tiles.Face({{5, 0, 0}, {8, 0, 0}, {8, 3, 0}, {5, 3, 0}});
  CComponentInstance* plain = tile.CreateInstance();
  plain->SetName(u"plain");
  root.AddElement(plain);
  CComponentInstance* doubled = tile.CreateInstance();
  doubled->SetName(u"doubled");
  doubled->SetTransformation(CTransformation::UniformScaling(2));
  root.AddElement(doubled);

  EXPECT_DOUBLE_EQ(root.ComputeFaceArea(nullptr, nullptr), 1 + (4 + 9) + (16 + 36));
  const CTransformation stretch = CTransformation::Scaling(3, 1, 1);
  // All the faces lie in the xy plane, so stretching x by 3 triples each area: 3 * 66 = 198.
  EXPECT_DOUBLE_EQ(root.ComputeFaceArea(nullptr, &stretch), 3 * (1 + 13 + 52));

  // The filter sees each face in its own definition, so the 3 x 3 face is left out in both placements.
  Recorder recorder(9);
  EXPECT_DOUBLE_EQ(root.ComputeFaceArea(&recorder, nullptr), 1 + 4 + 16);
  // The tile is entered anew for each of its placements, with the instance nested inside the
  // definition. The root does not report itself.
  EXPECT_THAT(recorder.steps,
              testing::ElementsAre("+Tile", "+plain", "-plain", "-Tile", "+Tile", "+doubled", "-doubled", "-Tile"));
}

TEST_F(ModelTest, TheLastArcRadiusComesFromTheLastMemberEdgeOnACircle) {
  CComponent& root = *model.GetRootComponent();
  // With no arc at all the answer is zero.
  EXPECT_EQ(root.GetLastArcRadius(), 0);
  for (const double radius : {3.0, 7.0}) {
    // Half a circle around the origin, from angle 0 at (radius, 0, 0) to pi at (-radius, 0, 0),
    // which matches the ends of the edge below.
    auto* arc = new CArcCurve({0, 0, 0}, {radius, 0, 0}, {0, 0, 1}, 0, geometry::kPi);
    auto* edge = new CEdge(new CVertex({radius, 0, 0}), new CVertex({-radius, 0, 0}), true);
    root.AddElement(edge);
    edge->SetCurve(arc);
    // The arc consists of a single edge, which is therefore both its first and its last.
    arc->SetFirstEdge(edge);
    arc->SetLastEdge(edge);
  }
  // A straight edge now comes last, so the search has to pass over it. The answer 7, not 3, shows
  // that the later arc wins.
  root.AddElement(new CEdge(new CVertex({0, 0, 0}), new CVertex({0, 0, 1}), true));
  EXPECT_EQ(root.GetLastArcRadius(), 7);
}

// Each of the two maps gets one sound relationship and one that must go: in the root, one whose
// end lives in House; in House, one with a null end. House is never placed, so the purge has to
// reach it as a definition.
TEST_P(ComponentFaces, PurgingDropsRelationshipsWithAnEndMissingOrElsewhereDownToTheDefinitions) {
  CComponent& root = *model.GetRootComponent();
  Sketch sketch(root);
  CFace* wall = sketch.Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  CComponentDefinition& window = *model.CreateComponentDefinition(u"Window");
  CComponentInstance* here = window.CreateInstance();
  root.AddElement(here);
  CComponentDefinition& house = *model.CreateComponentDefinition(u"House");
  CComponentInstance* elsewhere = window.CreateInstance();
  house.AddElement(elsewhere);
  CFace* inner = Sketch(house).Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  auto* kept = new CRelationship(wall, here);
  ASSERT_TRUE(root.GetRelationshipMap()->AddRelationship(kept));
  // Adding accepts such a pair without complaint; it is the purge that compares where the ends
  // live.
  ASSERT_TRUE(root.GetRelationshipMap()->AddRelationship(new CRelationship(wall, elsewhere)));
  ASSERT_TRUE(house.GetRelationshipMap()->AddRelationship(new CRelationship(inner, nullptr)));
  auto* inside = new CRelationship(inner, elsewhere);
  ASSERT_TRUE(house.GetRelationshipMap()->AddRelationship(inside));
  Checkpoint();

  // False means that something had to be removed. The second call finds nothing left and returns
  // true.
  EXPECT_FALSE(root.PurgeDanglingRelationships());
  EXPECT_THAT(root.GetRelationshipMap()->ToVector(), testing::ElementsAre(kept));
  EXPECT_THAT(house.GetRelationshipMap()->ToVector(), testing::ElementsAre(inside));
  EXPECT_TRUE(root.PurgeDanglingRelationships());
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
