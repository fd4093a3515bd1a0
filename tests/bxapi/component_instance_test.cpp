/*
 * Checks the C interface of component instances, again in two settings. The first fixture makes an
 * instance of an empty definition with no model around it, for refused arguments, values that read
 * back, and release. The second puts a closed box into a definition inside a model and makes an
 * instance of it, for volumes, saving and the ownership of materials. Instances come from their
 * definition, so both fixtures create the definition first, and the instance is released before
 * the definition or the model that holds it. The placement set on the instance decides the
 * measured volume and where the saved geometry lies.
 */
#include "brixelon/component_instance.h"

#include <gtest/gtest.h>

#include <vector>

#include "brixelon/component_definition.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/geometry_input.h"
#include "brixelon/layer.h"
#include "brixelon/library.h"
#include "brixelon/model.h"
#include "tests/bxapi/component_family_support.h"

namespace {

using component_family::ExpectRefused;

/// An instance of a new, empty definition, both outside any model, released at the end.
class InstanceFamily : public testing::Test {
 protected:
  // The definition has to exist first, since an instance is created from it and not on its own.
  InstanceFamily() {
    EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
  }
  // Releases in the reverse order of creation. A null instance is skipped because its release
  // would be refused with the invalid object result and fail the check.
  ~InstanceFamily() override {
    if (instance) {
      EXPECT_EQ(BXComponentInstanceRelease(&instance), BX_RESULT_SUCCESS);
    }
    EXPECT_EQ(BXComponentDefinitionRelease(&definition), BX_RESULT_SUCCESS);
  }

