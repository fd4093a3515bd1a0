/*
 * Checks how an image, an instance whose definition holds one flat face, gets its file name and
 * pixel size from the texture on that face. The fixture builds the definition, face, textured
 * material and instance under the root of a model. The tests then place, size, turn, flag and pick
 * the image and read the outcome back. Width and height are pixels times scale, so the expected
 * sizes follow from the 40 by 20 pixels of the picture.
 */
#include "model/components/image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/topology/edge.h"
#include "model/topology/face.h"
#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/model/model_test.h"
#include "tests/support/recording_view.h"

namespace {

/// A picture of 40 by 20 pixels, placed as the system builds one.
class ImageTest : public ModelTest {
 protected:
  ImageTest() {
    definition = CComponentDefinition::Create(u"photo_image", DefinitionKind::kImage);
    root.GetDefinitionList()->AddDefinition(definition);
    // One model unit for one pixel, so a scale of 1 shows the picture at 40 by 20.
    face = Sketch(*definition).Face({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}});
    auto* material = new CMaterial;
    material->SetTexture(new CTexture(u"photo.png", nullptr, 40, 20));
    model.GetMaterialManager()->AddMaterial(material);
    face->SetMaterial(material);
    image = static_cast<CImage*>(definition->CreateInstance());
    root.AddElement(image);
  }

  // Bound before the constructor body runs, which already adds to it.
  CComponent& root = *model.GetRootComponent();
  CComponentDefinition* definition = nullptr;
  CFace* face = nullptr;
  CImage* image = nullptr;
};

TEST_F(ImageTest, ThePictureIsAskedOfTheFaceAndItsTexture) {
  EXPECT_EQ(image->GetFace(), face);
  EXPECT_EQ(image->GetFileName(), u"photo.png");
  EXPECT_EQ(image->GetPixelWidth(), 40);
  EXPECT_EQ(image->GetPixelHeight(), 20);
  EXPECT_EQ(image->GetMaterial(), nullptr) << "the image keeps no material of its own";

  // The last two arguments are the scales: 40 pixels at 0.5 give a width of 20, and 20 pixels at
  // 0.25 a height of 5.
  image->SetPlacement(CPoint3d(1, 2, 3), CVector3d(0, 0, 1), 0, 0.5, 0.25);
  EXPECT_DOUBLE_EQ(image->GetWidth(), 20);
  EXPECT_DOUBLE_EQ(image->GetHeight(), 5);
  EXPECT_EQ(image->GetOrigin(), CPoint3d(1, 2, 3));

  // The texture goes with the material. The scale is still 0.5, but 0 pixels times 0.5 is a width
  // of 0.
  face->SetMaterial(nullptr);
  EXPECT_EQ(image->GetPixelWidth(), 0);
  EXPECT_EQ(image->GetWidth(), 0);
  EXPECT_EQ(image->GetFileName(), u"");
  CComponentDefinition* empty = CComponentDefinition::Create(u"empty", DefinitionKind::kImage);
  root.GetDefinitionList()->AddDefinition(empty);
  auto* lost = static_cast<CImage*>(empty->CreateInstance());
  root.AddElement(lost);
  EXPECT_EQ(lost->GetFace(), nullptr);
  EXPECT_EQ(lost->GetHeight(), 0);
  // A scale would be 10 divided by 0 pixels here, so the call has to leave the transformation
  // alone.
  lost->SetSize(10, 10);
  EXPECT_TRUE(lost->GetTransformation().IsIdentity()) << "no pixels, no scale";
}

TEST_F(ImageTest, SizingAndTurningKeepTheOtherPartsOfThePlacement) {
  image->SetPlacement(CPoint3d(5, 0, 0), CVector3d(0, 0, 1), 0.5, 1, 1);
  // Held by value, so the comparison below is with the state before SetSize.
  const CTransformation before = image->GetTransformation();
  StartOperation();
  image->SetSize(40.0005, 19.9995);
  EXPECT_EQ(image->GetTransformation(), before) << "within 0.001 nothing changes";
  image->SetSize(10, 10);
  CommitOperation();
  // The scales are worked out apart from one another: 10 / 40 is 0.25 and 10 / 20 is 0.5.
  EXPECT_DOUBLE_EQ(image->GetXScale(), 0.25);
  EXPECT_DOUBLE_EQ(image->GetYScale(), 0.5);
  EXPECT_NEAR(image->GetRotation(), 0.5, 1e-9);
  EXPECT_EQ(image->GetOrigin(), CPoint3d(5, 0, 0));

  image->SetNormal(CVector3d(1, 0, 0));
  EXPECT_THAT(image->GetNormal(), VectorNear(1, 0, 0));
  EXPECT_EQ(image->GetOrigin(), CPoint3d(5, 0, 0));
  EXPECT_DOUBLE_EQ(image->GetWidth(), 10);
}

