#pragma once

#include <absl/container/inlined_vector.h>

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"

class CRelationshipMap;

/// Ties a driven entity to the one that drives it, as an instance to the face it is glued to. It owns neither.
class CRelationship : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CRelationship() = default;
  CRelationship(CEntity* driving, CEntity* driven) : driving_(driving), driven_(driven) {}
  /// The copy is in no map.
  CRelationship(const CRelationship& other) : CEntity(other), driving_(other.driving_), driven_(other.driven_) {}
  /// Leaves the maps that still list it.
  ~CRelationship() override;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CRelationship>(*this); }
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kRelationship; }

  CEntity* GetDriving() const { return driving_; }
  CEntity* GetDriven() const { return driven_; }
  void SetDriving(CEntity* entity);
  void SetDriven(CEntity* entity);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  friend class CRelationshipMap;

  struct Listing {
    CRelationshipMap* map;
    /// Rises along the map's list.
    uint64_t rank;
  };

  /// The one way to change the ends, by which the maps find their relationships.
  void SetEnds(CEntity* driving, CEntity* driven);

  CEntity* driving_ = nullptr;
  CEntity* driven_ = nullptr;
  /// More than one only on the way from one component to another.
  absl::InlinedVector<Listing, 1> listings_;
};
