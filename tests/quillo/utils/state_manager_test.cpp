/*
 * Checks that a scope guard gives the handler, on leaving, the same token that the handler
 * returned on entering.
 */
#include "quillo/utils/state_manager.h"

#include <gtest/gtest.h>

namespace brixelon {
namespace {

TEST(StateManager, LeavesWithTheTokenOfEntering) {
  struct Handler : IStateHandler {
    void* EnterHostState() override { return nullptr; }
    void LeaveHostState(void*) override { ADD_FAILURE(); }
    void* EnterLibraryState() override { return this; }
    void LeaveLibraryState(void* token) override { left_with = token; }
    void* left_with = nullptr;
  } handler;
  SetStateHandler(&handler);
  { const StateManager guard(StateManager::kLibrary); }
  // The handler is a local object, so it must not stay registered after the test returns.
  SetStateHandler(nullptr);
  EXPECT_EQ(handler.left_with, &handler);
}

}  // namespace
}  // namespace brixelon
