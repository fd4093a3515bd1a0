/*
 * Drives the C string interface through its handles: conversion between UTF-8 and UTF-16, copies
 * into buffers of a given capacity, ill-formed input, release, and the codes for bad arguments.
 * Text holds one handle: its constructor creates the string, its UTF-8 reader asks for the length
 * before it copies, and its destructor releases. Outputs mostly start from marker values such as
 * 77, 9 or '#', so that one left alone can be told from one written.
 */
#include "brixelon/string_handle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// A string that the test owns.
class Text {
 public:
  // Creation refuses an output already set, so the handle must be null here; the member's
  // initializer sees to that before this body runs. ASSERT cannot stand in a constructor, so a
  // failure is recorded and the test goes on.
  explicit Text(const char* utf8 = "") { EXPECT_EQ(BXStringCreateFromUTF8(&handle_, utf8), BX_RESULT_SUCCESS); }
  Text(const Text&) = delete;
  ~Text() {
    // Releasing a null handle gives BX_RESULT_INVALID_OBJECT, which would add a second failure to
    // that of a creation that made nothing.
    if (handle_) {
      EXPECT_EQ(BXStringRelease(&handle_), BX_RESULT_SUCCESS);
    }
  }
  BXStringHandle& handle() { return handle_; }

  // Reads in two steps, the length and then the bytes with room for one more. For "kept" the
  // length is 4, the buffer holds 5, the count must be 4 and the fifth byte zero: the count leaves
  // out the terminator.
  std::string UTF8() {
    uint32_t length = 0;
    EXPECT_EQ(BXStringGetUTF8Length(handle_, &length), BX_RESULT_SUCCESS);
    // Filled with 'x', so that the zero found at the end must come from the call.
    std::string bytes(length + 1, 'x');
    uint32_t count = 0;
    EXPECT_EQ(BXStringGetUTF8(handle_, length + 1, bytes.data(), &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, length);
    EXPECT_EQ(bytes.back(), '\0');
    bytes.pop_back();
    return bytes;
  }

  // Starts from 99, so that a length of 0, which the ill-formed cases expect, must have been
  // written by the call.
  uint32_t UTF16Length() {
    uint32_t length = 99;
    EXPECT_EQ(BXStringGetUTF16Length(handle_, &length), BX_RESULT_SUCCESS);
    return length;
  }

 private:
  BXStringHandle handle_ = nullptr;
};

TEST(StringHandle, ACharacterOutsideTheBasicPlaneTakesTwoUnitsAndFourBytes) {
  Text text("\xF0\x9F\x98\x80");  // U+1F600
  EXPECT_EQ(text.UTF16Length(), 2u);
  uint32_t bytes = 0;
  ASSERT_EQ(BXStringGetUTF8Length(text.handle(), &bytes), BX_RESULT_SUCCESS);
  EXPECT_EQ(bytes, 4u);
  // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00. The third unit takes the zero.
  std::array<uint16_t, 3> units{9, 9, 9};
  uint32_t count = 0;
  ASSERT_EQ(BXStringGetUTF16(text.handle(), 3, units.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(units, ElementsAre(0xD83D, 0xDE00, 0));

  const uint16_t from_units[] = {u'a', 0xD83D, 0xDE00, 0, u'b'};
  Text wide;
  ASSERT_EQ(BXStringSetUTF16(wide.handle(), from_units), BX_RESULT_SUCCESS);
  EXPECT_EQ(wide.UTF8(), "a\xF0\x9F\x98\x80") << "taken up to the first zero unit";
}

TEST(StringHandle, CopiesOutAtMostTheCapacityAndZeroesTheRest) {
  Text text("a\xC3\xA9");  // "a", then U+00E9 in two bytes
  struct Case {
    uint32_t capacity;
    uint32_t count;
    std::vector<char> buffer;
  };
  // The text has three bytes. A capacity of 3 is filled by them and no terminator follows, so a
  // count equal to the capacity means that the buffer does not end in an added zero.
  const Case cases[] = {
      {3, 3, {'a', '\xC3', '\xA9', '#'}},
      {2, 2, {'a', '\xC3', '#', '#'}},  // the copy may end inside a character
      {0, 0, {'#', '#', '#', '#'}},
  };
  for (const Case& c : cases) {
    // One byte longer than the largest capacity in the table, so that a write past the capacity
    // overwrites a '#'.
    std::vector<char> buffer(4, '#');
    uint32_t count = 77;
    ASSERT_EQ(BXStringGetUTF8(text.handle(), c.capacity, buffer.data(), &count), BX_RESULT_SUCCESS);
    EXPECT_EQ(count, c.count);
    EXPECT_THAT(buffer, ElementsAreArray(c.buffer)) << "capacity " << c.capacity;
  }
  std::vector<char> wide(10, '#');
  uint32_t count = 0;
  ASSERT_EQ(BXStringGetUTF8(text.handle(), 10, wide.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 3u);
  EXPECT_THAT(wide, ElementsAre('a', '\xC3', '\xA9', 0, 0, 0, 0, 0, 0, 0));

  std::array<uint16_t, 3> units{9, 9, 9};
  // Capacity and count are in 16-bit units here, not bytes.
  ASSERT_EQ(BXStringGetUTF16(text.handle(), 1, units.data(), &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_THAT(units, ElementsAre(u'a', 9, 9));
}

TEST(StringHandle, IllFormedUTF8GivesTheEmptyTextAndSucceeds) {
  const char* const ill_formed[] = {
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // an encoded surrogate
      "\xF5\x80\x80\x80",  // above U+10FFFF
      "ok\xE2\x82",        // a cut sequence
      "\x80",              // a lone continuation byte
  };
  for (const char* bytes : ill_formed) {
    // The earlier text shows that bad input empties the string instead of leaving it as it was.
    Text text("before");
    EXPECT_EQ(BXStringSetUTF8(text.handle(), bytes), BX_RESULT_SUCCESS);
    EXPECT_EQ(text.UTF16Length(), 0u) << testing::PrintToString(std::string(bytes));
    Text created(bytes);
    EXPECT_EQ(created.UTF16Length(), 0u);
  }
  Text largest("\xF4\x8F\xBF\xBF");  // U+10FFFF is well-formed
  EXPECT_EQ(largest.UTF16Length(), 2u);
}

TEST(StringHandle, ReleaseDestroysTheStringAndClearsTheHandle) {
  BXStringHandle string = nullptr;
  ASSERT_EQ(BXStringCreate(&string), BX_RESULT_SUCCESS);
  ASSERT_NE(string, nullptr);
  // Creation is tried on a copy, so that the first handle could still be released if the copy were
  // overwritten.
  BXStringHandle again = string;
  EXPECT_EQ(BXStringCreate(&again), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(again, string);
  uint32_t length = 5;
  ASSERT_EQ(BXStringGetUTF8Length(string, &length), BX_RESULT_SUCCESS);
  EXPECT_EQ(length, 0u);
  ASSERT_EQ(BXStringRelease(&string), BX_RESULT_SUCCESS);
  EXPECT_EQ(string, nullptr);
}

TEST(StringHandle, NullArgumentsGiveTheirCodesInOrderAndTouchNothing) {
  Text text("kept");
  // A copy of the owner's handle; the loop compares the two to notice a call that wrote to it.
  BXStringHandle set = text.handle();
  BXStringHandle null_string = nullptr;
  uint32_t count = 77;
  char bytes[4] = {'#', '#', '#', '#'};
  uint16_t units[4] = {9, 9, 9, 9};
  const uint16_t wide[] = {u'w', 0};
  struct Row {
    const char* call;
    BXResult expected;
    std::function<BXResult()> run;
  };
  // Rows with more than one bad argument fix the order of the checks: a null string is reported
  // before a null input or output, and the create calls report a null input before a null output.
  // The lambdas capture by reference, so that they act on the very variables that the loop checks.
  const Row rows[] = {
      {"Create(null)", BX_RESULT_NULL_OUTPUT, [&] { return BXStringCreate(nullptr); }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXStringCreate(&set); }},
      {"CreateFromUTF8(null, null)", BX_RESULT_NULL_INPUT, [&] { return BXStringCreateFromUTF8(nullptr, nullptr); }},
      {"CreateFromUTF8(null, text)", BX_RESULT_NULL_OUTPUT, [&] { return BXStringCreateFromUTF8(nullptr, "a"); }},
      {"CreateFromUTF8(set, text)", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXStringCreateFromUTF8(&set, "a"); }},
      {"CreateFromUTF16(null, null)", BX_RESULT_NULL_INPUT, [&] { return BXStringCreateFromUTF16(nullptr, nullptr); }},
      {"CreateFromUTF16(null, text)", BX_RESULT_NULL_OUTPUT, [&] { return BXStringCreateFromUTF16(nullptr, wide); }},
      {"CreateFromUTF16(set, text)", BX_RESULT_OUTPUT_ALREADY_SET, [&] { return BXStringCreateFromUTF16(&set, wide); }},
      {"Release(null)", BX_RESULT_NULL_INPUT, [&] { return BXStringRelease(nullptr); }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT, [&] { return BXStringRelease(&null_string); }},
      {"GetUTF8Length(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXStringGetUTF8Length(nullptr, nullptr); }},
      {"GetUTF8Length(string, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXStringGetUTF8Length(set, nullptr); }},
      {"GetUTF16Length(null, null)", BX_RESULT_INVALID_OBJECT,
       [&] { return BXStringGetUTF16Length(nullptr, nullptr); }},
      {"GetUTF16Length(string, null)", BX_RESULT_NULL_OUTPUT, [&] { return BXStringGetUTF16Length(set, nullptr); }},
      {"SetUTF8(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXStringSetUTF8(nullptr, nullptr); }},
      {"SetUTF8(string, null)", BX_RESULT_NULL_INPUT, [&] { return BXStringSetUTF8(set, nullptr); }},
      {"SetUTF16(null, null)", BX_RESULT_INVALID_OBJECT, [&] { return BXStringSetUTF16(nullptr, nullptr); }},
      {"SetUTF16(string, null)", BX_RESULT_NULL_INPUT, [&] { return BXStringSetUTF16(set, nullptr); }},
      {"GetUTF8(null, ...)", BX_RESULT_INVALID_OBJECT, [&] { return BXStringGetUTF8(nullptr, 4, nullptr, nullptr); }},
      {"GetUTF8(string, 4, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXStringGetUTF8(set, 4, nullptr, &count); }},
      {"GetUTF8(string, 4, buffer, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXStringGetUTF8(set, 4, bytes, nullptr); }},
      {"GetUTF16(null, ...)", BX_RESULT_INVALID_OBJECT, [&] { return BXStringGetUTF16(nullptr, 4, nullptr, nullptr); }},
      {"GetUTF16(string, 4, null, count)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXStringGetUTF16(set, 4, nullptr, &count); }},
      {"GetUTF16(string, 4, buffer, null)", BX_RESULT_NULL_OUTPUT,
       [&] { return BXStringGetUTF16(set, 4, units, nullptr); }},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(), row.expected) << row.call;
    EXPECT_EQ(set, text.handle()) << row.call;
    EXPECT_EQ(count, 77u) << row.call;
    EXPECT_THAT(bytes, ElementsAre('#', '#', '#', '#')) << row.call;
    EXPECT_THAT(units, ElementsAre(9, 9, 9, 9)) << row.call;
  }
  // The setters given null must not have emptied the text.
  EXPECT_EQ(text.UTF8(), "kept");
}

}  // namespace
