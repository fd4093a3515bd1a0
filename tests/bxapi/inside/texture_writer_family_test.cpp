#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brixelon/material.h"
#include "brixelon/texture.h"
#include "brixelon/texture_writer.h"
#include "brixelon/uv_helper.h"
#include "bxapi/handles.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/topology/mesh_texture_coords.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/test_folder.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;
namespace fs = std::filesystem;

/// A perspective placement: texture coordinates that are not an affine image of the face's points.
const geometry::CMatrix3d kPerspective({1, 0, 0.1, 0, 1, 0, 0, 0, 1});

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
    BXTextureHandle texture = nullptr;
    EXPECT_EQ(BXTextureCreateFromFile(&texture, path.c_str(), width, height), BX_RESULT_SUCCESS);
    BXMaterialHandle material = nullptr;
    EXPECT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXMaterialSetTexture(material, texture), BX_RESULT_SUCCESS);
    model.GetMaterialManager()->AddMaterial(Unwrap(material));
    return Unwrap(material);
  }

  CFace* PaintedSquare(double x0, double size, CMaterial* material, const geometry::CMatrix3d* placement = nullptr) {
    CFace* const face = sketch.Face(Square(x0, 0, size));
    face->SetMaterial(material);
    if (placement) {
      CTexturePlacement side;
      side.SetTransform(*placement, true);
      CFaceTextureCoords::SetSidePlacement(*face, true, side);
    }
    return face;
  }

  /// Loads the face and gives its front id; the back's output must stay as it was.
  int32_t LoadFront(CFace* face) {
    int32_t front = -1, back = -1;
    EXPECT_EQ(BXTextureWriterLoadFace(writer_, Wrap<BXFaceHandle>(face), &front, &back), BX_RESULT_SUCCESS);
    EXPECT_EQ(back, -1);
    return front;
  }

  std::string FilePathOf(int32_t id) const {
    quillo_ustring text;
    BXStringHandle string = Wrap<BXStringHandle>(&text);
    EXPECT_EQ(BXTextureWriterGetTextureFilePath(writer_, id, &string), BX_RESULT_SUCCESS);
    return text.ToUTF8();
  }

  BXTextureWriterHandle writer_ = nullptr;
};

TEST_F(TextureWriterFamily, TexturesAreWrittenUnderNamesOfTheirOwnAndJpegBytesUnchanged) {
  fs::create_directories(TestFolder() / "a");
  fs::create_directories(TestFolder() / "b");
  const std::string first =
      ImageFile(TestFolder() / "a" / "brick.jpg", CColor(200, 0, 0, 255), fixtures::ImageType::kJpeg);
  const std::string second =
      ImageFile(TestFolder() / "b" / "brick.jpg", CColor(0, 200, 0, 255), fixtures::ImageType::kJpeg);
  const std::string third = ImageFile(TestFolder() / "wall.bmp", CColor(0, 0, 200, 255), fixtures::ImageType::kBmp);
  CMaterial* const brick = TexturedFrom(first, 1, 1);
  CMaterial* const other_brick = TexturedFrom(second, 1, 1);
  // A name as a file from elsewhere may hold it.
  other_brick->GetTexture()->SetFileName("C:\\textures\\brick.jpg");
  CMaterial* const wall = TexturedFrom(third, 1, 1);

  EXPECT_EQ(LoadFront(PaintedSquare(0, 1, brick)), 1);
  EXPECT_EQ(LoadFront(PaintedSquare(2, 1, brick)), 1);
  EXPECT_EQ(LoadFront(PaintedSquare(4, 1, other_brick)), 2);
  EXPECT_EQ(LoadFront(PaintedSquare(6, 1, wall)), 3);
  int32_t front = -1, back = -1;
  EXPECT_EQ(BXTextureWriterLoadFace(writer_, Wrap<BXFaceHandle>(PaintedSquare(8, 1, nullptr)), &front, &back),
            BX_RESULT_FAILED);
  EXPECT_EQ(std::make_pair(front, back), std::make_pair(-1, -1));
  uint32_t count = 0;
  ASSERT_EQ(BXTextureWriterGetNumTextures(writer_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 3u);
  quillo_ustring unwritten;
  BXStringHandle string = Wrap<BXStringHandle>(&unwritten);
  EXPECT_EQ(BXTextureWriterGetTextureFilePath(writer_, 1, &string), BX_RESULT_NO_VALUE);

  const fs::path out = TestFolder() / "out";
  fs::create_directories(out);
  ASSERT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(FilePathOf(1), "brick.jpg");
  EXPECT_EQ(FilePathOf(2), "brick1.jpg");
  EXPECT_EQ(FilePathOf(3), "wall.png");
  EXPECT_EQ(ReadTestFile(out / "brick.jpg"), ReadTestFile(first));
  EXPECT_EQ(ReadTestFile(out / "brick1.jpg"), ReadTestFile(second));
  EXPECT_EQ(ReadTestFile(out / "wall.png").substr(1, 3), "PNG");

  // Written again, the same names are replaced.
  ASSERT_EQ(BXTextureWriterWriteAllTextures(writer_, out.string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(FilePathOf(2), "brick1.jpg");
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"brick.jpg", "brick1.jpg", "wall.png"}));
}