TEST_F(ImageTest, EveryTransformationGetsAZAxisSquareToTheOthersWithScaleOne) {
  // The x and y axes lie in the plane z = 0, so the leaning z axis (0, 1, 3) gives way to (0, 0,
  // 1). The x axis keeps its length of 2.
  const CTransformation skewed(CVector3d(2, 0, 0), CVector3d(1, 1, 0), CVector3d(0, 1, 3), CPoint3d(1, 1, 1));
  image->SetTransformation(skewed);
  const CTransformation& result = image->GetTransformation();
  EXPECT_DOUBLE_EQ(result.GetZScale(), 1);
  EXPECT_THAT(result.GetZAxis(), VectorNear(0, 0, 1));
  EXPECT_DOUBLE_EQ(result.GetXScale(), 2);
  EXPECT_EQ(result.GetOrigin(), CPoint3d(1, 1, 1));

  // The z axis points against the cross product of x and y. Its length drops from 4 to 1 but its
  // side stays, or the mirroring would be lost.
  const CTransformation mirrored(CVector3d(1, 0, 0), CVector3d(0, 1, 0), CVector3d(0, 0, -4), CPoint3d());
  image->SetTransformation(mirrored);
  EXPECT_TRUE(image->GetTransformation().IsMirrored());
  EXPECT_THAT(image->GetTransformation().GetColumn(2), VectorNear(0, 0, -1));
}

TEST_F(ImageTest, TheOutlineHidesTogetherAndACopyStartsWithClearFlags) {
  EXPECT_FALSE(image->AreEdgesHidden());
  image->SetEdgesHidden(true);
  EXPECT_TRUE(image->AreEdgesHidden());
  // The flag is kept on the four edges of the rectangle inside the definition, not on the image
  // alone.
  int hidden = 0;
  for (CDrawingElement* element : definition->GetElementSet()) {
    if (element->GetType() == EntityType::kEdge) hidden += element->IsHiddenFlagSet() ? 1 : 0;
  }
  EXPECT_EQ(hidden, 4);

  EXPECT_TRUE(image->IsDrawnInFront()) << "free-standing and seen from the back";
  image->SetDrawnState(/*glued=*/false, /*front_facing=*/true);
  EXPECT_FALSE(image->IsDrawnInFront());
  image->SetAlwaysInFront(true);
  EXPECT_TRUE(image->IsDrawnInFront());
  // The source is flagged and was last seen from the front. The copy is unflagged and yet drawn in
  // front, so it has taken over neither the flag nor the drawn state.
  const CImage copy(*image);
  EXPECT_FALSE(copy.IsAlwaysInFront());
  EXPECT_TRUE(copy.IsDrawnInFront());
}

TEST_F(ImageTest, TheDistanceIsWhereThePickRayMeetsThePlaneOfTheFace) {
  recording::RecordingPickHelper pick;
  // The ray starts 100 above the plane z = 0 and points straight down. A flat picture has no
  // depth, so nearest and farthest are both 100.
  pick.ray_point = {10, 10, 100};
  pick.ray_direction = {0, 0, -1};
  double nearest = -1;
  double farthest = -1;
  ASSERT_TRUE(image->GetDistanceRange(pick, nearest, farthest));
  EXPECT_DOUBLE_EQ(nearest, 100);
  EXPECT_DOUBLE_EQ(farthest, 100);

  // The value -1 marks the outputs as unwritten. It must survive both failing calls, which is
  // checked at the end.
  nearest = farthest = -1;
  pick.ray_direction = {1, 0, 0};
  EXPECT_FALSE(image->GetDistanceRange(pick, nearest, farthest)) << "a ray along the face never meets its plane";
  CComponentDefinition* empty = CComponentDefinition::Create(u"empty", DefinitionKind::kImage);
  root.GetDefinitionList()->AddDefinition(empty);
  auto* lost = static_cast<CImage*>(empty->CreateInstance());
  root.AddElement(lost);
  pick.ray_direction = {0, 0, -1};
  EXPECT_FALSE(lost->GetDistanceRange(pick, nearest, farthest)) << "without a face there is no plane";
  EXPECT_EQ(nearest, -1);
  EXPECT_EQ(farthest, -1);
}

}  // namespace
