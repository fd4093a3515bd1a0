/*
 * Checks how CColor converts between names, hexadecimal texts, hue models and packed words, and
 * how it mixes colours. The constructor takes red, green, blue and alpha, while a packed word
 * holds red in its lowest byte, so pure red is 0x0000FF.
 */
#include "quillo/utils/color.h"

#include <gtest/gtest.h>

#include "quillo/utils/ustring.h"

namespace quillo::utils {
namespace {

TEST(Color, ReadsNamesAndHexadecimalTexts) {
  CColor color;
  EXPECT_TRUE(color.SetFromName("lightgrey"));
  EXPECT_EQ(color, CColor(211, 211, 211, 255));
  // Each of three digits is doubled, so 0F8 means 00, FF and 88, which is 136. The failed texts
  // after it leave this colour in place.
  EXPECT_TRUE(color.SetFromName("##0F8"));
  for (const char* text : {"lightgray", "0f80", "0x1234", "-12345", ""}) EXPECT_FALSE(color.SetFromName(text)) << text;
  EXPECT_EQ(color, CColor(0, 255, 136, 255));
}

TEST(Color, TheFirstOfTheNearestNamesWins) {
  EXPECT_STREQ(CColor(250, 250, 250, 0).GetNearestName(), "Snow");
  // Aqua and Cyan are the same colour; the earlier name is reported.
  EXPECT_STREQ(CColor(0, 255, 255, 0).GetNearestName(), "Aqua");
  EXPECT_STREQ(CColor::GetNamedColorName(139), "YellowGreen");
  EXPECT_EQ(CColor::GetNamedColorName(140), nullptr);
}

TEST(Color, HueModelsGoRoundTheCircle) {
  const std::pair<double, uint32_t> hues[] = {{0, 0x0000FF},   {60, 0x00FFFF},  {120, 0x00FF00},
                                              {180, 0xFFFF00}, {240, 0xFF0000}, {300, 0xFF00FF}};
  CColor color;
  double hue = 0, lightness = 0, saturation = 0;
  // A grey has no hue, so the conversion is refused.
  EXPECT_FALSE(color.GetHLS(hue, lightness, saturation));
  for (const auto& [degrees, rgb] : hues) {
    color.SetHSV(degrees, 1, 1);
    EXPECT_EQ(color.GetRGB(), rgb);
    color.SetHLS(degrees, 0.5, 1);
    EXPECT_EQ(color.GetRGB(), rgb);
    color.GetHLS(hue, lightness, saturation);
    EXPECT_EQ(std::tuple(hue, lightness, saturation), std::tuple(degrees, 0.5, 1.0));
  }
  // A hue a hair from the full turn is the hue 0; one degree beyond it is no sector at all.
  color.SetHSV(360, 1, 1);
  EXPECT_EQ(color, kRed);
  color.SetHSV(361, 1, 1);
  EXPECT_EQ(color, kWhite);
}

TEST(Color, MixingTruncates) {
  CColor color = kRed;
  color.BlendWith(CColor(), 0.5);
  // Half of 255 is 127.5 and becomes 127, in the alpha as well.
  EXPECT_EQ(color, CColor(127, 0, 0, 127));
  color = CColor(0, 0, 0, 127);
  color.CompositeOver(CColor(101, 0, 0, 0));
  // The backdrop counts with 128/255: 101 * 128 / 255 is 50.7, cut to 50. The alpha is weighted
  // the same way: 127 * 127 / 255 gives 63.
  EXPECT_EQ(color, CColor(50, 0, 0, 63));
}

TEST(Color, FractionsTruncateAndTheRgbFormsLeaveAlphaAsTold) {
  CColor color;
  EXPECT_EQ(color.SetRGBA(0.5, 1.0, 0.0, 2.0), CColor(127, 255, 0, 255).GetWord());
  // 0.999 * 255 is 254.7 and becomes 254; values outside 0 to 1 are limited.
  EXPECT_EQ(CColor(0.999, -1.0, 0.0, 1.0), CColor(254, 0, 0, 255));
  color.SetRGB(0xFF123456);
  // SetRGB ignores the top byte of the word and sets the alpha to 0.
  EXPECT_EQ(color, CColor(0x56, 0x34, 0x12, 0));
  EXPECT_EQ(color.SetRGBOpaque(0x00123456), 0xFF123456);
  // Only the colour's side loses its alpha.
  EXPECT_TRUE(color == 0x123456u);
  EXPECT_FALSE(color == 0xFF123456u);
  color.CompositeOver(CColor(1, 2, 3, 200));
  EXPECT_EQ(color, CColor(0x56, 0x34, 0x12, 255));
  color = CColor(9, 9, 9, 0);
  color.CompositeOver(CColor(1, 2, 3, 200));
  EXPECT_EQ(color, CColor(1, 2, 3, 200));
}

}  // namespace
}  // namespace quillo::utils