TEST_F(TextureWriterFamily, ALoadedProjectiveFaceHasCoordinatesSpanningTheWrittenImage) {
  CMaterial* const brick =
      TexturedFrom(ImageFile(TestFolder() / "brick.jpg", CColor(200, 0, 0, 255), fixtures::ImageType::kJpeg), 1, 1);
  PaintedSquare(0, 2, brick, &kPerspective);
  const ModelPtr reloaded = SaveAndReload(model);
  CFace* face = nullptr;
  CComponent& loaded_root = *reloaded->GetRootComponent();
  for (int i = 0; i < loaded_root.GetCount() && !face; ++i) face = DynamicDownCast<CFace>(loaded_root.GetAt(i));
  ASSERT_NE(face, nullptr);

  EXPECT_EQ(LoadFront(face), 1);
  bool affine = true;
  ASSERT_EQ(BXTextureWriterIsTextureAffine(writer_, 1, &affine), BX_RESULT_SUCCESS);
  EXPECT_FALSE(affine);
  std::vector<BXPoint3d> corners;
  for (const CPoint3d& corner : Square(0, 0, 2)) corners.push_back({corner.x, corner.y, corner.z});
  std::vector<BXPoint2d> uv(corners.size(), {-7, -7});
  ASSERT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer_, Wrap<BXFaceHandle>(face), static_cast<uint32_t>(uv.size()),
                                                corners.data(), uv.data()),
            BX_RESULT_SUCCESS);
  const auto [u_low, u_high] = std::minmax({uv[0].x, uv[1].x, uv[2].x, uv[3].x});
  const auto [v_low, v_high] = std::minmax({uv[0].y, uv[1].y, uv[2].y, uv[3].y});
  EXPECT_NEAR(u_low, 0, 1e-9);
  EXPECT_NEAR(u_high, 1, 1e-9);
  EXPECT_NEAR(v_low, 0, 1e-9);
  EXPECT_NEAR(v_high, 1, 1e-9);

  // A count of 0 writes nothing.
  BXPoint2d untouched{-7, -7};
  ASSERT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer_, Wrap<BXFaceHandle>(face), 0, corners.data(), &untouched),
            BX_RESULT_SUCCESS);
  EXPECT_EQ(untouched.x, -7);

  // The projective entry takes a number at once.
  ASSERT_EQ(BXTextureWriterWriteAllTextures(writer_, TestFolder().string().c_str()), BX_RESULT_SUCCESS);
  EXPECT_EQ(FilePathOf(1), "brick1.jpg");
  EXPECT_TRUE(fs::exists(TestFolder() / "brick1.jpg"));
}

TEST_F(TextureWriterFamily, AWriteThatFailsLeavesTheTargetAndAProjectiveOneFallsBackToNothing) {
  CMaterial* const brick =
      TexturedFrom(ImageFile(TestFolder() / "brick.jpg", CColor(200, 0, 0, 255), fixtures::ImageType::kJpeg), 1, 1);
  ASSERT_EQ(LoadFront(PaintedSquare(0, 2, brick, &kPerspective)), 1);
  // A GIF is no type that a cut-out can be written as; the whole image must not stand in for the cut-out.
  const fs::path kept = TestFolder() / "kept.gif";
  WriteTestFile(kept, "old");
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 1, kept.string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(kept), "old");
  const fs::path cut_out = TestFolder() / "cut.png";
  WriteTestFile(cut_out, "old");
  ASSERT_EQ(BXTextureWriterWriteTexture(writer_, 1, cut_out.string().c_str(), false), BX_RESULT_SUCCESS);
  EXPECT_EQ(ReadTestFile(cut_out).substr(1, 3), "PNG");

  // A texture without image writes nothing, and leaves the file that was there.
  auto* const bare = new CMaterial;
  bare->SetTexture(new CTexture("bare.png", nullptr, 1, 1));
  bare->SetMaterialType(MaterialType::kTexture);
  model.GetMaterialManager()->AddMaterial(bare);
  ASSERT_EQ(LoadFront(PaintedSquare(4, 1, bare)), 2);
  const fs::path target = TestFolder() / "bare.png";
  WriteTestFile(target, "old");
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 2, target.string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(target), "old");
  EXPECT_EQ(BXTextureWriterWriteTexture(writer_, 3, target.string().c_str(), false), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(target), "old");
  EXPECT_EQ(BXTextureWriterWriteAllTextures(writer_, TestFolder().string().c_str()), BX_RESULT_FILE_ERROR);
  EXPECT_EQ(ReadTestFile(target), "old");
  // The other entry was written all the same.
  EXPECT_TRUE(fs::exists(TestFolder() / "brick1.jpg"));
}

