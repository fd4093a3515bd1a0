/*
 * Covers what a material does together with a model: sharing bitmaps through the model, undo and
 * redo, importing image files, placing a texture on a face, and saving in the supported file
 * versions. The fixture supplies a model and its material manager; tests list materials there, run
 * a change inside an operation when it is to be undone, and compare the result. Image files are
 * generated on the spot, so pixel values and sizes are known exactly. The parameterised tests
 * repeat the sharing checks under different current models, since sharing must follow the owning
 * model.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/materials/dib.h"
#include "model/materials/face_texture_coords.h"
#include "model/materials/material.h"
#include "model/materials/material_factories.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/topology/face.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/model/current_elsewhere.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using namespace fixtures;

class MaterialsInModel : public ModelTest {
 protected:
  /// A listed material of type 1 whose texture repeats every 10 by 20 units.
  CMaterial* ListedTextured(CColor pixels) {
    auto* dib = new CDib;
    // The image is 4 by 2 pixels while the texture repeats every 10 by 20 units, so pixel size and
    // scale cannot be confused in a check.
    dib->SetImageRep(Plain(4, 2, pixels));
    auto* material = new CMaterial;
    material->SetTexture(new CTexture("t.jpg", dib, 10, 20));
    material->SetMaterialType(MaterialType::kTexture);
    manager.AddMaterial(material);
    return material;
  }

  void WriteImage(const char* path, int32_t width, int32_t height) {
    // PNG loses nothing, so a decoded pixel is exactly (200, 100, 50) and the tests can compare
    // colours for equality.
    const std::vector<uint8_t> png = Encode(*Plain(width, height, CColor(200, 100, 50, 255)), ImageType::kPng);
    WriteTestFile(path, std::string(png.begin(), png.end()));
  }

  // The reference is bound when the fixture is built, so it keeps naming this model's manager even
  // when a test makes another model current.
  CMaterialManager& manager = *model.GetMaterialManager();
};

TEST_F(MaterialsInModel, ACopyOfATexturedMaterialSharesTheModelsBitmap) {
  CMaterial* source = ListedTextured(CColor(1, 2, 3, 255));
  const EntityPtr<CMaterial> copy(new CMaterial);
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->GetTextureDib(), source->GetTextureDib());
  // The two materials have separate textures but one bitmap, hence two references. Without a model
  // to hold the bitmap a copy gets none.
  EXPECT_EQ(source->GetTextureDib()->GetRefCount(), 2);
  EXPECT_TRUE(copy->GetTexture()->IsEqual(*source->GetTexture()));
  EXPECT_EQ(CMaterialManager::GetActiveManager(), &manager);
}

/// The bitmaps that a model's materials copy and read are shared with that model, whatever model is current.
class MaterialsOfTheModel : public MaterialsInModel, public testing::WithParamInterface<CurrentWhileUsed> {};

// Runs the TEST_P bodies once for each value in kEveryCurrent, with NameOf supplying the readable
// suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Current, MaterialsOfTheModel, testing::ValuesIn(kEveryCurrent), NameOf);

TEST_P(MaterialsOfTheModel, ACopyOntoAListedMaterialSharesItsModelsBitmap) {
  CMaterial* source = ListedTextured(CColor(1, 2, 3, 255));
  auto* target = new CMaterial;
  manager.AddMaterial(target);
  // Declared after both materials are listed, so that just the copy and the checks run under the
  // other current model.
  const ScopedCurrentWhileUsed current(GetParam(), model);
  target->CopyFrom(*source);
  EXPECT_EQ(target->GetTextureDib(), source->GetTextureDib());
  ASSERT_NE(target->GetTexture(), nullptr);
  EXPECT_TRUE(target->GetTexture()->IsEqual(*source->GetTexture()));
}

TEST_P(MaterialsOfTheModel, AnImageFileIsReadThroughTheModelOfTheManagerOrTheMaterial) {
  WriteImage("brick.png", 8, 8);
  auto* brick = new CMaterial;
  manager.AddMaterial(brick);
  ASSERT_TRUE(brick->ImportTexture("brick.png"));
  // Serves as the yardstick: the three ways of reading the same file below must end at this very
  // bitmap and not at an equal one.
  const CDib* held = brick->GetTextureDib();
  CMaterialDescription description;
  description.texture_path = "brick.png";
  auto* described = new CMaterial;
  manager.AddMaterial(described);
  const ScopedCurrentWhileUsed current(GetParam(), model);

  const EntityPtr<CTexture> texture = CreateTextureFromDescription(&manager, description, /*share=*/true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetDib(), held);
  const EntityPtr<CMaterial> from_file = CreateMaterialFromFile(&model, "Brick", "brick.png", false);
  ASSERT_NE(from_file, nullptr);
  EXPECT_EQ(from_file->GetTextureDib(), held);
  // No manager is passed here, so the model has to be found through the material, which is why it
  // was listed beforehand.
  EXPECT_TRUE(ApplyMaterialDescription(*described, description, /*share=*/true));
  EXPECT_EQ(described->GetTextureDib(), held);
}

