/*
 * Tests the entity-list and drawing-element calls of a C interface from two sides: a table of
 * calls with null arguments, and models that are built, filled and read back. The table's cases
 * share one global set of output variables, which is compared with a fresh set after each case, so
 * a call that writes before it has checked its arguments is caught. The other tests place
 * instances, groups, images and curves in lists, then check both the result codes and what the
 * counters and getters report afterwards. Placing an object hands it over, so the tests release
 * the model as a whole and release one by one only the instances that were refused.
 */
#include "brixelon/entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/curve.h"
#include "brixelon/drawing_element.h"
#include "brixelon/edge.h"
#include "brixelon/face.h"
#include "brixelon/geometry_input.h"
#include "brixelon/group.h"
#include "brixelon/image.h"
#include "brixelon/material.h"
#include "brixelon/model.h"
#include "brixelon/string_handle.h"
#include "tests/bxapi/geometry_input_builder.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

// One row of the table. The call is kept as a closure with its arguments bound, so functions of
// quite different signatures fit in one vector and run only inside the test body.
struct Case {
  std::string call;
  std::function<BXResult()> run;
  BXResult expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing row is then reported by its call text instead of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.call; }

// Outputs that each case must leave as they are. The handles are never followed: every case fails its checks first.
struct Outputs {
  // The start values are all nonzero, so a call that merely clears its output before failing is
  // noticed as well.
  uint32_t count = 77;
  BXFaceHandle face = reinterpret_cast<BXFaceHandle>(0x11);
  BXBoundingBox3d box{{1, 2, 3}, {4, 5, 6}};
  BXMaterialHandle material = reinterpret_cast<BXMaterialHandle>(0x12);
  BXLayerHandle layer = reinterpret_cast<BXLayerHandle>(0x13);
  bool flag = true;
};
// Shared by all the cases and never reset: once one case has changed a value, the cases that run
// after it in the same process fail too.
Outputs outputs;

// Made-up addresses that serve only to get past a null check. A case that uses one depends on the
// call rejecting its other argument before it reads through this handle.
const auto kList = reinterpret_cast<BXEntitiesHandle>(0x21);
const auto kElement = reinterpret_cast<BXDrawingElementHandle>(0x22);

// Each counter and getter: list null gives 2, a null count or array 3.
template <typename Handle>
void AddListCases(std::vector<Case>& cases, const std::string& name, BXResult (*count)(BXEntitiesHandle, uint32_t*),
                  BXResult (*get)(BXEntitiesHandle, uint32_t, Handle*, uint32_t*)) {
  // The lambdas run long after this function has returned, so the function pointers are captured
  // by value. The list constant and the outputs live at namespace scope and need no capture.
  cases.push_back(
      {name + "Count(null list)", [=] { return count(nullptr, &outputs.count); }, BX_RESULT_INVALID_OBJECT});
  cases.push_back({name + "Count(null out)", [=] { return count(kList, nullptr); }, BX_RESULT_NULL_OUTPUT});
  // The face field serves as a one-element array for whichever handle type is being tested, which
  // matches the capacity of 1. A handle written by mistake therefore shows up as a changed face.
  cases.push_back({name + "Get(null list)",
                   [=] { return get(nullptr, 1, reinterpret_cast<Handle*>(&outputs.face), &outputs.count); },
                   BX_RESULT_INVALID_OBJECT});
  cases.push_back(
      {name + "Get(null array)", [=] { return get(kList, 1, nullptr, &outputs.count); }, BX_RESULT_NULL_OUTPUT});
  cases.push_back({name + "Get(null count)",
                   [=] { return get(kList, 1, reinterpret_cast<Handle*>(&outputs.face), nullptr); },
                   BX_RESULT_NULL_OUTPUT});
}

