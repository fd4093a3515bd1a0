#pragma once

#include <span>
#include <vector>

#include "model/base_types.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/unit_vector3d.h"

class CFace;
class CLoop;

/// A face flattened once into a frame of its plane, for quick and repeated answers on where points, loops and other
/// faces lie against it. Points are classified by their projection, with the codes of ClassifyPointInPolygon2d: 1
/// inside, 2 on an edge, 4 on a vertex, 8 outside; 0 without a face.
class FacePointClassifier {
 public:
  /// Where a loop or another face's loop lies against the face.
  enum LoopPlace : int { kNoLoop = 0, kLoopInside = 2, kLoopAround = 3, kLoopAcross = 4 };
  /// Where another face lies against this one.
  enum FacePlace : int {
    kNoFace = 0,
    kOtherInside = 1,
    kThisInside = 2,
    kTouching = 3,
    kOverlapping = 4,
    kApart = 5,
  };

  explicit FacePointClassifier(const CFace* face);
  FacePointClassifier(const FacePointClassifier&) = delete;
  FacePointClassifier& operator=(const FacePointClassifier&) = delete;

  /// Flattens another face, keeping the storage when it fits.
  void SetFace(const CFace* face);
  /// Flattens the face again after it changed.
  void Recompute() { SetFace(face_); }
  const CFace* GetFace() const { return face_; }

  /// Against the whole face: a point in a hole is outside.
  int ClassifyPoint(const CPoint3d& point) const;
  int ClassifyPointInOuterLoop(const CPoint3d& point) const;
  /// A loop, carried by the transformation when one is given, against the face: 2 inside the outer loop with no
  /// corner of the face within it, 3 around the whole face, 4 for anything else, 0 without a face or uses.
  int ClassifyLoop(const CLoop& loop, const CTransformation* transformation = nullptr) const;
  /// A loop of the other classifier's face against this face, with the same codes as ClassifyLoop().
  int ClassifyFaceLoop(const FacePointClassifier& other, const CLoop& loop, bool outer_only) const;
  /// Where the other face lies against this one, its outer loop alone with `outer_only`.
  int ClassifyAgainst(const FacePointClassifier& other, bool outer_only) const;
  int ClassifyFace(const CFace& face) const;

  /// The flattened point.
  CPoint2d Project(const CPoint3d& point) const;
  const CBoundingBox2d& GetBox() const { return box_; }

 private:
  struct LoopRun {
    const CLoop* loop = nullptr;
    size_t begin = 0;
    size_t end = 0;
    bool outer = false;
  };

  std::span<const CPoint2d> PointsOf(const LoopRun& run) const {
    return std::span(points_).subspan(run.begin, run.end - run.begin);
  }
  std::span<const CPoint2d> OuterPoints() const;
  int ClassifyProjected(const CPoint2d& point, bool outer_only) const;
  int ClassifyProjectedInOuterLoop(const CPoint2d& point) const;

  const CFace* face_ = nullptr;
  std::vector<CPoint2d> points_;
  std::vector<LoopRun> runs_;
  CBoundingBox2d box_;
  CPoint3d origin_;
  CUnitVector3d x_axis_;
  CUnitVector3d y_axis_;
};

/// Whether the faces lie in one plane, either way round, and every corner of the inner face is strictly inside the
/// outer one.
bool IsFaceInsideFace(const CFace& inner, const CFace& outer);
