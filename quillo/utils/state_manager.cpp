#include "quillo/utils/state_manager.h"

namespace brixelon {
namespace {

IStateHandler* installed_handler = nullptr;

}  // namespace

void SetStateHandler(IStateHandler* handler) { installed_handler = handler; }

StateManager::StateManager(Kind kind) : kind_(kind) {
  if (!installed_handler) return;
  if (kind_ == kHost) token_ = installed_handler->EnterHostState();
  if (kind_ == kLibrary) token_ = installed_handler->EnterLibraryState();
}

StateManager::~StateManager() {
  if (!installed_handler) return;
  if (kind_ == kHost) installed_handler->LeaveHostState(token_);
  if (kind_ == kLibrary) installed_handler->LeaveLibraryState(token_);
}

}  // namespace brixelon
