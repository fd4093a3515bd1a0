// What the exports that take a transformation accept: only numbers that a placement holds and a file keeps.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

BXTransformation Translation(double x, double y, double z) {
  BXTransformation transformation{};
  transformation.values[0] = transformation.values[5] = transformation.values[10] = transformation.values[15] = 1;
  transformation.values[12] = x;
  transformation.values[13] = y;
  transformation.values[14] = z;
  return transformation;
}

bool SameNumbers(const BXTransformation& a, const BXTransformation& b) {
  for (int index = 0; index < 16; ++index) {
    if (a.values[index] != b.values[index]) return false;
  }
  return true;
}

struct NamedTransformation {
  const char* name;
  BXTransformation transformation;
};

/// A translation with one number that a placement cannot hold: no number or an infinity where the record is read,
/// or a last number of 0, whose scale is infinite.
std::vector<NamedTransformation> Unplaceable() {
  std::vector<NamedTransformation> cases;
  const auto with = [&](const char* name, int index, double value) {
    BXTransformation transformation = Translation(1, 2, 3);
    transformation.values[index] = value;
    cases.push_back({name, transformation});
  };
  with("x axis no number", 1, kNoNumber);
  with("z axis minus infinity", 10, -kInfinity);
  with("translation infinite", 13, kInfinity);
  with("last number no number", 15, kNoNumber);
  with("last number 0", 15, 0);
  return cases;
}

BXFaceHandle Square(BXEntitiesHandle entities, double size) {
  const BXPoint3d corners[] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
  return face;
}

/// A model whose root holds an instance of a definition with a square, a group with a square, and an image, each
/// placed by a translation of its own.
class PlacedModel : public InitializedLibraryTest {
 protected:
  PlacedModel() {
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
    face = Square(ValueOf<BXEntitiesHandle>(definition, BXComponentDefinitionGetEntities), 10);
    EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddInstance(root, instance, nullptr), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
    Square(ValueOf<BXEntitiesHandle>(group, BXGroupGetEntities), 5);
    EXPECT_EQ(BXEntitiesAddGroup(root, group), BX_RESULT_SUCCESS);
    const std::string picture = ImageFile(TestFolder() / "view.png", 1).string();
    EXPECT_EQ(BXImageCreateFromFile(&image, picture.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddImage(root, image), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentInstanceSetTransform(instance, &placed[0]), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXGroupSetTransform(group, &placed[1]), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXImageSetTransform(image, &placed[2]), BX_RESULT_SUCCESS);
  }
  ~PlacedModel() override { EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS); }

  BXModelStatistics Statistics() const { return ValueOf<BXModelStatistics>(model, BXModelGetStatistics); }

  const BXTransformation placed[3] = {Translation(10, 0, 0), Translation(0, 20, 0), Translation(0, 0, 30)};
  BXModelHandle model = nullptr;
  BXEntitiesHandle root = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
  BXFaceHandle face = nullptr;
  BXComponentInstanceHandle instance = nullptr;
  BXGroupHandle group = nullptr;
  BXImageHandle image = nullptr;
};

/// An export that takes a transformation, and whether what it could change is as it was.
struct TransformationTaker {
  const char* name;
  std::function<BXResult(const BXTransformation&)> call;
  std::function<bool()> unchanged;
};

