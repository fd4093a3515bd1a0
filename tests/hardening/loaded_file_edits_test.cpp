// Stored files loaded and then edited as a host does, through the exports; the model is never made current.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/every_class_model.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

std::string StoredInput(const char* name) { return std::string(BRIXELON_FUZZ_REGRESSIONS) + "/model_file/" + name; }

/// Saves the model, releases it, and loads the file again, which must give 0.
void SaveReleaseAndLoadAgain(BXModelHandle& model, const char* file) {
  const std::string saved = (TestFolder() / file).string();
  EXPECT_EQ(BXModelSaveToFile(model, saved.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  BXModelHandle again = nullptr;
  EXPECT_EQ(BXModelCreateFromFile(&again, saved.c_str()), BX_RESULT_SUCCESS);
  if (again) BXModelRelease(&again);
}

BXEdgeHandle FirstEdgeOf(BXArcCurveHandle arc) {
  BXEdgeHandle edge = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(BXCurveGetEdges(BXArcCurveToCurve(arc), 1, &edge, &count), BX_RESULT_SUCCESS);
  return edge;
}

struct ArcRemoval {
  const char* name;
  std::function<BXResult(BXArcCurveHandle)> remove;
};

// The file holds a radial dimension of the root's arc. Whichever way the arc's edges go, the dimension lets go of
// them: the bounds and the save after it read nothing that was freed, and what was saved loads again.
TEST(EditsOfALoadedFile, ARadialDimensionLetsGoOfTheErasedEdgesOfItsArc) {
  BXInitialize();
  const ArcRemoval removals[] = {
      {"BXArcCurveRelease", [](BXArcCurveHandle arc) { return BXArcCurveRelease(&arc); }},
      {"BXEdgeRelease",
       [](BXArcCurveHandle arc) {
         BXEdgeHandle edge = FirstEdgeOf(arc);
         return BXEdgeRelease(&edge);
       }},
  };
  for (const ArcRemoval& removal : removals) {
    SCOPED_TRACE(removal.name);
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreateFromFile(&model, StoredInput("glued_instance_moved_to_a_degenerate_triangle.bxm").c_str()),
              BX_RESULT_SUCCESS);
    const BXEntitiesHandle root = host_calls::RootOf(model);
    const auto arcs = CountedListOf<BXArcCurveHandle>(root, BXEntitiesGetNumArcCurves, BXEntitiesGetArcCurves);
    ASSERT_FALSE(arcs.empty());
    EXPECT_EQ(removal.remove(arcs.front()), BX_RESULT_SUCCESS);
    BXBoundingBox3d box{};
    EXPECT_EQ(BXEntitiesGetBoundingBox(root, &box), BX_RESULT_SUCCESS);
    SaveReleaseAndLoadAgain(model, "dimension_without_its_arc.bxm");
  }
  BXTerminate();
}

void LoadTheWallsSchema(BXModelHandle model) {
  const std::string schema = (TestFolder() / "walls.xsd").string();
  WriteTestFile(schema, fuzzing::kWallsSchema);
  BXClassificationsHandle classifications = nullptr;
  ASSERT_EQ(BXModelGetClassifications(model, &classifications), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXClassificationsLoadSchema(classifications, schema.c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXClassificationsLoadSchema(classifications, schema.c_str()), BX_RESULT_FAILED) << "a schema it holds";
}

/// Three edges of the root that meet at their ends, each with vertices of its own, made one closed curve.
void JoinThreeEdgesOfTheRoot(BXModelHandle model) {
  const BXEntitiesHandle root = host_calls::RootOf(model);
  const BXPoint3d corners[] = {{100, 0, 0}, {101, 0, 0}, {101, 1, 0}};
  BXEdgeHandle edges[3] = {};
  for (int side = 0; side < 3; ++side) {
    ASSERT_EQ(BXEdgeCreate(&edges[side], &corners[side], &corners[(side + 1) % 3]), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddEdges(root, 1, &edges[side]), BX_RESULT_SUCCESS);
  }
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, edges, 3), BX_RESULT_SUCCESS);
  BXVertexHandle end = nullptr, start = nullptr;
  EXPECT_EQ(BXEdgeGetEndVertex(edges[2], &end), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEdgeGetStartVertex(edges[0], &start), BX_RESULT_SUCCESS);
  EXPECT_EQ(end, start) << "the closed chain's ends joined";
}

