/*
 * Exercises the C interface for writing textures: loading faces or entities into a writer, asking
 * about ids, coordinates and file paths, and writing image files. The fixture makes one writer per
 * test, and the tests drive it in the order that a caller must: load first, which hands out ids
 * from 1 upwards, then write, which settles the file names. A file path can be asked for by id
 * after that. The failures checked here fall into null arguments, which leave outputs alone, and
 * ids or faces without a usable texture, whose codes and outputs differ by call.
 */
#include "brixelon/texture_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/material.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;

// One row of the null argument table: the call is wrapped in a lambda so that it runs in the loop,
// and the name serves the failure message.
struct NullCase {
  const char* export_name;
  std::function<BXResult()> call;
  BXResult expected;
};

// Makes the writer in the constructor and releases it in the destructor, so a test must leave
// writer_ set and unreleased. EXPECT is used in both because the ASSERT macros return from the
// function, which a constructor or destructor does not allow.
class TextureWriterTest : public testing::Test {
 protected:
  TextureWriterTest() { EXPECT_EQ(BXTextureWriterCreate(&writer_), BX_RESULT_SUCCESS); }
  ~TextureWriterTest() override { EXPECT_EQ(BXTextureWriterRelease(&writer_), BX_RESULT_SUCCESS); }

  BXTextureWriterHandle writer_ = nullptr;
};

