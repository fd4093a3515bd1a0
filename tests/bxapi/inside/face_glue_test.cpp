// What the face family reports of components glued to a face. No export glues a component, so the test glues one
// through the core.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "brixelon/face.h"
#include "brixelon/mesh_helper.h"
#include "brixelon/opening.h"
#include "bxapi/handles.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"

namespace {

/// A 10 x 10 wall, a window definition that cuts a 2 x 3 opening, and a shelf definition that cuts none.
class GluedToAFace : public TopologyEditing {
 protected:
  // Both outlines lie in the plane z = 0, the plane of the wall, and the glued instances are only
  // shifted within it. The two definitions differ in the cutting flag, which is set for the window
  // alone.
  GluedToAFace() {
    window->GetBehavior()->SetCutsOpening(true);
    Sketch(*window).Ring({{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}});
    Sketch(*shelf).Ring({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  }

  // Places an instance, puts it in the root and then ties it to the wall by a relationship in the
  // root's map. The wall is the first partner and the instance the second.
  CComponentInstance* Glue(CComponentDefinition* definition, const CTransformation& placement) {
    CComponentInstance* const instance = definition->CreateInstance();
    instance->SetTransformation(placement);
    root.AddElement(instance);
    root.GetRelationshipMap()->AddRelationship(new CRelationship(wall, instance));
    return instance;
  }

  CComponentDefinition* window = model.CreateComponentDefinition(u"Window");
  CComponentDefinition* shelf = model.CreateComponentDefinition(u"Shelf");
  CFace* wall = sketch.Face(Square(0, 0, 10));
  // Must stay below wall, since members are initialised in the order of their declaration and this
  // one wraps that pointer.
  BXFaceHandle face = bxapi::Wrap<BXFaceHandle>(wall);
};
// Each test runs twice, once with false and once with true as its parameter.
INSTANTIATE_TEST_SUITE_P(Undo, GluedToAFace, testing::Bool());

TEST_P(GluedToAFace, EveryGluedInstanceIsAttachedAndOnlyACuttingOneMakesAnOpening) {
  bool is_complex = true;
  EXPECT_EQ(BXFaceIsComplex(face, &is_complex), BX_RESULT_SUCCESS);
  EXPECT_FALSE(is_complex);

  // Shifted by (4, 4), the window covers x 4 to 6 and y 4 to 7, well inside the 10 x 10 wall, so
  // its opening touches no edge.
  CComponentInstance* const opening_window = Glue(window, CTransformation::Translation({4, 4, 0}));
  CComponentInstance* const on_shelf = Glue(shelf, CTransformation::Translation({1, 1, 0}));

  uint32_t count = 0;
  EXPECT_EQ(BXFaceGetNumAttachedDrawingElements(face, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  // The third slot starts with the wall's handle, so that finding null there proves it was
  // cleared.
  BXDrawingElementHandle elements[3] = {nullptr, nullptr, bxapi::Wrap<BXDrawingElementHandle>(wall)};
  EXPECT_EQ(BXFaceGetAttachedDrawingElements(face, 3, elements, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(elements, testing::ElementsAre(bxapi::Wrap<BXDrawingElementHandle>(opening_window),
                                             bxapi::Wrap<BXDrawingElementHandle>(on_shelf), nullptr));
  EXPECT_EQ(BXFaceGetAttachedDrawingElements(face, 0, elements, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);

  EXPECT_EQ(BXFaceGetNumOpenings(face, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(BXFaceIsComplex(face, &is_complex), BX_RESULT_SUCCESS);
  EXPECT_TRUE(is_complex);
  double area = 0;
  EXPECT_EQ(BXFaceGetArea(face, &area), BX_RESULT_SUCCESS);
  // The opening is taken off the wall: 10 x 10 - 2 x 3 = 94. The shelf takes nothing away.
  EXPECT_NEAR(area, 94, 1e-9);

  // The triangles leave the opening out as well.
  BXMeshHelperHandle mesh = nullptr;
  ASSERT_EQ(BXMeshHelperCreate(&mesh, face), BX_RESULT_SUCCESS);
  uint32_t points = 0, triangles = 0;
  ASSERT_EQ(BXMeshHelperGetNumVertices(mesh, &points), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMeshHelperGetNumTriangles(mesh, &triangles), BX_RESULT_SUCCESS);
  // Four corners of the wall and four of the opening.
  EXPECT_EQ(points, 8u);
  std::vector<BXPoint3d> positions(points);
  std::vector<uint32_t> corners(size_t{3} * triangles);
  ASSERT_EQ(BXMeshHelperGetVertices(mesh, points, positions.data(), &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMeshHelperGetVertexIndices(mesh, 3 * triangles, corners.data(), &count), BX_RESULT_SUCCESS);
  double mesh_area = 0;
  // Three indices make a triangle, and half the cross product of two sides is its signed area in
  // the xy plane. A triangle wound the wrong way would count as negative and an overlap would
  // count twice, so the sum of 94 checks both. An index out of range makes at() throw.
  for (size_t corner = 0; corner + 2 < corners.size(); corner += 3) {
    const BXPoint3d& a = positions.at(corners[corner]);
    const BXPoint3d& b = positions.at(corners[corner + 1]);
    const BXPoint3d& c = positions.at(corners[corner + 2]);
    mesh_area += ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  EXPECT_NEAR(mesh_area, 94, 1e-9);
  EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
}

TEST_P(GluedToAFace, AnOpeningHandedOutHoldsItsOutlineAndTheSpareSlotsStayAsTheyWere) {
  Glue(window, CTransformation::Translation({4, 4, 0}));
  // A first opening stands in the spare slot of the second call.
  BXOpeningHandle spare = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXFaceGetOpenings(face, 1, &spare, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  // The spare slot holds a real opening, so it must come back unchanged. The getter of attached
  // elements differs here, as it clears the slots it does not fill.
  BXOpeningHandle openings[2] = {nullptr, spare};
  EXPECT_EQ(BXFaceGetOpenings(face, 2, openings, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(openings[1], spare);
  ASSERT_NE(openings[0], nullptr);
  // Each call makes a new opening even for the same hole, so the two handles differ and each needs
  // its own release below.
  EXPECT_NE(openings[0], spare);
  uint32_t points = 0;
  EXPECT_EQ(BXOpeningGetNumPoints(openings[0], &points), BX_RESULT_SUCCESS);
  EXPECT_EQ(points, 4u);
  EXPECT_EQ(BXOpeningRelease(&openings[0]), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXOpeningRelease(&spare), BX_RESULT_SUCCESS);
}

}  // namespace