TEST_F(PlacedModel, EveryExportThatTakesATransformationRefusesOneThatHoldsNoNumber) {
  double volume = -1;
  double area = -1;
  BXPoint3d point{4, 5, 6};
  const auto placement_is = [](auto get, auto object, const BXTransformation& expected) {
    return [=] { return SameNumbers(ValueOf<BXTransformation>(object, get), expected); };
  };
  const TransformationTaker takers[] = {
      {"BXComponentInstanceSetTransform",
       [&](const BXTransformation& t) { return BXComponentInstanceSetTransform(instance, &t); },
       placement_is(BXComponentInstanceGetTransform, instance, placed[0])},
      {"BXGroupSetTransform", [&](const BXTransformation& t) { return BXGroupSetTransform(group, &t); },
       placement_is(BXGroupGetTransform, group, placed[1])},
      {"BXImageSetTransform", [&](const BXTransformation& t) { return BXImageSetTransform(image, &t); },
       placement_is(BXImageGetTransform, image, placed[2])},
      {"BXComponentInstanceComputeVolume",
       [&](const BXTransformation& t) { return BXComponentInstanceComputeVolume(instance, &t, &volume); },
       [&] { return volume == -1; }},
      {"BXFaceGetAreaWithTransform",
       [&](const BXTransformation& t) { return BXFaceGetAreaWithTransform(face, &t, &area); },
       [&] { return area == -1; }},
      {"BXPoint3DTransform", [&](const BXTransformation& t) { return BXPoint3DTransform(&t, &point); },
       [&] { return point.x == 4 && point.y == 5 && point.z == 6; }},
  };
  const BXModelStatistics before = Statistics();
  for (const TransformationTaker& taker : takers) {
    for (const NamedTransformation& unplaceable : Unplaceable()) {
      EXPECT_EQ(taker.call(unplaceable.transformation), BX_RESULT_OUT_OF_RANGE)
          << taker.name << ", " << unplaceable.name;
      EXPECT_TRUE(taker.unchanged()) << taker.name << ", " << unplaceable.name;
    }
  }

  // An image squares its z axis to the x and y axes: axes whose product overflows leave it no plane.
  BXTransformation long_axes = Translation(0, 0, 0);
  long_axes.values[0] = long_axes.values[5] = 1e200;
  EXPECT_EQ(BXImageSetTransform(image, &long_axes), BX_RESULT_OUT_OF_RANGE);
  EXPECT_TRUE(takers[2].unchanged());
  EXPECT_EQ(BXGroupSetTransform(group, &long_axes), BX_RESULT_SUCCESS) << "a group keeps the axes as given";

  // Axes given to a definition are a transformation too: axes turned about z at an origin near the largest number
  // have an inverse that overflows, and its instances would be compensated by no numbers.
  BXAxesHandle axes = nullptr;
  const double half_root = std::sqrt(0.5);
  const BXPoint3d far_corner{1.7e308, 1.7e308, 0};
  const BXVector3d turned_x{half_root, half_root, 0};
  const BXVector3d turned_y{-half_root, half_root, 0};
  const BXVector3d z{0, 0, 1};
  ASSERT_EQ(BXAxesCreateCustom(&axes, &far_corner, &turned_x, &turned_y, &z), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentDefinitionSetAxes(definition, axes), BX_RESULT_OUT_OF_RANGE);
  EXPECT_TRUE(takers[0].unchanged());
  EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_SUCCESS);

  // The numbers that a record's reader ignores may be anything.
  BXTransformation ignored = Translation(7, 8, 9);
  ignored.values[3] = kNoNumber;
  ignored.values[7] = kInfinity;
  ignored.values[11] = kNoNumber;
  EXPECT_EQ(BXComponentInstanceSetTransform(instance, &ignored), BX_RESULT_SUCCESS);
  EXPECT_EQ(ValueOf<BXTransformation>(instance, BXComponentInstanceGetTransform).values[12], 7);

  const std::string file = (TestFolder() / "placed.bxm").string();
  ASSERT_EQ(BXModelSaveToFile(model, file.c_str()), BX_RESULT_SUCCESS);
  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, file.c_str()), BX_RESULT_SUCCESS);
  const BXModelStatistics after = ValueOf<BXModelStatistics>(reloaded, BXModelGetStatistics);
  EXPECT_EQ(after.faces, before.faces);
  EXPECT_EQ(after.edges, before.edges);
  EXPECT_EQ(after.component_instances, before.component_instances);
  EXPECT_EQ(after.groups, before.groups);
  EXPECT_EQ(after.images, before.images);
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
}

/// Three free edges of a triangle in the definition of an instance placed in a model's root.
class PlacedTriangle : public InitializedLibraryTest {
 protected:
  PlacedTriangle() {
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionSetName(definition, "Triangle"), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
    const BXPoint3d corners[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 5}};
    for (int side = 0; side < 3; ++side) {
      BXEdgeHandle edge = nullptr;
      EXPECT_EQ(BXEdgeCreate(&edge, &corners[side], &corners[(side + 1) % 3]), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXEntitiesAddEdges(Entities(), 1, &edge), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXEntitiesAddInstance(ValueOf<BXEntitiesHandle>(model, BXModelGetEntities), instance, nullptr),
              BX_RESULT_SUCCESS);
  }
  ~PlacedTriangle() override { EXPECT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS); }

  BXEntitiesHandle Entities() const { return ValueOf<BXEntitiesHandle>(definition, BXComponentDefinitionGetEntities); }

  BXModelHandle model = nullptr;
  BXComponentDefinitionHandle definition = nullptr;
  BXComponentInstanceHandle instance = nullptr;
};

uint32_t EdgesOfDefinitionsOf(BXModelHandle model) {
  uint32_t edges = 0;
  for (BXComponentDefinitionHandle definition :
       ListOf<BXComponentDefinitionHandle>(model, BXModelGetComponentDefinitions)) {
    uint32_t count = 0;
    EXPECT_EQ(
        BXEntitiesGetNumEdges(ValueOf<BXEntitiesHandle>(definition, BXComponentDefinitionGetEntities), false, &count),
        BX_RESULT_SUCCESS);
    edges += count;
  }
  return edges;
}

