#pragma once

#include "model/topology/loop.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"

/// Grows a box by each point, transformed first when a transformation is given.
class CAccumulateExtents : public CPointProc {
 public:
  explicit CAccumulateExtents(CBoundingBox3d& box, const CTransformation* transformation = nullptr)
      : box_(box), transformation_(transformation) {}

  bool Visit(const CPoint3d& point) override {
    box_.Add(transformation_ ? *transformation_ * point : point);
    return true;
  }

 private:
  CBoundingBox3d& box_;
  const CTransformation* transformation_;
};

/// The largest distance of the points from a line.
class CDistanceFromLineProc : public CPointProc {
 public:
  explicit CDistanceFromLineProc(const CLine3d& line) : line_(line) {}

  bool Visit(const CPoint3d& point) override {
    largest_ = std::max(largest_, point.DistanceToLine(line_));
    return true;
  }

  double GetLargestDistance() const { return largest_; }

 private:
  CLine3d line_;
  double largest_ = 0;
};

/// The extent of the points along two axes, measured from the first point.
class CCornersProc : public CPointProc {
 public:
  CCornersProc(const CUnitVector3d& u_axis, const CUnitVector3d& v_axis) : u_axis_(u_axis), v_axis_(v_axis) {}

  bool Visit(const CPoint3d& point) override;

  CPoint3d GetLowerCorner() const { return origin_ + min_u_ * u_axis_ + min_v_ * v_axis_; }
  CPoint3d GetUpperCorner() const { return origin_ + max_u_ * u_axis_ + max_v_ * v_axis_; }
  double GetWidth() const { return std::abs(max_u_ - min_u_); }
  double GetHeight() const { return std::abs(max_v_ - min_v_); }

 private:
  CUnitVector3d u_axis_;
  CUnitVector3d v_axis_;
  bool started_ = false;
  CPoint3d origin_;
  double min_u_ = 0;
  double max_u_ = 0;
  double min_v_ = 0;
  double max_v_ = 0;
};

inline bool CCornersProc::Visit(const CPoint3d& point) {
  if (!started_) {
    started_ = true;
    origin_ = point;
    return true;
  }
  const CVector3d offset = point - origin_;
  const double s = offset.Dot(u_axis_);
  const double t = offset.Dot(v_axis_);
  // A value that lowers the minimum is not also tested against the maximum.
  if (s < min_u_) {
    min_u_ = s;
  } else if (s > max_u_) {
    max_u_ = s;
  }
  if (t < min_v_) {
    min_v_ = t;
  } else if (t > max_v_) {
    max_v_ = t;
  }
  return true;
}
