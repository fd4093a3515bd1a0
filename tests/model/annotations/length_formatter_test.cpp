/*
 * Checks how lengths, areas, volumes and angles become text and how text is read back. Formatting
 * takes inches and parsing yields inches, whatever unit is displayed; angles are read as radians.
 * A leading "~" in an expected text marks a value that was rounded for display. Most tests build a
 * formatter from plain settings, while the model test goes through the options stored in a model.
 */
#include "model/annotations/length_formatter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "model/annotations/angle_format.h"
#include "model/document/current_model.h"
#include "model/scenes/units_options.h"
#include "tests/support/model/model_test.h"
#include "tests/support/test_folder.h"

namespace {

using enum LengthFormat;
using enum LengthUnit;

// The settings end with this call while the formatter lives on, so the formatter cannot depend on
// the pointer afterwards. Settings not named here keep their default initial values.
LengthFormatter MakeFormatter(LengthFormat format, int32_t precision, LengthUnit unit = kInches) {
  const UnitsSettings settings = {.length_precision = precision, .length_format = format, .length_unit = unit};
  return LengthFormatter::FromUnitsOptions(&settings);
}

TEST(LengthFormatter, WritesEachFormat) {
  // For feet-and-inch and fractional texts the precision is a power of two: 3 means eighths. 11.99
  // inches is 95.92 eighths, which rounds to 96 and carries into a whole foot; -6.52 is -52.16
  // eighths, giving -6 1/2. For decimals it counts places: 0.99 inches is 25.146 mm, shown as
  // 25.1. The extreme precisions, INT32_MAX and -5, must still give a sensible text.
  const struct {
    LengthFormatter formatter;
    double inches;
    const char* text;
  } cases[] = {
      {MakeFormatter(kArchitectural, 3), 18, "1' 6\""},
      {MakeFormatter(kArchitectural, 3), 11.99, "~ 1'"},
      {MakeFormatter(kArchitectural, 3), 0, "0\""},
      {MakeFormatter(kArchitectural, 3), -6.52, "~ -6 1/2\""},
      {MakeFormatter(kArchitectural, 8), 3.0 / 256, "3/256\""},
      {MakeFormatter(kArchitectural, INT32_MAX), 6, "6\""},
      {MakeFormatter(kEngineering, 1), -30, "-2.5'"},
      {MakeFormatter(kEngineering, 1), 24, "2'"},
      {MakeFormatter(kEngineering, 0), 23, "~ 2'"},
      {MakeFormatter(kFractional, 2), 1e10 + 0.75, "10000000000 3/4\""},
      {MakeFormatter(kDecimal, 1, kMillimeters), 10, "254.0mm"},
      {MakeFormatter(kDecimal, 1, kMillimeters), 0.99, "~ 25.1mm"},
      {MakeFormatter(kDecimal, -5, kFeet), 24, "2'"},
  };
  for (const auto& each : cases) EXPECT_EQ(each.formatter.Format(each.inches), each.text);
}

TEST(LengthFormatter, FlagsAndTrimmingChangeTheText) {
  LengthFormatter formatter;
  EXPECT_EQ(formatter.FormatLengthTrimmed(10, kDecimal, 2, kMillimeters, true), "254mm");
  // 1.503 is rounded to 1.50 and loses its last zero. With the last argument false the text has
  // neither unit nor "~", but a leading blank stays.
  EXPECT_EQ(formatter.FormatLengthTrimmed(1.503, kDecimal, 2, kInches, false), " 1.5");
  formatter.SetForceInchDisplay(true);
  formatter.SetSuppressUnitsDisplay(true);
  // Forcing inches writes the 0" that an even foot would otherwise drop. Suppressing units leaves
  // the foot and inch marks alone and takes away only a unit such as the mm below.
  EXPECT_EQ(formatter.Format(12), "1' 0\"");
  EXPECT_EQ(formatter.FormatLength(1, kDecimal, 1, kMillimeters), "25.4");
}

TEST(LengthFormatter, ANumberWithoutACloseFractionKeepsOnlyItsInchMark) {
  // 0.3 is no 1/2, 1/4, ... 1/64 within an eighth.
  const LengthFormatter formatter;
  EXPECT_EQ(formatter.FormatLengthNumber(0.3, kArchitectural, 3, kInches), "\"");
  EXPECT_EQ(formatter.FormatLengthNumber(0.3, kFractional, 3, kInches), "\"");
  EXPECT_EQ(formatter.FormatLengthNumber(0.5, kArchitectural, 3, kInches), "1/2\"");
}

TEST(LengthFormatter, AreasAndVolumesChooseTheirUnit) {
  // 200 square inches are 200 / 144 = 1.3889 square feet, so feet are chosen. 200 cubic inches are
  // well under one cubic foot (1728), so the volume stays in inches.
  EXPECT_EQ(FormatArea({}, 200, true), "1.3889 Feet²");
  EXPECT_EQ(FormatVolume({}, 200, true), "200 Inches³");
  EXPECT_EQ(FormatArea(MakeFormatter(kDecimal, 4, kMillimeters), 1, false), "645.16");
}

TEST(LengthFormatter, EverySixtyFourthReadsBackExactly) {
  // Precision 6 means sixty-fourths, so no value in the loop is rounded. Sixty-fourths are also
  // exact in a double, which is why the comparison can be for equality. The range covers -100 to
  // 100 inches, with both signs and every carry into feet.
  const LengthFormatter formatter = MakeFormatter(kArchitectural, 6);
  for (int count = -6400; count <= 6400; ++count) {
    double inches = 0;
    ASSERT_TRUE(formatter.Parse(formatter.Format(count / 64.0), inches));
    ASSERT_EQ(inches, count / 64.0);
  }
}

TEST(LengthFormatter, ReadsSignsFractionsAndMarks) {
  const LengthFormatter formatter = MakeFormatter(kDecimal, 1, kFeet);
  // A minus sign covers the whole length: -1' 6" is -(12 + 6), not -12 + 6. A bare 2 takes the
  // formatter's unit, feet, and so does 1.5yd, which gives 18 inches.
  const std::pair<const char*, double> cases[] = {{"~ -1' 6\"", -18}, {"  -1' 6\"", -18}, {"25.4MM", 1},
                                                  {"2", 24},          {"1.5yd", 18},      {"1/2\"", 6}};
  double inches = 0;
  for (const auto& [text, expected] : cases) {
    EXPECT_TRUE(formatter.Parse(text, inches)) << text;
    EXPECT_DOUBLE_EQ(inches, expected) << text;
  }
  EXPECT_TRUE(LengthFormatter().ParseSimple("-1 1/2", inches));
  // ParseSimple is stricter than Parse and refuses these texts. The -1.5 read just before must
  // survive all of them, because a failed parse leaves the output untouched.
  for (const char* text : {"", "3 mm", "1/0", "2yd", "1/2mm"})
    EXPECT_FALSE(formatter.ParseSimple(text, inches)) << text;
  EXPECT_EQ(inches, -1.5);
}

TEST(LengthFormatter, AListSkipsEmptyItemsAndEndsAtABadOne) {
  // The nines show which slots are written. The empty second item is counted but its slot is left
  // alone, and "x" ends the list, so the fourth slot keeps its 9.
  double inches[4] = {9, 9, 9, 9};
  EXPECT_EQ(LengthFormatter().ParseList("1',,2,x", inches), 3u);
  EXPECT_THAT(inches, testing::ElementsAre(12, 9, 2, 9));
  EXPECT_EQ(LengthFormatter().ParseList("1,", inches), 2u);
  // Only the "~" goes: the blank after it is an item of its own, which reads as 0.
  EXPECT_EQ(LengthFormatter().ParseList("~ ,5", inches), 2u);
  EXPECT_THAT(inches, testing::ElementsAre(0, 5, 2, 9));
}

TEST(AngleFormat, RoundsAndReadsDegreesAndSlopes) {
  EXPECT_EQ(LocaleNumberFormat().Format(45), "45.0");
  // Halves are rounded away from zero, so -2.5 becomes -3 and not -2.
  EXPECT_EQ(FormatAngleValue(-2.5, 0), "~ -3");
  double radians = 0;
  for (const char* text : {"1:1", "~ 45"}) {
    EXPECT_TRUE(LocaleNumberFormat::ParseAngle(text, radians));
    EXPECT_NEAR(radians, std::numbers::pi / 4, 1e-12);
  }
  EXPECT_FALSE(LocaleNumberFormat::ParseAngle(":1", radians));
  // After the "~" the colon is not first, so this is a slope with no rise.
  EXPECT_TRUE(LocaleNumberFormat::ParseAngle("~ :1", radians));
  EXPECT_EQ(radians, 0.0);
}

using UnitsOfAModel = ModelTest;

TEST_F(UnitsOfAModel, FormattersTakeTheGivenModelsOptionsElseTheCurrentOnesElseTheDefaults) {
  // The two models get different precisions, so each text below shows whose options were used.
  ModelPtr other = NewModel();
  CUnitsOptions& units = *other->GetUnitsOptions();
  units.SetLengthFormat(0);
  units.SetLengthUnit(2);
  units.SetLengthPrecision(1);
  units.SetSuppressUnitsDisplay(true);
  units.SetAnglePrecision(3);
  model.GetUnitsOptions()->SetAnglePrecision(0);
  model.GetUnitsOptions()->SetLengthPrecision(2);

  EXPECT_EQ(LengthFormatter::FromModel(other.get()).Format(1), "25.4");
  EXPECT_EQ(LocaleNumberFormat::FromModel(other.get()).Format(1.23456), "~ 1.235");
  EXPECT_EQ(LengthFormatter::FromModel(nullptr).Format(18.1), "~ 1' 6\"");
  EXPECT_EQ(LocaleNumberFormat::FromModel(nullptr).Format(1.23456), "~ 1");
  // With no current model left, the defaults apply: 18.1 becomes 18.125 instead of the 18 that the
  // current model's quarters gave.
  const CurrentModelGuard none(nullptr);
  EXPECT_EQ(LengthFormatter::FromModel(nullptr).Format(18.1), "~ 1' 6 1/8\"");
  EXPECT_EQ(LocaleNumberFormat::FromModel(nullptr).Format(1.23456), "~ 1.2");
}

TEST(AngleFormat, APrecisionBeyondADoubleLeavesTheValueAsItIs) {
  EXPECT_EQ(RoundToDecimals(-1.25, 1), -1.3);
  // Ten to the power 400 does not fit in a double, and neither does 1e300 scaled by 1e300 below.
  // Such a value comes back unrounded instead of as infinity or NaN.
  EXPECT_EQ(RoundToDecimals(1.0 / 3, 400), 1.0 / 3);
  EXPECT_EQ(RoundToDecimals(1e300, 300), 1e300);
  EXPECT_EQ(RoundToDecimals(5, -400), 0.0);
}

bool FollowsADecimalComma() {
  // The environment has to be set before anything here formats a number. Once the comma is the
  // decimal separator, list items are parted by a semicolon, so "1,5;2" holds two items.
  setenv("LOCPATH", TestFolder().c_str(), 1);
  setenv("LC_ALL", "comma", 1);
  const LengthFormatter formatter = MakeFormatter(kDecimal, 1);
  double inches[2] = {};
  return formatter.Format(2.5) == "2,5\"" && formatter.ParseList("1,5;2", inches) == 2 && inches[0] == 1.5;
}

TEST(LengthFormatterDeathTest, FollowsTheUsersDecimalComma) {
  // The locale is written to the working directory, which must be the folder LOCPATH names later,
  // or the child would not find it.
  ASSERT_EQ(std::system("localedef -i de_DE -f ISO-8859-1 ./comma"), 0);
  // The separator is kept for the life of a process. Death tests run first, so the child has not read it yet.
  EXPECT_EXIT(std::_Exit(FollowsADecimalComma() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
