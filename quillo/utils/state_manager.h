#pragma once

#include <cstdint>

namespace brixelon {

/// A host's hooks around the library's work. Each leave operation receives the token that its enter operation gave.
class IStateHandler {
 public:
  virtual ~IStateHandler() = default;
  virtual void* EnterHostState() = 0;
  virtual void LeaveHostState(void* token) = 0;
  virtual void* EnterLibraryState() = 0;
  virtual void LeaveLibraryState(void* token) = 0;
};

/// Installs a handler, or none, for the whole process. It is not owned.
void SetStateHandler(IStateHandler* handler);

/// Tells the installed handler, if any, when a scope begins and ends.
class [[nodiscard]] StateManager {
 public:
  /// The exports use kLibrary. Any other number calls nothing.
  enum Kind : int32_t { kHost = 0, kLibrary = 1 };

  explicit StateManager(Kind kind);
  StateManager(const StateManager&) = delete;
  StateManager& operator=(const StateManager&) = delete;
  /// Calls the handler that is installed by then.
  virtual ~StateManager();

 private:
  Kind kind_;
  void* token_ = nullptr;
};

}  // namespace brixelon
