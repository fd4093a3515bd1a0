/*
 * Covers the text class from its Unicode conversions up to formatting. The converters are compared
 * with iconv over the whole code space, then probed at malformed and truncated sequences, where
 * the cursors must show how far they came. The remaining tests deal with slicing, case, white
 * space, tokens and numbers, and with the format templates, whose several marker styles are
 * rewritten or filled.
 */
#include "quillo/utils/ustring.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include "quillo/utils/format_template.h"
#include "quillo/utils/unicode.h"

namespace quillo::utils {
namespace {

template <typename Text>
Text ConvertWithIconv(std::u32string source, const char* encoding) {
  // Four units for each code point suffice for every target: UTF-8 needs at most four bytes and
  // UTF-16 at most two units. What iconv left unused is cut off at the end.
  Text result(source.size() * 4, 0);
  char* in = reinterpret_cast<char*>(source.data());
  char* out = reinterpret_cast<char*>(result.data());
  size_t in_left = source.size() * sizeof source[0];
  size_t out_left = result.size() * sizeof result[0];
  // Naming the byte order in the encodings keeps iconv from expecting or writing a byte order
  // mark.
  const iconv_t converter = iconv_open(encoding, "UTF-32LE");
  iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  result.resize(result.size() - out_left / sizeof result[0]);
  return result;
}

template <typename Source, typename Target, typename Convert, typename... Flags>
bool ConvertsTo(Convert convert, const Source& from, const Target& expected, Flags... flags) {
  // The target has exactly the expected size, so one unit too many ends in TargetExhausted, and a
  // shorter result fails the comparison.
  Target result(expected.size(), 0);
  const auto* source = from.data();
  auto* target = result.data();
  return convert(source, source + from.size(), target, target + result.size(), flags...) == ConversionOK &&
         result == expected;
}

TEST(Unicode, EveryScalarValueConvertsAsIconvDoes) {
  std::u32string utf32;
  for (char32_t value = 0; value <= 0x10FFFF; ++value) {
    // The surrogates from D800 to DFFF are no characters of their own, and iconv would stop at
    // them. Zero is included, which is why lengths are passed along instead of relying on a
    // terminator.
    if (value < 0xD800 || value > 0xDFFF) utf32 += value;
  }
  const auto utf8 = ConvertWithIconv<std::string>(utf32, "UTF-8");
  const auto utf16 = ConvertWithIconv<std::u16string>(utf32, "UTF-16LE");
  EXPECT_TRUE(quillo_ustring(utf8.data(), utf8.size()).str() == utf16);
  EXPECT_TRUE(quillo_ustring(utf16).ToUTF8() == utf8);
  EXPECT_TRUE(ConvertsTo(ConvertUTF8ToUTF32, utf8, utf32));
  EXPECT_TRUE(ConvertsTo(ConvertUTF16ToUTF32, utf16, utf32, StrictConversion));
  EXPECT_TRUE(ConvertsTo(ConvertUTF32ToUTF16, utf32, utf16, StrictConversion));
  EXPECT_TRUE(ConvertsTo(ConvertUTF32ToUTF8, utf32, utf8, StrictConversion));
}

TEST(Unicode, AFailureLeavesTheCursorOnTheSequenceAtFault) {
  // In order: a lead byte alone, zero and U+07FF in overlong forms, a five-byte form, the
  // surrogate U+DC00, and U+1F600, which needs two units where the target has room for one.
  const std::pair<std::string_view, ConversionResult> cases[] = {
      {"\xC2", SourceExhausted},       {"\xC0\x80", SourceIllegal},
      {"\xE0\x9F\xBF", SourceIllegal}, {"\xF8\x88\x80\x80\x80", SourceIllegal},
      {"\xED\xB0\x80", SourceIllegal}, {"\xF0\x9F\x98\x80", TargetExhausted}};
  for (const auto& [bytes, expected] : cases) {
    const char* source = bytes.data();
    char16_t unit = 0;
    char16_t* target = &unit;
    EXPECT_EQ(ConvertUTF8ToUTF16(source, source + bytes.size(), target, target + 1, StrictConversion), expected);
    // Neither cursor may move: a caller can then supply more input or room and resume at the same
    // sequence.
    EXPECT_TRUE(source == bytes.data() && target == &unit);
  }
}

TEST(Unicode, FromUTF8AFullTargetIsReportedBeforeAnEncodedSurrogateIsRefused) {
  const std::string_view bytes = "\xED\xA0\x80";
  const char* source = bytes.data();
  char16_t unit = 0;
  char16_t* target = &unit;
  // The bytes encode U+D800, which strict mode refuses, but the target has no room at all and that
  // is noticed first.
  EXPECT_EQ(ConvertUTF8ToUTF16(source, source + bytes.size(), target, target, StrictConversion), TargetExhausted);
  EXPECT_TRUE(source == bytes.data() && target == &unit);
}

TEST(Unicode, StrictModeSkipsAValueBeyondUnicodeAndGoesOn) {
  const std::u32string values = {0x110000, U'a'};
  // 0x110000 is one past the last code point. The lenient form puts U+FFFD in its place and
  // reports success.
  EXPECT_TRUE(ConvertsTo(ConvertUTF32ToUTF16, values, std::u16string(u"\uFFFDa"), LenientConversion));
  const char32_t* source = values.data();
  char16_t unit = 0;
  char16_t* target = &unit;
  EXPECT_EQ(ConvertUTF32ToUTF16(source, source + 2, target, target + 1, StrictConversion), SourceIllegal);
  // The bad value took no room in the target: the letter behind it is written first, although the
  // call reports an error.
  EXPECT_EQ(unit, u'a');
  // A negative result stands for the failure, so it must not be used as a size unchecked.
  EXPECT_EQ(UTF32ToUTF16Length(values.data(), values.data() + 2, StrictConversion), -3);
}

TEST(UString, IllFormedBytesGiveTheEmptyTextButLoneSurrogatesPass) {
  for (const char* bytes : {"a\xC3\x28", "a\xC3", "\xE0\x80\x80", "\xF4\x90\x80\x80", "\x80"}) {
    // One bad sequence discards the whole text, including the valid letter in front of it.
    EXPECT_TRUE(quillo_ustring(bytes).IsEmpty());
  }
  // Here the class is more tolerant than the strict conversion: an encoded surrogate becomes one
  // unit, and the next line turns it back into the same three bytes.
  EXPECT_EQ(quillo_ustring("\xED\xA0\x80"), quillo_ustring(1, 0xD800));
  EXPECT_EQ((quillo_ustring(1, 0xD800) + u'z').ToUTF8(), "\xED\xA0\x80z");
}

TEST(UString, ComparesSlicesAndReplaces) {
  const quillo_ustring abc = "abc";
  EXPECT_EQ(abc.CompareNoCase(u"ABD"), -1);
  EXPECT_EQ(abc.CompareNoCase(u"AB"), 1);
  EXPECT_EQ(abc.CompareNoCase(u"ABC"), 0);
  // Counts and starts outside the text are clipped instead of failing: a negative count or a start
  // past the end gives no characters, and 100 stops at the end. TrimmedRight takes its argument as
  // a set of characters, so all three letters go.
  EXPECT_THAT((std::vector{abc.Left(-3), abc.Mid(5, 2), abc.Mid(1, 100), abc.Right(10), abc.TrimmedRight(u"cba")}),
              testing::ElementsAre("", "", "bc", "abc", ""));
  quillo_ustring text = "aaa";
  // Replacing a text by itself changes nothing and counts as no replacement.
  EXPECT_EQ(text.Replace(u"a", u"a"), 0);
  // The search runs from the left and does not look at characters already replaced: the first two
  // letters become b and the third is left over.
  EXPECT_EQ(text.Replace(u"aa", u"b"), 1);
  EXPECT_EQ(text, "ba");
}

TEST(UString, CaseFollowsTheSimpleMappingsOfUnicodeUnitByUnit) {
  struct Case {
    std::u16string text;
    std::u16string upper;
    std::u16string lower;
  };
  const std::vector<Case> cases = {
      {u"aZ é É ÿ", u"AZ É É Ÿ", u"az é é ÿ"},
      // Mappings of more than one unit, such as ß to SS, are not simple: the unit stays.
      {u"ß ǅ ı İ", u"ß Ǆ I İ", u"ß ǆ ı i"},
      {u"σς Ж ａ", u"ΣΣ Ж Ａ", u"σς ж ａ"},
      // A lone surrogate, and the pair of a letter beyond 16 bits, are left alone.
      {std::u16string(1, 0xD801) + u"\U00010400\U00010428", std::u16string(1, 0xD801) + u"\U00010400\U00010428",
       std::u16string(1, 0xD801) + u"\U00010400\U00010428"},
  };
  for (const Case& each : cases) {
    quillo_ustring upper(each.text);
    upper.MakeUpper();
    EXPECT_EQ(upper.View(), each.upper);
    // Starts again from the source text, since lowering the upper-case form would lose differences
    // such as that between the two small sigmas.
    quillo_ustring lower(each.text);
    lower.MakeLower();
    EXPECT_EQ(lower.View(), each.lower);
  }
  EXPECT_EQ(quillo_ustring(u"Étage").CompareNoCase(u"éTAGE"), 0);
  // The order is that of the upper-case units: É (U+00C9) comes after F.
  EXPECT_EQ(quillo_ustring(u"é").CompareNoCase(u"f"), 1);
  // Compared as capitals, U+0416 comes before U+042F.
  EXPECT_EQ(quillo_ustring(u"ж").CompareNoCase(u"Я"), -1);
  EXPECT_TRUE(IsEqualNoCase(u'ж', u'Ж'));
  EXPECT_FALSE(IsEqualNoCase(0xD801, 0xD802));
  EXPECT_TRUE(IsEqualIgnoringAsciiCase(u"Floor é", u"fLOOR é"));
  // Only A to Z are folded here, so the accented capital differs from its small letter.
  EXPECT_FALSE(IsEqualIgnoringAsciiCase(u"Étage", u"étage"));
}

TEST(UString, TrimRemovesWideWhiteSpaceOnly) {
  // Trimming from the right stops at the no-break space, which is not counted as white space.
  EXPECT_EQ(quillo_ustring(u"\u3000\u2028 x\u00A0\u2029\t").Trimmed(), u"x\u00A0");
  quillo_ustring text = u"\u1680\u205Fy\u202F\u2007\u200A";
  text.Trim();
  EXPECT_EQ(text, u"y\u202F\u2007") << "the no-break spaces stay";
}

TEST(UString, TokensAreNeverEmpty) {
  const quillo_ustring text = ",,a,b";
  int32_t position = 0;
  for (const auto& [token, after] : {std::pair{"a", 4}, {"b", 5}, {"", 5}}) {
    // The position moves past the delimiter that ended the token: a stands at 2, its comma at 3,
    // so the next search starts at 4. At the end it stays at the length, 5.
    EXPECT_EQ(text.Tokenize(u",", position), token);
    EXPECT_EQ(position, after);
  }
  EXPECT_THAT(quillo_ustring("  x \ty ").Split(u" \t"), testing::ElementsAre("x", "y"));
}

TEST(UString, ANumberMustFillTheText) {
  // White space is accepted in front of the number but not behind it.
  for (const char* text : {"", " 12", "-7"}) EXPECT_TRUE(quillo_ustring(text).IsInt()) << text;
  for (const char* text : {"12 ", "1.5"}) EXPECT_FALSE(quillo_ustring(text).IsInt()) << text;
  EXPECT_TRUE(quillo_ustring("1e3").IsDouble());
  // ToInt is less strict than IsInt: it reads the leading digits, ignores the rest and holds the
  // value to the range.
  EXPECT_EQ(quillo_ustring("99999999999x").ToInt(), INT32_MAX);
}

TEST(Format, FillsConversions) {
  EXPECT_EQ(Format("%2!d! %1!s!", u"é", 7), "7 é");
  EXPECT_EQ(Format("%S-%ld", "a", -1), "a--1");
  EXPECT_EQ(Format("%1 is %2.", u"a", u"b"), "a is b.");
  // An l means 32 bits here whatever the platform's long is, so -1 prints as 2 to the power of 32
  // less 1; I64 takes the full 64 bits.
  EXPECT_EQ(Format("%lu %I64d %04X", -1, int64_t{1} << 40, 171), "4294967295 1099511627776 00AB");
  // The star takes 2 from the arguments as the number of decimals, and 0.126 is the value that
  // follows it.
  EXPECT_EQ(Format("%.*f|%-4s|%3c|%5.1f%%", 2, 0.126, u"ab", u'x', 2.5), "0.13|ab  |  x|  2.5%");
  EXPECT_EQ(Format("%.0f", 1e100).GetLength(), 101u);
}

TEST(Format, CopiesWhatItCannotFill) {
  // The single argument is a number, so these fail by a wrong type, an unsupported conversion, a
  // missing second argument, an overflowing width, a star that uses up the only argument, and a
  // lone percent sign. Each stays in the output as written.
  for (const char* format : {"%s", "%n", "%2$d", "%99999999999d", "%*d", "100%"}) EXPECT_EQ(Format(format, 1), format);
}

TEST(Format, TheTextMayBeItsOwnArgumentAndAnEmptyTemplateKeepsIt) {
  quillo_ustring text = "ab";
  // The result has to be complete before the text is overwritten, since both arguments still read
  // from it.
  text.Format("%s%s", text, text);
  text.Format("");
  EXPECT_EQ(text, "abab");
}

TEST(Format, TemplatesAreTranslated) {
  // The format between exclamation marks moves behind a dollar sign, and a bare marker at the end
  // becomes a string. The two-digit number and the escaped percent sign stay as they are.
  EXPECT_EQ(RewriteFormatMessageMarkers("%1!.2f! %12!s! %%1 %1, %1"), "%1$.2f %12!s! %%1 %1, %1$s");
  EXPECT_EQ(SwapStringConversions("%s %2$S %%s %d"), "%S %2$s %%s %d");
  EXPECT_EQ(SwapStringConversions("%2d %s %1s"), "%2d %S %1s") << "digits without a $ are no argument number";
  EXPECT_EQ(SwapStringConversions(u"%\u017F %1$\u017F"), u"%\u017F %1$\u017F") << "the long s only folds to S";
  // Only digits followed by a dollar sign are argument numbers; the 2 before d is a width and
  // stays.
  EXPECT_EQ(StripPositionalMarkers("%1$s %2d %3"), "%s %2d %3");
}

}  // namespace
}  // namespace quillo::utils
