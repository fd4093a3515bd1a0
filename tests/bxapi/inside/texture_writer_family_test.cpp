/*
 * Checks that a texture writer which cannot write an image leaves an existing file at that path
 * untouched. The fixture holds one writer for each test, and its helpers make image files,
 * textured materials and painted faces. A face has to be loaded into the writer before its texture
 * can be written, and loading returns the id that the write call takes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brixelon/material.h"
#include "brixelon/texture.h"
#include "brixelon/texture_writer.h"
#include "bxapi/handles.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/test_folder.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;
namespace fs = std::filesystem;

class TextureWriterFamily : public TopologyTest {
 protected:
  TextureWriterFamily() { EXPECT_EQ(BXTextureWriterCreate(&writer_), BX_RESULT_SUCCESS); }
  ~TextureWriterFamily() override { EXPECT_EQ(BXTextureWriterRelease(&writer_), BX_RESULT_SUCCESS); }

  /// An image file of one colour, written as the type.
  static std::string ImageFile(const fs::path& path, CColor color, fixtures::ImageType type) {
    const std::vector<uint8_t> bytes = fixtures::Encode(*fixtures::Plain(4, 2, color), type);
    WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
    return path.string();
  }

  /// A material of the model, textured from the file, one repetition being width by height inches.
  CMaterial* TexturedFrom(const std::string& path, double width, double height) {
    // Goes through the C calls up to the material, then adds the C++ object behind the handle to
    // the model's manager, because PaintedSquare takes the C++ pointer.
    BXTextureHandle texture = nullptr;
    EXPECT_EQ(BXTextureCreateFromFile(&texture, path.c_str(), width, height), BX_RESULT_SUCCESS);
    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_SUCCESS);
    model.GetMaterialManager()->AddMaterial(Unwrap(material));
    return Unwrap(material);
  }

  // Paints the front only, which is why LoadFront expects no back id. x0 keeps squares apart: with
  // a size of 1, starts of 0 and 4 do not touch.
  CFace* PaintedSquare(double x0, double size, CMaterial* material) {
    CFace* const face = sketch.Face(Square(x0, 0, size));
    face->SetMaterial(material);
    return face;
  }

  /// Loads the face and gives its front id; the back's output must stay as it was.
  int32_t LoadFront(CFace* face) {
    // The test's ids start at 1, so -1 marks an output that was not written.
    int32_t front = -1, back = -1;
    EXPECT_EQ(BXTextureWriterLoadFace(writer_, Wrap<BXFaceHandle>(face), &front, &back), BX_RESULT_SUCCESS);
    EXPECT_EQ(back, -1);
    return front;
  }

  BXTextureWriterHandle writer_ = nullptr;
};

TEST_F(TextureWriterFamily, AWriteThatFailsLeavesTheFileThatWasThere) {
  CMaterial* const brick =
      TexturedFrom(ImageFile(TestFolder() / "brick.jpg", CColor(200, 0, 0, 255), fixtures::ImageType::kJpeg), 1, 1);
  // Ids follow the order of loading, so the brick gets 1 and the texture without image gets 2. The
  // calls below rely on those numbers.
  ASSERT_EQ(LoadFront(PaintedSquare(0, 1, brick)), 1);
  // A texture without image: neither the writer nor the bitmap can write it.
  auto* const bare = new CMaterial;
  bare->SetTexture(new CTexture("bare.png", nullptr, 1, 1));
  bare->SetMaterialType(MaterialType::kTexture);
  model.GetMaterialManager()->AddMaterial(bare);
  ASSERT_EQ(LoadFront(PaintedSquare(4, 1, bare)), 2);
  const fs::path target = TestFolder() / "bare.png";
  WriteTestFile(target, "old");
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 2, target.string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(target), "old");
  // Only two textures were loaded, so 3 is an id that was never given out. It fails with the same
  // result and must not touch the file either.
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 3, target.string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(target), "old");
  const fs::path out = TestFolder() / "out";
  fs::create_directories(out);
  // Writing all textures names each file after its texture, so this old file sits exactly where
  // the failing entry would go.
  WriteTestFile(out / "bare.png", "old");
  // One failing entry decides the result of the whole call.
  EXPECT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(out / "bare.png"), "old");
  // The other entry was written all the same.
  EXPECT_TRUE(fs::exists(out / "brick.jpg"));
}

}  // namespace
