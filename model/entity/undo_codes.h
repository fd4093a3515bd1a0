#pragma once

#include <cstdint>

/// What an undo operation does. Consecutive operations of one code can be joined into one step of the history. Any
/// 32-bit value is a code; these are the ones the library uses.
enum class OperationCode : int32_t {
  kNone = 0,
  kCheckValidity = 1,
  kPurge = 2,
  kAddGroup = 3,
  kAddMaterials = 6,
  kAddInstance = 10,
  kReleaseMaterial = 15,
  kAddImage = 27,
  kEditLayers = 29,
  kAddDefinitions = 32,
  kMergeCoplanarFaces = 34,
  kSetTransformation = 35,
  kSetProperty = 45,
  kSetName = 49,
  kCreateFace = 83,
  /// The C interface's general code. Opening and committing it are not logged, and opening it is not announced.
  kGeneral = 92,
  kReleaseScene = 105,
  kMakeModelOrigin = 113,
};

/// The flags of a commit or an abort. Bits without a name here reach the listeners unchanged.
using CommitFlags = uint32_t;
/// The listeners get no OnEntityChanged for the operation's change records.
inline constexpr CommitFlags kCommitWithoutChangeEvents = 0x100;
/// The listeners get no OnOperationEnd.
inline constexpr CommitFlags kCommitWithoutEndEvent = 0x200;
/// An empty operation goes on the undo stack too, and no "API Notification" follows the commit.
inline constexpr CommitFlags kCommitKeepingEmpty = 0x400;

/// What is happening to an operation when the listeners hear of its beginning or its end.
enum class OperationKind : int32_t {
  /// At the beginning it is started or opened; at the end it has been committed.
  kRecorded = 0,
  /// Undone, or aborted with a rollback, and deleted afterwards.
  kRolledBack = 1,
  /// Undone and kept for redo.
  kUndone = 2,
  kRedone = 3,
  /// Closed without having recorded anything.
  kDiscarded = 4,
};

/// Keeps the balance of operations that were committed or redone over those undone, which never falls below 0.
constexpr int32_t ChangeCountAfter(OperationKind kind, int32_t count) {
  if (kind == OperationKind::kRecorded || kind == OperationKind::kRedone) return count + 1;
  return kind == OperationKind::kUndone && count > 0 ? count - 1 : count;
}

/// The events of CDBListenerBroadcaster::BroadcastEntityEvent.
enum class EntityEvent : int32_t {
  kCreated = 0,
  kChanged = 1,
  kErased = 2,
  kAdded = 3,
  kRemoved = 4,
  kModelReset = 5,
};

/// Posted with a pointer to an UndoNotification.
inline constexpr char kUndoNotification[] = "Undo Notification";
enum class UndoNotification : int32_t { kCommitted = 0, kAborted = 1, kUndone = 2, kRedone = 3, kDiscarded = 4 };

/// Posted with a pointer to an ApiNotification.
inline constexpr char kApiNotification[] = "API Notification";
enum class ApiNotification : int32_t { kOperationOpened = 0, kOperationClosed = 1 };
