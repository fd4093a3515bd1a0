/*
 * Exercises the exported model functions through their C interface: files and versions, ownership
 * of what is added, settings, statistics, face merging and the checks on arguments. The tests
 * build models with small helpers that create named objects or read a list back, then judge a call
 * by its result code and by what the getters report afterwards. Adding an object hands it to the
 * model, so a test releases by hand what no model took. Output slots usually have to be null
 * before a call that creates something, which is why handles start as nullptr throughout. The
 * table at the end runs the refused calls against one shared set of outputs, so it also fixes the
 * order in which arguments are checked.
 */
#include "brixelon/model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "brixelon/camera.h"
#include "brixelon/component_definition.h"
#include "brixelon/component_instance.h"
#include "brixelon/entities.h"
#include "brixelon/face.h"
#include "brixelon/geometry_input.h"
#include "brixelon/group.h"
#include "brixelon/image.h"
#include "brixelon/layer.h"
#include "brixelon/library.h"
#include "brixelon/location.h"
#include "brixelon/material.h"
#include "brixelon/options.h"
#include "brixelon/scene.h"
#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/read_back.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

/// A model that the test owns.
class Model {
 public:
  // EXPECT rather than ASSERT, because an ASSERT returns from the function and a constructor does
  // not allow that. After a failed creation the handle stays null and the test goes on.
  Model() { EXPECT_EQ(BXModelCreate(&handle_), BX_RESULT_SUCCESS); }
  // A copy would hold the same handle, and the second destructor would release a model that is
  // already gone. Declaring this also leaves the class without a move.
  Model(const Model&) = delete;
  // The release is checked too, so a test that uses this class also shows that its model can still
  // be released after what was done to it.
  ~Model() {
    if (handle_) {
      EXPECT_EQ(BXModelRelease(&handle_), BX_RESULT_SUCCESS);
    }
  }
  // Lets the object stand directly where an export takes a model handle. Ownership stays here: the
  // conversion gives a copy of the handle, and must not be used to release the model.
  operator BXModelHandle() const { return handle_; }

 private:
  // Has to be null before the constructor's call, since BXModelCreate refuses a slot that is
  // already set.
  BXModelHandle handle_ = nullptr;
};

// A failed getter is recorded and the text read so far is returned, so the caller's comparison
// fails as well instead of the test ending here.
std::string NameOf(BXComponentDefinitionHandle definition) {
  TextOutput name;
  EXPECT_EQ(BXComponentDefinitionGetName(definition, name.get()), BX_RESULT_SUCCESS);
  return name.Text();
}

// The definition belongs to no model yet. The caller adds it to one or places an instance of it in
// one, and otherwise has to release it.
BXComponentDefinitionHandle NewDefinition(const char* name) {
  BXComponentDefinitionHandle definition = nullptr;
  EXPECT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentDefinitionSetName(definition, name), BX_RESULT_SUCCESS);
  return definition;
}

// The material is the caller's until a model adopts it. The name must not be empty, as
// BXMaterialSetName refuses that.
BXMaterialHandle NewMaterial(const char* name) {
  BXMaterialHandle material = nullptr;
  EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialSetName(material, name), BX_RESULT_SUCCESS);
  return material;
}

// The layer is the caller's until BXModelAddLayers takes it; a name that clashes is settled at
// that point, not here.
BXLayerHandle NewLayer(const char* name) {
  BXLayerHandle layer = nullptr;
  EXPECT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLayerSetName(layer, name), BX_RESULT_SUCCESS);
  return layer;
}

// The scene gets no name and belongs to no model; one that is never added has to be released by
// the test.
BXSceneHandle NewScene() {
  BXSceneHandle scene = nullptr;
  EXPECT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  return scene;
}

// Asks for the count, sizes the vector to it and then reads the list, so the order is the model's
// own. The handles are borrowed: they end with the model.
std::vector<BXMaterialHandle> MaterialsOf(BXModelHandle model) {
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetNumMaterials(model, &count), BX_RESULT_SUCCESS);
  std::vector<BXMaterialHandle> materials(count);
  // The capacity is passed by value while count is written again, which lets the next line check
  // that the list was filled completely. For a model without materials the capacity is 0 and
  // data() may be null, and success is still expected.
  EXPECT_EQ(BXModelGetMaterials(model, count, materials.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, materials.size());
  return materials;
}

// Works like MaterialsOf. The result is not empty even for a new model, which starts with its
// default layer.
std::vector<BXLayerHandle> LayersOf(BXModelHandle model) {
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetNumLayers(model, &count), BX_RESULT_SUCCESS);
  std::vector<BXLayerHandle> layers(count);
  EXPECT_EQ(BXModelGetLayers(model, count, layers.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, layers.size());
  return layers;
}

// Starts from 0, so a getter that fails without writing gives 0 besides the recorded failure.
uint32_t SceneCount(BXModelHandle model) {
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetNumScenes(model, &count), BX_RESULT_SUCCESS);
  return count;
}

/// A handle that no export may follow: the checks must decide before any work.
template <typename Handle>
Handle Unfollowed() {
  // Not null, so it gets past a null check and counts as a slot that is already set. It is the
  // same value on each call, so a later comparison shows whether a slot was overwritten. It must
  // never be dereferenced.
  return reinterpret_cast<Handle>(uintptr_t{0x5e70});  // NOLINT(performance-no-int-to-ptr): never followed
}

// Files

/// Replaces the first occurrence of a text, as the file writes it in UTF-16, by another of the same length.
void PatchUTF16(const fs::path& path, std::string_view from, std::string_view to) {
  // Puts a zero byte after each character, low byte first: "Hut" becomes 48 00 75 00 74 00. This
  // holds for ASCII text, which is what the callers pass.
  const auto wide = [](std::string_view text) {
    std::string bytes;
    for (char c : text) bytes += {c, '\0'};
    return bytes;
  };
  std::string bytes = ReadTestFile(path);
  const size_t at = bytes.find(wide(from));
  // A failed ASSERT returns from this helper before anything is written, but the calling test goes
  // on with the unpatched file.
  ASSERT_NE(at, std::string::npos) << from;
  // Counts in bytes, two for each character of the old text. Because both texts have the same
  // length, everything behind them keeps its offset, and the patched text is the one difference in
  // the file.
  bytes.replace(at, 2 * from.size(), wide(to));
  WriteTestFile(path, bytes);
}

// The slot must be null on entry, since a set one is refused. Passing c_str() works where the
// native characters of a path are char, as on POSIX systems.
BXResult Load(const fs::path& path, BXModelHandle& loaded) { return BXModelCreateFromFile(&loaded, path.c_str()); }

// Gives each test a fresh, empty model, released when the test ends together with whatever it has
// adopted.
class ModelFile : public testing::Test {
 protected:
  // The ASSERT ends this helper and not the test, so after a failed save the test's own load or
  // read reports a second failure.
  void SaveInto(const fs::path& path) { ASSERT_EQ(BXModelSaveToFile(model_, path.c_str()), BX_RESULT_SUCCESS); }

  Model model_;
};