TEST_F(TextureWriterFamily, IdsAreFoundForWhatWasLoadedOnly) {
  CMaterial* const brick =
      TexturedFrom(ImageFile(TestFolder() / "brick.jpg", CColor(200, 0, 0, 255), fixtures::ImageType::kJpeg), 1, 1);
  CFace* const face = PaintedSquare(0, 1, brick);
  face->SetBackMaterial(brick);
  int32_t id = -1;
  EXPECT_EQ(BXTextureWriterGetTextureIdForFace(writer_, Wrap<BXFaceHandle>(face), true, &id), BX_RESULT_FAILED);
  EXPECT_EQ(id, 0);
  int32_t front = -1, back = -1;
  ASSERT_EQ(BXTextureWriterLoadFace(writer_, Wrap<BXFaceHandle>(face), &front, &back), BX_RESULT_SUCCESS);
  EXPECT_EQ(std::make_pair(front, back), std::make_pair(1, 1));
  EXPECT_EQ(BXTextureWriterGetTextureIdForFace(writer_, Wrap<BXFaceHandle>(face), false, &id), BX_RESULT_SUCCESS);
  EXPECT_EQ(id, 1);
  // A textured back needs its output.
  EXPECT_EQ(BXTextureWriterLoadFace(writer_, Wrap<BXFaceHandle>(face), &front, nullptr), BX_RESULT_NULL_OUTPUT);
}

TEST_F(TextureWriterFamily, ATexture48InchesWideGivesTwoRepetitionsAt96Inches) {
  CMaterial* const wall =
      TexturedFrom(ImageFile(TestFolder() / "wall.png", CColor(0, 0, 200, 255), fixtures::ImageType::kPng), 48, 24);
  CFace* const face = PaintedSquare(0, 200, wall);
  const CPoint3d along_x = GetFaceTextureFrame(face, true).Inverse() * CPoint3d(96, 0, 0);
  const BXPoint3d point{along_x.x, along_x.y, along_x.z};

  auto* const prepared = new CUVHelper;
  prepared->Setup(face, true, false, nullptr, 0);
  BXUVHelperHandle helper = Wrap<BXUVHelperHandle>(prepared);
  BXPoint3d uvq{};
  ASSERT_EQ(BXUVHelperGetFrontUVQ(helper, &point, &uvq), BX_RESULT_SUCCESS);
  EXPECT_NEAR(uvq.x, 2, 1e-9);
  EXPECT_NEAR(uvq.y, 0, 1e-9);
  EXPECT_EQ(uvq.z, 1);
  // The back was not prepared: the point's own x and y.
  ASSERT_EQ(BXUVHelperGetBackUVQ(helper, &point, &uvq), BX_RESULT_SUCCESS);
  EXPECT_EQ(std::vector<double>({uvq.x, uvq.y, uvq.z}), std::vector<double>({point.x, point.y, 1}));
  EXPECT_EQ(BXUVHelperGetFrontUVQ(helper, nullptr, &uvq), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXUVHelperGetFrontUVQ(helper, &point, nullptr), BX_RESULT_NULL_OUTPUT);
  EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_SUCCESS);
  EXPECT_EQ(helper, nullptr);
  EXPECT_EQ(BXUVHelperRelease(&helper), BX_RESULT_INVALID_OBJECT);

  // The writer gives the same for an affine side.
  BXPoint2d uv{};
  ASSERT_EQ(LoadFront(face), 1);
  ASSERT_EQ(BXTextureWriterGetFrontFaceUVCoords(writer_, Wrap<BXFaceHandle>(face), 1, &point, &uv), BX_RESULT_SUCCESS);
  EXPECT_NEAR(uv.x, 2, 1e-9);
}

}  // namespace