// A placement that cannot be inverted, or that brings the ends of an edge within the tolerance, is kept by the
// instance; but baked into the definition it would leave edges that a load erases, and the definition's other
// instances could not be compensated. The instance's save refuses it and changes nothing: no file, the definition
// and its placement as they were, and the model's own save keeps the triangle.
TEST_F(PlacedTriangle, ASaveOfTheInstanceRefusesAPlacementThatWouldCollapseItsEdges) {
  BXTransformation flattening = Translation(1, 2, 3);
  flattening.values[5] = flattening.values[10] = 0;
  BXTransformation shrinking = Translation(0, 0, 0);
  shrinking.values[0] = shrinking.values[5] = 1e-5;
  const NamedTransformation collapsing[] = {{"y and z axes zero", flattening}, {"x and y shrunk", shrinking}};
  for (const NamedTransformation& placement : collapsing) {
    SCOPED_TRACE(placement.name);
    ASSERT_EQ(BXComponentInstanceSetTransform(instance, &placement.transformation), BX_RESULT_SUCCESS);
    const std::filesystem::path file = TestFolder() / "triangle.bxm";
    EXPECT_EQ(BXComponentInstanceSaveAs(instance, file.string().c_str()), BX_RESULT_FAILED);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(
        SameNumbers(ValueOf<BXTransformation>(instance, BXComponentInstanceGetTransform), placement.transformation));
    EXPECT_EQ(EdgesOfDefinitionsOf(model), 3u);
    bool internal = false;
    ASSERT_EQ(BXComponentDefinitionIsInternal(definition, &internal), BX_RESULT_SUCCESS);
    EXPECT_TRUE(internal) << "no path was recorded";

    const ScopedModel reloaded(SavedCopy(model, "model.bxm"));
    EXPECT_EQ(EdgesOfDefinitionsOf(reloaded.get()), 3u);
  }

  // Placed soundly, the save bakes the placement and writes all three edges.
  const BXTransformation moved = Translation(1, 2, 3);
  ASSERT_EQ(BXComponentInstanceSetTransform(instance, &moved), BX_RESULT_SUCCESS);
  const std::string file = (TestFolder() / "moved.bxm").string();
  ASSERT_EQ(BXComponentInstanceSaveAs(instance, file.c_str()), BX_RESULT_SUCCESS);
  const ScopedModel written(file);
  uint32_t edges = 0;
  EXPECT_EQ(BXEntitiesGetNumEdges(written.entities(), false, &edges), BX_RESULT_SUCCESS);
  EXPECT_EQ(edges, 3u);
}

// Carried very far, a slanted face's vertices round off its carried plane, and a load would split it into triangles:
// the instance's save refuses such a placement, and the model's own save keeps the face whole.
TEST_F(PlacedTriangle, ASaveOfTheInstanceRefusesAPlacementThatWouldTakeAFaceOffItsPlane) {
  const BXPoint3d corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 5}, {0, 10, 5}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(Entities(), 1, &face), BX_RESULT_SUCCESS);
  BXTransformation far = Translation(0, 0, 0);
  far.values[0] = far.values[5] = far.values[10] = 3e120;
  far.values[1] = 1.7e120;
  ASSERT_EQ(BXComponentInstanceSetTransform(instance, &far), BX_RESULT_SUCCESS);
  const std::filesystem::path file = TestFolder() / "far.bxm";
  EXPECT_EQ(BXComponentInstanceSaveAs(instance, file.string().c_str()), BX_RESULT_FAILED);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(SameNumbers(ValueOf<BXTransformation>(instance, BXComponentInstanceGetTransform), far));

  const ScopedModel reloaded(SavedCopy(model, "model.bxm"));
  const std::vector<BXComponentDefinitionHandle> definitions =
      ListOf<BXComponentDefinitionHandle>(reloaded.get(), BXModelGetComponentDefinitions);
  ASSERT_EQ(definitions.size(), 1u);
  uint32_t faces = 0;
  EXPECT_EQ(BXEntitiesGetNumFaces(ValueOf<BXEntitiesHandle>(definitions[0], BXComponentDefinitionGetEntities), &faces),
            BX_RESULT_SUCCESS);
  EXPECT_EQ(faces, 1u);
  EXPECT_EQ(EdgesOfDefinitionsOf(reloaded.get()), 7u);
}

}  // namespace
