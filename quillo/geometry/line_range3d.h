#pragma once

#include "quillo/geometry/line3d.h"

namespace quillo::geometry {

class CBoundingBox3d;

/// A line, ray or segment: the points of a line whose parameter lies in [t_min, t_max]. The operations that it has
/// from CLine3d neither read nor change the two bounds.
class CLineRange3d : public CLine3d {
 public:
  /// A t_max of at least this, or a t_min of at most its negative, leaves that end open.
  static constexpr double kUnbounded = 1e30;

  /// The whole z axis.
  constexpr CLineRange3d() = default;

  /// The segment between two points.
  CLineRange3d(const CPoint3d& start, const CPoint3d& end);

  /// A bounded start lies at parameter 0, a bounded end at 1.
  constexpr CLineRange3d(const CLine3d& line, bool unbounded_start, bool unbounded_end)
      : CLine3d(line), t_min(unbounded_start ? -kUnbounded : 0), t_max(unbounded_end ? kUnbounded : 1) {}

  /// Keeps the bounds.
  constexpr void SetLine(const CPoint3d& new_point, const CVector3d& new_direction) {
    point = new_point;
    direction = new_direction;
  }

  /// Turns the range about its start, or about its end when only that is bounded.
  void SetDirection(const CVector3d& new_direction);

  constexpr bool IsStartBounded() const { return t_min > -kUnbounded; }
  constexpr bool IsEndBounded() const { return t_max < kUnbounded; }
  constexpr void SetStartUnbounded() { t_min = -kUnbounded; }
  constexpr void SetEndUnbounded() { t_max = kUnbounded; }

  // These move one end to the foot of `p`. Moving it past the other end reverses the direction.
  void SetStartPoint(const CPoint3d& p);
  void SetEndPoint(const CPoint3d& p);

  // These always write the point, and tell whether that end is bounded.
  constexpr bool GetStartPoint(CPoint3d& start) const {
    start = PointAt(t_min);
    return IsStartBounded();
  }
  constexpr bool GetEndPoint(CPoint3d& end) const {
    end = PointAt(t_max);
    return IsEndBounded();
  }

  /// The line from the bounded end towards the open one. False, with no change, unless exactly one end is bounded.
  bool GetRay(CLine3d& ray) const;

  bool IsDegenerate() const { return IsZero(t_min - t_max); }

  /// Whether the point is finite and the direction has length 1.
  bool IsValidLine() const;

  /// Whether the line is valid and the bounds are finite numbers, as those of open ends are.
  bool IsFinite() const { return IsFiniteNumber(t_min) && IsFiniteNumber(t_max) && IsValidLine(); }

  /// Reverses the direction; the range covers the same points as before.
  void Reverse();

  /// Keeps the part on the positive side. False when nothing is left, or when the cut leaves a degenerate range.
  bool ClipByPlane(const CPlane3d& plane);

  /// Keeps the part inside the box. False, with no change, when the box is empty or missed.
  bool ClipToBox(const CBoundingBox3d& box);

  /// Where the ray from `point` along `direction` enters the box, whatever the bounds are. `face` is a
  /// CBoundingBox3d::Face: kNoFace for a miss, and for a ray that starts inside and so hits at `point`.
  bool HitBox(const CBoundingBox3d& box, CPoint3d& hit, int& face) const;

  /// Touching counts.
  bool IntersectsBox(const CBoundingBox3d& box) const;

  double t_min = -kUnbounded;
  double t_max = kUnbounded;
};

}  // namespace quillo::geometry
