#pragma once

// What the tests of the interface need as a host: the library initialised, and strings and typed values of their own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixelon/library.h"
#include "brixelon/string_handle.h"
#include "brixelon/typed_value.h"

/// A test run as by a host that calls BXInitialize at its start and BXTerminate at its end: without undo history, so
/// that what is released is freed at once.
class InitializedLibraryTest : public testing::Test {
 protected:
  InitializedLibraryTest() { BXInitialize(); }
  ~InitializedLibraryTest() override { BXTerminate(); }
};

/// The text of a string, read through the exports.
inline std::string UTF8Of(BXStringHandle string) {
  uint32_t length = 0;
  EXPECT_EQ(BXStringGetUTF8Length(string, &length), BX_RESULT_SUCCESS);
  std::string text(length, '\0');
  EXPECT_EQ(BXStringGetUTF8(string, length, text.data(), &length), BX_RESULT_SUCCESS);
  text.resize(length);
  return text;
}

/// A string of the test's own, to receive text.
class TextOutput {
 public:
  TextOutput() { EXPECT_EQ(BXStringCreate(&handle_), BX_RESULT_SUCCESS); }
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput() { BXStringRelease(&handle_); }

  BXStringHandle* get() { return &handle_; }
  BXStringHandle handle() const { return handle_; }
  std::string Text() const { return UTF8Of(handle_); }

 private:
  BXStringHandle handle_ = nullptr;
};

/// Strings of the test's own, each holding "unset" at first, for exports that fill an array of strings.
class Strings {
 public:
  explicit Strings(size_t count) : handles_(count) {
    for (BXStringHandle& handle : handles_) EXPECT_EQ(BXStringCreateFromUTF8(&handle, "unset"), BX_RESULT_SUCCESS);
  }
  Strings(const Strings&) = delete;
  Strings& operator=(const Strings&) = delete;
  ~Strings() {
    for (BXStringHandle& handle : handles_) {
      if (handle) BXStringRelease(&handle);
    }
  }
  BXStringHandle* data() { return handles_.data(); }
  BXStringHandle& operator[](size_t index) { return handles_[index]; }
  /// The texts in order, "(null)" for a slot without a string.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (BXStringHandle handle : handles_) texts.push_back(handle ? UTF8Of(handle) : "(null)");
    return texts;
  }

 private:
  std::vector<BXStringHandle> handles_;
};

/// A typed value of the test's own.
class Value {
 public:
  Value() { EXPECT_EQ(BXTypedValueCreate(&handle_), BX_RESULT_SUCCESS); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  ~Value() { BXTypedValueRelease(&handle_); }

  BXTypedValueHandle* get() { return &handle_; }
  BXTypedValueHandle handle() const { return handle_; }
  operator BXTypedValueHandle() const { return handle_; }
  BXTypedValueType Type() const {
    BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
    EXPECT_EQ(BXTypedValueGetType(handle_, &type), BX_RESULT_SUCCESS);
    return type;
  }
  bool Bool() const {
    bool out = false;
    EXPECT_EQ(BXTypedValueGetBool(handle_, &out), BX_RESULT_SUCCESS);
    return out;
  }
  int32_t Int() const {
    int32_t out = 0;
    EXPECT_EQ(BXTypedValueGetInt32(handle_, &out), BX_RESULT_SUCCESS);
    return out;
  }
  double Double() const {
    double out = 0;
    EXPECT_EQ(BXTypedValueGetDouble(handle_, &out), BX_RESULT_SUCCESS);
    return out;
  }
  BXColor Color() const {
    BXColor out{};
    EXPECT_EQ(BXTypedValueGetColor(handle_, &out), BX_RESULT_SUCCESS);
    return out;
  }
  std::string Text() const {
    TextOutput text;
    EXPECT_EQ(BXTypedValueGetString(handle_, text.get()), BX_RESULT_SUCCESS);
    return text.Text();
  }

 private:
  BXTypedValueHandle handle_ = nullptr;
};

/// A typed value of the caller's that nests arrays `levels` deep around the number, each array holding `width` copies
/// of the level below it; the caller releases it.
inline BXTypedValueHandle NestedArrays(int32_t number, int levels, uint32_t width) {
  BXTypedValueHandle level = nullptr;
  EXPECT_EQ(BXTypedValueCreate(&level), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXTypedValueSetInt32(level, number), BX_RESULT_SUCCESS);
  for (int step = 0; step < levels; ++step) {
    BXTypedValueHandle above = nullptr;
    EXPECT_EQ(BXTypedValueCreate(&above), BX_RESULT_SUCCESS);
    const std::vector<BXTypedValueHandle> items(width, level);
    EXPECT_EQ(BXTypedValueSetArrayItems(above, width, items.data()), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXTypedValueRelease(&level), BX_RESULT_SUCCESS);
    level = above;
  }
  return level;
}