// The round trip covers the name, one adopted material and the version that the file was written
// in.
TEST_F(ModelFile, ASavedModelLoadsWithItsNameAndContents) {
  ASSERT_EQ(BXModelSetName(model_, "Hut"), BX_RESULT_SUCCESS);
  BXMaterialHandle brick = NewMaterial("Brick");
  // From here the material belongs to the model, so the test does not release it.
  ASSERT_EQ(BXModelAddMaterials(model_, 1, &brick), BX_RESULT_SUCCESS);
  SaveInto("hut.bxm");

  BXModelHandle loaded = nullptr;
  ASSERT_EQ(Load("hut.bxm", loaded), BX_RESULT_SUCCESS);
  TextOutput name;
  ASSERT_EQ(BXModelGetName(loaded, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Hut");
  const std::vector<BXMaterialHandle> materials = MaterialsOf(loaded);
  // An ASSERT, because the next line indexes the first element and must not run on an empty list.
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(NameOf(materials[0]), "Brick");
  int32_t major = 0, minor = 0, build = 0;
  ASSERT_EQ(BXModelGetVersion(loaded, &major, &minor, &build), BX_RESULT_SUCCESS);
  // A plain save writes the newest version, and the loaded model reports the version of its file.
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_THAT((std::vector{major, minor, build}), ElementsAre(16, 1, 2105));
  EXPECT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
  // The release sets the caller's variable to null, so the same variable can take the next model.
  EXPECT_EQ(loaded, nullptr);
}

// Each damaged file is a copy of one good file with a single change, so each result code can be
// put down to that change.
TEST_F(ModelFile, EachLoadFailureHasItsCodeAndLeavesNoModel) {
  SaveInto("good.bxm");
  fs::copy_file("good.bxm", "header.bxm");
  // Changes the last character of the header text, so the file is no longer recognised as a model
  // at all. That must be told apart from a model whose version cannot be read.
  PatchUTF16("header.bxm", "Brixelon Model", "Brixelon Mode!");
  fs::copy_file("good.bxm", "newer.bxm");
  // The class-version table then names a class that this library does not know.
  PatchUTF16("newer.bxm", "CBrixelonModel", "CBrixelonModeX");
  const std::string whole = ReadTestFile("good.bxm");
  // The first half still begins as a model file does, so the loss shows up during reading and
  // counts as a file error, like a file that is missing.
  WriteTestFile("cut.bxm", whole.substr(0, whole.size() / 2));

  const struct {
    const char* path;
    BXResult expected;
  } cases[] = {
      {"", BX_RESULT_FILE_ERROR},
      {"missing.bxm", BX_RESULT_FILE_ERROR},
      {"header.bxm", BX_RESULT_NOT_A_MODEL_FILE},
      {"newer.bxm", BX_RESULT_VERSION_NOT_SUPPORTED},
      {"cut.bxm", BX_RESULT_FILE_ERROR},
  };
  for (const auto& c : cases) {
    // A new null slot for each case: were one load to leave a handle behind, the next would be
    // refused for a set output and hide its own result.
    BXModelHandle loaded = nullptr;
    EXPECT_EQ(BXModelCreateFromFile(&loaded, c.path), c.expected) << c.path;
    EXPECT_EQ(loaded, nullptr) << c.path;
  }
  BXModelHandle loaded = nullptr;
  // The undamaged source of the copies still loads, so the failures above come from the damage and
  // not from the save.
  EXPECT_EQ(Load("good.bxm", loaded), BX_RESULT_SUCCESS);
  BXModelRelease(&loaded);
}

// Checks both a number that is no selector and a selector of an older version, then that the older
// save leaves no trace in the model's later saves.
TEST_F(ModelFile, AnOlderVersionIsWrittenOnlyForASelectorOfTheTable) {
  EXPECT_EQ(BXModelSaveToFileWithVersion(model_, "ten.bxm", 10), BX_RESULT_VERSION_NOT_SUPPORTED);
  // A refused version must not leave an empty or partial file under the requested name.
  EXPECT_FALSE(fs::exists("ten.bxm"));

  ASSERT_EQ(BXModelSaveToFileWithVersion(model_, "old.bxm", BX_MODEL_VERSION_13), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(Load("old.bxm", loaded), BX_RESULT_SUCCESS);
  int32_t major = 0, minor = 0, build = 0;
  ASSERT_EQ(BXModelGetVersion(loaded, &major, &minor, &build), BX_RESULT_SUCCESS);
  // The loaded model reports the version it was written in, 13.0.1, and not the newest one that
  // the library writes by default.
  EXPECT_THAT((std::vector{major, minor, build}), ElementsAre(13, 0, 1));
  // Also sets loaded back to null, which the next load into the same variable needs.
  BXModelRelease(&loaded);

  // The next plain save is in the newest version again.
  SaveInto("new.bxm");
  ASSERT_EQ(Load("new.bxm", loaded), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetVersion(loaded, &major, &minor, &build), BX_RESULT_SUCCESS);
  EXPECT_EQ(major, 16);
  BXModelRelease(&loaded);
}

// Compares the same save with and without write permission on the target, so the refusal is known
// to come from the permission.
TEST_F(ModelFile, AReadOnlyTargetIsRefusedAndLeftAsItWas) {
  WriteTestFile("kept.bxm", "not yet a model");
  fs::permissions("kept.bxm", fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(BXModelSaveToFile(model_, "kept.bxm"), BX_RESULT_FILE_ERROR);
  // The old bytes must survive: a save that emptied the target before noticing the refusal would
  // fail here.
  EXPECT_EQ(ReadTestFile("kept.bxm"), "not yet a model");
  // The one entry is kept.bxm itself. A temporary file left by the refused save would make the
  // count 2, so nothing else may be written in this test before this line.
  EXPECT_EQ(std::distance(fs::directory_iterator(TestFolder()), fs::directory_iterator()), 1)
      << "nothing is left beside the target";

  // With the permission given back, the same call on the same file succeeds and replaces the text.
  fs::permissions("kept.bxm", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(BXModelSaveToFile(model_, "kept.bxm"), BX_RESULT_SUCCESS);
  EXPECT_NE(ReadTestFile("kept.bxm"), "not yet a model");
  // A missing folder is not created on the way; the save fails as a file error.
  EXPECT_EQ(BXModelSaveToFile(model_, "no-such-folder/model.bxm"), BX_RESULT_FILE_ERROR);
}

TEST(ModelLifecycle, CreateAndReleaseKeepTheirHandlesRight) {
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  ASSERT_NE(model, nullptr);
  // A second variable with the same handle serves as a slot that is already set. Were a creator to
  // overwrite it, the comparison with model below would fail while model itself could still be
  // released.
  BXModelHandle again = model;
  EXPECT_EQ(BXModelCreate(&again), BX_RESULT_OUTPUT_ALREADY_SET);
  // No such file is needed: the set slot decides the result before the path matters.
  EXPECT_EQ(BXModelCreateFromFile(&again, "x.bxm"), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(again, model);
  // The same handle comes back and no new model is made, so the single release below is the right
  // number.
  EXPECT_EQ(BXModelFromExisting(model), model);
  ASSERT_EQ(BXModelRelease(&model), BX_RESULT_SUCCESS);
  EXPECT_EQ(model, nullptr);
}

// Contents

/// Fills the entity list with one face for each list of corners, welding the corners that coincide, and paints their
/// fronts with the material when one is given.
void FillFaces(BXEntitiesHandle entities, const std::vector<std::vector<BXPoint3d>>& faces,
               BXMaterialHandle front = nullptr) {
  BXGeometryInputHandle input = nullptr;
  ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
  // Counts vertices across all faces. Vertices are added in the order in which the loops name
  // them, so two triangles use the indices 0 to 2 and 3 to 5, even where their corners coincide.
  uint32_t next = 0;
  for (const std::vector<BXPoint3d>& corners : faces) {
    // The loop is passed on by address when the face is added, and this function does not release
    // it afterwards.
    BXLoopInputHandle loop = nullptr;
    ASSERT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
    for (const BXPoint3d& corner : corners) {
      ASSERT_EQ(BXGeometryInputAddVertex(input, &corner), BX_RESULT_SUCCESS);
      ASSERT_EQ(BXLoopInputAddVertexIndex(loop, next++), BX_RESULT_SUCCESS);
    }
    // The index of the new face comes back from the call and is needed to give the material to
    // this face and not to another.
    uint32_t face = 0;
    ASSERT_EQ(BXGeometryInputAddFace(input, &loop, &face), BX_RESULT_SUCCESS);
    if (front) {
      // With no texture coordinates the face simply bears the material; nothing places a texture
      // on it.
      const BXMaterialInput painted{.num_uv_coords = 0, .uv_coords = {}, .vertex_indices = {}, .material = front};
      ASSERT_EQ(BXGeometryInputFaceSetFrontMaterial(input, face, &painted), BX_RESULT_SUCCESS);
    }
  }
  // Welding turns corners at the same place into one vertex, so neighbouring faces share edges.
  // The cube's edge count and the merging of coplanar faces both depend on it.
  ASSERT_EQ(BXEntitiesFill(entities, input, /*weld_vertices=*/true), BX_RESULT_SUCCESS);
  // The input only describes the geometry. Once the entity list is filled it is no longer needed
  // and still belongs to this function.
  ASSERT_EQ(BXGeometryInputRelease(&input), BX_RESULT_SUCCESS);
}

// Gives the names in the order of the model's list, which the tests below compare as well. Groups
// are not among them.
std::vector<std::string> DefinitionNames(BXModelHandle model) {
  uint32_t count = 0;
  EXPECT_EQ(BXModelGetNumComponentDefinitions(model, &count), BX_RESULT_SUCCESS);
  std::vector<BXComponentDefinitionHandle> definitions(count);
  EXPECT_EQ(BXModelGetComponentDefinitions(model, count, definitions.data(), &count), BX_RESULT_SUCCESS);
  std::vector<std::string> names;
  for (uint32_t index = 0; index < count; ++index) names.push_back(NameOf(definitions[index]));
  return names;
}

// With seven definitions held, a second "Door" becomes "Door7". If that name is taken too,
// ignoring case, "#1" is appended, so "door" becomes "door7#1". A free name such as "Window" stays
// as it is.
TEST(ModelContents, ADefinitionWhoseNameIsTakenIsNumberedByTheCountOfDefinitions) {
  const struct {
    std::vector<const char*> held;
    const char* adopted;
    const char* expected;
  } cases[] = {
      {{"Door", "A", "B", "C", "D", "E", "F"}, "Door", "Door7"},
      {{"Door", "Door7", "A", "B", "C", "D", "E"}, "door", "door7#1"},
      {{"Door", "A"}, "Window", "Window"},
  };
  for (const auto& c : cases) {
    Model model;
    std::vector<BXComponentDefinitionHandle> held;
    for (const char* name : c.held) held.push_back(NewDefinition(name));
    // These names differ from each other, so adopting them renames none, and the expected list can
    // start with them unchanged.
    ASSERT_EQ(BXModelAddComponentDefinitions(model, static_cast<uint32_t>(held.size()), held.data()),
              BX_RESULT_SUCCESS);
    BXComponentDefinitionHandle adopted = NewDefinition(c.adopted);
    // Of the four entries one is new. The null is skipped, held[0] is already listed, and the
    // second mention of adopted adds nothing, yet the call succeeds.
    const BXComponentDefinitionHandle added[] = {nullptr, adopted, held[0], adopted};
    ASSERT_EQ(BXModelAddComponentDefinitions(model, 4, added), BX_RESULT_SUCCESS);
    EXPECT_EQ(NameOf(adopted), c.expected);
    // Those held first keep their places and the adopted one follows them. The comparison of whole
    // lists would also catch a duplicate or a changed order.
    std::vector<std::string> expected(c.held.begin(), c.held.end());
    expected.push_back(c.expected);
    EXPECT_EQ(DefinitionNames(model), expected) << "each definition is listed once, under its own name";
  }
}

// A definition has one owner: another model's is neither listed nor placed, or each model's release would erase it.
// The refusal gives 6 and lists none of the definitions given.
TEST(ModelContents, ADefinitionOfAnotherModelStaysThere) {
  Model first;
  Model second;
  BXComponentDefinitionHandle door = NewDefinition("Door");
  ASSERT_EQ(BXModelAddComponentDefinitions(first, 1, &door), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle window = NewDefinition("Window");
  // The definition that could be added comes first, so a call that worked through the list and
  // stopped at the foreign one would leave "Window" listed in the second model.
  const BXComponentDefinitionHandle given[] = {window, door};
  EXPECT_EQ(BXModelAddComponentDefinitions(second, 2, given), BX_RESULT_FAILED);
  BXComponentInstanceHandle placed = nullptr;
  // Making an instance of a definition that belongs to the first model is allowed. The refusal
  // comes when the instance is to be placed in the other model.
  ASSERT_EQ(BXComponentDefinitionCreateInstance(door, &placed), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = nullptr;
  ASSERT_EQ(BXModelGetEntities(second, &root), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesAddInstance(root, placed, nullptr), BX_RESULT_FAILED);
  // Starts at 1, so that the 0 expected below must have been written by the getter.
  uint32_t listed = 1;
  ASSERT_EQ(BXModelGetNumComponentDefinitions(second, &listed), BX_RESULT_SUCCESS);
  EXPECT_EQ(listed, 0u);
  EXPECT_EQ(DefinitionNames(first), std::vector<std::string>{"Door"});
  // Both refused calls left their objects with the test, so it releases the instance and the
  // window. The door is the first model's and must not be released here.
  EXPECT_EQ(BXComponentInstanceRelease(&placed), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXComponentDefinitionRelease(&window), BX_RESULT_SUCCESS);
}

// Entries of the wrong kind are passed over without failing the call, and the good entry after
// them is still added.
TEST(ModelContents, AnEntityListGivenAsADefinitionIsSkipped) {
  Model model;
  Model other;
  BXEntitiesHandle own = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &own), BX_RESULT_SUCCESS);
  BXEntitiesHandle foreign = nullptr;
  ASSERT_EQ(BXModelGetEntities(other, &foreign), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle door = NewDefinition("Door");
  // The casts let entity lists through the compiler as definitions, so telling them apart is left
  // to the library at run time. One is the model's own root, the other belongs to another model.
  const BXComponentDefinitionHandle given[] = {reinterpret_cast<BXComponentDefinitionHandle>(own),
                                               reinterpret_cast<BXComponentDefinitionHandle>(foreign), door};
  EXPECT_EQ(BXModelAddComponentDefinitions(model, 3, given), BX_RESULT_SUCCESS);
  EXPECT_EQ(DefinitionNames(model), std::vector<std::string>{"Door"});
  uint32_t listed = 1;
  ASSERT_EQ(BXModelGetNumComponentDefinitions(other, &listed), BX_RESULT_SUCCESS);
  // The foreign root must not have drawn the definition into its own model either.
  EXPECT_EQ(listed, 0u);
}

// Three definitions are held but room is given for two; the third slot holds a marker that must
// survive.
TEST(ModelContents, TheDefinitionGetterWritesAtMostItsCapacity) {
  Model model;
  const BXComponentDefinitionHandle held[] = {NewDefinition("A"), NewDefinition("B"), NewDefinition("C")};
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 3, held), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle slots[3] = {nullptr, nullptr, Unfollowed<BXComponentDefinitionHandle>()};
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetComponentDefinitions(model, 2, slots, &count), BX_RESULT_SUCCESS);
  // The count is the number written, not the number that the model holds.
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(slots, ElementsAre(held[0], held[1], Unfollowed<BXComponentDefinitionHandle>()));
  // Component definitions do not count as group definitions, which the model lists apart.
  ASSERT_EQ(BXModelGetNumGroupDefinitions(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
}

// Unlike layers and scenes, materials are not cut short by a null entry: the ones after it are
// still adopted.
TEST(ModelContents, MaterialsAreAdoptedOnceUnderNamesOfTheirOwnIgnoringCase) {
  Model model;
  BXMaterialHandle brick = NewMaterial("Brick");
  BXMaterialHandle other_brick = NewMaterial("brick");
  // A material bears a name: it keeps the one it was made with.
  BXMaterialHandle unnamed = NewMaterial("<auto>");
  // The refused empty name leaves "<auto>" in place, which the checks after the adoption confirm.
  EXPECT_EQ(BXMaterialSetName(unnamed, ""), BX_RESULT_FAILED);
  // Five entries give three materials: the null is skipped and the second mention of brick adds
  // nothing.
  const BXMaterialHandle added[] = {brick, nullptr, other_brick, brick, unnamed};
  ASSERT_EQ(BXModelAddMaterials(model, 5, added), BX_RESULT_SUCCESS);

  const std::vector<BXMaterialHandle> materials = MaterialsOf(model);
  EXPECT_THAT(materials, ElementsAre(brick, other_brick, unnamed));
  EXPECT_EQ(NameOf(brick), "Brick");
  // "brick" equals "Brick" when case is ignored, so the later one is numbered and keeps its own
  // spelling.
  EXPECT_EQ(NameOf(other_brick), "brick1");
  EXPECT_EQ(NameOf(unnamed), "<auto>");

  BXMaterialHandle slots[3] = {nullptr, nullptr, Unfollowed<BXMaterialHandle>()};
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetMaterials(model, 2, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(slots, ElementsAre(brick, other_brick, Unfollowed<BXMaterialHandle>())) << "the rest is not touched";
}

/// Keeps the library initialised, and so undo recording off, for the life of the test: what is erased is freed at once.
class Initialised {
 public:
  // Paired with BXTerminate in the destructor, so the library is also terminated when an ASSERT
  // leaves the test early.
  Initialised() { BXInitialize(); }
  // A copy would call BXTerminate a second time for a single BXInitialize.
  Initialised(const Initialised&) = delete;
  ~Initialised() { BXTerminate(); }
};

TEST(ModelContents, AMaterialOfTheModelPaintsADefinitionWithoutASecondOwner) {
  // Declared before the model so that it is destroyed after it: the model is still released with
  // undo recording off, and a material with two owners would be freed twice at once.
  const Initialised unrecorded;
  Model model;
  BXMaterialHandle leaves = NewMaterial("Leaves");
  ASSERT_EQ(BXModelAddMaterials(model, 1, &leaves), BX_RESULT_SUCCESS);
  BXComponentDefinitionHandle tree = NewDefinition("Tree");
  BXEntitiesHandle inside = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(tree, &inside), BX_RESULT_SUCCESS);
  // The definition belongs to no model at this point, while the material on its face already
  // belongs to one.
  FillFaces(inside, {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}, leaves);
  BXFaceHandle face = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(BXEntitiesGetFaces(inside, 1, &face, &count), BX_RESULT_SUCCESS);
  ASSERT_EQ(count, 1u);
  BXMaterialHandle painted = nullptr;
  ASSERT_EQ(BXFaceGetFrontMaterial(face, &painted), BX_RESULT_SUCCESS);
  // The face refers to the model's material itself and not to a copy, which is the situation the
  // join below has to handle.
  ASSERT_EQ(painted, leaves);
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &tree), BX_RESULT_SUCCESS);
  // When the definition joins, its material is already the model's, so it must be neither listed
  // again nor renamed as if it clashed with itself.
  EXPECT_THAT(MaterialsOf(model), ElementsAre(leaves));
  EXPECT_EQ(NameOf(leaves), "Leaves");

  ASSERT_EQ(BXModelSaveToFile(model, "tree.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, "tree.bxm"), BX_RESULT_SUCCESS);
  const std::vector<BXMaterialHandle> materials = MaterialsOf(loaded);
  // The file holds the material once as well; a separate copy for the definition would make the
  // count 2 here.
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(NameOf(materials[0]), "Leaves");
  BXModelRelease(&loaded);
}

// A null entry ends the call with an error, but the layers before it stay added. A layer that is
// given twice is listed once.
TEST(ModelContents, LayersAreAddedUpToANullEntryAndEachOnce) {
  Model model;
  const std::vector<BXLayerHandle> before = LayersOf(model);
  // A new model is not without layers: it has one, and the next lines show that it is the default
  // layer.
  ASSERT_EQ(before.size(), 1u);
  BXLayerHandle default_layer = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(model, &default_layer), BX_RESULT_SUCCESS);
  EXPECT_EQ(default_layer, before[0]);

  BXLayerHandle walls = NewLayer("Walls");
  BXLayerHandle other_walls = NewLayer("walls");
  BXLayerHandle roof = NewLayer("Roof");
  // Walls, given twice, is listed once, and other_walls is listed under another name. The null
  // then stops the call, so roof is not reached.
  const BXLayerHandle added[] = {walls, walls, other_walls, nullptr, roof};
  EXPECT_EQ(BXModelAddLayers(model, 5, added), BX_RESULT_INVALID_OBJECT);
  EXPECT_THAT(LayersOf(model), ElementsAre(default_layer, walls, other_walls));
  EXPECT_NE(NameOf(other_walls), "walls") << "a name is not taken twice, whatever its case";
  // Roof was not taken by the failed call and still belonged to the test, so it can be added now.
  // This also leaves nothing for the test to release.
  EXPECT_EQ(BXModelAddLayers(model, 1, &roof), BX_RESULT_SUCCESS);
  EXPECT_THAT(LayersOf(model), ElementsAre(default_layer, walls, other_walls, roof));
}

TEST(ModelContents, ScenesAreAddedUpToANullEntryAndEachOnce) {
  Model model;
  BXSceneHandle first = NewScene();
  BXSceneHandle second = NewScene();
  BXSceneHandle third = NewScene();
  // Gives two scenes: first once, although it is named twice, and second. The null stops the call
  // before third.
  const BXSceneHandle added[] = {first, first, second, nullptr, third};
  EXPECT_EQ(BXModelAddScenes(model, 5, added), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(SceneCount(model), 2u);
  // Adding a scene that the model already has succeeds and changes nothing.
  EXPECT_EQ(BXModelAddScenes(model, 1, &first), BX_RESULT_SUCCESS);
  EXPECT_EQ(SceneCount(model), 2u);

  // The model's release erases each of its scenes once; the third is still the test's.
  EXPECT_EQ(BXSceneRelease(&third), BX_RESULT_SUCCESS);
}

// A layer or a scene has one owner: another model's is refused, or each model's release would erase it.
TEST(ModelContents, LayersAndScenesOfAnotherModelStayThere) {
  Model first;
  Model second;
  BXLayerHandle walls = NewLayer("Walls");
  ASSERT_EQ(BXModelAddLayers(first, 1, &walls), BX_RESULT_SUCCESS);
  BXLayerHandle first_default = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(first, &first_default), BX_RESULT_SUCCESS);
  // One is an added layer, the other the default layer that the first model was made with. Neither
  // may go to the second model.
  const BXLayerHandle taken[] = {walls, first_default};
  EXPECT_EQ(BXModelAddLayers(second, 2, taken), BX_RESULT_FAILED);
  // The second model still has just its own default layer, and the first has its default and the
  // walls.
  EXPECT_EQ(LayersOf(second).size(), 1u);
  EXPECT_EQ(LayersOf(first).size(), 2u);

  BXSceneHandle scene = NewScene();
  ASSERT_EQ(BXModelAddScenes(first, 1, &scene), BX_RESULT_SUCCESS);
  // The model's own list would accept this scene again without change; it is the other owner that
  // makes the call fail.
  EXPECT_EQ(BXModelAddScenes(second, 1, &scene), BX_RESULT_FAILED);
  EXPECT_EQ(SceneCount(second), 0u);
  EXPECT_EQ(SceneCount(first), 1u);
}

TEST(ModelContents, TheSceneListNeedsEmptySlotsAndClearsThoseItDoesNotFill) {
  Model model;
  BXSceneHandle slots[5] = {};
  // 77 is no count that could occur here, so an untouched count can be told from a written one.
  uint32_t count = 77;
  // Asking for scenes of a model without any gives BX_RESULT_NO_VALUE, but with a capacity of 0
  // the same question succeeds and writes 0.
  EXPECT_EQ(BXModelGetScenes(model, 1, slots, &count), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXModelGetScenes(model, 0, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);

  const BXSceneHandle scenes[] = {NewScene(), NewScene()};
  ASSERT_EQ(BXModelAddScenes(model, 2, scenes), BX_RESULT_SUCCESS);
  count = 77;
  // A slot that would be filled but is already set refuses the whole call, and the count keeps its
  // 77.
  slots[0] = scenes[1];
  EXPECT_EQ(BXModelGetScenes(model, 5, slots, &count), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(count, 77u);

  slots[0] = nullptr;
  // The slots from 2 on are set as well, but the model has two scenes and does not fill them. So
  // they cause no refusal and are cleared to null instead, unlike the definition and material
  // getters, which leave the rest alone.
  for (size_t slot = 2; slot < 5; ++slot) slots[slot] = Unfollowed<BXSceneHandle>();
  ASSERT_EQ(BXModelGetScenes(model, 5, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(slots, ElementsAre(scenes[0], scenes[1], nullptr, nullptr, nullptr));
}

// A scene must be in the model before it can be made active, and the getter needs an empty slot.
TEST(ModelContents, TheActiveSceneIsOneOfTheModels) {
  Model model;
  BXSceneHandle active = nullptr;
  EXPECT_EQ(BXModelGetActiveScene(model, &active), BX_RESULT_NO_VALUE);
  BXSceneHandle mine = NewScene();
  BXSceneHandle stranger = NewScene();
  ASSERT_EQ(BXModelAddScenes(model, 1, &mine), BX_RESULT_SUCCESS);
  // A scene that was not added to the model is refused, and it stays the test's to release at the
  // end.
  EXPECT_EQ(BXModelSetActiveScene(model, stranger), BX_RESULT_FAILED);
  ASSERT_EQ(BXModelSetActiveScene(model, mine), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetActiveScene(model, &active), BX_RESULT_SUCCESS);
  EXPECT_EQ(active, mine);
  // The variable still holds the scene from the call before, so this one is refused for a set
  // output.
  EXPECT_EQ(BXModelGetActiveScene(model, &active), BX_RESULT_OUTPUT_ALREADY_SET);
  BXSceneRelease(&stranger);
}

/// An image file of two pixels side by side.
void WriteWideBitmap(const fs::path& path) {
  // Writes a number low byte first in the given number of bytes, as the bitmap format wants it: 40
  // in 4 bytes becomes 28 00 00 00.
  const auto little = [](uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  // Two pixels of 3 bytes make 6 bytes, and 2 zero bytes bring the row to 8, a multiple of 4.
  const std::string pixels = std::string(6, '\x80') + std::string(2, '\0');  // one row, padded to 4 bytes
  // The information header of 40 bytes: its own size, width 2, height 1, one plane, 24 bits for a
  // pixel, no compression, 8 bytes of pixels, the resolution in pixels per metre both ways and no
  // colour table.
  const std::string info = little(40, 4) + little(2, 4) + little(1, 4) + little(1, 2) + little(24, 2) + little(0, 4) +
                           little(static_cast<uint32_t>(pixels.size()), 4) + little(2835, 4) + little(2835, 4) +
                           little(0, 4) + little(0, 4);
  // The pixels start behind the file header of 14 bytes and the information header of 40, at byte
  // 54, so the whole file is 54 + 8 = 62 bytes long.
  const uint32_t offset = 14 + static_cast<uint32_t>(info.size());
  WriteTestFile(path, "BM" + little(offset + static_cast<uint32_t>(pixels.size()), 4) + little(0, 4) +
                          little(offset, 4) + info + pixels);
}

/// The counts of a model's definitions: of components, then of groups.
std::pair<uint32_t, uint32_t> DefinitionCounts(BXModelHandle model) {
  uint32_t components = 0;
  uint32_t groups = 0;
  EXPECT_EQ(BXModelGetNumComponentDefinitions(model, &components), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXModelGetNumGroupDefinitions(model, &groups), BX_RESULT_SUCCESS);
  return {components, groups};
}

// The entity list belongs to the definition, so the caller fills it but does not release it.
BXEntitiesHandle EntitiesOf(BXComponentDefinitionHandle definition) {
  BXEntitiesHandle entities = nullptr;
  EXPECT_EQ(BXComponentDefinitionGetEntities(definition, &entities), BX_RESULT_SUCCESS);
  return entities;
}

// Adding the instance hands it over, so it is not released here. Placing it in a model's root also
// brings its definition, and what that one places, into the model.
void PlaceIn(BXEntitiesHandle entities, BXComponentDefinitionHandle definition) {
  BXComponentInstanceHandle instance = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(entities, instance, nullptr), BX_RESULT_SUCCESS);
}

/// Saves the model into the file in the version, loads it again and gives the loaded model, or null.
BXModelHandle SavedAndLoaded(BXModelHandle model, const fs::path& path, uint32_t version) {
  // EXPECT and not ASSERT, since the function returns a value. The caller has to check for null
  // and release the model it gets.
  EXPECT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  EXPECT_EQ(Load(path, loaded), BX_RESULT_SUCCESS);
  return loaded;
}

// A definition of no model that is placed in another takes what joins it later as its own: once the outer one joins a
// model, every definition that it reaches is the model's, however deep and whenever it was placed, and every save of
// the model in any version, and of its reload in any other, or of an instance of the outer definition, loads again
// with them.
TEST(ModelContents, ADefinitionFilledAfterItsNestingJoinsTheModelWithAllThatItPlaces) {
  // The expected counts start from the two component definitions, Inner and Outer. A group adds
  // one group definition, an image adds to neither count, and the instance adds Leaf as a third
  // component and the group inside it.
  const struct {
    const char* name;
    std::function<void(BXEntitiesHandle)> fill;
    std::pair<uint32_t, uint32_t> counts;
  } fillings[] = {
      {"a group",
       [](BXEntitiesHandle inner) {
         BXGroupHandle group = nullptr;
         ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
         // Adding hands the new group to the inner definition, which at this time belongs to no
         // model, though it is already placed in another definition.
         EXPECT_EQ(BXEntitiesAddGroup(inner, group), BX_RESULT_SUCCESS);
       },
       {2, 1}},
      {"an image",
       [](BXEntitiesHandle inner) {
         WriteWideBitmap("late.bmp");
         BXImageHandle image = nullptr;
         ASSERT_EQ(BXImageCreateFromFile(&image, "late.bmp"), BX_RESULT_SUCCESS);
         EXPECT_EQ(BXEntitiesAddImage(inner, image), BX_RESULT_SUCCESS);
       },
       {2, 0}},
      {"an instance, whose definition holds a group",
       [](BXEntitiesHandle inner) {
         // The longest chain: the join has to go from Outer through Inner and Leaf down to the
         // group inside Leaf, which gives 3 components and 1 group.
         const BXComponentDefinitionHandle leaf = NewDefinition("Leaf");
         BXGroupHandle group = nullptr;
         ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
         EXPECT_EQ(BXEntitiesAddGroup(EntitiesOf(leaf), group), BX_RESULT_SUCCESS);
         PlaceIn(inner, leaf);
       },
       {3, 1}},
  };
  for (const auto& filling : fillings) {
    SCOPED_TRACE(filling.name);
    Model model;
    const BXComponentDefinitionHandle inner = NewDefinition("Inner");
    BXComponentDefinitionHandle outer = NewDefinition("Outer");
    // The order matters: Inner is placed while it is empty and filled afterwards, so what Outer
    // knew when it was nested is not enough to find everything that joins later.
    PlaceIn(EntitiesOf(outer), inner);
    filling.fill(EntitiesOf(inner));
    // Only Outer is given to the model; the others have to follow because it reaches them.
    ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &outer), BX_RESULT_SUCCESS);
    EXPECT_EQ(DefinitionCounts(model), filling.counts);

    // Saved in one version, read back, saved again in any other, and read back.
    for (uint32_t first = BX_MODEL_VERSION_3; first <= BX_MODEL_VERSION_16; ++first) {
      SCOPED_TRACE("first saved in version " + std::to_string(first));
      BXModelHandle loaded = SavedAndLoaded(model, "late_filling.bxm", first);
      // The failure is already recorded by SavedAndLoaded. Going on lets the remaining versions be
      // tried as well.
      if (!loaded) continue;
      EXPECT_EQ(DefinitionCounts(loaded), filling.counts);
      // Saves the reloaded model in turn, so a loss or a doubling that shows only after a second
      // round trip is caught too. Counting up like this relies on the version selectors being
      // consecutive numbers.
      for (uint32_t second = BX_MODEL_VERSION_3; second <= BX_MODEL_VERSION_16; ++second) {
        SCOPED_TRACE("then in version " + std::to_string(second));
        if (BXModelHandle again = SavedAndLoaded(loaded, "late_filling_again.bxm", second)) {
          EXPECT_EQ(DefinitionCounts(again), filling.counts);
          EXPECT_EQ(BXModelRelease(&again), BX_RESULT_SUCCESS);
        }
      }
      EXPECT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
    }

    BXEntitiesHandle root = nullptr;
    ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
    BXComponentInstanceHandle placed = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreateInstance(outer, &placed), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddInstance(root, placed, nullptr), BX_RESULT_SUCCESS);
    // Writes the definition of this instance as a file of its own, which needs everything nested
    // in it just as a save of the whole model does.
    ASSERT_EQ(BXComponentInstanceSaveAs(placed, "outer.bxm"), BX_RESULT_SUCCESS);
    BXModelHandle outer_file = nullptr;
    EXPECT_EQ(Load("outer.bxm", outer_file), BX_RESULT_SUCCESS);
    if (outer_file) BXModelRelease(&outer_file);
  }
}

// Every definition that comes with a join takes a name that no definition of the model bears, ignoring case as the
// model's list does, so that the load's repair of duplicate names finds none to rename: the one that joins keeps its
// name when it is free, and each nested one that takes a listed name is numbered. The names come back from every
// version as they were listed.
TEST(ModelContents, DefinitionsNestedInAJoiningOneTakeNamesThatTheModelDoesNotList) {
  // The joining "component" keeps its name when it is free, and the nested "Component" becomes
  // "Component#1". If the model already lists "Component", the joining one becomes "component1",
  // numbered by the count of one definition, and the nested one again takes "#1". Nested
  // definitions are listed before the one that places them.
  const struct {
    const char* name;
    std::vector<const char*> held;
    bool placed;
    std::vector<std::string> listed;
  } cases[] = {
      {"nested under the name of its outer one", {}, false, {"Component#1", "component"}},
      {"nested under a name that the model lists", {"Component"}, false, {"Component", "Component#1", "component1"}},
      {"placed in the root by an instance", {}, true, {"Component#1", "component"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model model;
    std::vector<BXComponentDefinitionHandle> held;
    for (const char* name : c.held) held.push_back(NewDefinition(name));
    // Two cases hold nothing beforehand; for them the adding call is left out.
    if (!held.empty()) {
      ASSERT_EQ(BXModelAddComponentDefinitions(model, static_cast<uint32_t>(held.size()), held.data()),
                BX_RESULT_SUCCESS);
    }
    const BXComponentDefinitionHandle inner = NewDefinition("Component");
    // Differs from the inner name in case alone, so the two count as the same name once they meet
    // in one model.
    BXComponentDefinitionHandle outer = NewDefinition("component");
    FillFaces(EntitiesOf(inner), {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}});
    FillFaces(EntitiesOf(outer), {{{0, 0, 5}, {10, 0, 5}, {10, 10, 5}}});
    PlaceIn(EntitiesOf(outer), inner);
    // Both ways into a model, by an instance in the root or by adding the definition, must settle
    // the names alike: the first and the last case expect the same list.
    if (c.placed) {
      BXEntitiesHandle root = nullptr;
      ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
      PlaceIn(root, outer);
    } else {
      ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &outer), BX_RESULT_SUCCESS);
    }
    const std::vector<std::string> listed = DefinitionNames(model);
    EXPECT_EQ(listed, c.listed);
    // A save writes each definition before those that place it, so the reload lists them in that order.
    const auto sorted = [](std::vector<std::string> names) {
      std::sort(names.begin(), names.end());
      return names;
    };
    for (int version = BX_MODEL_VERSION_3; version <= BX_MODEL_VERSION_16; ++version) {
      SCOPED_TRACE(version);
      ASSERT_EQ(BXModelSaveToFileWithVersion(model, "names.bxm", static_cast<BXModelVersion>(version)),
                BX_RESULT_SUCCESS);
      BXModelHandle loaded = nullptr;
      ASSERT_EQ(Load("names.bxm", loaded), BX_RESULT_SUCCESS);
      // Sorting both sides leaves the names as the one thing compared. A name changed while
      // loading would still show up.
      EXPECT_EQ(sorted(DefinitionNames(loaded)), sorted(listed));
      EXPECT_EQ(BXModelRelease(&loaded), BX_RESULT_SUCCESS);
    }
  }
}

std::string NameOf(BXSceneHandle scene) {
  TextOutput name;
  EXPECT_EQ(BXSceneGetName(scene, name.get()), BX_RESULT_SUCCESS);
  return name.Text();
}

// A photo scene takes its name from the file when none is given, becomes the active scene, and
// gets a camera that follows the given one but has the photo's proportions.
TEST(ModelContents, APhotoSceneIsNamedAfterItsFileAndMatchesTheGivenCamera) {
  Model model;
  BXCameraHandle camera = nullptr;
  ASSERT_EQ(BXCameraCreate(&camera), BX_RESULT_SUCCESS);
  const BXPoint3d eye{100, -50, 20}, target{0, 0, 5};
  const BXVector3d up{0, 0, 1};
  ASSERT_EQ(BXCameraSetOrientation(camera, &eye, &target, &up), BX_RESULT_SUCCESS);

  BXSceneHandle scene = nullptr;
  // The photo cannot be read, so the call fails and must leave neither a handle in the slot nor a
  // half-made scene in the model.
  EXPECT_EQ(BXModelAddMatchPhotoScene(model, "missing.bmp", camera, "", &scene), BX_RESULT_FAILED);
  EXPECT_EQ(scene, nullptr);
  EXPECT_EQ(SceneCount(model), 0u);

  WriteWideBitmap("porch.bmp");
  BXSceneHandle first = nullptr, second = nullptr, named = nullptr;
  ASSERT_EQ(BXModelAddMatchPhotoScene(model, "porch.bmp", camera, "", &first), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddMatchPhotoScene(model, "porch.bmp", camera, "", &second), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddMatchPhotoScene(model, "porch.bmp", camera, "Front", &named), BX_RESULT_SUCCESS);
  EXPECT_EQ(NameOf(first), "porch");
  // The same photo again clashes with the first scene's name, and "#2" is appended. A name that is
  // given, like "Front", is used instead of the file's.
  EXPECT_EQ(NameOf(second), "porch#2");
  EXPECT_EQ(NameOf(named), "Front");
  EXPECT_EQ(SceneCount(model), 3u);
  BXSceneHandle active = nullptr;
  ASSERT_EQ(BXModelGetActiveScene(model, &active), BX_RESULT_SUCCESS);
  // The scene added last is the active one.
  EXPECT_EQ(active, named);

  BXCameraHandle scene_camera = nullptr;
  ASSERT_EQ(BXSceneGetCamera(first, &scene_camera), BX_RESULT_SUCCESS);
  BXPoint3d read_eye{}, read_target{};
  BXVector3d read_up{};
  ASSERT_EQ(BXCameraGetOrientation(scene_camera, &read_eye, &read_target, &read_up), BX_RESULT_SUCCESS);
  // The comparison is exact: the eye must come through unchanged, not merely close.
  EXPECT_THAT((std::vector{read_eye.x, read_eye.y, read_eye.z}), ElementsAre(100, -50, 20));
  double aspect = 0;
  ASSERT_EQ(BXCameraGetAspectRatio(scene_camera, &aspect), BX_RESULT_SUCCESS);
  // The photo is 2 pixels wide and 1 high, and 2 / 1 gives 2.0.
  EXPECT_DOUBLE_EQ(aspect, 2.0) << "the photo is twice as wide as high";
  // The model did not consume the camera in any of the four calls, unlike BXModelSetCamera, so the
  // test still has to release it.
  BXCameraRelease(&camera);
}

TEST(ModelContents, SettingTheCameraCopiesAndConsumesTheCallersCamera) {
  Model model;
  BXCameraHandle own = nullptr;
  ASSERT_EQ(BXModelGetCamera(model, &own), BX_RESULT_SUCCESS);
  // A second variable, because the call sets the one it is given to null, and own is still needed
  // below.
  BXCameraHandle same = own;
  // Giving the model its own camera must not free it: the same handle is read again at the end of
  // the test.
  ASSERT_EQ(BXModelSetCamera(model, &same), BX_RESULT_SUCCESS);
  EXPECT_EQ(same, nullptr);

  BXCameraHandle given = nullptr;
  ASSERT_EQ(BXCameraCreate(&given), BX_RESULT_SUCCESS);
  const BXPoint3d eye{10, 20, 30}, target{1, 2, 3};
  const BXVector3d up{0, 0, 1};
  ASSERT_EQ(BXCameraSetOrientation(given, &eye, &target, &up), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelSetCamera(model, &given), BX_RESULT_SUCCESS);
  // The caller's handle is consumed and set to null, so there is nothing left for the test to
  // release.
  EXPECT_EQ(given, nullptr);
  BXPoint3d read_eye{}, read_target{};
  BXVector3d read_up{};
  // Reads through the handle taken at the start: the model keeps its camera object and takes over
  // the values of the given one.
  ASSERT_EQ(BXCameraGetOrientation(own, &read_eye, &read_target, &read_up), BX_RESULT_SUCCESS);
  EXPECT_THAT((std::vector{read_eye.x, read_eye.y, read_eye.z}), ElementsAre(10, 20, 30));
  EXPECT_THAT((std::vector{read_target.x, read_target.y, read_target.z}), ElementsAre(1, 2, 3));
}

// The getter makes a dictionary that does not exist yet, so asking is enough to change the model.
TEST(ModelContents, ADictionaryOfTheRootIsMadeOnceByName) {
  Model model;
  uint32_t count = 77;
  ASSERT_EQ(BXModelGetNumAttributeDictionaries(model, &count), BX_RESULT_SUCCESS);
  // Measured first, so the test does not depend on how many dictionaries a new model already has.
  const uint32_t before = count;
  BXAttributeDictionaryHandle first = nullptr, second = nullptr;
  ASSERT_EQ(BXModelGetAttributeDictionary(model, "Survey", &first), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetAttributeDictionary(model, "Survey", &second), BX_RESULT_SUCCESS);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  ASSERT_EQ(BXModelGetNumAttributeDictionaries(model, &count), BX_RESULT_SUCCESS);
  // Two requests under one name add one dictionary, not two.
  EXPECT_EQ(count, before + 1);

  // One slot more than there are dictionaries. The marker in the last slot must survive, as this
  // getter leaves unused slots alone.
  std::vector<BXAttributeDictionaryHandle> listed(count + 1, Unfollowed<BXAttributeDictionaryHandle>());
  ASSERT_EQ(BXModelGetAttributeDictionaries(model, count + 1, listed.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_THAT(std::vector(listed.begin(), listed.begin() + count), testing::Contains(first));
  EXPECT_EQ(listed.back(), Unfollowed<BXAttributeDictionaryHandle>());
}

// Settings

TEST(ModelSettings, ANewModelHasItsOwnPartsAndCounts) {
  Model model;
  BXModelStatistics statistics;
  // Fills the struct with a nonzero pattern, so each 0 expected below must have been written by
  // the call.
  std::memset(&statistics, 0x5e, sizeof statistics);
  ASSERT_EQ(BXModelGetStatistics(model, &statistics), BX_RESULT_SUCCESS);
  // The single 1 is the default layer; everything else in a new model is empty.
  EXPECT_THAT(
      (std::vector{statistics.edges, statistics.faces, statistics.component_instances, statistics.groups,
                   statistics.images, statistics.component_definitions, statistics.layers, statistics.materials}),
      ElementsAre(0, 0, 0, 0, 0, 0, 1, 0));

  // Starts with a unit other than the expected one, so a getter that writes nothing fails the
  // check.
  BXModelUnits units = BX_MODEL_UNITS_METERS;
  ASSERT_EQ(BXModelGetUnits(model, &units), BX_RESULT_SUCCESS);
  EXPECT_EQ(units, BX_MODEL_UNITS_INCHES);
  uint32_t count = 77;
  ASSERT_EQ(BXModelGetNumComponentDefinitions(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  ASSERT_EQ(BXModelGetNumGroupDefinitions(model, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);

  BXEntitiesHandle entities = nullptr;
  BXAxesHandle axes = nullptr;
  BXOptionsManagerHandle options = nullptr;
  BXRenderingOptionsHandle rendering = nullptr;
  BXShadowInfoHandle shadow = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &entities), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetAxes(model, &axes), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetOptionsManager(model, &options), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetRenderingOptions(model, &rendering), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelGetShadowInfo(model, &shadow), BX_RESULT_SUCCESS);
  // The handles have different types; turned into plain pointers they fit one vector and one
  // check.
  EXPECT_THAT((std::vector<const void*>{entities, axes, options, rendering, shadow}),
              testing::Each(testing::NotNull()));
  BXLocationHandle location = nullptr;
  ASSERT_EQ(BXModelGetLocation(model, &location), BX_RESULT_SUCCESS);
  EXPECT_EQ(static_cast<const void*>(location), static_cast<const void*>(shadow)) << "the shadow info is the location";
}

// Reaches the option through the manager and its provider by name. The value travels in a typed
// value that this helper makes and releases; the manager and the provider are not released here.
void SetUnitsOption(BXModelHandle model, const char* key, int32_t value) {
  BXOptionsManagerHandle manager = nullptr;
  ASSERT_EQ(BXModelGetOptionsManager(model, &manager), BX_RESULT_SUCCESS);
  BXOptionsProviderHandle units = nullptr;
  ASSERT_EQ(BXOptionsManagerGetOptionsProviderByName(manager, "UnitsOptions", &units), BX_RESULT_SUCCESS);
  BXTypedValueHandle typed = nullptr;
  ASSERT_EQ(BXTypedValueCreate(&typed), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXTypedValueSetInt32(typed, value), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXOptionsProviderSetValue(units, key, typed), BX_RESULT_SUCCESS);
  BXTypedValueRelease(&typed);
}

// The format can override the unit: unit 4 gives metres with format 0 but inches with format 1,
// and unit 3 gives centimetres with format 5 but inches with format 3. Unit 9 with format 0 gives
// inches.
TEST(ModelSettings, TheLengthFormatCanFixTheUnit) {
  const struct {
    int32_t unit, format;
    BXModelUnits expected;
  } cases[] = {
      {4, 0, BX_MODEL_UNITS_METERS}, {4, 1, BX_MODEL_UNITS_INCHES},      {2, 2, BX_MODEL_UNITS_FEET},
      {3, 3, BX_MODEL_UNITS_INCHES}, {3, 5, BX_MODEL_UNITS_CENTIMETERS}, {9, 0, BX_MODEL_UNITS_INCHES},
  };
  // One model serves all cases. Each sets both options, so nothing from the case before carries
  // over.
  Model model;
  for (const auto& c : cases) {
    SetUnitsOption(model, "LengthUnit", c.unit);
    SetUnitsOption(model, "LengthFormat", c.format);
    BXModelUnits units = static_cast<BXModelUnits>(-1);
    ASSERT_EQ(BXModelGetUnits(model, &units), BX_RESULT_SUCCESS);
    EXPECT_EQ(units, c.expected) << "unit " << c.unit << ", format " << c.format;
  }
}

// The correction is what completes the north angle to a full turn: 90 gives 270 and 359 gives 1,
// while 0 stays 0 and does not become 360.
TEST(ModelSettings, TheNorthCorrectionTurnsNorthBackOntoTheYAxis) {
  Model model;
  BXLocationHandle location = nullptr;
  ASSERT_EQ(BXModelGetLocation(model, &location), BX_RESULT_SUCCESS);
  const struct {
    double north;
    double correction;
  } cases[] = {{0, 0}, {90, 270}, {359, 1}};
  for (const auto& c : cases) {
    ASSERT_EQ(BXLocationSetNorthAngle(location, c.north), BX_RESULT_SUCCESS);
    // Lies outside the expected results, so a value that was not written cannot pass.
    double degrees = -1;
    ASSERT_EQ(BXModelGetNorthCorrection(model, &degrees), BX_RESULT_SUCCESS);
    EXPECT_NEAR(degrees, c.correction, 1e-9) << c.north;
  }
}

TEST(ModelSettings, TheGeoReferenceTakesOnlyPlacesOnTheEarth) {
  Model model;
  // Any ordered comparison with NaN is false, so a range check that only looks for values beyond
  // the limits would let it through. The table tries it in each coordinate.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The limits themselves are valid places: 90 and 180 pass with either sign, and a step of 0.0001
  // beyond them is refused.
  const struct {
    double latitude, longitude;
    BXResult expected;
  } cases[] = {
      {90, 180, BX_RESULT_SUCCESS},           {-90, -180, BX_RESULT_SUCCESS},
      {90.0001, 0, BX_RESULT_INVALID_OBJECT}, {0, -180.0001, BX_RESULT_INVALID_OBJECT},
      {kNaN, 0, BX_RESULT_INVALID_OBJECT},    {0, kNaN, BX_RESULT_INVALID_OBJECT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BXModelSetGeoReference(model, c.latitude, c.longitude, 0, false, false), c.expected)
        << c.latitude << ", " << c.longitude;
  }

  // Far from the middle of its zone, where the grid's north leans off true north by about (longitude - middle)
  // times the sine of the latitude: here -2.9 * sin 10 degrees.
  ASSERT_EQ(BXModelSetGeoReference(model, 10.0, -107.9, 0, false, false), BX_RESULT_SUCCESS);
  BXLocationHandle location = nullptr;
  ASSERT_EQ(BXModelGetLocation(model, &location), BX_RESULT_SUCCESS);
  double latitude = 0, longitude = 0;
  ASSERT_EQ(BXLocationGetLatLong(location, &latitude, &longitude), BX_RESULT_SUCCESS);
  EXPECT_NEAR(latitude, 10.0, 1e-9);
  // Setting the place and reading it back goes through the location object, so the two must agree
  // to within rounding.
  EXPECT_NEAR(longitude, -107.9, 1e-9);
  double correction = -1;
  ASSERT_EQ(BXModelGetNorthCorrection(model, &correction), BX_RESULT_SUCCESS);
  // The expected size is 2.9 * sin 10 degrees, about 0.50 degrees. Taking the smaller of the angle
  // and its complement to 360 compares the size of the lean and leaves its direction open.
  EXPECT_NEAR(std::min(correction, 360 - correction), 2.9 * std::sin(10 * M_PI / 180), 0.02)
      << "measured from the model's origin at the location, not from the zone's origin";
}

/// Squares of side 10 in the plane z = 0, at the given corners, sharing their edges.
void FillSquares(BXEntitiesHandle entities, const std::vector<BXPoint2d>& corners) {
  // The corners run counter-clockwise seen from above, so the faces all look the same way. Squares
  // at (0, 0) and (10, 0) both have the edge at x = 10, which welding turns into one.
  std::vector<std::vector<BXPoint3d>> faces;
  for (const BXPoint2d& c : corners) {
    faces.push_back({{c.x, c.y, 0}, {c.x + 10, c.y, 0}, {c.x + 10, c.y + 10, 0}, {c.x, c.y + 10, 0}});
  }
  FillFaces(entities, faces);
}

/// A cube of side 10: 24 corners, which weld to 8 vertices.
void FillCube(BXEntitiesHandle entities) {
  // Takes corners as 0 or 1 along each axis and scales them to the side of 10. In each list below
  // they run counter-clockwise seen from outside the cube.
  const auto at = [](int x, int y, int z) { return BXPoint3d{10.0 * x, 10.0 * y, 10.0 * z}; };
  FillFaces(entities, {{at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0)},
                       {at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1)},
                       {at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1)},
                       {at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0)},
                       {at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)},
                       {at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1)}});
}

// Puts the counts into a vector in a fixed order: edges, faces, instances, groups, images,
// component definitions, layers, materials. The expected lists below depend on that order.
std::vector<int32_t> StatisticsOf(BXModelHandle model) {
  BXModelStatistics s{};
  EXPECT_EQ(BXModelGetStatistics(model, &s), BX_RESULT_SUCCESS);
  return {s.edges, s.faces, s.component_instances, s.groups, s.images, s.component_definitions, s.layers, s.materials};
}

// A cube has 12 edges and 6 faces, and three placements give 36 and 18. The definition is counted
// once, and its own geometry is not added on top of the placements, which would give 48 edges.
TEST(ModelSettings, ACubePlacedThreeTimesIsCountedInEachPlacement) {
  Model model;
  BXComponentDefinitionHandle cube = NewDefinition("Cube");
  BXEntitiesHandle inside = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(cube, &inside), BX_RESULT_SUCCESS);
  FillCube(inside);
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &cube), BX_RESULT_SUCCESS);
  BXEntitiesHandle root = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  for (int placement = 0; placement < 3; ++placement) {
    BXComponentInstanceHandle instance = nullptr;
    ASSERT_EQ(BXComponentDefinitionCreateInstance(cube, &instance), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXEntitiesAddInstance(root, instance, nullptr), BX_RESULT_SUCCESS);
  }
  EXPECT_THAT(StatisticsOf(model), ElementsAre(36, 18, 3, 0, 0, 1, 1, 0));

  ASSERT_EQ(BXModelSaveToFile(model, "cubes.bxm"), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  ASSERT_EQ(BXModelCreateFromFile(&loaded, "cubes.bxm"), BX_RESULT_SUCCESS);
  // The reloaded model must give the same counts, so the file keeps three placements of one
  // definition and does not turn them into three.
  EXPECT_THAT(StatisticsOf(loaded), ElementsAre(36, 18, 3, 0, 0, 1, 1, 0));
  BXModelRelease(&loaded);
}

// Counts the faces of this one list, without those inside definitions that it places.
uint32_t FaceCount(BXEntitiesHandle entities) {
  uint32_t count = 0;
  EXPECT_EQ(BXEntitiesGetNumFaces(entities, &count), BX_RESULT_SUCCESS);
  return count;
}

TEST(ModelFaces, CoplanarFacesMergeInTheRootAndInTheDefinitions) {
  Model model;
  BXEntitiesHandle root = nullptr;
  ASSERT_EQ(BXModelGetEntities(model, &root), BX_RESULT_SUCCESS);
  // Four squares in two rows of two, which together fill a square of side 20 and so can become one
  // face.
  FillSquares(root, {{0, 0}, {10, 0}, {0, 10}, {10, 10}});
  BXComponentDefinitionHandle definition = NewDefinition("Tiles");
  BXEntitiesHandle tiles = nullptr;
  ASSERT_EQ(BXComponentDefinitionGetEntities(definition, &tiles), BX_RESULT_SUCCESS);
  // The first two touch at x = 10, while the third starts at x = 30, 10 away from where the second
  // ends.
  FillSquares(tiles, {{0, 0}, {10, 0}, {30, 0}});
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
  // Makes sure that filling did not merge the squares already, or the counts after the call would
  // prove nothing.
  ASSERT_EQ(FaceCount(root), 4u);

  ASSERT_EQ(BXModelMergeCoplanarFaces(model), BX_RESULT_SUCCESS);
  EXPECT_EQ(FaceCount(root), 1u);
  EXPECT_EQ(FaceCount(tiles), 2u) << "the square apart keeps its own face";
}

// Checks

bool operator==(const BXModelStatistics& a, const BXModelStatistics& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// The outputs of the table below, each holding a value that no export writes, so that one comparison shows that a
/// refused call touched none of them.
struct Outputs {
  // Two kinds of slot are needed: this one is set, for calls that must refuse a set output, and
  // the next is null, for calls that must get past that check and fail on a later one.
  BXModelHandle set_model = Unfollowed<BXModelHandle>();
  BXModelHandle no_model = nullptr;
  BXEntitiesHandle entities = Unfollowed<BXEntitiesHandle>();
  uint32_t count = 77;
  BXComponentDefinitionHandle definitions[1] = {Unfollowed<BXComponentDefinitionHandle>()};
  BXCameraHandle camera = Unfollowed<BXCameraHandle>();
  BXCameraHandle no_camera = nullptr;
  BXAxesHandle axes = Unfollowed<BXAxesHandle>();
  BXMaterialHandle materials[1] = {Unfollowed<BXMaterialHandle>()};
  BXLayerHandle layers[1] = {Unfollowed<BXLayerHandle>()};
  BXLayerHandle layer = Unfollowed<BXLayerHandle>();
  // Null and not a marker, because the scene getter refuses slots that are set and would give
  // another code than the one expected for a missing count.
  BXSceneHandle scenes[1] = {nullptr};
  BXSceneHandle scene = Unfollowed<BXSceneHandle>();
  BXAttributeDictionaryHandle dictionaries[1] = {Unfollowed<BXAttributeDictionaryHandle>()};
  BXAttributeDictionaryHandle dictionary = Unfollowed<BXAttributeDictionaryHandle>();
  int32_t major = 7, minor = 7, build = 7;
  BXModelStatistics statistics = {7, 7, 7, 7, 7, 7, 7, 7};
  // A string output must have been created by the caller; this null handle brings out the code for
  // one that was not.
  BXStringHandle no_string = nullptr;
  BXModelUnits units = static_cast<BXModelUnits>(7);
  BXOptionsManagerHandle options = Unfollowed<BXOptionsManagerHandle>();
  BXClassificationsHandle classifications = Unfollowed<BXClassificationsHandle>();
  BXRenderingOptionsHandle rendering = Unfollowed<BXRenderingOptionsHandle>();
  BXShadowInfoHandle shadow = Unfollowed<BXShadowInfoHandle>();
  BXLocationHandle location = Unfollowed<BXLocationHandle>();
  // Needed where the model is the faulty argument: the slot is empty, so the missing model is the
  // one thing wrong with the call.
  BXLocationHandle no_location = nullptr;
  double degrees = 7;

  // Compares member by member. For the statistics it needs the comparison defined above, since a
  // plain C struct has none of its own. A new output added here takes part without further work.
  bool operator==(const Outputs&) const = default;
};

// The rows for one function go through its arguments one at a time, and later arguments are often
// wrong as well, so the code shows which check comes first. With everything missing, the photo
// scene reports the model; once that is given, the name, then the path, the camera and last the
// output.
TEST(ModelChecks, EachRefusedCallGivesItsCodeInOrderAndTouchesNothing) {
  Model model;
  // Shared by all rows and not reset between them, so once a call writes an output, its own row
  // and the rows after it fail; the first failure names the culprit.
  Outputs o;
  const BXModelHandle m = model;
  const BXModelHandle none = nullptr;
  const BXMaterialHandle* no_materials = nullptr;
  const BXLayerHandle* no_layers = nullptr;
  const BXSceneHandle* no_scenes = nullptr;
  const struct {
    const char* call;
    // Wraps the call so that it runs in the loop below and not while the table is being built.
    // Otherwise a changed output could not be tied to the call that wrote it.
    std::function<BXResult()> run;
    BXResult expected;
  } cases[] = {
      {"Create out", [&] { return BXModelCreate(nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"Create set", [&] { return BXModelCreate(&o.set_model); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"CreateFromFile out", [&] { return BXModelCreateFromFile(nullptr, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"CreateFromFile set", [&] { return BXModelCreateFromFile(&o.set_model, nullptr); },
       BX_RESULT_OUTPUT_ALREADY_SET},
      {"CreateFromFile path", [&] { return BXModelCreateFromFile(&o.no_model, nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release address", [&] { return BXModelRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release handle", [&] { return BXModelRelease(&o.no_model); }, BX_RESULT_INVALID_OBJECT},
      {"SaveToFile model", [&] { return BXModelSaveToFile(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"SaveToFile path", [&] { return BXModelSaveToFile(m, nullptr); }, BX_RESULT_NULL_INPUT},
      {"SaveWithVersion model", [&] { return BXModelSaveToFileWithVersion(none, nullptr, 10); },
       BX_RESULT_INVALID_OBJECT},
      {"SaveWithVersion path", [&] { return BXModelSaveToFileWithVersion(m, nullptr, 10); }, BX_RESULT_NULL_INPUT},
      {"SaveWithVersion version", [&] { return BXModelSaveToFileWithVersion(m, "x.bxm", UINT32_MAX); },
       BX_RESULT_VERSION_NOT_SUPPORTED},
      {"GetEntities model", [&] { return BXModelGetEntities(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetEntities out", [&] { return BXModelGetEntities(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNumComponentDefinitions model", [&] { return BXModelGetNumComponentDefinitions(none, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumComponentDefinitions out", [&] { return BXModelGetNumComponentDefinitions(m, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetComponentDefinitions model", [&] { return BXModelGetComponentDefinitions(none, 1, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetComponentDefinitions array", [&] { return BXModelGetComponentDefinitions(m, 1, nullptr, &o.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetComponentDefinitions count", [&] { return BXModelGetComponentDefinitions(m, 1, o.definitions, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetNumGroupDefinitions model", [&] { return BXModelGetNumGroupDefinitions(none, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumGroupDefinitions out", [&] { return BXModelGetNumGroupDefinitions(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetGroupDefinitions model", [&] { return BXModelGetGroupDefinitions(none, 1, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetGroupDefinitions array", [&] { return BXModelGetGroupDefinitions(m, 1, nullptr, &o.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetGroupDefinitions count", [&] { return BXModelGetGroupDefinitions(m, 1, o.definitions, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"AddComponentDefinitions model", [&] { return BXModelAddComponentDefinitions(none, 1, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"AddComponentDefinitions array", [&] { return BXModelAddComponentDefinitions(m, 1, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"GetCamera model", [&] { return BXModelGetCamera(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetCamera out", [&] { return BXModelGetCamera(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"SetCamera model", [&] { return BXModelSetCamera(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"SetCamera address", [&] { return BXModelSetCamera(m, nullptr); }, BX_RESULT_NULL_INPUT},
      {"SetCamera handle", [&] { return BXModelSetCamera(m, &o.no_camera); }, BX_RESULT_INVALID_OBJECT},
      {"GetAxes model", [&] { return BXModelGetAxes(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetAxes out", [&] { return BXModelGetAxes(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNumMaterials model", [&] { return BXModelGetNumMaterials(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumMaterials out", [&] { return BXModelGetNumMaterials(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetMaterials model", [&] { return BXModelGetMaterials(none, 1, nullptr, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetMaterials array", [&] { return BXModelGetMaterials(m, 1, nullptr, &o.count); }, BX_RESULT_NULL_OUTPUT},
      {"GetMaterials count", [&] { return BXModelGetMaterials(m, 1, o.materials, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"AddMaterials model", [&] { return BXModelAddMaterials(none, 1, no_materials); }, BX_RESULT_INVALID_OBJECT},
      {"AddMaterials array", [&] { return BXModelAddMaterials(m, 1, no_materials); }, BX_RESULT_NULL_INPUT},
      {"GetNumLayers model", [&] { return BXModelGetNumLayers(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumLayers out", [&] { return BXModelGetNumLayers(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetLayers model", [&] { return BXModelGetLayers(none, 1, nullptr, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetLayers array", [&] { return BXModelGetLayers(m, 1, nullptr, &o.count); }, BX_RESULT_NULL_OUTPUT},
      {"GetLayers count", [&] { return BXModelGetLayers(m, 1, o.layers, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"AddLayers model", [&] { return BXModelAddLayers(none, 1, no_layers); }, BX_RESULT_INVALID_OBJECT},
      {"AddLayers array", [&] { return BXModelAddLayers(m, 1, no_layers); }, BX_RESULT_NULL_INPUT},
      {"GetDefaultLayer model", [&] { return BXModelGetDefaultLayer(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetDefaultLayer out", [&] { return BXModelGetDefaultLayer(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetNumScenes model", [&] { return BXModelGetNumScenes(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumScenes out", [&] { return BXModelGetNumScenes(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetScenes model", [&] { return BXModelGetScenes(none, 1, nullptr, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetScenes array", [&] { return BXModelGetScenes(m, 1, nullptr, &o.count); }, BX_RESULT_NULL_OUTPUT},
      {"GetScenes count", [&] { return BXModelGetScenes(m, 1, o.scenes, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"AddScenes model", [&] { return BXModelAddScenes(none, 1, no_scenes); }, BX_RESULT_INVALID_OBJECT},
      {"AddScenes array", [&] { return BXModelAddScenes(m, 1, no_scenes); }, BX_RESULT_NULL_INPUT},
      {"GetActiveScene model", [&] { return BXModelGetActiveScene(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetActiveScene out", [&] { return BXModelGetActiveScene(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetActiveScene set", [&] { return BXModelGetActiveScene(m, &o.scene); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"SetActiveScene model", [&] { return BXModelSetActiveScene(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"SetActiveScene scene", [&] { return BXModelSetActiveScene(m, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"AddMatchPhotoScene model", [&] { return BXModelAddMatchPhotoScene(none, nullptr, nullptr, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"AddMatchPhotoScene name", [&] { return BXModelAddMatchPhotoScene(m, nullptr, nullptr, nullptr, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"AddMatchPhotoScene path", [&] { return BXModelAddMatchPhotoScene(m, nullptr, nullptr, "", nullptr); },
       BX_RESULT_NULL_INPUT},
      {"AddMatchPhotoScene camera", [&] { return BXModelAddMatchPhotoScene(m, "x.bmp", nullptr, "", nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"AddMatchPhotoScene out",
       [&] { return BXModelAddMatchPhotoScene(m, "x.bmp", Unfollowed<BXCameraHandle>(), "", nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetNumAttributeDictionaries model", [&] { return BXModelGetNumAttributeDictionaries(none, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNumAttributeDictionaries out", [&] { return BXModelGetNumAttributeDictionaries(m, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetAttributeDictionaries model", [&] { return BXModelGetAttributeDictionaries(none, 1, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetAttributeDictionaries array", [&] { return BXModelGetAttributeDictionaries(m, 1, nullptr, &o.count); },
       BX_RESULT_NULL_OUTPUT},
      {"GetAttributeDictionaries count", [&] { return BXModelGetAttributeDictionaries(m, 1, o.dictionaries, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetAttributeDictionary model", [&] { return BXModelGetAttributeDictionary(none, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetAttributeDictionary name", [&] { return BXModelGetAttributeDictionary(m, nullptr, nullptr); },
       BX_RESULT_NULL_INPUT},
      {"GetAttributeDictionary out", [&] { return BXModelGetAttributeDictionary(m, "x", nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetVersion model", [&] { return BXModelGetVersion(none, nullptr, nullptr, nullptr); },
       BX_RESULT_INVALID_OBJECT},
      {"GetVersion major", [&] { return BXModelGetVersion(m, nullptr, &o.minor, &o.build); }, BX_RESULT_NULL_OUTPUT},
      {"GetVersion minor", [&] { return BXModelGetVersion(m, &o.major, nullptr, &o.build); }, BX_RESULT_NULL_OUTPUT},
      {"GetVersion build", [&] { return BXModelGetVersion(m, &o.major, &o.minor, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetStatistics model", [&] { return BXModelGetStatistics(none, &o.statistics); }, BX_RESULT_INVALID_OBJECT},
      {"GetStatistics out", [&] { return BXModelGetStatistics(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetName model", [&] { return BXModelGetName(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetName out", [&] { return BXModelGetName(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetName string", [&] { return BXModelGetName(m, &o.no_string); }, BX_RESULT_OUTPUT_NOT_CREATED},
      {"SetName model", [&] { return BXModelSetName(none, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"SetName name", [&] { return BXModelSetName(m, nullptr); }, BX_RESULT_NULL_INPUT},
      {"GetUnits model", [&] { return BXModelGetUnits(none, &o.units); }, BX_RESULT_INVALID_OBJECT},
      {"GetUnits out", [&] { return BXModelGetUnits(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetOptionsManager model", [&] { return BXModelGetOptionsManager(none, &o.options); }, BX_RESULT_INVALID_OBJECT},
      {"GetOptionsManager out", [&] { return BXModelGetOptionsManager(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetClassifications model", [&] { return BXModelGetClassifications(none, &o.classifications); },
       BX_RESULT_INVALID_OBJECT},
      {"GetClassifications out", [&] { return BXModelGetClassifications(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetRenderingOptions model", [&] { return BXModelGetRenderingOptions(none, &o.rendering); },
       BX_RESULT_INVALID_OBJECT},
      {"GetRenderingOptions out", [&] { return BXModelGetRenderingOptions(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetShadowInfo model", [&] { return BXModelGetShadowInfo(none, &o.shadow); }, BX_RESULT_INVALID_OBJECT},
      {"GetShadowInfo out", [&] { return BXModelGetShadowInfo(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetLocation model", [&] { return BXModelGetLocation(none, &o.no_location); }, BX_RESULT_INVALID_OBJECT},
      {"GetLocation out", [&] { return BXModelGetLocation(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetLocation set", [&] { return BXModelGetLocation(m, &o.location); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"GetNorthCorrection model", [&] { return BXModelGetNorthCorrection(none, &o.degrees); },
       BX_RESULT_INVALID_OBJECT},
      {"GetNorthCorrection out", [&] { return BXModelGetNorthCorrection(m, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"MergeCoplanarFaces model", [&] { return BXModelMergeCoplanarFaces(none); }, BX_RESULT_INVALID_OBJECT},
      {"SetGeoReference model", [&] { return BXModelSetGeoReference(none, 0, 0, 0, false, false); },
       BX_RESULT_INVALID_OBJECT},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.run(), c.expected) << c.call;
    // Compares with a freshly made set, which holds the starting values, so the expected state is
    // written down in one place.
    EXPECT_TRUE(o == Outputs{}) << c.call << " wrote an output";
  }
  // The refused calls must not leave traces outside the outputs either: no scene in the model, and
  // no file from the save with an unknown version.
  EXPECT_EQ(SceneCount(model), 0u);
  EXPECT_FALSE(fs::exists("x.bxm"));
}

}  // namespace
