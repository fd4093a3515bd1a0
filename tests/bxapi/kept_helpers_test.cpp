// The caller's inputs and helpers that name objects of a model, kept while what they name is freed: with its model,
// or by its own release. Each either forgets what was freed or refuses the call that would use it, as its header
// says; none reads it. Every row is run in both orders: the named objects freed first and then every call made on the
// helper before its release, and the helper released first.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "brixelon/brixelon.h"
#include "tests/bxapi/element_layers.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

/// A helper made from objects of the source model, or of the caller's, that `free_named` frees.
struct Kept {
  std::function<void()> free_named;
  /// Every call on the helper once what it named is freed, each with the result that its header promises.
  std::function<void()> use;
  std::function<void()> release;
};

/// The models of a row: the source, whose objects the helper names and which a row may release, and the target,
/// which lives through the test and into which the helper's work goes.
struct Models {
  BXModelHandle source = nullptr;
  BXModelHandle target = nullptr;

  BXEntitiesHandle Entities(BXModelHandle model) const { return ValueOf<BXEntitiesHandle>(model, BXModelGetEntities); }
  std::function<void()> ReleaseSource() {
    return [this] { EXPECT_EQ(BXModelRelease(&source), BX_RESULT_SUCCESS); };
  }
};

struct Row {
  std::string name;
  std::function<Kept(Models&)> make;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

BXLayerHandle LayerOfModel(BXModelHandle model, const char* name) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerSetName(layer, name), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
  return layer;
}

BXMaterialHandle ColouredMaterial(uint8_t red) {
  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  const BXColor colour{red, 0, 0, 255};
  EXPECT_EQ(BXMaterialSetColor(material, &colour), BX_RESULT_SUCCESS);
  return material;
}

BXMaterialHandle MaterialOfModel(BXModelHandle model, uint8_t red) {
  BXMaterialHandle material = ColouredMaterial(red);
  EXPECT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
  return material;
}

// A geometry input of one face, the square from (0, 0) to (10, 10), that a row names the source's objects in. Its
// calls after the release add a hole, a triangle and a vertex, and must all work; the fill is refused with nothing
// made until the face is given what it lost again.
constexpr uint32_t kSquare = 0;

BXGeometryInputHandle SquareInput() {
  BXGeometryInputHandle input = nullptr;
  EXPECT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
  const BXPoint3d corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  EXPECT_EQ(BXGeometryInputSetVertices(input, 4, corners), BX_RESULT_SUCCESS);
  BXLoopInputHandle loop = nullptr;
  EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
  for (uint32_t index = 0; index < 4; ++index) EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
  uint32_t face = 99;
  EXPECT_EQ(BXGeometryInputAddFace(input, &loop, &face), BX_RESULT_SUCCESS);
  EXPECT_EQ(face, kSquare);
  return input;
}

