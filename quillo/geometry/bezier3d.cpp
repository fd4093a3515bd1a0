/*
 * Cuts a cubic segment by repeated interpolation between its control points, which also yields its
 * points and tangents and, by halving until the pieces are flat, a polyline.
 */
#include "quillo/geometry/bezier3d.h"

namespace quillo::geometry {
namespace {

/// Ends the splitting of a segment that never turns flat, as with a tolerance of 0.
constexpr int kMaxSplits = 16;

}  // namespace

bool CBezier3d::IsFlat(double tolerance) const {
  // The tests below are strict, so nothing is flat at a tolerance of 0.
  const double limit = tolerance * tolerance;
  if (points_[0].SquaredDistanceTo(points_[3]) < limit) return true;
  const CUnitVector3d direction(points_[0], points_[3]);
  return points_[1].SquaredDistanceToLine(points_[0], direction) < limit &&
         points_[2].SquaredDistanceToLine(points_[0], direction) < limit;
}

std::array<CBezier3d, 2> CBezier3d::Split(double t) const {
  // In one dimension, controls 0, 0, 8, 8 at t = 0.5 give 0, 4, 8, then 2, 6, and a cut at 4.
  const auto between = [t](const CPoint3d& from, const CPoint3d& to) { return from.Offset(t, to - from); };
  const CPoint3d leaving = between(points_[0], points_[1]);
  const CPoint3d crossing = between(points_[1], points_[2]);
  const CPoint3d arriving = between(points_[2], points_[3]);
  const CPoint3d before = between(leaving, crossing);
  const CPoint3d after = between(crossing, arriving);
  const CPoint3d cut = between(before, after);
  return {CBezier3d(points_[0], leaving, before, cut), CBezier3d(cut, after, arriving, points_[3])};
}

CUnitVector3d CBezier3d::GetTangent(double t) const {
  // The neighbours of the cut, one from each part, lie on the tangent through it.
  const std::array<CBezier3d, 2> parts = Split(t);
  return {parts[0].points_[2], parts[1].points_[1]};
}

void CBezier3d::Flatten(IBezier3dDraw& receiver, double tolerance) const { Flatten(receiver, tolerance, kMaxSplits); }

void CBezier3d::Flatten(IBezier3dDraw& receiver, double tolerance, int splits_left) const {
  if (splits_left == 0 || IsFlat(tolerance)) {
    receiver.AddPoint(points_[3]);
    return;
  }
  // The first half must go first, so that the points arrive in curve order.
  for (const CBezier3d& half : Split()) half.Flatten(receiver, tolerance, splits_left - 1);
}

}  // namespace quillo::geometry