struct RecordedEdit {
  const char* name;
  void (*edit)(BXModelHandle model);
};

// With undo recording on, as for a host that never initialises the library, what these edits erase (the schema
// reader's pieces that no type keeps, the vertices that a curve's joints no longer use) must reach the model's history
// or be freed at once, for a model read from a file as for a new one; the leak check of the build tells.
TEST(EditsOfALoadedFile, WhatAnEditErasesWhileRecordingIsFreedOrKeptByTheModel) {
  BXTerminate();
  const RecordedEdit edits[] = {
      {"a classification schema loaded", LoadTheWallsSchema},
      {"a curve joined from edges of the root", JoinThreeEdgesOfTheRoot},
  };
  for (const RecordedEdit& edit : edits) {
    for (const bool from_file : {true, false}) {
      SCOPED_TRACE(std::string(edit.name) + (from_file ? ", a model read from a file" : ", a new model"));
      BXModelHandle model = nullptr;
      ASSERT_EQ(from_file ? BXModelCreateFromFile(
                                &model, StoredInput("glued_instance_moved_to_a_degenerate_triangle.bxm").c_str())
                          : BXModelCreate(&model),
                BX_RESULT_SUCCESS);
      edit.edit(model);
      SaveReleaseAndLoadAgain(model, "edited_while_recording.bxm");
    }
  }
}

BXBoundingBox3d BoundsOf(BXEntitiesHandle list) { return ValueOf<BXBoundingBox3d>(list, BXEntitiesGetBoundingBox); }