TEST_F(MaterialsInModel, UndoingTheColourTypeBringsTheTextureBack) {
  CMaterial* material = ListedTextured(CColor(9, 9, 9, 255));
  StartOperation();
  material->SetMaterialType(MaterialType::kColor);
  EXPECT_EQ(material->GetTexture(), nullptr);
  CommitOperation();
  Undo();
  ASSERT_NE(material->GetTexture(), nullptr);
  // The texture and the type are both undone; restoring one without the other would leave a plain
  // colour with a texture or the reverse.
  EXPECT_TRUE(material->HasTexture());
  EXPECT_EQ(material->GetMaterialType(), MaterialType::kTexture);
}

TEST_F(MaterialsInModel, UndoingARenameAndARemovalFindsTheFormerNamesAgain) {
  auto* material = new CMaterial;
  material->SetName("Oak");
  manager.AddMaterial(material);
  StartOperation();
  material->SetName("Pine");
  CommitOperation();
  Undo();
  // The lookup by name ignores case and has to follow undo and redo, otherwise "pine" would still
  // lead to the material after its name went back to Oak.
  EXPECT_EQ(manager.FindByName("oak"), material);
  EXPECT_EQ(manager.FindByName("pine"), nullptr);
  Redo();
  EXPECT_EQ(manager.FindByName("PINE"), material);
  // After the redo the material is called Pine, yet the former name still counts as taken, so
  // asking for "Oak" gives "Oak1".
  EXPECT_EQ(manager.MakeUniqueName("Oak"), "Oak1");

  StartOperation();
  manager.RemoveMaterial(material);
  CommitOperation();
  EXPECT_EQ(manager.FindByName("pine"), nullptr);
  Undo();
  EXPECT_EQ(manager.FindByName("pine"), material);
}

TEST_F(MaterialsInModel, UndoingACopyOverATexturedMaterialBringsItsTextureBack) {
  CMaterial* material = ListedTextured(CColor(9, 9, 9, 255));
  // Kept for comparing addresses: undo must bring back this same texture object, so the copy may
  // detach it but not free it for good.
  const CTexture* former = material->GetTexture();
  const EntityPtr<CMaterial> plain(new CMaterial);
  plain->SetColor(CColor(200, 0, 0, 255));
  StartOperation();
  material->CopyFrom(*plain);
  EXPECT_EQ(material->GetTexture(), nullptr);
  CommitOperation();
  Undo();
  ASSERT_EQ(material->GetTexture(), former);
  EXPECT_TRUE(material->HasTexture());
  EXPECT_EQ(material->GetTextureImage()->GetPixelColor(0, 0), CColor(9, 9, 9, 255));
}

