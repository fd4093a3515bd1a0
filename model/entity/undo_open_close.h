#pragma once

class CBrixelonModel;
class CComponentInstance;

/// The record that the editing of a component instance was entered or left.
class CUndoOpenClose {
 public:
  CUndoOpenClose(CBrixelonModel* owner, CComponentInstance* instance, bool opened)
      : owner_(owner), instance_(instance), opened_(opened) {}

  CBrixelonModel* GetOwner() const { return owner_; }
  CComponentInstance* GetInstance() const { return instance_; }
  bool IsOpened() const { return opened_; }

  void Undo() const { opened_ ? LeaveEditing() : EnterEditing(); }
  void Redo() const { opened_ ? EnterEditing() : LeaveEditing(); }

 private:
  /// Moves the definition's entities and the drawing axes to where the instance stands.
  void EnterEditing() const;
  /// Moves them back.
  void LeaveEditing() const;

  CBrixelonModel* owner_;
  CComponentInstance* instance_;
  bool opened_;
};