// Runs a table of calls, nearly all with one null argument, then checks that no output moved. The
// codes follow a pattern: a null object gives INVALID_OBJECT, a null plain input such as a path or
// point array gives NULL_INPUT, and a null output pointer gives NULL_OUTPUT.
TEST_F(TextureWriterTest, EachNullArgumentGivesItsCodeAndLeavesTheOutputs) {
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  // Any entity serves where only the null checks are reached.
  const BXEntityHandle entity = BXMaterialToEntity(material);
  // The cast handle does not name a real face, so a case that passes it must also pass a null
  // elsewhere. A row with this face and valid other arguments would go beyond the null checks.
  const auto face = reinterpret_cast<BXFaceHandle>(entity);
  BXTextureWriterHandle no_writer = nullptr;
  BXStringHandle no_string = nullptr;
  // The starting 7 is unlike the 0 that a failed lookup of a valid entity writes, so an output
  // touched by a null check would show.
  int32_t id = 7, front = 7, back = 7;
  uint32_t count = 7;
  bool affine = false;
  const BXPoint3d point{1, 2, 3};
  BXPoint2d uv{7, 7};
  // Release has two null cases: a null pointer to the handle is NULL_INPUT, while a pointer to a
  // null handle is INVALID_OBJECT. GetTextureFilePath has a third code as well: the string that
  // receives the path must exist before the call, so a pointer to a null string gives
  // OUTPUT_NOT_CREATED.
  const std::vector<NullCase> cases = {
      {"Create", [&] { return BXTextureWriterCreate(nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"Release", [&] { return BXTextureWriterRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release", [&] { return BXTextureWriterRelease(&no_writer); }, BX_RESULT_INVALID_OBJECT},
      {"LoadEntity", [&] { return BXTextureWriterLoadEntity(nullptr, entity, &id); }, BX_RESULT_INVALID_OBJECT},
      {"LoadEntity", [&] { return BXTextureWriterLoadEntity(writer_, nullptr, &id); }, BX_RESULT_INVALID_OBJECT},
      {"LoadEntity", [&] { return BXTextureWriterLoadEntity(writer_, entity, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"LoadFace", [&] { return BXTextureWriterLoadFace(nullptr, face, &front, &back); }, BX_RESULT_INVALID_OBJECT},
      {"LoadFace", [&] { return BXTextureWriterLoadFace(writer_, nullptr, &front, &back); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumTextures", [&] { return BXTextureWriterGetNumTextures(nullptr, &count); }, BX_RESULT_INVALID_OBJECT},
      {"GetNumTextures", [&] { return BXTextureWriterGetNumTextures(writer_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"WriteTexture", [&] { return BXTextureWriterWriteTexture(nullptr, 1, "a.png", false); },
       BX_RESULT_INVALID_OBJECT},
      {"WriteTexture", [&] { return BXTextureWriterWriteTexture(writer_, 1, nullptr, false); }, BX_RESULT_NULL_INPUT},
      {"WriteAllTextures", [&] { return BXTextureWriterWriteAllTextures(nullptr, "."); }, BX_RESULT_INVALID_OBJECT},
      {"WriteAllTextures", [&] { return BXTextureWriterWriteAllTextures(writer_, nullptr); }, BX_RESULT_NULL_INPUT},
      {"IsTextureAffine", [&] { return BXTextureWriterIsTextureAffine(nullptr, 1, &affine); },
       BX_RESULT_INVALID_OBJECT},
      {"IsTextureAffine", [&] { return BXTextureWriterIsTextureAffine(writer_, 1, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetTextureFilePath", [&] { return BXTextureWriterGetTextureFilePath(nullptr, 1, &no_string); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureFilePath", [&] { return BXTextureWriterGetTextureFilePath(writer_, 1, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetTextureFilePath", [&] { return BXTextureWriterGetTextureFilePath(writer_, 1, &no_string); },
       BX_RESULT_OUTPUT_NOT_CREATED},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(nullptr, face, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(writer_, nullptr, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(writer_, face, 1, nullptr, &uv); },
       BX_RESULT_NULL_INPUT},
      {"GetFrontFaceUVCoords", [&] { return BXTextureWriterGetFrontFaceUVCoords(writer_, face, 1, &point, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(nullptr, face, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(writer_, nullptr, 1, &point, &uv); },
       BX_RESULT_INVALID_OBJECT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(writer_, face, 1, nullptr, &uv); },
       BX_RESULT_NULL_INPUT},
      {"GetBackFaceUVCoords", [&] { return BXTextureWriterGetBackFaceUVCoords(writer_, face, 1, &point, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetTextureIdForEntity", [&] { return BXTextureWriterGetTextureIdForEntity(nullptr, entity, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForEntity", [&] { return BXTextureWriterGetTextureIdForEntity(writer_, nullptr, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForEntity", [&] { return BXTextureWriterGetTextureIdForEntity(writer_, entity, nullptr); },
       BX_RESULT_NULL_OUTPUT},
      {"GetTextureIdForFace", [&] { return BXTextureWriterGetTextureIdForFace(nullptr, face, true, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForFace", [&] { return BXTextureWriterGetTextureIdForFace(writer_, nullptr, true, &id); },
       BX_RESULT_INVALID_OBJECT},
      {"GetTextureIdForFace", [&] { return BXTextureWriterGetTextureIdForFace(writer_, face, true, nullptr); },
       BX_RESULT_NULL_OUTPUT},
  };
  for (const NullCase& each : cases) EXPECT_EQ(each.call(), each.expected) << "BXTextureWriter" << each.export_name;

  // Compared as vectors so that a failure prints all three ids together.
  EXPECT_EQ(std::vector<int32_t>({id, front, back}), std::vector<int32_t>({7, 7, 7}));
  EXPECT_EQ(count, 7u);
  EXPECT_FALSE(affine);
  EXPECT_EQ(uv.x, 7);
  EXPECT_EQ(no_string, nullptr);
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "a.png"));
  // The material was never given to a model, so the test releases it itself.
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
}

// Covers the empty writer: writing all of zero textures succeeds and makes no file, while naming a
// single id fails.
TEST_F(TextureWriterTest, ANewWriterHoldsNothingAndWritesNothing) {
  uint32_t count = 7;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXTextureWriterWriteAllTextures(writer_, TestFolder().string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_TRUE(std::filesystem::is_empty(TestFolder()));
  bool affine = true;
  // Neither 0 nor 1 is an id yet. The answer is NO_VALUE and the output stays true, as set above.
  EXPECT_EQ(BXTextureWriterIsTextureAffine(writer_, 0, &affine), BX_RESULT_NO_VALUE);
  EXPECT_EQ(BXTextureWriterIsTextureAffine(writer_, 1, &affine), BX_RESULT_NO_VALUE);
  EXPECT_TRUE(affine);
  // An unknown id is reported as a file error here, not as NO_VALUE, and no file is left behind.
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 0, (TestFolder() / "a.png").string().c_str(), false),
            BX_RESULT_FILE_ERROR);
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "a.png"));
}

// A material is a valid entity but not one that can be loaded. Unlike the null checks, this
// failure does write its output: the id goes from 7 to 0.
TEST_F(TextureWriterTest, AnEntityOfAnotherKindLoadsNothing) {
  BXMaterialHandle material = nullptr;
  ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
  int32_t id = 7;
  EXPECT_EQ(BXTextureWriterLoadEntity(writer_, BXMaterialToEntity(material), &id), BX_RESULT_FAILED);
  EXPECT_EQ(id, 0);
  // Set back to 7 so that the 0 expected below must come from the second call.
  id = 7;
  EXPECT_EQ(BXTextureWriterGetTextureIdForEntity(writer_, BXMaterialToEntity(material), &id), BX_RESULT_FAILED);
  EXPECT_EQ(id, 0);
  uint32_t count = 7;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(BXMaterialRelease(&material), BX_RESULT_SUCCESS);
}

// Gives the name that the last write chose for the id. It expects success, so it suits ids that
// have been written; for the others the tests call the export directly and look at its code.
std::string FilePathOf(BXTextureWriterHandle writer, int32_t id) {
  const auto [result, text] =
      TextOf([&](BXStringHandle* path) { return BXTextureWriterGetTextureFilePath(writer, id, path); });
  EXPECT_EQ(result, BX_RESULT_SUCCESS) << id;
  return text;
}

/// Loads the face and gives its front's id; the back, without texture, leaves its output alone.
int32_t LoadFront(BXTextureWriterHandle writer, BXFaceHandle face) {
  // No id is negative in these tests, so -1 left in an output means that it was not written.
  int32_t front = -1, back = -1;
  EXPECT_EQ(BXTextureWriterLoadFace(writer, face, &front, &back), BX_RESULT_SUCCESS);
  EXPECT_EQ(back, -1);
  return front;
}

// Follows three images through loading and writing. Two share the file name brick.jpg in different
// folders, which forces a second name, and the bitmap has to be converted.
TEST_F(TextureWriterTest, TexturesAreWrittenUnderNamesOfTheirOwnAndJpegBytesUnchanged) {
  ScopedModel model;
  const fs::path first = ImageFile(TestFolder() / "a" / "brick.jpg", 10);
  const fs::path second = ImageFile(TestFolder() / "b" / "brick.jpg", 90);
  const fs::path third = ImageFile(TestFolder() / "wall.bmp", 170);
  BXMaterialHandle brick = MaterialFromFile(first, 1, 1);
  BXMaterialHandle other_brick = MaterialFromFile(second, 1, 1);
  BXMaterialHandle wall = MaterialFromFile(third, 1, 1);

  EXPECT_EQ(LoadFront(writer_, PaintedSquare(model.entities(), 0, 1, brick)), 1);
  // The same material on a second face gives id 1 again, so four painted faces make three
  // textures.
  EXPECT_EQ(LoadFront(writer_, PaintedSquare(model.entities(), 2, 1, brick)), 1);
  EXPECT_EQ(LoadFront(writer_, PaintedSquare(model.entities(), 4, 1, other_brick)), 2);
  EXPECT_EQ(LoadFront(writer_, PaintedSquare(model.entities(), 6, 1, wall)), 3);
  int32_t front = -1, back = -1;
  // A face without any material fails to load, and here both outputs keep their -1.
  EXPECT_EQ(BXTextureWriterLoadFace(writer_, PaintedSquare(model.entities(), 8, 1, nullptr), &front, &back),
            BX_RESULT_FAILED);
  EXPECT_EQ(std::make_pair(front, back), std::make_pair(-1, -1));
  uint32_t count = 0;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 3u);
  // The texture is loaded but not yet written, so it has no file name to give.
  EXPECT_EQ(TextOf([&](BXStringHandle* path) { return BXTextureWriterGetTextureFilePath(writer_, 1, path); }).first,
            BX_RESULT_NO_VALUE);

  const fs::path out = TestFolder() / "out";
  fs::create_directories(out);
  ASSERT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_SUCCESS);
  // Names follow the source file: the first brick keeps its name, the second gets a 1 before the
  // extension, and wall.bmp comes out as wall.png.
  EXPECT_EQ(FilePathOf(writer_, 1), "brick.jpg");
  EXPECT_EQ(FilePathOf(writer_, 2), "brick1.jpg");
  EXPECT_EQ(FilePathOf(writer_, 3), "wall.png");
  // Equal bytes show that the JPEG files were copied and not encoded again, which would change
  // them.
  EXPECT_EQ(ReadTestFile(out / "brick.jpg"), ReadTestFile(first));
  EXPECT_EQ(ReadTestFile(out / "brick1.jpg"), ReadTestFile(second));
  // A PNG file starts with one byte that is not a letter, followed by the letters PNG, hence the
  // offset of 1.
  EXPECT_EQ(ReadTestFile(out / "wall.png").substr(1, 3), "PNG");

  // Written again, the same names are replaced.
  ASSERT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_SUCCESS);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
  // Directory iteration has no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"brick.jpg", "brick1.jpg", "wall.png"}));
}

// Loads a face with a projected texture from a saved model. It checks that such a texture counts
// as not affine, that the corners of the face map to the corners of the written image, and how the
// image is named.
TEST_F(TextureWriterTest, ALoadedProjectiveFaceHasCoordinatesSpanningTheWrittenImage) {
  const fs::path file = TestFolder() / "projected.bxm";
  {
    // The scope ends the first model before the file is opened, so the face below comes from the
    // file alone.
    ScopedModel model;
    ASSERT_NE(ProjectiveSquare(model.entities(), MaterialFromFile(ImageFile(TestFolder() / "brick.jpg", 10), 1, 1)),
              nullptr);
    ASSERT_EQ(BXModelSaveToFile(model.get(), file.string().c_str()), BX_RESULT_SUCCESS);
  }
  ScopedModel loaded(file);
  const std::vector<BXFaceHandle> faces = FacesOf(loaded.entities());
  ASSERT_EQ(faces.size(), 1u);
  BXFaceHandle face = faces[0];

  EXPECT_EQ(LoadFront(writer_, face), 1);
  bool affine = true;
  ASSERT_EQ(BXTextureWriterIsTextureAffine(writer_, 1, &affine), BX_RESULT_SUCCESS);
  EXPECT_FALSE(affine);
  // The corners of the 2 by 2 square. Their coordinates should run from 0 to 1 on both axes, since
  // the written image is the part that the face covers.
  const BXPoint3d corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  BXPoint2d uv[4] = {};
  ASSERT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer_, face, 4, corners, uv), BX_RESULT_SUCCESS);
  // The least and greatest are taken over all four corners, so the test does not depend on which
  // corner maps to which end. With a braced list, std::minmax returns values and not references,
  // so the bindings stay valid.
  const auto [u_low, u_high] = std::minmax({uv[0].x, uv[1].x, uv[2].x, uv[3].x});
  const auto [v_low, v_high] = std::minmax({uv[0].y, uv[1].y, uv[2].y, uv[3].y});
  EXPECT_NEAR(u_low, 0, 1e-9);
  EXPECT_NEAR(u_high, 1, 1e-9);
  EXPECT_NEAR(v_low, 0, 1e-9);
  EXPECT_NEAR(v_high, 1, 1e-9);
  // A count of 0 writes nothing.
  BXPoint2d untouched{-7, -7};
  ASSERT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer_, face, 0, corners, &untouched), BX_RESULT_SUCCESS);
  EXPECT_EQ(untouched.x, -7);

  // The part of the image that the face covers is written, under a number at once; nothing stands in for it where
  // it cannot be written.
  const fs::path kept = TestFolder() / "kept.gif";
  // The old contents make it visible that a failed write neither truncates nor removes a file
  // already there.
  WriteTestFile(kept, "old");
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 1, kept.string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(kept), "old");
  const fs::path out = TestFolder() / "out";
  fs::create_directories(out);
  ASSERT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_SUCCESS);
  // The name is brick1.jpg although the folder was empty: no clash is needed for a projected
  // texture to be numbered.
  EXPECT_EQ(FilePathOf(writer_, 1), "brick1.jpg");
  EXPECT_TRUE(fs::exists(out / "brick1.jpg"));
}

// Looking up an id does not load anything: it fails before the face is loaded and succeeds
// afterwards.
TEST_F(TextureWriterTest, IdsAreFoundForWhatWasLoadedOnly) {
  ScopedModel model;
  BXMaterialHandle brick = MaterialFromFile(ImageFile(TestFolder() / "brick.jpg", 10), 1, 1);
  BXFaceHandle face = PaintedSquare(model.entities(), 0, 1, brick);
  // With one material on both sides, front and back share a texture, so both get id 1 and the
  // count stays at 1.
  ASSERT_EQ(BXFaceSetBackMaterial(face, brick), BX_RESULT_SUCCESS);
  int32_t id = -1;
  EXPECT_EQ(BXTextureWriterGetTextureIdForFace(writer_, face, true, &id), BX_RESULT_FAILED);
  // The failed lookup writes 0 over the -1.
  EXPECT_EQ(id, 0);
  int32_t front = -1, back = -1;
  ASSERT_EQ(BXTextureWriterLoadFace(writer_, face, &front, &back), BX_RESULT_SUCCESS);
  EXPECT_EQ(std::make_pair(front, back), std::make_pair(1, 1));
  EXPECT_EQ(BXTextureWriterGetTextureIdForFace(writer_, face, false, &id), BX_RESULT_SUCCESS);
  EXPECT_EQ(id, 1);
  // A textured back needs its output.
  EXPECT_EQ(BXTextureWriterLoadFace(writer_, face, &front, nullptr), BX_RESULT_NULL_OUTPUT);
  uint32_t count = 0;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
}

// The writer is the caller's and may outlive a model whose textures it loaded: their ids stay, empty.
TEST_F(TextureWriterTest, TheTexturesOfAReleasedModelLeaveTheirIdsEmpty) {
  // A plain handle and not a ScopedModel, because this model has to be released in the middle of
  // the test while the writer lives on.
  BXModelHandle released = nullptr;
  ASSERT_EQ(BXModelCreate(&released), BX_RESULT_SUCCESS);
  BXEntitiesHandle entities = nullptr;
  ASSERT_EQ(BXModelGetEntities(released, &entities), BX_RESULT_SUCCESS);
  ScopedModel kept;
  const fs::path brick = ImageFile(TestFolder() / "brick.jpg", 10);
  BXFaceHandle of_released = PaintedSquare(entities, 0, 1, MaterialFromFile(brick, 1, 1));
  BXFaceHandle of_kept =
      PaintedSquare(kept.entities(), 0, 1, MaterialFromFile(ImageFile(TestFolder() / "wall.bmp", 170), 1, 1));
  EXPECT_EQ(LoadFront(writer_, of_released), 1);
  EXPECT_EQ(LoadFront(writer_, of_kept), 2);
  // From here on of_released is a dead handle and must not be passed to any call.
  ASSERT_EQ(BXModelRelease(&released), BX_RESULT_SUCCESS);

  uint32_t count = 0;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  // Both ids still count, so id 2 keeps its meaning for the caller.
  EXPECT_EQ(count, 2u);
  bool affine = false;
  // Whether the texture is affine can still be answered for the emptied id; it is the image that
  // can no longer be written.
  EXPECT_EQ(BXTextureWriterIsTextureAffine(writer_, 1, &affine), BX_RESULT_SUCCESS);
  EXPECT_TRUE(affine);
  const fs::path out = TestFolder() / "out";
  fs::create_directories(out);
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 1, (out / "one.jpg").string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_FALSE(fs::exists(out / "one.jpg"));
  // The rest are written all the same.
  EXPECT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(TextOf([&](BXStringHandle* path) { return BXTextureWriterGetTextureFilePath(writer_, 1, path); }).first,
            BX_RESULT_NO_VALUE);
  EXPECT_EQ(FilePathOf(writer_, 2), "wall.png");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>({"wall.png"}));

  // A texture loaded since, wherever it was made, is a new one.
  ScopedModel later;
  // The image file is the same as for id 1, but the writer gives 3: the emptied id is neither
  // filled again nor handed out a second time.
  EXPECT_EQ(LoadFront(writer_, PaintedSquare(later.entities(), 0, 1, MaterialFromFile(brick, 1, 1))), 3);
  int32_t id = -1;
  EXPECT_EQ(BXTextureWriterGetTextureIdForFace(writer_, of_kept, true, &id), BX_RESULT_SUCCESS);
  EXPECT_EQ(id, 2);
}

// Create ignores what the handle held before and does not release it. The first writer survives
// here because writer_ still holds it for the destructor.
TEST_F(TextureWriterTest, CreatingOverwritesAHandleThatIsSet) {
  BXTextureWriterHandle second = writer_;
  ASSERT_EQ(BXTextureWriterCreate(&second), BX_RESULT_SUCCESS);
  EXPECT_NE(second, writer_);
  EXPECT_EQ(BXTextureWriterRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(second, nullptr);
  // Release has set the handle to null, so a second release is refused with INVALID_OBJECT and
  // does no harm.
  EXPECT_EQ(BXTextureWriterRelease(&second), BX_RESULT_INVALID_OBJECT);
}

}  // namespace