BXLoopInputHandle LoopOf(const std::vector<uint32_t>& indices) {
  BXLoopInputHandle loop = nullptr;
  EXPECT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
  for (uint32_t index : indices) EXPECT_EQ(BXLoopInputAddVertexIndex(loop, index), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetSoft(loop, 0, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetSmooth(loop, 0, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetHidden(loop, 1, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputAddCurve(loop, 0, 1), BX_RESULT_SUCCESS);
  return loop;
}

/// The face of the list whose area is the square's with its hole, 100 - 4.
BXFaceHandle SquareWithHoleIn(BXEntitiesHandle entities) {
  for (BXFaceHandle face : FacesOf(entities)) {
    double area = 0;
    EXPECT_EQ(BXFaceGetArea(face, &area), BX_RESULT_SUCCESS);
    if (std::abs(area - 96) < 1e-9) return face;
  }
  ADD_FAILURE() << "no square with a hole";
  return nullptr;
}

/// Every call on the square's input after the release, up to a refused fill of the target; `give_again` gives the
/// square what it lost, after which the fill makes the square with its hole and the triangle, and `check` looks at
/// the square made.
void UseSquareInput(BXGeometryInputHandle input, Models& models, const std::function<void()>& give_again,
                    const std::function<void(BXFaceHandle)>& check) {
  const BXEntitiesHandle target = models.Entities(models.target);
  const BXPoint3d hole[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}};
  EXPECT_EQ(BXGeometryInputSetVertices(input, 8, hole), BX_RESULT_SUCCESS);
  for (const BXPoint3d& corner : {BXPoint3d{20, 0, 0}, BXPoint3d{24, 0, 0}, BXPoint3d{20, 3, 0}}) {
    EXPECT_EQ(BXGeometryInputAddVertex(input, &corner), BX_RESULT_SUCCESS);
  }
  BXLoopInputHandle inner = LoopOf({4, 5, 6, 7});
  EXPECT_EQ(BXGeometryInputFaceAddInnerLoop(input, kSquare, &inner), BX_RESULT_SUCCESS);
  EXPECT_EQ(inner, nullptr);
  BXLoopInputHandle outer = LoopOf({8, 9, 10});
  uint32_t triangle = 0;
  EXPECT_EQ(BXGeometryInputAddFace(input, &outer, &triangle), BX_RESULT_SUCCESS);
  EXPECT_EQ(triangle, 1u);
  EXPECT_EQ(BXGeometryInputFaceSetReverse(input, triangle, true), BX_RESULT_SUCCESS);

  EXPECT_EQ(BXEntitiesFill(target, input, true), BX_RESULT_FAILED);
  EXPECT_EQ(ValueOf<uint32_t>(target, BXEntitiesGetNumFaces), 0u);
  give_again();
  ASSERT_EQ(BXEntitiesFill(target, input, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(ValueOf<uint32_t>(target, BXEntitiesGetNumFaces), 2u);
  if (BXFaceHandle square = SquareWithHoleIn(target)) check(square);
}

Kept InputOnLayer(Models& models, std::function<void()> free_named, BXLayerHandle layer) {
  BXGeometryInputHandle input = SquareInput();
  EXPECT_EQ(BXGeometryInputFaceSetLayer(input, kSquare, layer), BX_RESULT_SUCCESS);
  auto use = [input, &models] {
    const BXLayerHandle walls = LayerOfModel(models.target, "walls");
    UseSquareInput(
        input, models, [&] { EXPECT_EQ(BXGeometryInputFaceSetLayer(input, kSquare, walls), BX_RESULT_SUCCESS); },
        [&](BXFaceHandle square) { EXPECT_EQ(LayerOf(BXFaceToDrawingElement(square)), walls); });
  };
  return {std::move(free_named), use,
          [input]() mutable { EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS); }};
}

/// A side given the material, which after its end is given `again` (null to clear the side), which the square then
/// has.
Kept InputPainted(Models& models, std::function<void()> free_named, BXMaterialHandle material, bool front,
                  std::function<BXMaterialHandle()> again) {
  BXGeometryInputHandle input = SquareInput();
  const auto paint = front ? BXGeometryInputFaceSetFrontMaterial : BXGeometryInputFaceSetBackMaterial;
  BXMaterialInput side{};
  side.material = material;
  EXPECT_EQ(paint(input, kSquare, &side), BX_RESULT_SUCCESS);
  auto use = [input, &models, paint, front, again] {
    BXMaterialInput given{};
    given.material = again();
    UseSquareInput(
        input, models, [&] { EXPECT_EQ(paint(input, kSquare, &given), BX_RESULT_SUCCESS); },
        [&](BXFaceHandle square) {
          BXMaterialHandle painted = nullptr;
          const BXResult result = (front ? BXFaceGetFrontMaterial : BXFaceGetBackMaterial)(square, &painted);
          EXPECT_EQ(result, given.material ? BX_RESULT_SUCCESS : BX_RESULT_NO_VALUE);
          EXPECT_EQ(painted, given.material);
        });
  };
  return {std::move(free_named), use,
          [input]() mutable { EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS); }};
}

/// A writer that loaded the texture of a face of the source; a face of the target has none.
Kept WriterOfSourceTexture(Models& models) {
  const fs::path brick = ImageFile(TestFolder() / "brick.jpg", 10);
  const BXFaceHandle textured = PaintedSquare(models.Entities(models.source), 0, 1, MaterialFromFile(brick, 1, 1));
  BXTextureWriterHandle writer = nullptr;
  EXPECT_EQ(BXTextureWriterCreate(&writer), BX_RESULT_SUCCESS);
  int32_t id = 0;
  EXPECT_EQ(BXTextureWriterLoadFace(writer, textured, &id, nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(id, 1);
  auto use = [writer, &models] {
    EXPECT_EQ(ValueOf<uint32_t>(writer, BXTextureWriterGetNumTextures), 1u);
    bool affine = false;
    EXPECT_EQ(BXTextureWriterIsTextureAffine(writer, 1, &affine), BX_RESULT_SUCCESS);
    EXPECT_TRUE(affine);
    const fs::path out = TestFolder() / "out";
    fs::create_directories(out);
    EXPECT_EQ(BXTextureWriterWriteTexture(writer, 1, (out / "one.jpg").string().c_str(), false), BX_RESULT_FILE_ERROR);
    EXPECT_EQ(BXTextureWriterWriteAllTextures(writer, out.string().c_str()), BX_RESULT_FILE_ERROR);
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_EQ(TextOf([&](BXStringHandle* path) { return BXTextureWriterGetTextureFilePath(writer, 1, path); }).first,
              BX_RESULT_NO_VALUE);

    const BXFaceHandle plain = PaintedSquare(models.Entities(models.target), 0, 2, nullptr);
    int32_t front = -1, back = -1;
    EXPECT_EQ(BXTextureWriterLoadFace(writer, plain, &front, &back), BX_RESULT_FAILED);
    EXPECT_EQ(BXTextureWriterLoadEntity(writer, BXFaceToEntity(plain), &front), BX_RESULT_FAILED);
    EXPECT_EQ(BXTextureWriterGetTextureIdForFace(writer, plain, true, &front), BX_RESULT_FAILED);
    EXPECT_EQ(BXTextureWriterGetTextureIdForEntity(writer, BXFaceToEntity(plain), &front), BX_RESULT_FAILED);
    const BXPoint3d points[] = {{0, 0, 0}, {2, 2, 0}};
    BXPoint2d uv[2] = {};
    EXPECT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer, plain, 2, points, uv), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTextureWriterGetBackFaceUVCoords(writer, plain, 2, points, uv), BX_RESULT_SUCCESS);
    BXUVHelperHandle helper = nullptr;
    EXPECT_EQ(BXFaceGetUVHelperWithTextureHandle(plain, true, true, writer, 1, &helper), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_SUCCESS);
    BXMeshHelperHandle mesh = nullptr;
    EXPECT_EQ(BXMeshHelperCreateWithTextureWriter(&mesh, plain, writer), BX_RESULT_SUCCESS);
    EXPECT_EQ(ValueOf<uint32_t>(mesh, BXMeshHelperGetNumTriangles), 2u);
    EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS);
  };
  return {models.ReleaseSource(), use,
          [writer]() mutable { EXPECT_EQ(BXTextureWriterRelease(&writer), BX_RESULT_SUCCESS); }};
}

/// What a mesh of the square from (0, 0) to (2, 2) gives: its own copy, the same after its face is freed.
Kept MeshOfSourceFace(Models& models) {
  const BXFaceHandle face = PaintedSquare(models.Entities(models.source), 0, 2, nullptr);
  BXMeshHelperHandle mesh = nullptr;
  EXPECT_EQ(BXMeshHelperCreate(&mesh, face), BX_RESULT_SUCCESS);
  auto use = [mesh] {
    EXPECT_EQ(ValueOf<uint32_t>(mesh, BXMeshHelperGetNumTriangles), 2u);
    EXPECT_EQ(ValueOf<uint32_t>(mesh, BXMeshHelperGetNumVertices), 4u);
    std::vector<BXPoint3d> points(4);
    uint32_t count = 0;
    EXPECT_EQ(BXMeshHelperGetVertices(mesh, 4, points.data(), &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, 4u);
    for (const BXPoint3d& point : points) {
      EXPECT_TRUE((point.x == 0 || point.x == 2) && (point.y == 0 || point.y == 2) && point.z == 0);
    }
    std::vector<BXPoint3d> stq(4);
    EXPECT_EQ(BXMeshHelperGetFrontSTQCoords(mesh, 4, stq.data(), &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMeshHelperGetBackSTQCoords(mesh, 4, stq.data(), &count), BX_RESULT_SUCCESS);
    std::vector<BXVector3d> normals(4);
    EXPECT_EQ(BXMeshHelperGetNormals(mesh, 4, normals.data(), &count), BX_RESULT_SUCCESS);
    for (const BXVector3d& normal : normals) EXPECT_EQ(normal.z, 1);
    std::vector<uint32_t> indices(6);
    EXPECT_EQ(BXMeshHelperGetVertexIndices(mesh, 6, indices.data(), &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, 6u);
  };
  return {models.ReleaseSource(), use, [mesh]() mutable { EXPECT_EQ(BXMeshHelperRelease(&mesh), BX_RESULT_SUCCESS); }};
}

/// A helper of a textured face of the source, which gives the same coordinates after the face is freed.
Kept UVHelperOfSourceFace(Models& models) {
  const fs::path brick = ImageFile(TestFolder() / "brick.png", 20);
  const BXFaceHandle face = PaintedSquare(models.Entities(models.source), 0, 4, MaterialFromFile(brick, 2, 2));
  BXUVHelperHandle helper = nullptr;
  EXPECT_EQ(BXFaceGetUVHelper(face, true, true, nullptr, &helper), BX_RESULT_SUCCESS);
  const BXPoint3d point{3, 1, 0};
  BXPoint3d front{}, back{};
  EXPECT_EQ(BXUVHelperGetFrontUVQ(helper, &point, &front), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXUVHelperGetBackUVQ(helper, &point, &back), BX_RESULT_SUCCESS);
  auto use = [helper, point, front, back] {
    BXPoint3d now{};
    EXPECT_EQ(BXUVHelperGetFrontUVQ(helper, &point, &now), BX_RESULT_SUCCESS);
    EXPECT_EQ(std::tie(now.x, now.y, now.z), std::tie(front.x, front.y, front.z));
    EXPECT_EQ(BXUVHelperGetBackUVQ(helper, &point, &now), BX_RESULT_SUCCESS);
    EXPECT_EQ(std::tie(now.x, now.y, now.z), std::tie(back.x, back.y, back.z));
  };
  return {models.ReleaseSource(), use,
          [helper]() mutable { EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_SUCCESS); }};
}

/// Name, label, value and visibility of each attribute of the info.
std::vector<std::string> ShownAttributes(BXDynamicComponentInfoHandle info) {
  std::vector<BXDynamicComponentAttributeHandle> attributes(
      ValueOf<uint32_t>(info, BXDynamicComponentInfoGetNumDCAttributes));
  uint32_t count = 0;
  EXPECT_EQ(
      BXDynamicComponentInfoGetDCAttributes(info, static_cast<uint32_t>(attributes.size()), attributes.data(), &count),
      BX_RESULT_SUCCESS);
  std::vector<std::string> shown;
  for (BXDynamicComponentAttributeHandle attribute : attributes) {
    for (auto getter : {BXDynamicComponentAttributeGetName, BXDynamicComponentAttributeGetDisplayName,
                        BXDynamicComponentAttributeGetDisplayValue}) {
      const auto [result, text] = TextOf([&](BXStringHandle* out) { return getter(attribute, out); });
      EXPECT_EQ(result, BX_RESULT_SUCCESS);
      shown.push_back(text);
    }
    shown.push_back(ValueOf<bool>(attribute, BXDynamicComponentAttributeGetVisibility) ? "shown" : "hidden");
  }
  return shown;
}

/// An info of an instance placed in the source, whose one attribute is read the same after the instance is freed.
Kept DynamicInfoOfSourceInstance(Models& models) {
  BXComponentDefinitionHandle definition = nullptr;
  EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelAddComponentDefinitions(models.source, 1, &definition), BX_RESULT_SUCCESS);
  BXAttributeDictionaryHandle attributes = nullptr;
  EXPECT_EQ(
      BXEntityGetAttributeDictionary(BXComponentDefinitionToEntity(definition), "dynamic_attributes", &attributes),
      BX_RESULT_SUCCESS);
  BXTypedValueHandle value = nullptr;
  EXPECT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueSetInt32(value, 7), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionarySetValue(attributes, "legs", value), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueRelease(&value), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle instance = nullptr;
  EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddInstance(models.Entities(models.source), instance, nullptr), BX_RESULT_SUCCESS);
  BXDynamicComponentInfoHandle info = nullptr;
  EXPECT_EQ(BXComponentInstanceCreateDCInfo(instance, &info), BX_RESULT_SUCCESS);
  const std::vector<std::string> shown = ShownAttributes(info);
  EXPECT_EQ(shown.at(0), "legs");
  auto use = [info, shown] { EXPECT_EQ(ShownAttributes(info), shown); };
  return {models.ReleaseSource(), use,
          [info]() mutable { EXPECT_EQ(BXDynamicComponentInfoRelease(&info), BX_RESULT_SUCCESS); }};
}

/// A value copied out of the source's dictionary: the caller's own.
Kept ValueOfSourceDictionary(Models& models) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  EXPECT_EQ(BXModelGetAttributeDictionary(models.source, "plan", &dictionary), BX_RESULT_SUCCESS);
  BXTypedValueHandle value = nullptr;
  EXPECT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueSetString(value, "north"), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "side", value), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueSetInt32(value, 0), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXAttributeDictionaryGetValue(dictionary, "side", &value), BX_RESULT_SUCCESS);
  auto use = [value] {
    EXPECT_EQ(ValueOf<BXTypedValueType>(value, BXTypedValueGetType), BX_TYPED_VALUE_TYPE_STRING);
    EXPECT_EQ(TextOf([&](BXStringHandle* text) { return BXTypedValueGetString(value, text); }),
              std::make_pair(BX_RESULT_SUCCESS, std::string("north")));
    EXPECT_EQ(BXTypedValueSetDouble(value, 2.5), BX_RESULT_SUCCESS);
    EXPECT_EQ(ValueOf<double>(value, BXTypedValueGetDouble), 2.5);
  };
  return {models.ReleaseSource(), use,
          [value]() mutable { EXPECT_EQ(BXTypedValueRelease(&value), BX_RESULT_SUCCESS); }};
}

