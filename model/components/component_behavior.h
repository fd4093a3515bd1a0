#pragma once

#include <cstdint>
#include <memory>

#include "model/base_types.h"
#include "model/entity/entity.h"

/// How the instances of a definition are placed, glued and drawn. The model has one of its own as well.
class CComponentBehavior : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The model may be null; GetModel() then asks the parents.
  explicit CComponentBehavior(CBrixelonModel* model = nullptr) : model_(model) {}
  CComponentBehavior(const CComponentBehavior& other);

  std::unique_ptr<CEntity> Clone() const override;
  /// Exchanges every field but the model.
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kComponentBehavior; }

  /// Instances snap to, and glue onto, faces.
  bool HasSnapTo() const { return snap_to_; }
  /// Which faces: 0 to 3.
  int32_t GetSnapToKind() const { return snap_to_kind_; }
  /// A glued instance cuts an opening into its face.
  bool GetCutsOpening() const { return cuts_opening_; }
  /// Instances turn about their z axis towards the camera.
  bool IsAlwaysFacingCamera() const { return always_face_camera_; }
  /// Counts only together with IsAlwaysFacingCamera(): the instance may also turn towards a given direction.
  bool GetSecondFlag() const { return second_flag_; }
  /// Saved, copied and reset, but read by nothing else.
  int32_t GetReservedValue() const { return reserved_value_; }

  void SetSnapTo(bool snap_to) { SetField(snap_to_, snap_to); }
  void SetSnapToKind(int32_t kind) { SetField(snap_to_kind_, kind); }
  void SetCutsOpening(bool cuts) { SetField(cuts_opening_, cuts); }
  void SetAlwaysFaceCamera(bool face_camera) { SetField(always_face_camera_, face_camera); }
  void SetSecondFlag(bool flag) { SetField(second_flag_, flag); }

  /// Records a change for each field that differs; the reserved value is copied unrecorded.
  void CopyFrom(const CComponentBehavior& other);
  /// Records the change and returns to the defaults.
  void Reset();

  /// The definition keeps its behaviour's record inside its own, without a class record.
  void SerializeInPlace(CArchive& archive);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  bool ReadSecondFlag(uint8_t flags) const;

  bool snap_to_ = false;
  int32_t snap_to_kind_ = 0;
  bool cuts_opening_ = false;
  int32_t reserved_value_ = 0;
  bool always_face_camera_ = false;
  bool second_flag_ = false;
  CBrixelonModel* model_;
};