  BXComponentDefinitionHandle definition = nullptr;
  BXComponentInstanceHandle instance = nullptr;
};

// The order of the checks is not the same for each function. With both arguments null, GetName
// reports the invalid instance, while GetDefinition, IsLocked and GetNumAttachedInstances report
// the missing output. Callers may rely on either result, so the rows marked "out first" fix the
// difference.
TEST_F(InstanceFamily, NullArgumentsAreRefusedInOrderAndOutputsAreLeft) {
  TextOutput text;
  BXStringHandle uncreated = nullptr;
  BXTransformation transformation{};
  // A marker in the last element, which is enough to show that the refused getter did not fill in
  // a matrix.
  transformation.values[15] = 7;
  BXComponentDefinitionHandle found = nullptr;
  bool locked = true;
  double volume = -1;
  uint32_t count = 7;
  BXComponentInstanceHandle attached[1] = {nullptr};
  BXComponentInstanceHandle none = nullptr;
  BXDynamicComponentInfoHandle info = nullptr;
  // An address that is merely non-null. The call has to refuse it as already set, without reading
  // what it points to.
  BXDynamicComponentInfoHandle set_info = reinterpret_cast<BXDynamicComponentInfoHandle>(&count);
  // Two of the rows have no bad argument at all. The definition is empty, so there is no solid to
  // measure and no dictionary to describe, and both calls answer that there is no value. Their
  // outputs must be left alone just as in the refusals.
  ExpectRefused({
      {"Release, address", BX_RESULT_NULL_INPUT, [&] { return BXComponentInstanceRelease(nullptr); }},
      {"Release, handle", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceRelease(&none); }},
      {"SetName, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceSetName(nullptr, nullptr); }},
      {"SetName, name", BX_RESULT_NULL_INPUT, [&] { return BXComponentInstanceSetName(instance, nullptr); }},
      {"GetName, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceGetName(nullptr, nullptr); }},
      {"GetName, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentInstanceGetName(instance, nullptr); }},
      {"GetName, uncreated", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXComponentInstanceGetName(instance, &uncreated); }},
      {"GetGuid, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceGetGuid(nullptr, text.get()); }},
      {"GetGuid, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentInstanceGetGuid(instance, nullptr); }},
      {"GetGuid, uncreated", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return BXComponentInstanceGetGuid(instance, &uncreated); }},
      {"SetGuid, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceSetGuid(nullptr, nullptr); }},
      {"SetGuid, text", BX_RESULT_NULL_INPUT, [&] { return BXComponentInstanceSetGuid(instance, nullptr); }},
      {"SetGuid, no GUID", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceSetGuid(instance, "x"); }},
      {"GetTransform, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceGetTransform(nullptr, &transformation); }},
      {"GetTransform, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentInstanceGetTransform(instance, nullptr); }},
      {"SetTransform, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceSetTransform(nullptr, nullptr); }},
      {"SetTransform, record", BX_RESULT_NULL_INPUT,
       [&] { return BXComponentInstanceSetTransform(instance, nullptr); }},
      {"GetDefinition, out first", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentInstanceGetDefinition(nullptr, nullptr); }},
      {"GetDefinition, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceGetDefinition(nullptr, &found); }},
      {"SetLocked, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceSetLocked(nullptr, true); }},
      {"IsLocked, out first", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentInstanceIsLocked(nullptr, nullptr); }},
      {"IsLocked, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceIsLocked(nullptr, &locked); }},
      {"SaveAs, instance", BX_RESULT_INVALID_OBJECT, [&] { return BXComponentInstanceSaveAs(nullptr, nullptr); }},
      {"SaveAs, path", BX_RESULT_NULL_INPUT, [&] { return BXComponentInstanceSaveAs(instance, nullptr); }},
      {"ComputeVolume, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceComputeVolume(nullptr, nullptr, &volume); }},
      {"ComputeVolume, out", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentInstanceComputeVolume(instance, nullptr, nullptr); }},
      {"ComputeVolume, no solid", BX_RESULT_NO_VALUE,
       [&] { return BXComponentInstanceComputeVolume(instance, nullptr, &volume); }},
      {"CreateDCInfo, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceCreateDCInfo(nullptr, &info); }},
      {"CreateDCInfo, out", BX_RESULT_NULL_OUTPUT, [&] { return BXComponentInstanceCreateDCInfo(instance, nullptr); }},
      {"CreateDCInfo, set", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] { return BXComponentInstanceCreateDCInfo(instance, &set_info); }},
      {"CreateDCInfo, no dictionary", BX_RESULT_NO_VALUE,
       [&] { return BXComponentInstanceCreateDCInfo(instance, &info); }},
      {"GetNumAttachedInstances, out first", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentInstanceGetNumAttachedInstances(nullptr, nullptr); }},
      {"GetNumAttachedInstances, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceGetNumAttachedInstances(nullptr, &count); }},
      {"GetAttachedInstances, instance", BX_RESULT_INVALID_OBJECT,
       [&] { return BXComponentInstanceGetAttachedInstances(nullptr, 1, attached, &count); }},
      {"GetAttachedInstances, array", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentInstanceGetAttachedInstances(instance, 1, nullptr, &count); }},
      {"GetAttachedInstances, count", BX_RESULT_NULL_OUTPUT,
       [&] { return BXComponentInstanceGetAttachedInstances(instance, 1, attached, nullptr); }},
  });
  EXPECT_EQ(text.Text(), "");
  EXPECT_EQ(transformation.values[15], 7);
  EXPECT_EQ(found, nullptr);
  EXPECT_TRUE(locked);
  // The volume keeps its -1 even after the call whose arguments were all valid, so a caller has to
  // look at the result and not at the number.
  EXPECT_EQ(volume, -1);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(set_info, reinterpret_cast<BXDynamicComponentInfoHandle>(&count));
}

// The 16 values are stored column by column: the axes take the first three columns, whose diagonal
// is at 0, 5 and 10, the offset is at 12 to 14, and 15 holds the divisor.
TEST_F(InstanceFamily, ATranslationReadsBackAsTheIdentityAxesAndItsOffset) {
  BXTransformation placed{};
  placed.values[0] = placed.values[5] = placed.values[10] = placed.values[15] = 1;
  placed.values[12] = 10;
  placed.values[13] = 20;
  placed.values[14] = 30;
  ASSERT_EQ(BXComponentInstanceSetTransform(instance, &placed), BX_RESULT_SUCCESS);
  BXTransformation read{};
  // Fills the record with a value that is not in the matrix, so that the elements which should be
  // 0 are seen to be written and not just left at 0.
  for (double& value : read.values) value = 99;
  ASSERT_EQ(BXComponentInstanceGetTransform(instance, &read), BX_RESULT_SUCCESS);
  for (int index = 0; index < 16; ++index) EXPECT_EQ(read.values[index], placed.values[index]) << index;
}

// The name comes back without its outer spaces, which differs from definitions, where they are
// kept.
TEST_F(InstanceFamily, NameGuidLockAndDefinitionReadBack) {
  ASSERT_EQ(BXComponentInstanceSetName(instance, " Door "), BX_RESULT_SUCCESS);
  TextOutput name;
  ASSERT_EQ(BXComponentInstanceGetName(instance, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Door");

  // The setter accepts the form of 36 characters with hyphens, and the getter answers with the
  // short one of 22. Feeding the short form back must be accepted too and must give the same text
  // again, so a caller can store what it read.
  ASSERT_EQ(BXComponentInstanceSetGuid(instance, "6ba7b810-9dad-11d1-80b4-00c04fd430c8"), BX_RESULT_SUCCESS);
  TextOutput guid;
  ASSERT_EQ(BXComponentInstanceGetGuid(instance, guid.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(guid.Text().size(), 22u);
  ASSERT_EQ(BXComponentInstanceSetGuid(instance, guid.Text().c_str()), BX_RESULT_SUCCESS);
  TextOutput again;
  ASSERT_EQ(BXComponentInstanceGetGuid(instance, again.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(again.Text(), guid.Text());

  bool locked = false;
  ASSERT_EQ(BXComponentInstanceSetLocked(instance, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXComponentInstanceIsLocked(instance, &locked), BX_RESULT_SUCCESS);
  EXPECT_TRUE(locked);

  BXComponentDefinitionHandle found = nullptr;
  ASSERT_EQ(BXComponentInstanceGetDefinition(instance, &found), BX_RESULT_SUCCESS);
  EXPECT_EQ(found, definition);
  // Conversion to a general handle and back keeps the instance. The conversion back also checks
  // the kind: the entity of a definition gives null, not an instance handle to the wrong object.
  EXPECT_EQ(BXComponentInstanceFromEntity(BXComponentInstanceToEntity(instance)), instance);
  EXPECT_EQ(BXComponentInstanceFromDrawingElement(BXComponentInstanceToDrawingElement(instance)), instance);
  EXPECT_EQ(BXComponentInstanceFromEntity(BXComponentDefinitionToEntity(definition)), nullptr);
}

// Saving needs a model to work from, so it fails with a file error here. The failure must leave
// the definition without a path, which shows in its still being internal.
TEST_F(InstanceFamily, WithoutAModelNothingIsSavedAndNothingIsAttached) {
  EXPECT_EQ(BXComponentInstanceSaveAs(instance, "lonely"), BX_RESULT_FILE_ERROR);
  bool internal = false;
  ASSERT_EQ(BXComponentDefinitionIsInternal(definition, &internal), BX_RESULT_SUCCESS);
  EXPECT_TRUE(internal) << "no path was recorded";
  uint32_t count = 7;
  ASSERT_EQ(BXComponentInstanceGetNumAttachedInstances(instance, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  // The array starts with a known handle, so that an untouched slot can be told from one set to
  // null. The counter is put back to 7 because the call before has already written 0 to it.
  BXComponentInstanceHandle attached[1] = {instance};
  count = 7;
  ASSERT_EQ(BXComponentInstanceGetAttachedInstances(instance, 1, attached, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(attached[0], instance);
}

// Releases two further instances while the fixture's own one lives on. The destructor then
// releases that one and the definition, which must both still be valid.
TEST_F(InstanceFamily, ReleaseLeavesTheDefinitionWithoutIt) {
  BXComponentInstanceHandle second = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &second), BX_RESULT_SUCCESS);
  // The creator overwrites whatever the handle held.
  BXComponentInstanceHandle overwritten = second;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &overwritten), BX_RESULT_SUCCESS);
  EXPECT_NE(overwritten, second);
  EXPECT_EQ(BXComponentInstanceRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(BXComponentInstanceRelease(&overwritten), BX_RESULT_SUCCESS);
  // The first release set the handle to null, so releasing it again is refused and nothing is
  // freed twice.
  EXPECT_EQ(BXComponentInstanceRelease(&second), BX_RESULT_INVALID_OBJECT);
}

}  // namespace

namespace {

/// A model with a definition that holds a closed box of 10 inches, filled through a geometry input, and an instance
/// of it that is in no entity list.
class BoxInAModel : public testing::Test {
 protected:
  // The definition is named and added to the model before it is filled, so the geometry goes into
  // a definition that the model already holds. The instance comes last and is created from the
  // finished box.
  BoxInAModel() {
    BXInitialize();
    EXPECT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionCreate(&box), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXComponentDefinitionSetName(box, "Box"), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddComponentDefinitions(model, 1, &box), BX_RESULT_SUCCESS);
    BXEntitiesHandle entities = nullptr;
    EXPECT_EQ(BXComponentDefinitionGetEntities(box, &entities), BX_RESULT_SUCCESS);
    FillWithBox(entities);
    EXPECT_EQ(BXComponentDefinitionCreateInstance(box, &instance), BX_RESULT_SUCCESS);
  }
  // The instance is in no entity list, so the fixture releases it itself, and does so before the
  // model takes its definition away.
  ~BoxInAModel() override {
    BXComponentInstanceRelease(&instance);
    BXModelRelease(&model);
    BXTerminate();
  }

  // Gives the eight corners once and lets the sides refer to them by index, so that neighbouring
  // sides share their vertices and the shell is closed. It returns nothing because ASSERT needs a
  // void function.
  static void FillWithBox(BXEntitiesHandle entities) {
    BXGeometryInputHandle input = nullptr;
    ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
    for (int corner = 0; corner < 8; ++corner) {
      // Integer division walks x and y round a square while z picks the layer. Corners 0 to 3 give
      // {0, 0}, {1, 0}, {1, 1}, {0, 1}, and 4 to 7 repeat them with z at 1; corner 6, for
      // instance, becomes {10, 10, 10}.
      const int x = (corner + 1) / 2 % 2, y = corner / 2 % 2, z = corner / 4;
      const BXPoint3d point{10.0 * x, 10.0 * y, 10.0 * z};
      ASSERT_EQ(BXGeometryInputAddVertex(input, &point), BX_RESULT_SUCCESS);
    }
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top; each side runs counter-clockwise seen from outside.
    const uint32_t sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto& side : sides) {
      // A new handle for every side, starting at null. Its indices count the vertices in the order
      // in which they were added above, so changing that order would break the table of sides.
      BXLoopInputHandle loop = nullptr;
      ASSERT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
      for (uint32_t corner : side) ASSERT_EQ(BXLoopInputAddVertexIndex(loop, corner), BX_RESULT_SUCCESS);
      // The loop is passed by address and handed over to the input, so it is not released here.
      ASSERT_EQ(BXGeometryInputAddFace(input, &loop, nullptr), BX_RESULT_SUCCESS);
    }
    // The input is only a description. Once the list has been filled from it, the faces belong to
    // the list and the input can be released.
    ASSERT_EQ(BXEntitiesFill(entities, input, /*weld_vertices=*/true), BX_RESULT_SUCCESS);
    BXGeometryInputRelease(&input);
  }

  // Room is made for six faces and then cut down to the number that was found, so a missing face
  // shows up in the size. Callers check that size before they pick a face by its index, and do not
  // depend on which side of the box it is.
  std::vector<BXFaceHandle> Faces() {
    BXEntitiesHandle entities = nullptr;
    EXPECT_EQ(BXComponentDefinitionGetEntities(box, &entities), BX_RESULT_SUCCESS);
    std::vector<BXFaceHandle> faces(6, nullptr);
    uint32_t count = 0;
    EXPECT_EQ(BXEntitiesGetFaces(entities, 6, faces.data(), &count), BX_RESULT_SUCCESS);
    faces.resize(count);
    return faces;
  }

  // For placements that are expected to have a volume. The optional transformation is applied on
  // top of the instance's own and does not change it.
  double Volume(const BXTransformation* extra = nullptr) {
    double volume = -1;
    EXPECT_EQ(BXComponentInstanceComputeVolume(instance, extra, &volume), BX_RESULT_SUCCESS);
    return volume;
  }

  // Replaces the whole placement, so nothing of an earlier call remains. The uniform scale is
  // written as its reciprocal into the last element, by which coordinates are divided: a scale of
  // 2 stores 0.5, and dividing by that doubles every length. The scale must not be 0, and the
  // tests combine an offset only with a scale of 1.
  void Place(double scale_x, double scale, BXPoint3d offset) {
    BXTransformation placement{};
    placement.values[0] = scale_x;
    placement.values[5] = placement.values[10] = 1;
    placement.values[12] = offset.x;
    placement.values[13] = offset.y;
    placement.values[14] = offset.z;
    placement.values[15] = 1 / scale;
    ASSERT_EQ(BXComponentInstanceSetTransform(instance, &placement), BX_RESULT_SUCCESS);
  }

  BXModelHandle model = nullptr;
  BXComponentDefinitionHandle box = nullptr;
  BXComponentInstanceHandle instance = nullptr;
};

TEST_F(BoxInAModel, AFilledBoxEnclosesAThousandCubicInchesHoweverItIsPlacedOrFaced) {
  EXPECT_NEAR(Volume(), 1000, 1e-9);
  // A mirrored axis turns the orientation of the faces inside out. A plain signed sum would give
  // -1000, but the volume must stay positive.
  Place(-1, 1, {5, 5, 5});
  EXPECT_NEAR(Volume(), 1000, 1e-9) << "mirrored";
  // Doubled lengths multiply the volume by 2 * 2 * 2, so 1000 becomes 8000.
  Place(1, 2, {0, 0, 0});
  EXPECT_NEAR(Volume(), 8000, 1e-9);
  // A last element of 2 halves all lengths and divides the volume by 8. Together with the
  // instance's own doubling this leads back from 8000 to 1000, which proves that both
  // transformations count.
  BXTransformation halved{};
  halved.values[0] = halved.values[5] = halved.values[10] = 1;
  halved.values[15] = 2;
  EXPECT_NEAR(Volume(&halved), 1000, 1e-9);
  const std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  // The reversed face would take away from a signed sum where it should add to it. The result of
  // 8000 shows that the direction of a single face does not matter as long as the shell is closed.
  ASSERT_EQ(BXFaceReverse(faces[2]), BX_RESULT_SUCCESS);
  EXPECT_NEAR(Volume(), 8000, 1e-9) << "one face reversed";
}

// Calls the interface directly and not through Volume, because that helper expects success. With
// one side gone nothing is enclosed, so there is no value and the output keeps its -1.
TEST_F(BoxInAModel, ABoxWithAFaceMissingHasNoVolume) {
  std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  ASSERT_EQ(BXFaceRelease(&faces[1]), BX_RESULT_SUCCESS);
  double volume = -1;
  EXPECT_EQ(BXComponentInstanceComputeVolume(instance, nullptr, &volume), BX_RESULT_NO_VALUE);
  EXPECT_EQ(volume, -1);
}

TEST_F(BoxInAModel, SavingWritesTheBoxWherePlacedAndItReloadsSo) {
  // Three different offsets, so that swapped axes would be seen in the bounds read back from the
  // file.
  Place(1, 1, {10, 20, 30});
  ASSERT_EQ(BXComponentInstanceSaveAs(instance, "box"), BX_RESULT_SUCCESS);
  // Saving moves the geometry of the definition to where the instance stood and takes the offset
  // out of the instance. The box stays in the same place, but the definition's own coordinates
  // have changed.
  BXTransformation baked{};
  ASSERT_EQ(BXComponentInstanceGetTransform(instance, &baked), BX_RESULT_SUCCESS);
  EXPECT_NEAR(baked.values[12], 0, 1e-9) << "the placement is baked into the definition";
  TextOutput path;
  ASSERT_EQ(BXComponentDefinitionGetPath(box, path.get()), BX_RESULT_SUCCESS);
  // The name was given without an extension. The save adds it, and the path recorded on the
  // definition is the complete one, which is also the name to load by.
  EXPECT_EQ(path.Text(), "box.bxm");

  BXModelHandle reloaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&reloaded, "box.bxm"), BX_RESULT_SUCCESS);
  BXEntitiesHandle entities = nullptr;
  ASSERT_EQ(BXModelGetEntities(reloaded, &entities), BX_RESULT_SUCCESS);
  // The six faces lie directly in the entity list of the loaded model and not inside an instance,
  // so they are counted there.
  uint32_t faces = 0;
  ASSERT_EQ(BXEntitiesGetNumFaces(entities, &faces), BX_RESULT_SUCCESS);
  EXPECT_EQ(faces, 6u);
  // The box of 10 placed at {10, 20, 30} must reach from there to {20, 30, 40}. This confirms that
  // the placement was written into the file's geometry and not lost.
  BXBoundingBox3d bounds{};
  ASSERT_EQ(BXEntitiesGetBoundingBox(entities, &bounds), BX_RESULT_SUCCESS);
  EXPECT_NEAR(bounds.min_point.x, 10, 1e-9);
  EXPECT_NEAR(bounds.min_point.y, 20, 1e-9);
  EXPECT_NEAR(bounds.min_point.z, 30, 1e-9);
  EXPECT_NEAR(bounds.max_point.x, 20, 1e-9);
  EXPECT_NEAR(bounds.max_point.y, 30, 1e-9);
  EXPECT_NEAR(bounds.max_point.z, 40, 1e-9);
  // The second model belongs to this test; the fixture releases only the one that it created.
  EXPECT_EQ(BXModelRelease(&reloaded), BX_RESULT_SUCCESS);
}

// The save lends the definition's materials to the model of the file, a layer's colour among them, and gives each
// back to its owner: after it the colour is still the layer's, which other faces take and whose release is refused
// while it paints, and the definition's release lets go of it. Also while undo is recorded, where the release
// records the colour's change.
TEST_F(BoxInAModel, ALayersColourThatPaintsTheDefinitionStaysTheLayersAcrossASave) {
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);
  BXMaterialHandle colour = nullptr;
  // The colour is owned by the layer and only borrowed here, so the test never releases it.
  ASSERT_EQ(BXLayerGetMaterial(layer, &colour), BX_RESULT_SUCCESS);
  const std::vector<BXFaceHandle> faces = Faces();
  ASSERT_EQ(faces.size(), 6u);
  ASSERT_EQ(BXFaceSetFrontMaterial(faces[0], colour), BX_RESULT_SUCCESS);
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "recorded" : "not recorded");
    if (recorded) BXTerminate();
    ASSERT_EQ(BXComponentInstanceSaveAs(instance, "box"), BX_RESULT_SUCCESS);
    // Each round paints a face that has not been painted yet, 1 and then 2, since face 0 was
    // painted before the loop. That the colour is accepted after a save shows that it went back to
    // the layer.
    EXPECT_EQ(BXFaceSetFrontMaterial(faces[recorded ? 2 : 1], colour), BX_RESULT_SUCCESS);
    // The release takes the address of a handle, so a copy is passed and the original stays usable
    // for the next round.
    BXLayerHandle painting = layer;
    EXPECT_EQ(BXLayerRelease(&painting), BX_RESULT_FAILED) << "a layer whose colour paints faces";
  }
  // Takes away the faces that the colour paints. The same layer release that was refused in the
  // loop must now succeed, so no use of the colour may be left over from the saves.
  EXPECT_EQ(BXComponentDefinitionRelease(&box), BX_RESULT_SUCCESS);
  BXLayerHandle unused = layer;
  EXPECT_EQ(BXLayerRelease(&unused), BX_RESULT_SUCCESS) << "a layer whose colour paints nothing";
}
}  // namespace