std::vector<Row> Rows() {
  return {
      {"GeometryInputOnALayerOfTheReleasedModel",
       [](Models& models) {
         return InputOnLayer(models, models.ReleaseSource(), LayerOfModel(models.source, "gone"));
       }},
      {"GeometryInputOnALayerReleasedFromItsModel",
       [](Models& models) {
         auto layer = std::make_shared<BXLayerHandle>(LayerOfModel(models.source, "gone"));
         return InputOnLayer(
             models, [layer] { EXPECT_EQ(BXLayerRelease(layer.get()), BX_RESULT_SUCCESS); }, *layer);
       }},
      {"GeometryInputOnTheCallersLayerReleased",
       [](Models& models) {
         auto layer = std::make_shared<BXLayerHandle>();
         EXPECT_EQ(BXLayerCreate(layer.get()), BX_RESULT_SUCCESS);
         return InputOnLayer(
             models, [layer] { EXPECT_EQ(BXLayerRelease(layer.get()), BX_RESULT_SUCCESS); }, *layer);
       }},
      {"GeometryInputFrontPaintedWithAMaterialOfTheReleasedModelThenCleared",
       [](Models& models) {
         return InputPainted(models, models.ReleaseSource(), MaterialOfModel(models.source, 10), true,
                             [] { return BXMaterialHandle{}; });
       }},
      {"GeometryInputBackPaintedWithAMaterialOfTheReleasedModelThenRepainted",
       [](Models& models) {
         return InputPainted(models, models.ReleaseSource(), MaterialOfModel(models.source, 20), false,
                             [&models] { return MaterialOfModel(models.target, 30); });
       }},
      {"GeometryInputPaintedWithTheCallersMaterialReleased",
       [](Models& models) {
         auto material = std::make_shared<BXMaterialHandle>(ColouredMaterial(40));
         return InputPainted(
             models, [material] { EXPECT_EQ(BXMaterialRelease(material.get()), BX_RESULT_SUCCESS); }, *material, true,
             [] { return ColouredMaterial(50); });
       }},
      {"TextureWriterOfATextureOfTheReleasedModel", WriterOfSourceTexture},
      {"MeshHelperOfAFaceOfTheReleasedModel", MeshOfSourceFace},
      {"UVHelperOfAFaceOfTheReleasedModel", UVHelperOfSourceFace},
      {"DynamicComponentInfoOfAnInstanceOfTheReleasedModel", DynamicInfoOfSourceInstance},
      {"TypedValueFromADictionaryOfTheReleasedModel", ValueOfSourceDictionary},
  };
}

