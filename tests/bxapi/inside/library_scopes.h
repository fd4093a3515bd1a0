#pragma once

#include <gtest/gtest.h>

#include <stdexcept>

#include "quillo/utils/state_manager.h"

/// A host's state handler that counts the library scopes which the exports open, and can refuse to open them.
class LibraryScopes : public brixelon::IStateHandler {
 public:
  void* EnterHostState() override { return nullptr; }
  void LeaveHostState(void* /*token*/) override {}
  void* EnterLibraryState() override {
    if (refuse) throw std::runtime_error("the host refuses");
    ++entered;
    return this;
  }
  void LeaveLibraryState(void* token) override {
    EXPECT_EQ(token, this);
    ++left;
  }

  bool refuse = false;
  int entered = 0;
  int left = 0;
};

/// A test with LibraryScopes installed as the host's handler.
class HostStateTest : public testing::Test {
 protected:
  HostStateTest() { brixelon::SetStateHandler(&scopes_); }
  ~HostStateTest() override { brixelon::SetStateHandler(nullptr); }

  LibraryScopes scopes_;
};
