/*
 * Tests how faces get texture coordinates and how their textures are gathered and written to disk.
 * CUVHelper maps model points to coordinates, either from the material's scale or through a
 * CTextureWriter that the face was loaded into. The writer gives out entry ids from 1, with 0 for
 * no entry, and decides which faces can share an image. Loading has to come first, since the
 * regions, names and files all derive from the loaded entries. The fixture paints squares of side
 * 2, set apart along x, with small plain images.
 */
#include "model/topology/mesh_texture_coords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "model/materials/dib.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/test_folder.h"

namespace {

using namespace fixtures;

class MeshTextures : public TopologyTest {
 protected:
  // The scales are the size of one repetition: with 24 and 12, the frame point (12, 6) lies half a
  // repetition along each axis, at (0.5, 0.5).
  CMaterial* Textured(const char* file_name, double x_scale, double y_scale) {
    auto* const dib = new CDib;
    dib->SetImageRep(Plain(4, 2, CColor(200, 100, 50, 255)));
    auto* const material = new CMaterial;
    material->SetTexture(new CTexture(file_name, dib, x_scale, y_scale));
    material->SetMaterialType(MaterialType::kTexture);
    model.GetMaterialManager()->AddMaterial(material);
    return material;
  }

  // The placement goes to the front side only. Without one, the face keeps the placement it was
  // made with.
  CFace* PaintedSquare(double x0, CMaterial* material, const geometry::CMatrix3d* placement = nullptr) {
    CFace* const face = sketch.Face(Square(x0, 0, 2));
    face->SetMaterial(material);
    if (placement) {
      CTexturePlacement side;
      side.SetTransform(*placement, true);
      CFaceTextureCoords::SetSidePlacement(*face, true, side);
    }
    return face;
  }