enum class Order { kNamedFreedFirst, kHelperReleasedFirst };

class KeptHelper : public InitializedLibraryTest, public testing::WithParamInterface<std::tuple<Row, Order>> {
 protected:
  void SetUp() override {
    ASSERT_EQ(BXModelCreate(&models_.source), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelCreate(&models_.target), BX_RESULT_SUCCESS);
  }
  void TearDown() override {
    if (models_.source) {
      EXPECT_EQ(BXModelRelease(&models_.source), BX_RESULT_SUCCESS);
    }
    // The target, with what the helper made in it, is whole.
    EXPECT_EQ(BXModelSaveToFile(models_.target, (TestFolder() / "target.bxm").string().c_str()), BX_RESULT_SUCCESS);
    BXModelHandle reloaded = nullptr;
    EXPECT_EQ(BXModelCreateFromFile(&reloaded, (TestFolder() / "target.bxm").string().c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelRelease(&models_.target), BX_RESULT_SUCCESS);
  }

  Models models_;
};

TEST_P(KeptHelper, NeverReadsWhatWasFreedAndKeepsItsHeadersPromises) {
  const auto& [row, order] = GetParam();
  Kept kept = row.make(models_);
  if (order == Order::kNamedFreedFirst) {
    kept.free_named();
    kept.use();
    kept.release();
  } else {
    kept.release();
    kept.free_named();
  }
}

std::string NameOf(const testing::TestParamInfo<std::tuple<Row, Order>>& info) {
  const auto& [row, order] = info.param;
  return row.name + (order == Order::kNamedFreedFirst ? "_NamedFreedFirst" : "_HelperReleasedFirst");
}

INSTANTIATE_TEST_SUITE_P(Rows, KeptHelper,
                         testing::Combine(testing::ValuesIn(Rows()),
                                          testing::Values(Order::kNamedFreedFirst, Order::kHelperReleasedFirst)),
                         NameOf);

}  // namespace

