/*
 * Tests the material exports: colour, opacity, type, texture and name, and who may release a
 * material. Colour and opacity are two views of one state, since the alpha of a colour sets the
 * opacity and a later opacity changes the alpha that is read back. Setting a texture hands it over
 * to the material, and setting a texture or colour can change the type as well. The fixture's
 * material belongs to the test, which may release it early; a material that a model, a face or a
 * layer holds refuses to be released.
 */
#include "brixelon/material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "brixelon/texture.h"
#include "tests/bxapi/texture_fixtures.h"
#include "tests/support/outputs_of.h"

namespace {

/// A material of the caller's, released at the end of the test.
class MaterialTest : public testing::Test {
 protected:
  MaterialTest() { EXPECT_EQ(BXMaterialCreate(&material_), BX_RESULT_SUCCESS); }
  // A test may release the material itself, which sets the handle to null. Without the check, the
  // second release would give BX_RESULT_INVALID_OBJECT and fail here.
  ~MaterialTest() override {
    if (material_) {
      EXPECT_EQ(BXMaterialRelease(&material_), BX_RESULT_SUCCESS);
    }
  }

  /// A texture of one colour from 2 x 2 pixels of 32 bits, given as blue, green, red and alpha.
  static BXTextureHandle PlainTexture(uint8_t red, uint8_t green, uint8_t blue) {
    // Four equal pixels, 8 bytes a row with no padding between rows. As they are all alike, their
    // average is exactly the colour passed in.
    const std::vector<uint8_t> pixels = {blue, green, red, 255, blue, green, red, 255,
                                         blue, green, red, 255, blue, green, red, 255};
    // The caller has to release the texture or give it to a material, which then owns it.
    BXTextureHandle texture = nullptr;
    EXPECT_EQ(BXTextureCreateFromImageData(&texture, 2, 2, 32, pixels.data()), BX_RESULT_SUCCESS);
    return texture;
  }

  // Takes the material as an argument so that a second one can be asked too. The start value -1 is
  // not a type, so it cannot pass for an answer.
  static int32_t TypeOf(BXMaterialHandle material) {
    int32_t type = -1;
    EXPECT_EQ(BXMaterialGetType(material, &type), BX_RESULT_SUCCESS);
    return type;
  }

  // The start value -1 lies outside the range from 0 to 1, so it cannot be taken for a reported
  // opacity.
  double Opacity() const {
    double opacity = -1;
    EXPECT_EQ(BXMaterialGetOpacity(material_, &opacity), BX_RESULT_SUCCESS);
    return opacity;
  }

  bool UsesOpacity() const {
    bool use = false;
    EXPECT_EQ(BXMaterialGetUseOpacity(material_, &use), BX_RESULT_SUCCESS);
    return use;
  }

