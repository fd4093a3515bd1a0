#pragma once

#include <memory>

#include "model/entity/drawing_element.h"

/// The base of the guides: construction aids that lie in an entity list beside the geometry. A guide carries a layer
/// like every drawing element but never a material, and is drawn in the construction colour unless it is coloured by
/// its layer.
class CConstructionGeometry : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CConstructionGeometry() = default;
  CConstructionGeometry(const CConstructionGeometry& other) = default;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CConstructionGeometry>(*this); }
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kConstructionGeometry; }
  /// Not while the view's options hide construction geometry.
  bool IsDisplayed(ITavikView* view) const override;
  bool CanHaveMaterial() const override { return false; }
  /// The selection's colour, else the layer's when the view colours by layer, else the construction colour; half-way
  /// to the view's blend colour for a hidden guide.
  CColor GetDrawColor(ITavikView& view) const override;

  /// Moves the guide's point; the base guide has none.
  virtual void SetPosition(const CPoint3d& /*point*/) {}

 protected:
  /// Both release a material that the record named, so that guides never keep one.
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void ReleaseMaterial();
};