/// Moves every vertex of the list's first face by dz.
void LiftTheFirstFace(BXEntitiesHandle list, double dz) {
  uint32_t count = 0;
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXEntitiesGetFaces(list, 1, &face, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  BXVertexHandle corners[4] = {};
  ASSERT_EQ(BXFaceGetVertices(face, 4, corners, &count), BX_RESULT_SUCCESS);
  for (uint32_t corner = 0; corner < count; ++corner) {
    BXPoint3d position{};
    EXPECT_EQ(BXVertexGetPosition(corners[corner], &position), BX_RESULT_SUCCESS);
    position.z += dz;
    EXPECT_EQ(BXVertexSetPosition(corners[corner], &position), BX_RESULT_SUCCESS);
  }
}

// The boxes of the lists, once read, are kept until what they hold changes: a vertex that the host moves, in the root
// or in a definition that the root places, and a section plane that it sets anew, change the box of their list and of
// the lists that place it, in a model read from a file as in a new one.
TEST(EditsOfALoadedFile, AMovedVertexOrSectionPlaneChangesTheBoxesOfItsListAndOfTheListsThatPlaceIt) {
  BXInitialize();
  BXModelHandle made = nullptr;
  ASSERT_EQ(BXModelCreate(&made), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = host_calls::RootOf(made);
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  const BXPoint3d square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (BXEntitiesHandle list : {host_calls::ListOfDefinition(definition), root}) {
    BXFaceHandle face = nullptr;
    ASSERT_EQ(BXFaceCreateSimple(&face, square, 4), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddFaces(list, 1, &face), BX_RESULT_SUCCESS);
  }
  BXSectionPlaneHandle section = nullptr;
  ASSERT_EQ(BXSectionPlaneCreate(&section), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddSectionPlanes(root, 1, &section), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(made, 1, &definition), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle instance = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(root, instance, nullptr), BX_RESULT_SUCCESS);
  const std::string path = (TestFolder() / "a_placed_square.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(made, path.c_str()), BX_RESULT_SUCCESS);
  for (const bool from_file : {true, false}) {
    SCOPED_TRACE(from_file ? "a model read from a file" : "a new model");
    BXModelHandle model = from_file ? nullptr : made;
    if (from_file) {
      ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
    }
    root = host_calls::RootOf(model);
    BXComponentDefinitionHandle placed = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(BXModelGetComponentDefinitions(model, 1, &placed, &count), BX_RESULT_SUCCESS);
    const BXEntitiesHandle inside = host_calls::ListOfDefinition(placed);
    EXPECT_EQ(BoundsOf(inside).max_point.z, 0);
    EXPECT_EQ(BoundsOf(root).max_point.z, 0);
    LiftTheFirstFace(inside, 100);
    EXPECT_EQ(BoundsOf(inside).min_point.z, 100);
    EXPECT_EQ(BoundsOf(root).max_point.z, 100) << "the root places the definition";
    LiftTheFirstFace(root, -50);
    EXPECT_EQ(BoundsOf(root).min_point.z, -50);
    // A section plane counts in its list's box with the point of it nearest to the box's centre.
    section = nullptr;
    ASSERT_EQ(BXEntitiesGetSectionPlanes(root, 1, &section, &count), BX_RESULT_SUCCESS);
    const BXPlane3d upright{1, 0, 0, -30};
    EXPECT_EQ(BXSectionPlaneSetPlane(section, &upright), BX_RESULT_SUCCESS);
    EXPECT_EQ(BoundsOf(root).max_point.x, 30);
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
  BXTerminate();
}

// A point added to a polyline that the file placed in the root widens the root's box, once read.
TEST(EditsOfALoadedFile, APointAddedToALoadedPolylineWidensTheBoxOfItsList) {
  BXInitialize();
  const std::string path = (TestFolder() / "every_class.bxm").string();
  {
    const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
    const CurrentModelGuard current(model.get());
    fuzzing::FillWithEveryClass(*model, TestFolder().string());
    WriteTestFile(path, fuzzing::SaveModelToBytes(*model, 16000, false));
  }
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
  const BXEntitiesHandle root = host_calls::RootOf(model);
  const auto polylines = CountedListOf<BXPolyline3dHandle>(root, BXEntitiesGetNumPolyline3ds, BXEntitiesGetPolyline3ds);
  ASSERT_EQ(polylines.size(), 1u);
  const BXPolyline3dHandle polyline = polylines.front();
  EXPECT_LT(BoundsOf(root).max_point.x, 1000);
  const BXPoint3d far{1000, 0, 0};
  EXPECT_EQ(BXPolyline3dAddPoints(polyline, 1, &far), BX_RESULT_SUCCESS);
  EXPECT_EQ(BoundsOf(root).max_point.x, 1000);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  BXTerminate();
}

std::string NameOf(BXComponentDefinitionHandle definition) {
  BXStringHandle name = host_calls::NewString();
  EXPECT_EQ(BXComponentDefinitionGetName(definition, &name), BX_RESULT_SUCCESS);
  return host_calls::TextOf(name);
}

/// Each definition of the model, by name, with the counts of its faces, edges and instances.
std::map<std::string, std::tuple<size_t, size_t, uint32_t>> DefinitionCensus(BXModelHandle model) {
  std::map<std::string, std::tuple<size_t, size_t, uint32_t>> census;
  for (BXComponentDefinitionHandle definition : host_calls::DefinitionsOf(model)) {
    const BXEntitiesHandle list = host_calls::ListOfDefinition(definition);
    census[NameOf(definition)] = {host_calls::FacesOf(list).size(), host_calls::EdgesOf(list).size(),
                                  ValueOf<uint32_t>(list, BXEntitiesGetNumInstances)};
  }
  return census;
}

// The file lists a definition that its check cannot mend before others that the load's check mends. Each is mended as
// the file is loaded, whatever comes before it, so that a save that lists them in another order, as one does once a
// definition is released, loads again as it was saved.
TEST(EditsOfALoadedFile, WhatTheLoadMendsDoesNotHangOnTheOrderOfTheDefinitions) {
  BXInitialize();
  for (const std::string released : {"", "Component3"}) {
    SCOPED_TRACE(released.empty() ? "nothing released" : released);
    BXModelHandle model = nullptr;
    ASSERT_EQ(
        BXModelCreateFromFile(&model, StoredInput("bounds_of_an_instance_whose_placement_overflows_3.bxm").c_str()),
        BX_RESULT_SUCCESS);
    for (BXComponentDefinitionHandle definition : host_calls::DefinitionsOf(model)) {
      if (NameOf(definition) != released) continue;
      EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
    }
    const auto saved = DefinitionCensus(model);
    EXPECT_EQ(saved.count(released), 0u);
    const std::string path = (TestFolder() / "mended_in_any_order.bxm").string();
    EXPECT_EQ(BXModelSaveToFile(model, path.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelCreateFromFile(&model, path.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(DefinitionCensus(model), saved);
    EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  }
  BXTerminate();
}

}  // namespace