  BXMaterialHandle material_ = nullptr;
};

// One call with a bad argument and the code it has to give. The name is the part after
// "BXMaterial" and is used only in the failure message.
struct NullCase {
  const char* export_name;
  std::function<BXResult()> call;
  BXResult expected;
};

TEST_F(MaterialTest, EachNullArgumentGivesItsCodeAndLeavesTheOutputs) {
  BXColor color{1, 2, 3, 4};
  // Null on purpose: GetName writes into a string that the caller has created, and answers
  // BX_RESULT_OUTPUT_NOT_CREATED when there is none.
  BXStringHandle no_string = nullptr;
  BXTextureHandle texture = PlainTexture(10, 20, 30);
  // A copy for the getter to aim at, so that texture itself stays good for the comparison and the
  // release at the end.
  BXTextureHandle texture_out = texture;
  double opacity = 7;
  bool use = true;
  int32_t type = 7;
  BXMaterialHandle no_material = nullptr;
  // Already holds a material, so Create has to refuse it; writing a new handle over it would lose
  // the old one.
  BXMaterialHandle set = material_;
  // The calls run later, in this order, on the same material. GetTexture can expect
  // BX_RESULT_NO_VALUE only because both SetTexture rows before it were refused, so a new row that
  // succeeds in setting something can upset those after it.
  const std::vector<NullCase> cases = {
      {"Create", [&] { return BXMaterialCreate(nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"Create", [&] { return BXMaterialCreate(&set); }, BX_RESULT_OUTPUT_ALREADY_SET},
      {"Release", [&] { return BXMaterialRelease(nullptr); }, BX_RESULT_NULL_INPUT},
      {"Release", [&] { return BXMaterialRelease(&no_material); }, BX_RESULT_INVALID_OBJECT},
      {"SetColor", [&] { return BXMaterialSetColor(nullptr, &color); }, BX_RESULT_INVALID_OBJECT},
      {"SetColor", [&] { return BXMaterialSetColor(material_, nullptr); }, BX_RESULT_NULL_INPUT},
      {"GetColor", [&] { return BXMaterialGetColor(nullptr, &color); }, BX_RESULT_INVALID_OBJECT},
      {"GetColor", [&] { return BXMaterialGetColor(material_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"SetName", [&] { return BXMaterialSetName(nullptr, "x"); }, BX_RESULT_INVALID_OBJECT},
      {"SetName", [&] { return BXMaterialSetName(material_, nullptr); }, BX_RESULT_NULL_INPUT},
      {"GetName", [&] { return BXMaterialGetName(nullptr, &no_string); }, BX_RESULT_INVALID_OBJECT},
      {"GetName", [&] { return BXMaterialGetName(material_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetName", [&] { return BXMaterialGetName(material_, &no_string); }, BX_RESULT_OUTPUT_NOT_CREATED},
      {"SetTexture", [&] { return BXMaterialSetTexture(nullptr, texture); }, BX_RESULT_INVALID_OBJECT},
      {"SetTexture", [&] { return BXMaterialSetTexture(material_, nullptr); }, BX_RESULT_INVALID_OBJECT},
      {"GetTexture", [&] { return BXMaterialGetTexture(nullptr, &texture_out); }, BX_RESULT_INVALID_OBJECT},
      {"GetTexture", [&] { return BXMaterialGetTexture(material_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"GetTexture", [&] { return BXMaterialGetTexture(material_, &texture_out); }, BX_RESULT_NO_VALUE},
      {"GetOpacity", [&] { return BXMaterialGetOpacity(nullptr, &opacity); }, BX_RESULT_INVALID_OBJECT},
      {"GetOpacity", [&] { return BXMaterialGetOpacity(material_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"SetOpacity", [&] { return BXMaterialSetOpacity(nullptr, 0.5); }, BX_RESULT_INVALID_OBJECT},
      {"GetUseOpacity", [&] { return BXMaterialGetUseOpacity(nullptr, &use); }, BX_RESULT_INVALID_OBJECT},
      {"GetUseOpacity", [&] { return BXMaterialGetUseOpacity(material_, nullptr); }, BX_RESULT_NULL_OUTPUT},
      {"SetUseOpacity", [&] { return BXMaterialSetUseOpacity(nullptr, true); }, BX_RESULT_INVALID_OBJECT},
      {"SetType", [&] { return BXMaterialSetType(nullptr, BX_MATERIAL_TYPE_TEXTURED); }, BX_RESULT_INVALID_OBJECT},
      {"GetType", [&] { return BXMaterialGetType(nullptr, &type); }, BX_RESULT_INVALID_OBJECT},
      {"GetType", [&] { return BXMaterialGetType(material_, nullptr); }, BX_RESULT_NULL_OUTPUT},
  };
  for (const NullCase& each : cases) EXPECT_EQ(each.call(), each.expected) << "BXMaterial" << each.export_name;

  // No output was written, and the material is as new.
  EXPECT_EQ(set, material_);
  EXPECT_EQ(texture_out, texture);
  EXPECT_EQ(opacity, 7);
  EXPECT_TRUE(use);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(no_string, nullptr);
  // Still no colour and still the coloured type, so none of the refused setters left a trace.
  EXPECT_EQ(BXMaterialGetColor(material_, &color), BX_RESULT_NO_VALUE);
  EXPECT_EQ(TypeOf(material_), BX_MATERIAL_TYPE_COLORED);
  // The release succeeds because the refused SetTexture calls did not take the texture over; once
  // a material owns it, the caller's release fails.
  EXPECT_EQ(BXTextureRelease(&texture), BX_RESULT_SUCCESS);
}

TEST_F(MaterialTest, ANewMaterialIsOpaqueAndPlain) {
  EXPECT_EQ(Opacity(), 1.0);
  EXPECT_FALSE(UsesOpacity());
  EXPECT_EQ(TypeOf(material_), BX_MATERIAL_TYPE_COLORED);
  BXColor color{9, 9, 9, 9};
  EXPECT_EQ(BXMaterialGetColor(material_, &color), BX_RESULT_NO_VALUE);
  // BX_RESULT_NO_VALUE goes with an untouched output: the 9 put in beforehand is still there.
  EXPECT_EQ(color.red, 9);
  // Null converts to null, so the conversion itself needs no check by the caller.
  EXPECT_EQ(BXMaterialToEntity(nullptr), nullptr);
  EXPECT_EQ(BXMaterialFromEntity(BXMaterialToEntity(material_)), material_);
}

TEST_F(MaterialTest, TheAlphaOfTheColourIsTheOpacity) {
  const BXColor translucent{255, 0, 0, 128};
  ASSERT_EQ(BXMaterialSetColor(material_, &translucent), BX_RESULT_SUCCESS);
  // An alpha of 128 gives 128 / 255, about 0.502. Any small rounding in the conversion is allowed
  // for by the tolerance.
  EXPECT_NEAR(Opacity(), 128.0 / 255.0, 1e-12);
  EXPECT_TRUE(UsesOpacity());
  BXColor color{};
  ASSERT_EQ(BXMaterialGetColor(material_, &color), BX_RESULT_SUCCESS);
  EXPECT_EQ(std::vector<int>({color.red, color.green, color.blue, color.alpha}), std::vector<int>({255, 0, 0, 128}));

  // The reported alpha follows the opacity that is set later.
  ASSERT_EQ(BXMaterialSetOpacity(material_, 0.25), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialGetColor(material_, &color), BX_RESULT_SUCCESS);
  // 0.25 times 255 is 63.75 and comes back as 64, so the alpha is rounded and not cut off, which
  // would give 63.
  EXPECT_EQ(color.alpha, 64);

  const BXColor opaque{0, 0, 255, 255};
  ASSERT_EQ(BXMaterialSetColor(material_, &opaque), BX_RESULT_SUCCESS);
  // A full alpha of 255 switches the use of opacity off again and replaces the 0.25 set before.
  EXPECT_FALSE(UsesOpacity());
  EXPECT_EQ(Opacity(), 1.0);

  // All four zero is no colour at all.
  const BXColor none{0, 0, 0, 0};
  ASSERT_EQ(BXMaterialSetColor(material_, &none), BX_RESULT_SUCCESS);
  // The call succeeded, yet it took away the blue set just before instead of storing a transparent
  // black.
  EXPECT_EQ(BXMaterialGetColor(material_, &color), BX_RESULT_NO_VALUE);
}

TEST_F(MaterialTest, AnOpacityOutsideZeroToOneChangesNothing) {
  ASSERT_EQ(BXMaterialSetOpacity(material_, 0.5), BX_RESULT_SUCCESS);
  // NaN needs a row of its own: it is neither below 0 nor above 1, so a check made of those two
  // comparisons alone would let it through.
  for (const double refused : {1.5, -0.1, std::nan(""), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(BXMaterialSetOpacity(material_, refused), BX_RESULT_OUT_OF_RANGE) << refused;
    EXPECT_EQ(Opacity(), 0.5);
    EXPECT_TRUE(UsesOpacity());
  }
  ASSERT_EQ(BXMaterialSetOpacity(material_, 1.0), BX_RESULT_SUCCESS);
  EXPECT_FALSE(UsesOpacity());
  // The transparency went to 0 with it.
  ASSERT_EQ(BXMaterialSetUseOpacity(material_, true), BX_RESULT_SUCCESS);
  // If 1.0 had only switched the use off, switching it on again would bring back the earlier 0.5.
  EXPECT_EQ(Opacity(), 1.0);
}

TEST_F(MaterialTest, ATypeThatIsNoneOfTheThreeChangesNothing) {
  // Textured is not the type of a new material, so a fall back to the default would show as well.
  ASSERT_EQ(BXMaterialSetType(material_, BX_MATERIAL_TYPE_TEXTURED), BX_RESULT_SUCCESS);
  // An unknown type is ignored with a success code, unlike an opacity out of range, so only
  // reading the type back shows that nothing changed.
  for (const int32_t other : {5, -1, 3}) EXPECT_EQ(BXMaterialSetType(material_, other), BX_RESULT_SUCCESS) << other;
  EXPECT_EQ(TypeOf(material_), BX_MATERIAL_TYPE_TEXTURED);
}

TEST_F(MaterialTest, ATextureGivesItsAverageColourAndAColourThenTintsIt) {
  BXTextureHandle texture = PlainTexture(200, 100, 50);
  ASSERT_EQ(BXMaterialSetTexture(material_, texture), BX_RESULT_SUCCESS);
  // Setting the texture alone moves the type from coloured to textured; no call of SetType is
  // needed.
  EXPECT_EQ(TypeOf(material_), BX_MATERIAL_TYPE_TEXTURED);
  BXTextureHandle held = nullptr;
  ASSERT_EQ(BXMaterialGetTexture(material_, &held), BX_RESULT_SUCCESS);
  EXPECT_EQ(held, texture);
  // Red comes third in the pixels and first in the colour.
  BXColor color{};
  ASSERT_EQ(BXMaterialGetColor(material_, &color), BX_RESULT_SUCCESS);
  EXPECT_EQ(std::vector<int>({color.red, color.green, color.blue}), std::vector<int>({200, 100, 50}));
  // The material owns its texture now.
  EXPECT_EQ(BXTextureRelease(&held), BX_RESULT_FAILED);
  // A refused release leaves the handle as it was, whereas a successful one sets it to null.
  EXPECT_EQ(held, texture);

  const BXColor tint{0, 128, 0, 255};
  ASSERT_EQ(BXMaterialSetColor(material_, &tint), BX_RESULT_SUCCESS);
  // The colour joins the texture instead of replacing it, which gives the third type.
  EXPECT_EQ(TypeOf(material_), BX_MATERIAL_TYPE_COLORIZED_TEXTURED);
  ASSERT_EQ(BXMaterialSetType(material_, BX_MATERIAL_TYPE_COLORED), BX_RESULT_SUCCESS);
  // With the coloured type the getter reports no texture, although one was set above.
  EXPECT_EQ(BXMaterialGetTexture(material_, &held), BX_RESULT_NO_VALUE);
}

TEST_F(MaterialTest, ATextureGivenToASecondMaterialLeavesTheFirstWithoutIt) {
  BXTextureHandle texture = PlainTexture(10, 20, 30);
  // Gives the second material a texture to lose, so that the call below has to replace one and
  // take over another.
  BXTextureHandle former = PlainTexture(1, 2, 3);
  BXMaterialHandle second = nullptr;
  ASSERT_EQ(BXMaterialCreate(&second), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetTexture(second, former), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetTexture(material_, texture), BX_RESULT_SUCCESS);

  // One call changes both materials, because a texture has a single owner: the second drops its
  // former texture and the first loses the one that moves.
  ASSERT_EQ(BXMaterialSetTexture(second, texture), BX_RESULT_SUCCESS);
  BXTextureHandle held = nullptr;
  EXPECT_EQ(BXMaterialGetTexture(material_, &held), BX_RESULT_NO_VALUE);
  // Losing its texture also puts the first material back to the coloured type.
  EXPECT_EQ(TypeOf(material_), BX_MATERIAL_TYPE_COLORED);
  ASSERT_EQ(BXMaterialGetTexture(second, &held), BX_RESULT_SUCCESS);
  EXPECT_EQ(held, texture);
  EXPECT_EQ(TypeOf(second), BX_MATERIAL_TYPE_TEXTURED);

  // Each texture is erased once: the former one by the second material just now, the moved one with it below.
  EXPECT_EQ(BXMaterialRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(second, nullptr);
  // The handle is null after this, so the destructor of the fixture skips its own release.
  EXPECT_EQ(BXMaterialRelease(&material_), BX_RESULT_SUCCESS);
}

TEST_F(MaterialTest, BracketsAroundANameAreLeftOut) {
  const auto name = [&] { return TextOf([&](BXStringHandle* text) { return BXMaterialGetName(material_, text); }); };
  // A material that was never named reports "<auto>", not an empty text.
  EXPECT_EQ(name(), std::make_pair(BX_RESULT_SUCCESS, std::string("<auto>")));
  // Only a full pair is taken off: "[Brick]" becomes "Brick", while a bracket at one end alone
  // stays. "[]" shows that a name can read as empty although an empty one cannot be set.
  for (const auto& [stored, reported] : std::vector<std::pair<std::string, std::string>>{
           {"[Brick]", "Brick"}, {"[Brick", "[Brick"}, {"Brick]", "Brick]"}, {"[]", ""}, {"*2", "*2"}}) {
    ASSERT_EQ(BXMaterialSetName(material_, stored.c_str()), BX_RESULT_SUCCESS);
    EXPECT_EQ(name(), std::make_pair(BX_RESULT_SUCCESS, reported)) << stored;
  }
}

// A material bears a name: the check of a load finds one without a name unsound and drops each face whose back it
// paints. An empty name, or text that is not UTF-8 and so gives none, is refused, and a face that the model's material
// paints on both sides comes back from a save in every version with both sides as they were.
TEST_F(MaterialTest, ANameIsNeverEmptiedSoTheFaceThatTheMaterialPaintsComesBackFromEverySave) {
  ScopedModel model;
  BXMaterialHandle paint = nullptr;
  ASSERT_EQ(BXMaterialCreate(&paint), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXMaterialSetName(paint, "Ochre"), BX_RESULT_SUCCESS);
  // The model holds the material from here on, so the test does not release it.
  ASSERT_EQ(BXModelAddMaterials(model.get(), 1, &paint), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialSetName(paint, ""), BX_RESULT_FAILED);
  // The byte 0xFF occurs nowhere in valid UTF-8.
  EXPECT_EQ(BXMaterialSetName(paint, "\xff"), BX_RESULT_FAILED);
  EXPECT_EQ(TextOf([&](BXStringHandle* text) { return BXMaterialGetName(paint, text); }).second, "Ochre");
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 3), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(model.entities(), 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceSetBackMaterial(face, paint), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXFaceSetFrontMaterial(face, paint), BX_RESULT_SUCCESS);

  ForEachVersionReadBack(model.get(), [](const ScopedModel& read) {
    const std::vector<BXFaceHandle> faces = ListOf<BXFaceHandle>(read.entities(), BXEntitiesGetFaces);
    // Guards the access to faces[0] below. A failure returns from this callback only, not from the
    // test around it.
    ASSERT_EQ(faces.size(), 1u);
    // Both getters have the same signature, so the loop can run over the functions themselves.
    for (const auto side : {BXFaceGetFrontMaterial, BXFaceGetBackMaterial}) {
      const BXMaterialHandle kept = ValueOf<BXMaterialHandle>(faces[0], side);
      EXPECT_EQ(TextOf([&](BXStringHandle* text) { return BXMaterialGetName(kept, text); }).second, "Ochre");
    }
  });
}

TEST_F(MaterialTest, AMaterialThatSomethingElseHoldsIsNotReleased) {
  // A model's material.
  ScopedModel model;
  BXMaterialHandle listed = nullptr;
  ASSERT_EQ(BXMaterialCreate(&listed), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddMaterials(model.get(), 1, &listed), BX_RESULT_SUCCESS);
  // The release gets a copy, so that listed remains to compare it with and to show that a refusal
  // does not clear the handle.
  BXMaterialHandle handle = listed;
  EXPECT_EQ(BXMaterialRelease(&handle), BX_RESULT_FAILED);
  EXPECT_EQ(handle, listed);
  uint32_t count = 0;
  ASSERT_EQ(BXModelGetNumMaterials(model.get(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);

  // The material of a face that is in no model, until the face lets it go.
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  BXFaceHandle face = nullptr;
  ASSERT_EQ(BXFaceCreateSimple(&face, corners, 3), BX_RESULT_SUCCESS);
  // Being used by a face is enough to block the release, even though neither of them is in a
  // model.
  ASSERT_EQ(BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), material_), BX_RESULT_SUCCESS);
  handle = material_;
  EXPECT_EQ(BXMaterialRelease(&handle), BX_RESULT_FAILED);
  EXPECT_EQ(handle, material_);
  // Null takes the material off the face, after which the release that just failed goes through.
  ASSERT_EQ(BXDrawingElementSetMaterial(BXFaceToDrawingElement(face), nullptr), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXMaterialRelease(&material_), BX_RESULT_SUCCESS);
  // A face of no entity list takes its edges with it.
  EXPECT_EQ(BXFaceRelease(&face), BX_RESULT_SUCCESS);

  // A layer's colour.
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerGetMaterial(layer, &handle), BX_RESULT_SUCCESS);
  // Kept for comparison, because handle itself is passed to the release.
  const BXMaterialHandle colour = handle;
  EXPECT_EQ(BXMaterialRelease(&handle), BX_RESULT_FAILED);
  EXPECT_EQ(handle, colour);
  // Releasing the layer is all the cleanup needed here; its material is not released separately.
  EXPECT_EQ(BXLayerRelease(&layer), BX_RESULT_SUCCESS);
}

TEST_F(MaterialTest, ReleasingSetsTheHandleToNull) {
  ASSERT_EQ(BXMaterialRelease(&material_), BX_RESULT_SUCCESS);
  EXPECT_EQ(material_, nullptr);
  // A second release through the same variable meets null and is refused, so it cannot free the
  // material twice.
  EXPECT_EQ(BXMaterialRelease(&material_), BX_RESULT_INVALID_OBJECT);
}

}  // namespace