TEST_F(MaterialsInModel, AnUnreadableImportLeavesTheBitmapThatTheModelHolds) {
  WriteTestFile("broken.png", "no picture in here");
  auto* held = new CDib;
  // Loading succeeds although the bytes are no picture, so the bitmap holds encoded data that
  // fails later, when the import needs an image.
  ASSERT_TRUE(held->LoadFromFile("broken.png"));
  auto* holder = new CMaterial;
  holder->SetTexture(new CTexture("broken.png", held, 1, 1));
  manager.AddMaterial(holder);

  auto* importer = new CMaterial;
  manager.AddMaterial(importer);
  EXPECT_FALSE(importer->ImportTexture("broken.png"));
  EXPECT_EQ(importer->GetTexture(), nullptr);
  ASSERT_EQ(holder->GetTextureDib(), held);
  // A reference taken during the failed import has to be given back, which leaves the holder's
  // texture as the one user.
  EXPECT_EQ(held->GetRefCount(), 1);
  EXPECT_TRUE(held->HasEncodedImage());
}

TEST_F(MaterialsInModel, AnImportedImageKeepsTheScaleOfTheFormerOne) {
  WriteImage("wide.png", 200, 100);
  WriteImage("tall.png", 100, 200);
  const EntityPtr<CMaterial> material(new CMaterial);
  ASSERT_TRUE(material->ImportTexture("wide.png"));
  EXPECT_DOUBLE_EQ(material->GetTexture()->GetXScale(), 24.0);
  // A first import takes a width of 24 and follows the image's shape: 24 * 100 / 200 = 12.
  EXPECT_DOUBLE_EQ(material->GetTexture()->GetYScale(), 12.0);
  EXPECT_EQ(material->GetMaterialType(), MaterialType::kTexture);
  EXPECT_EQ(material->GetColor(), material->GetTexture()->GetAverageColor());
  ASSERT_TRUE(material->ImportTexture("tall.png"));
  EXPECT_DOUBLE_EQ(material->GetTexture()->GetXScale(), 24.0);
  // The second import keeps the width of 24, while the height does change, from 12 to 24, for the
  // taller image.
  EXPECT_DOUBLE_EQ(material->GetTexture()->GetYScale(), 24.0);
  EXPECT_FALSE(material->ImportTexture("missing.png"));
}

TEST_F(MaterialsInModel, AColourisedMaterialThatImportsAnImagePaintsItUnshifted) {
  WriteImage("plain.png", 4, 4);
  CMaterial* material = ListedTextured(CColor(9, 9, 9, 255));
  material->SetColor(CColor(0, 0, 255, 255));
  material->SetColorizeType(ColorizeType::kRelative);
  material->SetMaterialType(MaterialType::kColorizedTexture);
  ASSERT_TRUE(material->ImportTexture("plain.png"));
  EXPECT_EQ(material->GetMaterialType(), MaterialType::kTexture);
  // The import resets the type to kTexture and clears the blue colorize colour too; if it stayed,
  // the drawn pixel below could come out shifted.
  EXPECT_EQ(material->GetTexture()->GetColorizeColor(), CColor());
  // Has to live as long as drawn is used, since the returned pointer may refer to an image that
  // the call placed in here.
  std::unique_ptr<ImageRep> owned;
  const ImageRep* drawn = material->GetTexture()->PrepareImageForGL(-1, false, owned);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->GetPixelColor(0, 0), CColor(200, 100, 50, 255));
}

TEST_F(MaterialsInModel, AMaterialFromAFileTakesTheImagesColour) {
  WriteImage("brick.png", 8, 8);
  const EntityPtr<CMaterial> material = CreateMaterialFromFile(&model, "Brick", "brick.png", false);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetName(), "Brick");
  EXPECT_EQ(material->GetColor(), CColor(200, 100, 50, 255));
  // The new material is not listed in the model, so the caller owns it, here through the
  // EntityPtr.
  EXPECT_EQ(material->GetParent(), nullptr);
  EXPECT_EQ(CreateMaterialFromFile(&model, "None", "none.png", false), nullptr);
}

