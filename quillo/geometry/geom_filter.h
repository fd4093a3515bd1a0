#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"

namespace quillo::geometry {

class CBoundingBox3d;
class CTransformation;

/// Decides which geometry a selection or a search keeps.
class IGeomFilter {
 public:
  virtual ~IGeomFilter() = default;

  /// False rejects the box with all that is in it. `fully_inside` says that all in it is accepted without more tests.
  virtual bool ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const = 0;
  /// Whether something in the box may be accepted.
  virtual bool AcceptsBox(const CBoundingBox3d& box) const = 0;
  virtual bool AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const = 0;
  virtual bool AcceptsPoint(const CPoint3d& point) const = 0;
  virtual std::unique_ptr<IGeomFilter> Clone() const = 0;
  virtual void Transform(const CTransformation& transformation) = 0;
  /// One of the planes that bound the filter's volume, or null.
  virtual const CPlane3d* GetPlane(int index) const = 0;
};

/// A convex volume, such as a view frustum, bounded by planes whose normals point out of it. Its surface belongs to
/// it, without tolerance.
class CGeomFilterVolume : public IGeomFilter {
 public:
  static constexpr int kPlaneCount = 6;
  /// The last plane is left out of every test when its d is positive infinity.
  using Planes = std::array<CPlane3d, kPlaneCount>;

  CGeomFilterVolume() = default;
  explicit CGeomFilterVolume(const Planes& planes) : planes_(planes) {}

  bool ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const override;
  bool AcceptsBox(const CBoundingBox3d& box) const override;
  bool AcceptsPoint(const CPoint3d& point) const override;
  void Transform(const CTransformation& transformation) override;
  /// Gives the last plane even when it is left out.
  const CPlane3d* GetPlane(int index) const override;

 protected:
  std::span<const CPlane3d> GetPresentPlanes() const;

 private:
  Planes planes_;
};

/// A window selection: keeps the segments that lie wholly in the volume.
class CGeomFilterInsideVolume final : public CGeomFilterVolume {
 public:
  using CGeomFilterVolume::CGeomFilterVolume;

  bool AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const override;
  std::unique_ptr<IGeomFilter> Clone() const override;
};

/// A crossing selection: keeps the segments that have any part in the volume.
class CGeomFilterCrossingVolume final : public CGeomFilterVolume {
 public:
  using CGeomFilterVolume::CGeomFilterVolume;

  bool AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const override;
  std::unique_ptr<IGeomFilter> Clone() const override;
};

/// Keeps everything.
class CGeomFilterSelectAll final : public IGeomFilter {
 public:
  bool ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const override;
  bool AcceptsBox(const CBoundingBox3d&) const override { return true; }
  bool AcceptsSegment(const CPoint3d&, const CPoint3d&) const override { return true; }
  bool AcceptsPoint(const CPoint3d&) const override { return true; }
  std::unique_ptr<IGeomFilter> Clone() const override;
  void Transform(const CTransformation&) override {}
  const CPlane3d* GetPlane(int) const override { return nullptr; }
};

/// Keeps what touches a plane. Points and segments are tested within the tolerance, boxes without.
class CGeomFilterPlane : public IGeomFilter {
 public:
  CGeomFilterPlane() = default;
  explicit CGeomFilterPlane(const CPlane3d& plane) : plane_(plane) {}

  bool ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const override;
  bool AcceptsBox(const CBoundingBox3d& box) const override;
  bool AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const override;
  bool AcceptsPoint(const CPoint3d& point) const override;
  std::unique_ptr<IGeomFilter> Clone() const override;
  void Transform(const CTransformation& transformation) override;
  const CPlane3d* GetPlane(int) const override { return nullptr; }

 protected:
  CPlane3d plane_;
};

/// Keeps what touches a plane or reaches to its positive side.
class CGeomFilterAbovePlane final : public CGeomFilterPlane {
 public:
  using CGeomFilterPlane::CGeomFilterPlane;

  bool ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const override;
  bool AcceptsBox(const CBoundingBox3d& box) const override;
  bool AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const override;
  bool AcceptsPoint(const CPoint3d& point) const override;
  std::unique_ptr<IGeomFilter> Clone() const override;
};

/// Keeps what all of its members keep, which is everything while it has none.
class CGeomFilterCombined final : public IGeomFilter {
 public:
  CGeomFilterCombined() = default;
  CGeomFilterCombined(std::unique_ptr<IGeomFilter> first, std::unique_ptr<IGeomFilter> second);

  void AddFilter(std::unique_ptr<IGeomFilter> filter);

  bool ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const override;
  bool AcceptsBox(const CBoundingBox3d& box) const override;
  bool AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const override;
  bool AcceptsPoint(const CPoint3d& point) const override;
  std::unique_ptr<IGeomFilter> Clone() const override;
  void Transform(const CTransformation& transformation) override;
  /// The answer of the first member that has one.
  const CPlane3d* GetPlane(int index) const override;

 private:
  std::vector<std::unique_ptr<IGeomFilter>> members_;
};

}  // namespace quillo::geometry
