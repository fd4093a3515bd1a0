#pragma once

#include <array>
#include <cstdint>

#include "model/base_types.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"

class CSectionPlaneStack;

/// What a pick asks for.
enum class PickMode : int32_t {
  kNone = 0,
  kPoint = 1,
  kWindow = 2,
  kPointFirstInDefinition = 3,  ///< a point pick that stops at the first hit inside a definition
  kCrossing = 4,                ///< without the filter's test
};

/// The bits that TestSegment(), TestLine(), TestBox() and TestPoint() give.
enum PickTestBit : uint32_t { kPickHit = 1u << 0, kPickPartial = 1u << 1 };

/// How an element was hit, for SetHitKind().
enum class PickHitKind : int32_t { kBorder = 1, kInside = 2 };

/// The hit test passed to the pick operations of drawing elements: the pick mode, the ray or region, and the results.
/// A host application supplies it; the library never makes one. The defaults hit nothing.
class IPickHelper {
 public:
  virtual ~IPickHelper() = default;

  /// `on_stack` as for ITavikView::PushTransformation().
  virtual void PushTransformation(const CTransformation& /*transformation*/, bool /*on_stack*/) {}
  virtual void PopTransformation(bool /*on_stack*/) {}
  /// The product of the pushed transformations: from the coordinates being tested to model coordinates.
  virtual CTransformation GetTestTransformation() { return {}; }
  virtual bool IncludesSoftEdges() { return false; }
  /// Null without a filter.
  virtual IGeomFilter* GetFilter() { return nullptr; }
  virtual void PushSectionPlane(CSectionPlane* /*plane*/) {}
  virtual void PopSectionPlane() {}
  /// Null when no section plane is in force.
  virtual CSectionPlaneStack* GetSectionStack() { return nullptr; }
  virtual PickMode GetMode() { return PickMode::kNone; }
  virtual bool SelectsWholeInstances() { return false; }
  virtual bool AcceptsPartialHits() { return false; }
  /// In the coordinates being tested.
  virtual void GetPickRay(CPoint3d& /*point*/, CVector3d& /*direction*/) {}
  /// PickTestBit bits.
  virtual uint32_t TestSegment(const CPoint3d& /*start*/, const CPoint3d& /*end*/) { return 0; }
  /// The line is open at the ends that `bounded_start` and `bounded_end` leave unbounded.
  virtual uint32_t TestLine(const CLine3d& /*line*/, bool /*bounded_start*/, bool /*bounded_end*/) { return 0; }
  virtual uint32_t TestBox(const CBoundingBox3d& /*box*/) { return 0; }
  virtual uint32_t TestPoint(const CPoint3d& /*point*/) { return 0; }
  /// A flat quadrilateral, its corners in order and in model coordinates.
  virtual uint32_t TestQuadrilateral(const std::array<CPoint3d, 4>& /*corners*/) { return 0; }
  /// Whether the element may be picked.
  virtual bool BeginElement(CDrawingElement* /*element*/) { return true; }
  /// May be null.
  virtual ITavikView* GetView() { return nullptr; }
  virtual void EnterInstance(CComponentInstance* /*instance*/) {}
  virtual void LeaveInstance(CComponentInstance* /*instance*/) {}
  virtual bool PicksInsideInstances() { return false; }
  virtual bool IgnoresEdgeVisibility() { return false; }
  /// `kind` is 1 for guides and dimensions, else 0.
  virtual void AddHit(CDrawingElement* /*element*/, int32_t /*kind*/, bool /*on_section_plane*/) {}
  virtual void SetHitKind(PickHitKind /*kind*/) {}
  /// The part that was hit: the element itself, or one of its vertices or edges.
  virtual void SetHitElement(CEntity* /*element*/) {}
  /// The model length of the pick's size at the point.
  virtual double GetPickSize(const CPoint3d& /*point*/) { return 0; }
  virtual void GetCornerPoints(std::array<CPoint3d, 4>& /*corners*/) {}
};