TEST_F(MaterialsInModel, APositionedTexturePutsEachPositionOnItsPoint) {
  CMaterial* material = ListedTextured(CColor(5, 5, 5, 255));
  const EntityPtr<CFace> face(new CFace);
  const CPoint3d points[] = {{1, 1, 0}, {5, 1, 0}, {1, 4, 0}};
  const CPoint2d positions[] = {{0, 0}, {1, 0}, {0, 1}};
  // The arrays hold three entries, so a count of 5 must be refused before they are read, and the
  // face must be left without material or coordinates.
  EXPECT_FALSE(CFaceTextureCoords::PositionMaterial(face.get(), material, true, 5, points, positions));
  EXPECT_EQ(face->GetMaterial(), nullptr);
  EXPECT_EQ(CFaceTextureCoords::FindOnEntity(face.get()), nullptr);

  ASSERT_TRUE(CFaceTextureCoords::PositionMaterial(face.get(), material, true, 3, points, positions));
  EXPECT_EQ(face->GetMaterial(), material);
  EXPECT_EQ(material->GetUseCount(), 1);
  const CFaceTextureCoords* coords = CFaceTextureCoords::FindOnEntity(face.get());
  ASSERT_NE(coords, nullptr);
  EXPECT_EQ(coords->GetFace(), face.get());
  const CTexturePlacement& placement = coords->GetFrontPlacement();
  EXPECT_EQ(placement.flags, CTexturePlacement::kHasMatrix);
  CUnitVector3d x_axis, y_axis;
  // Recreates the two axes in the face's plane from its normal, so that a point in space can be
  // compared with the flat coordinates the matrix yields.
  CUnitVector3d(face->GetPlane().GetNormal()).GetArbitraryAxes(x_axis, y_axis);
  for (int i = 0; i < 3; ++i) {
    CPoint3d mapped;
    // The matrix leads from texture units to the plane, so a position is first multiplied by the
    // repeat size: (1, 0) becomes (10, 0, 1) and must land on (5, 1, 0). The raw result is
    // homogeneous, hence the division by z below.
    placement.matrix.TransformRaw(CPoint3d(positions[i].x * 10, positions[i].y * 20, 1), mapped);
    EXPECT_NEAR(mapped.x / mapped.z, points[i].AsVector().Dot(x_axis), 1e-9) << i;
    EXPECT_NEAR(mapped.y / mapped.z, points[i].AsVector().Dot(y_axis), 1e-9) << i;
  }
  // The front was the one side placed, so clearing it removes the coordinates from the face
  // altogether.
  CFaceTextureCoords::ClearSide(*face, true);
  EXPECT_EQ(CFaceTextureCoords::FindOnEntity(face.get()), nullptr);
}

TEST_F(MaterialsInModel, ATexturedMaterialSurvivesEveryFileVersion) {
  const std::vector<uint8_t> jpeg = Encode(*Plain(8, 4, CColor(200, 40, 40, 255)), ImageType::kJpeg);
  WriteTestFile("red.jpg", std::string(jpeg.begin(), jpeg.end()));
  auto* material = new CMaterial;
  ASSERT_TRUE(material->SetTextureFromFile("red.jpg", 6, 3));
  material->SetName("Red");
  manager.AddMaterial(material);
  for (const int32_t version : mfc::kSaveVersions) {
    const ModelPtr reloaded = SaveAndReload(model, version);
    const CMaterial* read = reloaded->GetMaterialManager()->FindByName("Red");
    ASSERT_NE(read, nullptr) << version;
    ASSERT_TRUE(read->HasTexture()) << version;
    const CDib* dib = read->GetTextureDib();
    // Asserted before the bytes are compared, because std::equal takes its length from jpeg alone
    // and would run past a shorter stored image.
    ASSERT_EQ(dib->GetEncodedLength(), jpeg.size()) << version;
    // JPEG is lossy, so equal bytes show that the file's own encoding was stored and not a fresh
    // one made from the pixels.
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), dib->GetEncodedImage()->GetBytes())) << version;
    // The quality comes back as 70 from version 6000 on and as 0 from the versions before it.
    EXPECT_EQ(dib->GetQuality(), version >= 6000 ? 70 : 0) << version;
    EXPECT_DOUBLE_EQ(read->GetTexture()->GetXScale(), 6.0) << version;
  }
}

}  // namespace