  /// The model point at those texture-frame coordinates of the face's front.
  static CPoint3d AtFramePoint(const CFace* face, double x, double y) {
    // The frame takes model points to texture coordinates in the plane, so its inverse takes a
    // point with z = 0 back onto the face.
    return GetFaceTextureFrame(face, true).Inverse() * CPoint3d(x, y, 0);
  }
};

TEST_F(MeshTextures, TheScaleOfTheTextureMapsTheFrameOntoRepetitions) {
  CFace* const textured = PaintedSquare(0, Textured("wall.png", 24, 12));
  CUVHelper helper;
  helper.Setup(textured, true, false, nullptr, 0);
  EXPECT_TRUE(helper.GetFrontUVQ(AtFramePoint(textured, 12, 6)).IsEqual(CPoint3d(0.5, 0.5, 1), 1e-12));
  // The inverse mapping finds the frame point again.
  EXPECT_TRUE(helper.GetLocalPointFromUV(true, 0.5, 0.5).IsEqual(CPoint3d(12, 6, 0), 1e-9));

  CFace* const plain = PaintedSquare(5, nullptr);
  helper.Setup(plain, true, false, nullptr, 0);
  // With no material there is no scale to divide by, and the frame coordinates come through as
  // they are.
  EXPECT_TRUE(helper.GetFrontUVQ(AtFramePoint(plain, 12, 6)).IsEqual(CPoint3d(12, 6, 1), 1e-12));
  // A side without a material takes the scale of the given material's texture.
  helper.SetupFromMaterial(plain, true, false, Textured("wall.png", 24, 12));
  EXPECT_TRUE(helper.GetFrontUVQ(AtFramePoint(plain, 12, 6)).IsEqual(CPoint3d(0.5, 0.5, 1), 1e-12));
}

TEST_F(MeshTextures, AffinePlacementsShareAnEntryAndEachProjectiveOneHasItsOwn) {
  CMaterial* const brick = Textured("brick.jpg", 1, 1);
  geometry::CMatrix3d turned = geometry::CMatrix3d::Rotation(0.3);
  turned.Multiply(turned, geometry::CMatrix3d::Scaling(2, 3));
  // Read as columns, the 0.1 makes q = 1 + 0.1x, and the 0.2 below makes q = 1 + 0.2y. A q that
  // varies over the face is what sets these placements apart from the affine one above.
  const geometry::CMatrix3d perspective({1, 0, 0.1, 0, 1, 0, 0, 0, 1});
  const geometry::CMatrix3d other_perspective({1, 0, 0, 0, 1, 0.2, 0, 0, 1});

  CTextureWriter writer;
  EXPECT_EQ(writer.LoadFace(PaintedSquare(0, brick), true), 1);
  EXPECT_EQ(writer.LoadFace(PaintedSquare(3, brick, &turned), true), 1);
  CFace* const projected = PaintedSquare(6, brick, &perspective);
  // Looking up does not add an entry: the id is 0 until the face is loaded.
  EXPECT_EQ(writer.FindTextureIdForFace(projected, true), 0);
  EXPECT_EQ(writer.LoadFace(projected, true), 2);
  EXPECT_EQ(writer.LoadFace(PaintedSquare(9, brick, &other_perspective), true), 3);
  // An equal placement on the same material shares entry 2 and widens its region to take in this
  // square.
  EXPECT_EQ(writer.LoadFace(PaintedSquare(12, brick, &perspective), true), 2);
  // Untextured sides add nothing.
  EXPECT_EQ(writer.LoadFace(PaintedSquare(15, nullptr), true), 0);
  EXPECT_EQ(writer.LoadFace(projected, false), 0);
  ASSERT_EQ(writer.GetEntryCount(), 3);
  EXPECT_TRUE(writer.IsTextureAffine(1));
  EXPECT_FALSE(writer.IsTextureAffine(2));
  EXPECT_EQ(writer.GetTexture(4), nullptr);

  // The projective entry's region, from both faces loaded into it, maps onto the unit square.
  const CBoundingBox3d& bounds = writer.GetEntry(2)->bounds;
  const geometry::CMatrix3d square = writer.GetEntryUVMatrix(2);
  CPoint3d low, high;
  square.TransformRaw(CPoint3d(bounds.x.min, bounds.y.min, 1), low);
  square.TransformRaw(CPoint3d(bounds.x.max, bounds.y.max, 1), high);
  EXPECT_TRUE(low.IsEqual(CPoint3d(0, 0, 1), 1e-12));
  EXPECT_TRUE(high.IsEqual(CPoint3d(1, 1, 1), 1e-12));
  EXPECT_NEAR(bounds.x.max - bounds.x.min, 8, 1e-9);  // From x = 6 to 14.
  CUVHelper helper;
  // With the writer given, the coordinates refer to the entry's own image, so they stay within 0
  // to 1 and q is 1 at each corner.
  helper.Setup(projected, true, false, &writer, 0);
  for (const CPoint3d& corner : Square(6, 0, 2)) {
    const CPoint3d uvq = helper.GetFrontUVQ(corner);
    EXPECT_GE(uvq.x, -1e-12);
    EXPECT_LE(uvq.x, 1 + 1e-12);
    EXPECT_DOUBLE_EQ(uvq.z, 1);
  }
}

TEST_F(MeshTextures, APlacementNearTwoEntriesTakesTheFirst) {
  CMaterial* const brick = Textured("brick.jpg", 1, 1);
  CMaterial* const wall = Textured("wall.png", 1, 1);
  // Apart by more than the tolerance of 1e-6, and each within it of the placement between them.
  const auto perspective = [](double shift) { return geometry::CMatrix3d({1, 0, 0.1 + shift, 0, 1, 0, 0, 0, 1}); };
  // The outer two differ by 1.6e-6 and get separate entries, while the middle one is 0.8e-6 from
  // both and could match either.
  const geometry::CMatrix3d first = perspective(0), second = perspective(1.6e-6), between = perspective(0.8e-6);

  CTextureWriter writer;
  EXPECT_EQ(writer.LoadFace(PaintedSquare(0, wall, &first), true), 1);
  // The placement equals that of entry 1, but the material differs, so a new entry is made.
  EXPECT_EQ(writer.LoadFace(PaintedSquare(3, brick, &first), true), 2);
  EXPECT_EQ(writer.LoadFace(PaintedSquare(6, brick, &second), true), 3);
  EXPECT_EQ(writer.LoadFace(PaintedSquare(9, brick, &between), true), 2);
  // An unplaced face does not join the projective entries of its material. It opens an affine one.
  EXPECT_EQ(writer.LoadEntity(PaintedSquare(12, brick)), 4);
  EXPECT_EQ(writer.LoadFace(PaintedSquare(15, wall), true), 5);
  EXPECT_EQ(writer.GetEntryCount(), 5);
}

TEST_F(MeshTextures, TexturesAreWrittenUnderNamesThatDoNotCollide) {
  CTextureWriter writer;
  // With nothing loaded there is nothing to write, and that counts as success.
  EXPECT_TRUE(writer.WriteAllTextures(TestFolder().string().c_str(), false, true));
  // The folder is dropped from the stored name, so both textures ask for brick.jpg and the second
  // one gets a number.
  writer.LoadEntity(PaintedSquare(0, Textured("c:\\maps\\brick.jpg", 1, 1)));
  writer.LoadEntity(PaintedSquare(3, Textured("brick.jpg", 1, 1)));
  ASSERT_EQ(writer.GetEntryCount(), 2);
  EXPECT_TRUE(writer.WriteAllTextures(TestFolder().string().c_str(), false, true));
  EXPECT_EQ(writer.GetTextureFilePath(1), "brick.jpg");
  EXPECT_EQ(writer.GetTextureFilePath(2), "brick1.jpg");
  EXPECT_TRUE(std::filesystem::exists(TestFolder() / "brick.jpg"));
  EXPECT_TRUE(std::filesystem::exists(TestFolder() / "brick1.jpg"));

  // Without overwriting, files already there are avoided too.
  EXPECT_TRUE(writer.WriteAllTextures(TestFolder().string().c_str(), false, false));
  EXPECT_EQ(writer.GetTextureFilePath(1), "brick2.jpg");
  // The earlier run left brick.jpg and brick1.jpg behind, and brick2.jpg has just gone to the
  // first entry, so the second moves on to 3.
  EXPECT_EQ(writer.GetTextureFilePath(2), "brick3.jpg");
}

TEST_F(MeshTextures, ShortAndNumberedNames) {
  // A short name keeps eight characters of the stem, and jpeg becomes jpg. Another long extension
  // is cut to four characters.
  EXPECT_EQ(MakeShortFileName("averylongname.jpeg"), "averylon.jpg");
  EXPECT_EQ(MakeShortFileName("a.TIFFF"), "a.TIFF");
  // In a short name the digits count towards the eight characters, so "averylon" loses two of them
  // to make room for 12. Otherwise the number is simply added to the stem.
  EXPECT_EQ(MakeNumberedFileName("averylon.jpg", true, 12), "averyl12.jpg");
  EXPECT_EQ(MakeNumberedFileName("averylongname.jpg", false, 3), "averylongname3.jpg");
}

TEST_F(MeshTextures, RefusedWritesLeaveTheDiskAlone) {
  CMaterial* const brick = Textured("brick.jpg", 1, 1);
  const geometry::CMatrix3d perspective({1, 0, 0.1, 0, 1, 0, 0, 0, 1});
  // A face without loops leaves its projective entry without a region.
  auto* const empty = new CFace;
  root.AddElement(empty);
  empty->SetMaterial(brick);
  CTexturePlacement side;
  side.SetTransform(perspective, true);
  CFaceTextureCoords::SetSidePlacement(*empty, true, side);

  CTextureWriter writer;
  // Loading still gives out an id. The absence of a region shows only when the entry is to be
  // written.
  ASSERT_EQ(writer.LoadFace(empty, true), 1);
  const std::filesystem::path existing = TestFolder() / "kept.jpg";
  WriteTestFile(existing, "old");
  const quillo_ustring path(existing.string().c_str());
  // The result is 2 even though overwriting is allowed, and the old contents show that the target
  // was not opened for writing first.
  EXPECT_EQ(writer.WriteTexture(1, path, true, 0), 2);
  EXPECT_EQ(ReadTestFile(existing), "old");
  EXPECT_EQ(writer.WriteTexture(0, path, true, 0), 2);
  EXPECT_EQ(writer.WriteTexture(1, "", true, 0), 2);
  // One entry that cannot be written makes the whole run report failure.
  EXPECT_FALSE(writer.WriteAllTextures(TestFolder().string().c_str(), false, true));
  EXPECT_EQ(ReadTestFile(existing), "old");
}

TEST_F(MeshTextures, WithoutOverwritingOnlyAFileThatMayBeWrittenIsReplaced) {
  CTextureWriter writer;
  ASSERT_EQ(writer.LoadEntity(PaintedSquare(0, Textured("brick.png", 1, 1))), 1);
  const std::filesystem::path target = TestFolder() / "brick.png";
  const quillo_ustring path(target.string().c_str());
  WriteTestFile(target, "old");
  std::filesystem::permissions(target, std::filesystem::perms::owner_read);
  // Without overwriting, a read-only target is refused with 2. With it, the same file is replaced
  // and the result is 0.
  EXPECT_EQ(writer.WriteTexture(1, path, false, 0), 2);
  EXPECT_EQ(ReadTestFile(target), "old");
  EXPECT_EQ(writer.WriteTexture(1, path, true, 0), 0);
  EXPECT_NE(ReadTestFile(target), "old");

  // The owner's write permission is given back before the test fills the file again.
  std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  WriteTestFile(target, "old");
  // Here the flag that forbids overwriting does not protect a writable file. WriteAllTextures,
  // given the same flag, picks a free name instead.
  EXPECT_EQ(writer.WriteTexture(1, path, false, 0), 0);
  EXPECT_NE(ReadTestFile(target), "old");
}

}  // namespace