// Adders read their array instead of writing it, so a null array is expected to give the
// null-input code where the getters give the null-output code.
template <typename Handle>
void AddAdderCases(std::vector<Case>& cases, const std::string& name,
                   BXResult (*add)(BXEntitiesHandle, uint32_t, const Handle*)) {
  // Static because the stored lambda refers to the array after this function has returned; an
  // ordinary local would be captured as a copy inside the closure.
  static const Handle none[1] = {nullptr};
  cases.push_back({name + "(null list)", [=] { return add(nullptr, 1, none); }, BX_RESULT_INVALID_OBJECT});
  cases.push_back({name + "(null array)", [=] { return add(kList, 1, nullptr); }, BX_RESULT_NULL_INPUT});
}

// Counters and getters with the common signature go through the templates. Those for edges take an
// additional bool, so their cases are written out in the list below.
std::vector<Case> NullArgumentCases() {
  std::vector<Case> cases;
  AddListCases(cases, "Faces", BXEntitiesGetNumFaces, BXEntitiesGetFaces);
  AddListCases(cases, "Curves", BXEntitiesGetNumCurves, BXEntitiesGetCurves);
  AddListCases(cases, "ArcCurves", BXEntitiesGetNumArcCurves, BXEntitiesGetArcCurves);
  AddListCases(cases, "Polyline3ds", BXEntitiesGetNumPolyline3ds, BXEntitiesGetPolyline3ds);
  AddListCases(cases, "Groups", BXEntitiesGetNumGroups, BXEntitiesGetGroups);
  AddListCases(cases, "Images", BXEntitiesGetNumImages, BXEntitiesGetImages);
  AddListCases(cases, "Instances", BXEntitiesGetNumInstances, BXEntitiesGetInstances);
  AddListCases(cases, "GuidePoints", BXEntitiesGetNumGuidePoints, BXEntitiesGetGuidePoints);
  AddListCases(cases, "GuideLines", BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines);
  AddListCases(cases, "SectionPlanes", BXEntitiesGetNumSectionPlanes, BXEntitiesGetSectionPlanes);
  AddAdderCases(cases, "AddFaces", BXEntitiesAddFaces);
  AddAdderCases(cases, "AddEdges", BXEntitiesAddEdges);
  AddAdderCases(cases, "AddCurves", BXEntitiesAddCurves);
  AddAdderCases(cases, "AddArcCurves", BXEntitiesAddArcCurves);
  AddAdderCases(cases, "AddSectionPlanes", BXEntitiesAddSectionPlanes);
  AddAdderCases(cases, "AddGuidePoints", BXEntitiesAddGuidePoints);
  AddAdderCases(cases, "AddGuideLines", BXEntitiesAddGuideLines);
  // Again the face slot stands for an array of one handle, here of edges, so the same comparison
  // after the call covers it.
  const auto edges = reinterpret_cast<BXEdgeHandle*>(&outputs.face);
  const auto input = reinterpret_cast<BXGeometryInputHandle>(0x23);
  // A null handle gives the invalid-object code even when it is not the first argument, as with
  // Fill's input and SetLayer's layer. The null-input and null-output codes are for plain
  // pointers. Setters that take a bool have only their element to get wrong, hence one case each.
  cases.insert(
      cases.end(),
      {
          {"GetNumEdges(null list)", [] { return BXEntitiesGetNumEdges(nullptr, true, &outputs.count); },
           BX_RESULT_INVALID_OBJECT},
          {"GetNumEdges(null out)", [] { return BXEntitiesGetNumEdges(kList, false, nullptr); }, BX_RESULT_NULL_OUTPUT},
          {"GetEdges(null list)", [=] { return BXEntitiesGetEdges(nullptr, false, 1, edges, &outputs.count); },
           BX_RESULT_INVALID_OBJECT},
          {"GetEdges(null array)", [] { return BXEntitiesGetEdges(kList, true, 1, nullptr, &outputs.count); },
           BX_RESULT_NULL_OUTPUT},
          {"GetEdges(null count)", [=] { return BXEntitiesGetEdges(kList, false, 1, edges, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"GetBoundingBox(null list)", [] { return BXEntitiesGetBoundingBox(nullptr, &outputs.box); },
           BX_RESULT_INVALID_OBJECT},
          {"GetBoundingBox(null out)", [] { return BXEntitiesGetBoundingBox(kList, nullptr); }, BX_RESULT_NULL_OUTPUT},
          {"Fill(null list)", [=] { return BXEntitiesFill(nullptr, input, true); }, BX_RESULT_INVALID_OBJECT},
          {"Fill(null input)", [] { return BXEntitiesFill(kList, nullptr, true); }, BX_RESULT_INVALID_OBJECT},
          {"ElementGetBoundingBox(null)", [] { return BXDrawingElementGetBoundingBox(nullptr, &outputs.box); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetBoundingBox(null out)", [] { return BXDrawingElementGetBoundingBox(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementGetMaterial(null)", [] { return BXDrawingElementGetMaterial(nullptr, &outputs.material); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetMaterial(null out)", [] { return BXDrawingElementGetMaterial(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetMaterial(null)", [] { return BXDrawingElementSetMaterial(nullptr, nullptr); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetLayer(null)", [] { return BXDrawingElementGetLayer(nullptr, &outputs.layer); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetLayer(null out)", [] { return BXDrawingElementGetLayer(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetLayer(null)", [] { return BXDrawingElementSetLayer(nullptr, outputs.layer); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementSetLayer(null layer)", [] { return BXDrawingElementSetLayer(kElement, nullptr); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetHidden(null)", [] { return BXDrawingElementGetHidden(nullptr, &outputs.flag); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetHidden(null out)", [] { return BXDrawingElementGetHidden(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetHidden(null)", [] { return BXDrawingElementSetHidden(nullptr, true); }, BX_RESULT_INVALID_OBJECT},
          {"ElementGetCastsShadows(null)", [] { return BXDrawingElementGetCastsShadows(nullptr, &outputs.flag); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetCastsShadows(null out)", [] { return BXDrawingElementGetCastsShadows(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetCastsShadows(null)", [] { return BXDrawingElementSetCastsShadows(nullptr, true); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetReceivesShadows(null)", [] { return BXDrawingElementGetReceivesShadows(nullptr, &outputs.flag); },
           BX_RESULT_INVALID_OBJECT},
          {"ElementGetReceivesShadows(null out)", [] { return BXDrawingElementGetReceivesShadows(kElement, nullptr); },
           BX_RESULT_NULL_OUTPUT},
          {"ElementSetReceivesShadows(null)", [] { return BXDrawingElementSetReceivesShadows(nullptr, true); },
           BX_RESULT_INVALID_OBJECT},
      });
  return cases;
}

// Has no state of its own; it only carries the Case parameter to the test body.
class EntitiesNullArguments : public testing::TestWithParam<Case> {};

TEST_P(EntitiesNullArguments, GiveTheirCodeAndLeaveOutputsAlone) {
  EXPECT_EQ(GetParam().run(), GetParam().expected);
  // A newly built set supplies the expected values from the member initializers, so they are
  // written in one place only.
  const Outputs fresh;
  EXPECT_EQ(outputs.count, fresh.count);
  EXPECT_EQ(outputs.face, fresh.face);
  // The box is sampled at one coordinate of each corner: the first of the lower one and the last
  // of the upper one.
  EXPECT_EQ(outputs.box.min_point.x, fresh.box.min_point.x);
  EXPECT_EQ(outputs.box.max_point.z, fresh.box.max_point.z);
  EXPECT_EQ(outputs.material, fresh.material);
  EXPECT_EQ(outputs.layer, fresh.layer);
  EXPECT_EQ(outputs.flag, fresh.flag);
}

// Each row becomes a separate test, numbered by its position in the table, so inserting a row
// shifts the numbers of those after it. The call text identifies a row more reliably.
INSTANTIATE_TEST_SUITE_P(Exports, EntitiesNullArguments, testing::ValuesIn(NullArgumentCases()));

// These functions return their answer directly and have no result code, so null has to come back
// as null, and as the type that means no entity.
TEST(DrawingElementCasts, PassNullThrough) {
  EXPECT_EQ(BXDrawingElementToEntity(nullptr), nullptr);
  EXPECT_EQ(BXDrawingElementFromEntity(nullptr), nullptr);
  EXPECT_EQ(BXDrawingElementGetType(nullptr), BX_ENTITY_TYPE_NONE);
}

}  // namespace

namespace {

// A model and its entity list, released at the end.
class Placement : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can use both handles
  // without checking them.
  void SetUp() override {
    ASSERT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelGetEntities(model_, &root_), BX_RESULT_SUCCESS);
  }
  void TearDown() override { EXPECT_EQ(BXModelRelease(&model_), BX_RESULT_SUCCESS); }

  // The new definition belongs to no model yet. Placing an instance of it in a model's list brings
  // it in, and its name may change on the way. EXPECT is used because ASSERT returns without a
  // value and would not compile in a function that returns a handle.
  static BXComponentDefinitionHandle Definition(const char* name) {
    BXComponentDefinitionHandle definition = nullptr;
    EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionSetName(definition, name), BX_RESULT_SUCCESS);
    return definition;
  }
  // Each call makes another instance, so a test that needs the same one again must keep the
  // handle.
  static BXComponentInstanceHandle Instance(BXComponentDefinitionHandle definition) {
    return ValueOf<BXComponentInstanceHandle>(definition, BXComponentDefinitionCreateInstance);
  }
  static BXEntitiesHandle EntitiesOf(BXComponentDefinitionHandle definition) {
    return ValueOf<BXEntitiesHandle>(definition, BXComponentDefinitionGetEntities);
  }
  // The buffer starts zeroed, so a call that fails without writing yields an empty string and not
  // stray bytes. Text that does not fit in 64 bytes cannot be read whole with this helper.
  static std::string Text(BXStringHandle string) {
    char buffer[64] = {};
    uint32_t count = 0;
    EXPECT_EQ(BXStringGetUTF8(string, sizeof buffer, buffer, &count), BX_RESULT_SUCCESS);
    return buffer;
  }
  static uint32_t Instances(BXEntitiesHandle entities) {
    return ValueOf<uint32_t>(entities, BXEntitiesGetNumInstances);
  }

  BXModelHandle model_ = nullptr;
  // Fetched from the model and not created here, so it is not released separately and must not be
  // used once the model is gone.
  BXEntitiesHandle root_ = nullptr;
};

// The root holds A and A holds B. Putting A into B would close the ring A, B, A, and putting A
// into A is the shortest ring; both must fail.
TEST_F(Placement, ADefinitionPlacedInsideItselfAtAnyDepthIsRefused) {
  const BXComponentDefinitionHandle a = Definition("A");
  const BXComponentDefinitionHandle b = Definition("B");
  ASSERT_EQ(BXEntitiesAddInstance(root_, Instance(a), nullptr), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(EntitiesOf(a), Instance(b), nullptr), BX_RESULT_SUCCESS);
  // Kept in a variable, unlike the instances placed above, because the refused instance still has
  // to be released at the end.
  BXComponentInstanceHandle a_in_b = Instance(a);
  EXPECT_EQ(BXEntitiesAddInstance(EntitiesOf(b), a_in_b, nullptr), BX_RESULT_FAILED);
  EXPECT_EQ(Instances(EntitiesOf(b)), 0u);
  BXComponentInstanceHandle a_in_a = Instance(a);
  EXPECT_EQ(BXEntitiesAddInstance(EntitiesOf(a), a_in_a, nullptr), BX_RESULT_FAILED);
  // The one instance is B, placed before the refusals.
  EXPECT_EQ(Instances(EntitiesOf(a)), 1u);
  // A definition of no model holds none of the model's, which would end with either: C stays empty and out of the
  // model, and the refusal changes nothing.
  const BXComponentDefinitionHandle c = Definition("C");
  uint32_t definitions = 0;
  ASSERT_EQ(BXModelGetNumComponentDefinitions(model_, &definitions), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle a_in_c = Instance(a);
  EXPECT_EQ(BXEntitiesAddInstance(EntitiesOf(c), a_in_c, nullptr), BX_RESULT_FAILED);
  EXPECT_EQ(Instances(EntitiesOf(c)), 0u);
  uint32_t after = 0;
  ASSERT_EQ(BXModelGetNumComponentDefinitions(model_, &after), BX_RESULT_SUCCESS);
  EXPECT_EQ(after, definitions);
  // Refused instances stay the caller's.
  EXPECT_EQ(BXComponentInstanceRelease(&a_in_c), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentInstanceRelease(&a_in_b), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentInstanceRelease(&a_in_a), BX_RESULT_SUCCESS);
}

TEST_F(Placement, AnInstanceIsPlacedOnceAndReportsTheNameItsDefinitionTook) {
  BXStringHandle name = nullptr;
  ASSERT_EQ(BXStringCreate(&name), BX_RESULT_SUCCESS);
  const BXComponentInstanceHandle first = Instance(Definition("Door"));
  ASSERT_EQ(BXEntitiesAddInstance(root_, first, &name), BX_RESULT_SUCCESS);
  EXPECT_EQ(Text(name), "Door");
  // The same instance cannot be placed twice, not even in the list that already holds it, and the
  // failed attempt leaves the count at 1.
  EXPECT_EQ(BXEntitiesAddInstance(root_, first, &name), BX_RESULT_FAILED);
  EXPECT_EQ(Instances(root_), 1u);

  // The name differs from the listed "Door" only in its capital, yet it gets a suffix: the clash
  // is found regardless of case, while the new name keeps its own spelling.
  ASSERT_EQ(BXEntitiesAddInstance(root_, Instance(Definition("door")), &name), BX_RESULT_SUCCESS);
  EXPECT_EQ(Text(name), "door1");  // one definition listed: the name is followed by the count

  // A valid pointer to a string that was never created is an error, whereas a null pointer in the
  // same place means that the name is not wanted. The error comes before anything is placed, so
  // the same instance can still be added further down.
  BXStringHandle not_created = nullptr;
  const BXComponentInstanceHandle third = Instance(Definition("Window"));
  EXPECT_EQ(BXEntitiesAddInstance(root_, third, &not_created), BX_RESULT_OUTPUT_NOT_CREATED);
  EXPECT_EQ(BXEntitiesAddInstance(nullptr, third, &name), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXEntitiesAddInstance(root_, nullptr, &name), BX_RESULT_INVALID_OBJECT);
  // Still the two doors: none of the three failed calls has placed the window.
  EXPECT_EQ(Instances(root_), 2u);
  ASSERT_EQ(BXEntitiesAddInstance(root_, third, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(Instances(root_), 3u);
  BXStringRelease(&name);
}

TEST_F(Placement, AGroupIsCountedAsAGroupAndNeverAsAnInstance) {
  BXGroupHandle group = nullptr;
  ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddGroup(nullptr, group), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXEntitiesAddGroup(root_, nullptr), BX_RESULT_INVALID_OBJECT);
  ASSERT_EQ(BXEntitiesAddGroup(root_, group), BX_RESULT_SUCCESS);
  uint32_t groups = 0;
  ASSERT_EQ(BXEntitiesGetNumGroups(root_, &groups), BX_RESULT_SUCCESS);
  EXPECT_EQ(groups, 1u);
  EXPECT_EQ(Instances(root_), 0u);
  // Like an instance, a group can be placed only once.
  EXPECT_EQ(BXEntitiesAddGroup(root_, group), BX_RESULT_FAILED);
  EXPECT_EQ(BXEntitiesAddImage(nullptr, nullptr), BX_RESULT_INVALID_OBJECT);
}

// A 24-bit bitmap file of 2 by 1 pixels.
std::string TinyBitmap() {
  std::string bytes = "BM";
  // Writes the low byte first, as the bitmap format requires: 54 in four bytes becomes 54, 0, 0,
  // 0.
  const auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  // The headers take 14 + 40 = 54 bytes, which is also the offset of the pixels. The single row
  // has 2 pixels of 3 bytes, 6 in all, padded to 8 because rows end on a multiple of four. The
  // file size is thus 62.
  put(54 + 8, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(24, 2);
  for (uint32_t field : {0u, 8u, 2835u, 2835u, 0u, 0u}) put(field, 4);
  // Colours are stored blue, green, red: one blue pixel, one green pixel, then the two padding
  // bytes.
  bytes.append({char(255), char(0), char(0), char(0), char(255), char(0), char(0), char(0)});
  return bytes;
}

// Both images are made from the same file, so their materials would bear the same name in the
// model if the second were not renamed on being placed.
TEST_F(Placement, ImagesOfOnePictureBringTheirMaterialsUnderNamesOfTheirOwn) {
  const std::string path = (TestFolder() / "view.bmp").string();
  WriteTestFile(path, TinyBitmap());
  BXImageHandle first = nullptr, second = nullptr;
  ASSERT_EQ(BXImageCreateFromFile(&first, path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXImageCreateFromFile(&second, path.c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddImage(root_, first), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddImage(root_, second), BX_RESULT_SUCCESS);
  uint32_t images = 0;
  ASSERT_EQ(BXEntitiesGetNumImages(root_, &images), BX_RESULT_SUCCESS);
  EXPECT_EQ(images, 2u);
  EXPECT_EQ(Instances(root_), 0u);

  // Image materials are internal, so the model does not list them; their names show the adoption.
  const auto material_name = [](BXImageHandle image) {
    BXComponentDefinitionHandle definition = nullptr;
    EXPECT_EQ(BXComponentInstanceGetDefinition(reinterpret_cast<BXComponentInstanceHandle>(image), &definition),
              BX_RESULT_SUCCESS);
    BXFaceHandle face = nullptr;
    uint32_t count = 0;
    EXPECT_EQ(BXEntitiesGetFaces(EntitiesOf(definition), 1, &face, &count), BX_RESULT_SUCCESS);
    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXFaceGetFrontMaterial(face, &material), BX_RESULT_SUCCESS);
    BXStringHandle name = nullptr;
    EXPECT_EQ(BXStringCreate(&name), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialGetName(material, &name), BX_RESULT_SUCCESS);
    std::string text = Text(name);
    BXStringRelease(&name);
    return text;
  };
  // The second image was placed last, so it is the one that takes the suffix. Comparing the two
  // names avoids depending on how the first is formed.
  EXPECT_EQ(material_name(second), material_name(first) + "1");
}

// Curves are found through the standalone edges of the list, each once, in the order their edges were added: an arc
// is a curve and an arc curve, and a curve whose edges all bound a face is not found at all.
TEST_F(Placement, CurvesAreFoundThroughStandaloneEdgesInTheOrderOfTheList) {
  // The three shapes lie well apart along x, at 0 to 5, 20 to 22 and 40 to 44, so none of them
  // touches another. The arc is a quarter circle of radius 5.
  const BXPoint3d center{0, 0, 0}, start{5, 0, 0}, end{0, 5, 0};
  const BXVector3d up{0, 0, 1};
  BXArcCurveHandle arc = nullptr;
  ASSERT_EQ(BXArcCurveCreate(&arc, &center, &start, &end, &up, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddArcCurves(root_, 1, &arc), BX_RESULT_SUCCESS);
  // The middle point ends the first edge and starts the second, so the two edges form one
  // connected chain.
  const BXPoint3d points[] = {{20, 0, 0}, {21, 0, 0}, {22, 1, 0}};
  BXEdgeHandle edges[2] = {};
  ASSERT_EQ(BXEdgeCreate(&edges[0], &points[0], &points[1]), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEdgeCreate(&edges[1], &points[1], &points[2]), BX_RESULT_SUCCESS);
  BXCurveHandle plain = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&plain, edges, 2), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddCurves(root_, 1, &plain), BX_RESULT_SUCCESS);

  Input input;  // a square whose four edges form one curve, all of them bounding the square's face
  BXLoopInputHandle loop =
      Input::Loop({input.Vertex(40, 0, 0), input.Vertex(44, 0, 0), input.Vertex(44, 4, 0), input.Vertex(40, 4, 0)});
  // Both ends of the range count: 0 to 3 takes in all four edges of the square.
  ASSERT_EQ(BXLoopInputAddCurve(loop, 0, 3), BX_RESULT_SUCCESS);
  input.Face(loop);
  ASSERT_EQ(BXEntitiesFill(root_, input.handle(), false), BX_RESULT_SUCCESS);

  uint32_t curves = 0, arcs = 0;
  ASSERT_EQ(BXEntitiesGetNumCurves(root_, &curves), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesGetNumArcCurves(root_, &arcs), BX_RESULT_SUCCESS);
  // The arc and the plain curve. The square's curve was added as well, but all its edges bound the
  // face.
  EXPECT_EQ(curves, 2u);
  EXPECT_EQ(arcs, 1u);
  // One place more than the curves expected, so the last entry must still be null after the call.
  BXCurveHandle found[3] = {};
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetCurves(root_, 3, found, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(found[0], BXArcCurveToCurve(arc));
  EXPECT_EQ(found[1], plain);
  EXPECT_EQ(found[2], nullptr);
  BXArcCurveHandle found_arcs[2] = {};
  ASSERT_EQ(BXEntitiesGetArcCurves(root_, 2, found_arcs, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(found_arcs[0], arc);
}

/// Places a new group that holds one square in the list.
void AddGroupWithASquare(BXEntitiesHandle list) {
  // A failed ASSERT leaves only this helper, not the test that called it. The loop below notices a
  // missing group by checking the size of the list.
  BXGroupHandle group = nullptr;
  ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  BXEntitiesHandle inside = nullptr;
  ASSERT_EQ(BXGroupGetEntities(group, &inside), BX_RESULT_SUCCESS);
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(inside, 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGroup(list, group), BX_RESULT_SUCCESS);
}

// Infinities and values that are no numbers both fail, in any coordinate of either corner.
bool IsFinite(const BXBoundingBox3d& box) {
  for (const BXPoint3d& corner : {box.min_point, box.max_point}) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z)) return false;
  }
  return true;
}

// Axes of 1e200 placed inside axes of 1e200 carry the square's corners beyond the largest number, to infinities and
// then to values that are no numbers. The box of the model is then no number either, and is refused; the box of a
// list of finite members is still given.
TEST(BoundsThatOverflow, ABoxThatIsNoNumberIsRefusedAndAFiniteOneIsGiven) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  // All other entries stay zero, so the matrix only scales: 0, 5 and 10 are the diagonal entries
  // of the axes, and 15 is the last one on the diagonal.
  BXTransformation long_axes{};
  long_axes.values[0] = long_axes.values[5] = long_axes.values[10] = 1e200;
  long_axes.values[15] = 1;
  BXEntitiesHandle list = root;
  // Each pass puts a group in the current list and then steps into that group, so the second group
  // sits inside the first. One scale of 1e200 is still finite, but two multiply to 1e400, past the
  // largest double of about 1.8e308. An infinity times one of the matrix's zeros is then no
  // number.
  for (int depth = 0; depth < 2; ++depth) {
    AddGroupWithASquare(list);
    const auto groups = CountedListOf<BXGroupHandle>(list, BXEntitiesGetNumGroups, BXEntitiesGetGroups);
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(BXGroupSetTransform(groups[0], &long_axes), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXGroupGetEntities(groups[0], &list), BX_RESULT_SUCCESS);
  }

  // Filled beforehand so that the checks after the refusal can tell an untouched box from a
  // written one.
  BXBoundingBox3d box{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(BXEntitiesGetBoundingBox(root, &box), BX_RESULT_FAILED);
  EXPECT_EQ(box.min_point.x, 1) << "the box was written";
  EXPECT_EQ(box.max_point.z, 6) << "the box was written";

  BXGroupHandle group = nullptr;
  ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  BXEntitiesHandle fresh = nullptr;
  ASSERT_EQ(BXGroupGetEntities(group, &fresh), BX_RESULT_SUCCESS);
  // No transform is set this time, so the unit square keeps its size and the box must end at x =
  // 1. The box still held 4 there, so the check also proves that it was written.
  AddGroupWithASquare(fresh);
  ASSERT_EQ(BXEntitiesGetBoundingBox(fresh, &box), BX_RESULT_SUCCESS);
  EXPECT_TRUE(IsFinite(box));
  EXPECT_EQ(box.max_point.x, 1);
  // Placing the group hands it to the model, whose release is the only one in this test.
  ASSERT_EQ(BXEntitiesAddGroup(root, group), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
}

}  // namespace
