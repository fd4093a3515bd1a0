#pragma once

#include <memory>
#include <vector>

#include "model/base_types.h"
#include "model/entity/erasure_signal.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

/// One animated change of a component's section while the view moves between scenes: the active plane slides and
/// turns from the plane active before to the one active after. A plane that appears slides in from behind its
/// component, and one that disappears slides out of it. Only the planes' planes change, with undo recording suspended,
/// and Finish() gives every plane its own plane back.
class CSectionTransition {
 public:
  /// Null when both planes are null, when they are the same, or when a given plane lies in no component.
  static std::unique_ptr<CSectionTransition> Create(CSectionPlane* source, CSectionPlane* target, ITavikView* view,
                                                    bool notify);
  CSectionTransition(const CSectionTransition&) = delete;
  CSectionTransition& operator=(const CSectionTransition&) = delete;

  /// Puts the moving plane where it is at the fraction t, from 0 to 1. A transition without a target activates its
  /// source on the first call.
  void Interpolate(double t);
  /// Gives the planes back their own planes; a source without a target is deactivated.
  void Finish();

  CSectionPlane* GetSource() const { return source_; }
  CSectionPlane* GetTarget() const { return target_; }
  const CPlane3d& GetSourcePlane() const { return source_plane_; }
  const CPlane3d& GetTargetPlane() const { return target_plane_; }
  /// Zero unless the two normals are opposite.
  const CVector3d& GetAxis() const { return axis_; }
  /// The plane at the fraction t.
  CPlane3d PlaneAt(double t) const;

 private:
  CSectionTransition(CSectionPlane* source, CSectionPlane* target, ITavikView* view, bool notify);
  void SetUpBothPlanes(ITavikView* view);
  void SetUpOnePlane();
  void ToggleSectionCuts() const;

  WatchedPtr<CSectionPlane> source_;
  WatchedPtr<CSectionPlane> target_;
  CPlane3d source_plane_;
  CPlane3d target_plane_;
  CPoint3d source_anchor_;
  CPoint3d target_anchor_;
  CVector3d axis_;
  bool activate_pending_ = true;
  bool notify_;
  bool toggled_ = false;
};

/// Pairs the planes active before and after by component, from the last plane before to the first: each takes the
/// first plane after of its component, and the planes after that are left over slide in. In the order made.
std::vector<std::unique_ptr<CSectionTransition>> CreateSectionTransitions(std::vector<CSectionPlane*> source,
                                                                          std::vector<CSectionPlane*> target,
                                                                          ITavikView* view, bool notify);