namespace {

// The input forgets a layer or material by the places that name it when it is freed: not the places that were given
// it and have been given another since, however often, and every place that still names it.
using KeptGeometryInput = InitializedLibraryTest;

TEST_F(KeptGeometryInput, RefusesOnlyTheFacesThatStillNameWhatWasFreed) {
  BXModelHandle source = nullptr, target = nullptr;
  ASSERT_EQ(BXModelCreate(&source), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelCreate(&target), BX_RESULT_SUCCESS);
  const BXEntitiesHandle entities = ValueOf<BXEntitiesHandle>(target, BXModelGetEntities);
  const BXLayerHandle gone_layer = LayerOfModel(source, "gone");
  const BXMaterialHandle gone = MaterialOfModel(source, 1);
  const BXLayerHandle walls = LayerOfModel(target, "walls");
  const BXMaterialHandle red = MaterialOfModel(target, 200);

  // Ten faces in a row, each given the layer and material that go and the others in turn, half of them at a time.
  BXGeometryInputHandle input = nullptr;
  ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
  constexpr uint32_t kFaces = 10;
  for (uint32_t face = 0; face < kFaces; ++face) {
    const double x = 10.0 * face;
    for (const BXPoint3d& corner : {BXPoint3d{x, 0, 0}, BXPoint3d{x + 4, 0, 0}, BXPoint3d{x + 4, 3, 0}}) {
      ASSERT_EQ(BXGeometryInputAddVertex(input, &corner), BX_RESULT_SUCCESS);
    }
    BXLoopInputHandle loop = LoopOf({3 * face, 3 * face + 1, 3 * face + 2});
    ASSERT_EQ(BXGeometryInputAddFace(input, &loop, nullptr), BX_RESULT_SUCCESS);
  }
  BXMaterialInput going{}, staying{};
  going.material = gone;
  staying.material = red;
  for (int round = 0; round < 30; ++round) {
    for (uint32_t face = 0; face < kFaces; ++face) {
      const bool stays = (round + face) % 2;
      ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input, face, stays ? &staying : &going), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXGeometryInputFaceSetLayer(input, face, stays ? walls : gone_layer), BX_RESULT_SUCCESS);
    }
  }
  // Faces 0 to 4 keep what goes on their front and layer, 5 to 9 on their back only.
  for (uint32_t face = 0; face < kFaces; ++face) {
    const bool front = face < kFaces / 2;
    ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input, face, front ? &going : &staying), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXGeometryInputFaceSetBackMaterial(input, face, front ? &staying : &going), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXGeometryInputFaceSetLayer(input, face, front ? gone_layer : walls), BX_RESULT_SUCCESS);
  }
  ASSERT_EQ(BXModelRelease(&source), BX_RESULT_SUCCESS);

  // Each face that names what went is refused until it is given something else, one place at a time.
  for (uint32_t face = 0; face < kFaces; ++face) {
    EXPECT_EQ(BXEntitiesFill(entities, input, false), BX_RESULT_FAILED) << face;
    if (face < kFaces / 2) {
      ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input, face, &staying), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXEntitiesFill(entities, input, false), BX_RESULT_FAILED) << face;
      ASSERT_EQ(BXGeometryInputFaceSetLayer(input, face, walls), BX_RESULT_SUCCESS);
    } else {
      ASSERT_EQ(BXGeometryInputFaceSetBackMaterial(input, face, &staying), BX_RESULT_SUCCESS);
    }
  }
  EXPECT_EQ(ValueOf<uint32_t>(entities, BXEntitiesGetNumFaces), 0u);
  ASSERT_EQ(BXEntitiesFill(entities, input, false), BX_RESULT_SUCCESS);
  const std::vector<BXFaceHandle> made = FacesOf(entities);
  ASSERT_EQ(made.size(), kFaces);
  for (BXFaceHandle face : made) {
    EXPECT_EQ(LayerOf(BXFaceToDrawingElement(face)), walls);
    EXPECT_EQ(ValueOf<BXMaterialHandle>(face, BXFaceGetFrontMaterial), red);
    EXPECT_EQ(ValueOf<BXMaterialHandle>(face, BXFaceGetBackMaterial), red);
  }
  EXPECT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelRelease(&target), BX_RESULT_SUCCESS);
}

}  // namespace
