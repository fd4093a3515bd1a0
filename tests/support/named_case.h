#pragma once

// A row of a table of cases: the name that reports and parameterised tests show, and what the case does to what the
// test hands it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

template <typename Subject>
struct NamedCase {
  const char* name;
  std::function<void(Subject&)> run;
};

/// Names each test of a suite over NamedCase rows after its row.
struct NameOfCase {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
