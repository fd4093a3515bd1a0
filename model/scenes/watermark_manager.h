#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/db_listener.h"
#include "model/entity/entity.h"

class CWatermark;

/// The model's watermarks, in the watermark arrangement: the background watermarks, one null, then the overlays; or
/// nothing at all. It holds a reference to each watermark and announces what enters and leaves. As an undo listener it
/// also announces watermarks that undo or redo change, and those erased.
class CWatermarkManager : public CEntity, public CDBListener {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CWatermarkManager() = default;
  explicit CWatermarkManager(CBrixelonModel* model) : model_(model) {}
  /// The entity part and the model, without watermarks.
  CWatermarkManager(const CWatermarkManager& other) : CEntity(other), model_(other.model_) {}
  CWatermarkManager& operator=(const CWatermarkManager&) = delete;

  /// Announces kAllRemoved and releases every watermark first.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CWatermarkManager>(*this); }
  CBrixelonModel* GetModel() const override { return model_; }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kWatermarkManager; }

  // The undo listener

  void OnOperationBegin(OperationKind kind, OperationCode code) override;
  void OnOperationEnd(OperationKind kind, OperationCode code, CommitFlags flags) override;
  /// Only while undo or redo replays an operation.
  void OnEntityChanged(CEntity* entity) override;
  bool WantsChangesAtCommit() const override { return false; }
  void OnEntityErased(CEntity* entity) override;

  /// Entries, the separator included.
  int32_t GetCount() const { return static_cast<int32_t>(watermarks_.size()); }
  /// Null outside the list, and for the separator.
  CWatermark* GetAt(int32_t index) const;
  const std::vector<CWatermark*>& GetWatermarks() const { return watermarks_; }
  bool Contains(const CWatermark* watermark) const;

  /// Nothing for one already held. Announces kAddedOrRemoved.
  void Add(CWatermark* watermark);
  /// Announces kAddedOrRemoved before the release; a lone separator left behind goes too.
  void Remove(CWatermark* watermark);
  /// Announces kAllRemoved with the first entry.
  void RemoveAll();
  /// Takes the entries, separator included, as they stand.
  void ReplaceAll(const std::vector<CWatermark*>& watermarks);
  void ReleaseGLTextures(IDrawingHelper* helper);

  /// The exact name.
  CWatermark* FindByName(const quillo_ustring& name) const;
  /// Ignoring case.
  bool IsNameUnused(const quillo_ustring& name) const;
  CWatermark* FindEqual(const CWatermark& watermark) const;
  /// The name without its trailing digits, followed by the first number from 1 that no watermark's name has.
  quillo_ustring MakeUniqueName(const quillo_ustring& name) const;

  /// The current model's; null without one.
  static CWatermarkManager* GetCurrentWatermarkManager();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void ReleaseAll();
  void LoadEntries(CArchive& archive, std::vector<CWatermark*>& entries);

  std::vector<CWatermark*> watermarks_;
  CBrixelonModel* model_ = nullptr;
  bool replaying_undo_ = false;
};
