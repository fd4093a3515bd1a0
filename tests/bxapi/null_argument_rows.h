#pragma once

// The rows of a table of null arguments: each row calls one export with one argument missing, or a handle unset,
// and reports whether the outputs kept what they held.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brixelon/types.h"

/// A value whose every byte is 0xA5, which no export writes. Not for booleans: see BoolOutput.
template <typename T>
T Filled() {
  T value;
  // The bytes of the value itself, also where it is a pointer to a structure.
  std::memset(static_cast<void*>(&value), 0xA5, sizeof value);  // NOLINT(bugprone-sizeof-expression)
  return value;
}

template <typename T>
bool IsFilled(const T& value) {
  const T filled = Filled<T>();
  return std::memcmp(static_cast<const void*>(&value), static_cast<const void*>(&filled), sizeof value) == 0;
}

/// The place of a boolean output, filled with a byte that is no boolean, so that an export's write shows without
/// reading a boolean that was never written.
class BoolOutput {
 public:
  BoolOutput() { std::memset(storage_, 0xA5, sizeof storage_); }
  bool* get() { return reinterpret_cast<bool*>(storage_); }
  bool IsUntouched() const { return storage_[0] == 0xA5; }

 private:
  alignas(bool) unsigned char storage_[sizeof(bool)];
};

/// The result of a call, and whether its outputs are untouched.
using Outcome = std::pair<BXResult, bool>;

struct NullArgumentRow {
  std::string call;
  BXResult expected;
  std::function<Outcome()> run;
};

inline void ExpectEveryRow(const std::vector<NullArgumentRow>& rows) {
  for (const NullArgumentRow& row : rows) {
    const auto [result, untouched] = row.run();
    EXPECT_EQ(result, row.expected) << row.call;
    EXPECT_TRUE(untouched) << row.call << " changed an output";
  }
}
