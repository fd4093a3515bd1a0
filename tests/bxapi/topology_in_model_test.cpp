/*
 * Tests edges, faces, curves and materials that belong to a model, where a change to one element
 * shows in the model's lists and counts. The fixture holds a model and its entity list; tests fill
 * the list, change something through the C interface and read the counts again. Several then send
 * the model through a file and look once more, to show that what is left is consistent enough to
 * save and load. Handles taken before that round trip belong to the released model, so elements
 * must be listed anew after it.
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

constexpr double kPi = std::numbers::pi;

/// A new model and its entity list.
class InModel : public LibraryTest {
 protected:
  // The entity list is reached through the model and goes with it, so there is no release for
  // entities_.
  void SetUp() override {
    ASSERT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelGetEntities(model_, &entities_), BX_RESULT_SUCCESS);
  }
  void TearDown() override {
    // The handle is null when no model was made or loaded, and then there is nothing to release.
    if (model_) {
      EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS);
    }
  }

  /// Saves the model, releases it and loads the file in its place.
  void SaveAndLoad() {
    // The order matters: the file must be complete before the model goes, and the entity list must
    // be fetched again because the old handle belonged to the released model.
    ASSERT_EQ(BXModelSaveToFile(model_, "topology.bxm"), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelCreateFromFile(&model_, "topology.bxm"), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelGetEntities(model_, &entities_), BX_RESULT_SUCCESS);
  }

  /// Fills the entity list with faces through the welded points, one face per loop of indices.
  void Fill(const std::vector<BXPoint3d>& points, const std::vector<BXLoopInputHandle>& loops) {
    BXGeometryInputHandle input = nullptr;
    ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXGeometryInputSetVertices(input, static_cast<uint32_t>(points.size()), points.data()),
              BX_RESULT_SUCCESS);
    // Loops that name the same index meet at the same point, which is how two faces come to share
    // an edge.
    for (BXLoopInputHandle loop : loops) ASSERT_EQ(BXGeometryInputAddFace(input, &loop, nullptr), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesFill(entities_, input, true), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
  }

  std::vector<BXFaceHandle> Faces() const { return ListOf<BXFaceHandle>(entities_, BXEntitiesGetFaces); }

  // Used as a difference before and after a step, so tests do not rely on how many materials a new
  // model starts with.
  uint32_t MaterialCount() const {
    uint32_t count = 0;
    EXPECT_EQ(BXModelGetNumMaterials(model_, &count), BX_RESULT_SUCCESS);
    return count;
  }

  BXModelHandle model_ = nullptr;
  BXEntitiesHandle entities_ = nullptr;
};

/// The radius, the end angle and the z of the normal of an arc, and the distances of its vertices from the origin.
struct ArcShape {
  double end_angle = 0;
  double normal_z = 0;
  std::vector<double> radii;
};

// Walks the edges of the arc's curve in order and takes the start of the first and the end of each
// one, so 4 edges give 5 vertices. Distances are measured from the origin, so they equal the
// radius just for arcs centred there.
ArcShape ShapeOf(BXArcCurveHandle arc) {
  ArcShape shape;
  EXPECT_EQ(BXArcCurveGetEndAngle(arc, &shape.end_angle), BX_RESULT_SUCCESS);
  BXVector3d normal{};
  EXPECT_EQ(BXArcCurveGetNormal(arc, &normal), BX_RESULT_SUCCESS);
  shape.normal_z = normal.z;
  const std::vector<BXEdgeHandle> edges = ListOf<BXEdgeHandle>(BXArcCurveToCurve(arc), BXCurveGetEdges);
  std::vector<BXVertexHandle> vertices;
  for (size_t index = 0; index < edges.size(); ++index) {
    BXVertexHandle vertex = nullptr;
    // Later edges start where the one before ended, so their start would repeat a vertex.
    if (index == 0) {
      EXPECT_EQ(BXEdgeGetStartVertex(edges[index], &vertex), BX_RESULT_SUCCESS);
      vertices.push_back(vertex);
    }
    EXPECT_EQ(BXEdgeGetEndVertex(edges[index], &vertex), BX_RESULT_SUCCESS);
    vertices.push_back(vertex);
  }
  for (BXVertexHandle vertex : vertices) {
    BXPoint3d point{};
    EXPECT_EQ(BXVertexGetPosition(vertex, &point), BX_RESULT_SUCCESS);
    shape.radii.push_back(std::hypot(point.x, point.y, point.z));
  }
  return shape;
}

// Two arcs share centre, start and end but have opposite normals. Turning counter-clockwise about
// the normal, from (1, 0, 0) to (0, 1, 0) is a quarter turn about +z and three quarters about -z.
TEST_F(InModel, ArcsKeepTheirAnglesAndVerticesThroughAFile) {
  const BXPoint3d center = {0, 0, 0};
  const BXPoint3d start = {1, 0, 0};
  const BXPoint3d end = {0, 1, 0};
  BXArcCurveHandle arcs[2] = {nullptr, nullptr};
  const BXVector3d normals[2] = {{0, 0, 1}, {0, 0, -1}};
  for (int index = 0; index < 2; ++index) {
    ASSERT_EQ(BXArcCurveCreate(&arcs[index], &center, &start, &end, &normals[index], 4), BX_RESULT_SUCCESS);
  }
  ASSERT_EQ(BXEntitiesAddArcCurves(entities_, 2, arcs), BX_RESULT_SUCCESS);
  SaveAndLoad();

  const std::vector<BXArcCurveHandle> loaded = ListOf<BXArcCurveHandle>(entities_, BXEntitiesGetArcCurves);
  ASSERT_EQ(loaded.size(), 2u);
  for (BXArcCurveHandle arc : loaded) {
    const ArcShape shape = ShapeOf(arc);
    SCOPED_TRACE(shape.normal_z);
    // The normal picks the expected angle, so the test does not depend on the order in which the
    // arcs are loaded.
    EXPECT_THAT(shape.end_angle, DoubleNear(shape.normal_z > 0 ? kPi / 2 : 3 * kPi / 2, 1e-9));
    // Four segments have five vertices, the two ends included.
    EXPECT_EQ(shape.radii.size(), 5u);
    EXPECT_THAT(shape.radii, Each(DoubleNear(1, 1e-9)));
  }
  // Without this, two copies of the same arc would pass the loop above.
  EXPECT_NE(ShapeOf(loaded[0]).normal_z, ShapeOf(loaded[1]).normal_z);
}

// Goes from an edge use to its partner, the use of the same edge by the other face, and checks
// that the partner's face and the edge's own list of faces agree.
TEST_F(InModel, AnEdgeBetweenTwoFacesHasOnePartnerOnEachSide) {
  // Two unit squares side by side, sharing the edge from (1, 0) to (1, 1).
  Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
       {NewLoopInput({0, 1, 2, 3}), NewLoopInput({1, 4, 5, 2})});
  const std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  int shared = 0;
  for (BXEdgeUseHandle use : ListOf<BXEdgeUseHandle>(faces[0], BXFaceGetEdgeUses)) {
    uint32_t partners = 0;
    ASSERT_EQ(BXEdgeUseGetNumPartners(use, &partners), BX_RESULT_SUCCESS);
    // Three of the four edges of the square bound one face, so their uses have no partner.
    if (partners == 0) continue;
    ++shared;
    EXPECT_EQ(partners, 1u);
    const std::vector<BXEdgeUseHandle> found = ListOf<BXEdgeUseHandle>(use, BXEdgeUseGetPartners);
    ASSERT_EQ(found.size(), 1u);
    BXFaceHandle other = nullptr;
    EXPECT_EQ(BXEdgeUseGetFace(found[0], &other), BX_RESULT_SUCCESS);
    EXPECT_EQ(other, faces[1]);
    BXEdgeHandle edge = nullptr;
    ASSERT_EQ(BXEdgeUseGetEdge(use, &edge), BX_RESULT_SUCCESS);
    uint32_t count = 0;
    EXPECT_EQ(BXEdgeGetNumFaces(edge, &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_THAT(ListOf<BXFaceHandle>(edge, BXEdgeGetFaces), testing::UnorderedElementsAre(faces[0], faces[1]));
  }
  // Guards against a loop that skipped every use and so checked nothing.
  EXPECT_EQ(shared, 1);
}

// Vertex normals on a smooth fold lie between the normals of the two faces, while those away from
// it equal the normal of their own face.
TEST_F(InModel, NormalsAreAveragedAcrossASmoothEdgeOnceTheModelIsLoaded) {
  // A flat square and one folded up by 45 degrees along x = 1, the fold soft and smooth.
  BXLoopInputHandle flat = NewLoopInput({0, 1, 2, 3});
  BXLoopInputHandle folded = NewLoopInput({1, 4, 5, 2});
  // Edge i of a loop runs from its point i to the next one. Edge 1 of the flat loop goes from
  // index 1 to 2, and edge 3 of the folded loop goes from 2 back to 1, so both name the fold and
  // are marked alike.
  ASSERT_EQ(BXLoopInputEdgeSetSoft(flat, 1, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLoopInputEdgeSetSmooth(flat, 1, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLoopInputEdgeSetSoft(folded, 3, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLoopInputEdgeSetSmooth(folded, 3, true), BX_RESULT_SUCCESS);
  Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 1}, {2, 1, 1}}, {flat, folded});
  SaveAndLoad();

  int on_fold = 0;
  for (BXFaceHandle face : Faces()) {
    BXVector3d face_normal{};
    ASSERT_EQ(BXFaceGetNormal(face, &face_normal), BX_RESULT_SUCCESS);
    for (BXEdgeUseHandle use : ListOf<BXEdgeUseHandle>(face, BXFaceGetEdgeUses)) {
      BXVertexHandle start = nullptr;
      ASSERT_EQ(BXEdgeUseGetStartVertex(use, &start), BX_RESULT_SUCCESS);
      BXPoint3d at{};
      ASSERT_EQ(BXVertexGetPosition(start, &at), BX_RESULT_SUCCESS);
      BXVector3d normal{};
      ASSERT_EQ(BXEdgeUseGetStartVertexNormal(use, &normal), BX_RESULT_SUCCESS);
      // The fold lies at x = 1 exactly, and a use that starts elsewhere touches no smooth edge.
      if (at.x != 1) {
        EXPECT_THAT(normal.x, DoubleNear(face_normal.x, 1e-9));
        EXPECT_THAT(normal.z, DoubleNear(face_normal.z, 1e-9));
        continue;
      }
      // Half way between (0, 0, 1) and (-1, 0, 1) / sqrt(2), whichever face the use lies in.
      ++on_fold;
      const double length = std::hypot(normal.x, normal.y, normal.z);
      EXPECT_THAT(length, DoubleNear(1, 1e-9));
      // The face normals lean 0 and 45 degrees towards -x, so their average leans 22.5 degrees,
      // which is pi / 8.
      EXPECT_THAT(std::atan2(-normal.x, normal.z), DoubleNear(kPi / 8, 1e-6));
    }
  }
  // In both faces two uses start on the fold, at (1, 0, 0) and (1, 1, 0).
  EXPECT_EQ(on_fold, 4);
}

TEST_F(InModel, AReleasedFaceLeavesItsEntityList) {
  Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
       {NewLoopInput({0, 1, 2, 3}), NewLoopInput({1, 4, 5, 2})});
  std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  // Release takes the address of a handle, so a copy is passed and the vector stays as it was
  // read.
  BXFaceHandle released = faces[0];
  EXPECT_EQ(BXFaceRelease(&released), BX_RESULT_SUCCESS);
  EXPECT_EQ(Faces(), std::vector<BXFaceHandle>{faces[1]});
  // The list is whole: it saves and loads with the face that is left.
  SaveAndLoad();
  EXPECT_EQ(Faces().size(), 1u);
}

// Setting a colour on an edge in a model gives it a material: the first use of teal adds one, and
// setting it again finds the same one.
TEST_F(InModel, AnEdgeTakesTheModelsMaterialOfItsColour) {
  const BXPoint3d start = {0, 0, 0};
  const BXPoint3d end = {5, 0, 0};
  BXEdgeHandle edge = nullptr;
  ASSERT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddEdges(entities_, 1, &edge), BX_RESULT_SUCCESS);
  // Counted after the edge has joined the model, so the difference comes from the colour alone.
  const uint32_t before = MaterialCount();

  const BXColor teal = {0, 128, 128, 255};
  EXPECT_EQ(BXEdgeSetColor(edge, &teal), BX_RESULT_SUCCESS);
  BXColor color{};
  EXPECT_EQ(BXEdgeGetColor(edge, &color), BX_RESULT_SUCCESS);
  EXPECT_TRUE(color == teal);
  EXPECT_EQ(MaterialCount(), before + 1);
  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXDrawingElementGetMaterial(BXEdgeToDrawingElement(edge), &material), BX_RESULT_SUCCESS);

  // The same colour again, and the colour that means none, change nothing.
  const BXColor none = {0, 0, 0, 0};
  for (const BXColor& again : {teal, none}) {
    EXPECT_EQ(BXEdgeSetColor(edge, &again), BX_RESULT_SUCCESS);
    BXMaterialHandle now = nullptr;
    EXPECT_EQ(BXDrawingElementGetMaterial(BXEdgeToDrawingElement(edge), &now), BX_RESULT_SUCCESS);
    // The handle itself is compared, since an equal but new material would be a different one.
    EXPECT_EQ(now, material);
  }
  EXPECT_EQ(MaterialCount(), before + 1);
}

// The materials are created outside any model and are not released here, because setting them on a
// face that is in the model adds them to it.
TEST_F(InModel, AMaterialGivenToAFaceOfTheModelJoinsTheModel) {
  Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {NewLoopInput({0, 1, 2, 3})});
  // at() throws on an empty list, so a failed fill ends the test here.
  const BXFaceHandle face = Faces().at(0);
  const uint32_t before = MaterialCount();
  BXMaterialHandle front = nullptr;
  BXMaterialHandle back = nullptr;
  ASSERT_EQ(BXMaterialCreate(&front), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialCreate(&back), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceSetFrontMaterial(face, front), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXFaceSetBackMaterial(face, back), BX_RESULT_SUCCESS);
  EXPECT_EQ(MaterialCount(), before + 2);
  BXMaterialHandle found = nullptr;
  EXPECT_EQ(BXFaceGetBackMaterial(face, &found), BX_RESULT_SUCCESS);
  EXPECT_EQ(found, back);
  bool affine = false;
  // A material without a texture counts as affine.
  EXPECT_EQ(BXFaceIsFrontMaterialAffine(face, &affine), BX_RESULT_SUCCESS);
  EXPECT_TRUE(affine);
}

// The face starts with 4 edges and the hole brings 4 more. The area after loading is 10 * 10 - 2 *
// 2 = 96, which shows that the hole was saved as a hole.
TEST_F(InModel, AHoleAddedToAFaceOfTheModelBringsItsEdgesIntoTheList) {
  Fill({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {NewLoopInput({0, 1, 2, 3})});
  uint32_t edges = 0;
  ASSERT_EQ(BXEntitiesGetNumEdges(entities_, false, &edges), BX_RESULT_SUCCESS);
  ASSERT_EQ(edges, 4u);
  AddHole(Faces().at(0), Square(4, 4, 2));
  EXPECT_EQ(BXEntitiesGetNumEdges(entities_, false, &edges), BX_RESULT_SUCCESS);
  EXPECT_EQ(edges, 8u);
  SaveAndLoad();
  const std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 1u);
  double area = 0;
  EXPECT_EQ(BXFaceGetArea(faces[0], &area), BX_RESULT_SUCCESS);
  EXPECT_DOUBLE_EQ(area, 96);
}

// The list starts with one loose edge and a curve of two, 3 edges in all. Releasing the loose edge
// leaves 2, and releasing the curve takes both of its edges along, leaving 0.
TEST_F(InModel, ReleasedEdgesAndCurvesLeaveTheirEntityList) {
  const BXPoint3d points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  BXEdgeHandle lone = nullptr;
  ASSERT_EQ(BXEdgeCreate(&lone, &points[0], &points[2]), BX_RESULT_SUCCESS);
  BXEdgeHandle chain[2] = {nullptr, nullptr};
  ASSERT_EQ(BXEdgeCreate(&chain[0], &points[0], &points[1]), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEdgeCreate(&chain[1], &points[1], &points[2]), BX_RESULT_SUCCESS);
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, chain, 2), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddEdges(entities_, 1, &lone), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddCurves(entities_, 1, &curve), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetNumEdges(entities_, false, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 3u);

  EXPECT_EQ(BXEdgeRelease(&lone), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumEdges(entities_, false, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(BXCurveRelease(&curve), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesGetNumEdges(entities_, false, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  // An emptied list must still save and load.
  SaveAndLoad();
  EXPECT_EQ(BXEntitiesGetNumEdges(entities_, false, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

// A face cannot stay without one of its edges, so releasing the shared edge removes both squares.
// Their other edges stay in the list as loose edges.
TEST_F(InModel, AReleasedEdgeTakesTheFacesThatItBounds) {
  Fill({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
       {NewLoopInput({0, 1, 2, 3}), NewLoopInput({1, 4, 5, 2})});
  const std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 2u);
  BXEdgeHandle shared = nullptr;
  for (BXEdgeHandle edge : ListOf<BXEdgeHandle>(faces[0], BXFaceGetEdges)) {
    uint32_t count = 0;
    ASSERT_EQ(BXEdgeGetNumFaces(edge, &count), BX_RESULT_SUCCESS);
    // The shared edge is the one with two faces; the other three edges of this square have one.
    if (count == 2) shared = edge;
  }
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(BXEdgeRelease(&shared), BX_RESULT_SUCCESS);
  uint32_t edges = 0;
  EXPECT_EQ(BXEntitiesGetNumEdges(entities_, false, &edges), BX_RESULT_SUCCESS);
  // The two squares have 7 edges between them, as one is shared; without it 6 are left.
  EXPECT_EQ(edges, 6u);
  // Starts at 1 so that the 0 expected below must have been written by the call.
  uint32_t count = 1;
  EXPECT_EQ(BXEntitiesGetNumFaces(entities_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  SaveAndLoad();
  EXPECT_EQ(BXEntitiesGetNumFaces(entities_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXEntitiesGetNumEdges(entities_, false, &edges), BX_RESULT_SUCCESS);
  EXPECT_EQ(edges, 6u);
}

}  // namespace
