/*
 * Answers containment questions by flattening a face's corners into one point array, with a run of
 * points for each loop, and testing them against polygons in two dimensions. SetFace() fills the
 * frame, points, runs and box that the queries share, so a changed face must be flattened again
 * before the next query. Tests between loops or faces go both ways, corners of one against the
 * other and then the reverse, since one direction alone cannot tell lying apart from lying around.
 * Two classifiers compare flat points directly, which needs coplanar faces with the same frame.
 */
#include "model/operations/face_point_classifier.h"

#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"

namespace {

using geometry::CBoundingBox2d;
using geometry::CPoint2d;

// Boundary codes belong to neither side, and each query decides for itself whether contact ends
// the test or is passed over.
bool IsOnBoundary(int code) { return code == geometry::kOnPolygonEdge || code == geometry::kOnPolygonVertex; }

int ClassifyInPolygon(const CPoint2d& point, std::span<const CPoint2d> polygon, const CBoundingBox2d& box) {
  if (!box.Contains(point)) return geometry::kOutsidePolygon;
  return geometry::ClassifyPointInPolygon2d(point, polygon);
}

CBoundingBox2d BoxOf(std::span<const CPoint2d> points) {
  CBoundingBox2d box;
  for (const CPoint2d& point : points) box.Add(point);
  return box;
}

}  // namespace

FacePointClassifier::FacePointClassifier(const CFace* face) { SetFace(face); }

void FacePointClassifier::SetFace(const CFace* face) {
  face_ = face;
  points_.clear();
  runs_.clear();
  box_.SetEmpty();
  if (!face) return;
  CPlane3d plane = face->GetPlane();
  // Both the origin and the axes come from the canonical plane, so that coplanar faces can share a
  // frame even when they face opposite ways.
  plane.Canonicalize();
  origin_ = plane.PointNearestOrigin();
  CUnitVector3d(plane.GetNormal()).GetArbitraryAxes(x_axis_, y_axis_);
  for (int index = 0; index < face->GetLoopCount(); ++index) {
    const CLoop* const loop = face->GetLoop(index);
    // Runs hold indices rather than pointers because points_ may still reallocate as later loops
    // are appended.
    LoopRun run{loop, points_.size(), points_.size(), loop && loop->IsOuter()};
    for (CEdgeUse* use : RingOf(loop)) {
      const CPoint2d point = Project(VertexPosition(use->GetStartVertex()));
      points_.push_back(point);
      box_.Add(point);
    }
    run.end = points_.size();
    runs_.push_back(run);
  }
}

// The part of the offset along the normal is dropped, so a point off the plane is classified by
// its foot on it.
CPoint2d FacePointClassifier::Project(const CPoint3d& point) const {
  const CVector3d offset = point - origin_;
  return {offset.Dot(x_axis_), offset.Dot(y_axis_)};
}

std::span<const CPoint2d> FacePointClassifier::OuterPoints() const {
  if (runs_.empty()) return {};
  return PointsOf(runs_.front());
}

int FacePointClassifier::ClassifyProjectedInOuterLoop(const CPoint2d& point) const {
  if (!face_) return 0;
  if (!box_.Contains(point)) return geometry::kOutsidePolygon;
  return geometry::ClassifyPointInPolygon2d(point, OuterPoints());
}

// The outer run lets only a strictly inside point through; a hole then turns a point strictly
// within it to outside, or reports its own boundary. For a square from 0 to 10 with a hole from 4
// to 6, (5, 5) passes the outer run and comes back 8 from the hole, while (4, 5) comes back 2.
int FacePointClassifier::ClassifyProjected(const CPoint2d& point, bool outer_only) const {
  if (!face_) return 0;
  if (!box_.Contains(point)) return geometry::kOutsidePolygon;
  for (const LoopRun& run : runs_) {
    const int code = geometry::ClassifyPointInPolygon2d(point, PointsOf(run));
    if (run.outer) {
      if (code != geometry::kInsidePolygon) return code;
    } else if (code == geometry::kInsidePolygon) {
      return geometry::kOutsidePolygon;
    } else if (IsOnBoundary(code)) {
      return code;
    }
    // Stopping after the first run relies on the outer loop coming first, as OuterPoints() does.
    if (outer_only) return geometry::kInsidePolygon;
  }
  return geometry::kInsidePolygon;
}

int FacePointClassifier::ClassifyPoint(const CPoint3d& point) const { return ClassifyProjected(Project(point), false); }

int FacePointClassifier::ClassifyPointInOuterLoop(const CPoint3d& point) const {
  return ClassifyProjectedInOuterLoop(Project(point));
}

int FacePointClassifier::ClassifyLoop(const CLoop& loop, const CTransformation* transformation) const {
  if (!face_ || !loop.GetFirstEdgeUse()) return kNoLoop;
  std::vector<CPoint2d> polygon;
  int side = 0;
  for (CEdgeUse* use : RingOf(&loop)) {
    CPoint3d position = VertexPosition(use->GetStartVertex());
    if (transformation) transformation->TransformPoint(position);
    const CPoint2d point = Project(position);
    const int code = ClassifyProjectedInOuterLoop(point);
    // All corners of the loop have to fall strictly on one side of the outer loop; a single
    // contact or change of side settles the answer.
    if (IsOnBoundary(code) || (side != 0 && code != side)) return kLoopAcross;
    side = code;
    polygon.push_back(point);
  }
  const CBoundingBox2d box = BoxOf(polygon);
  // The face's own corners, those of holes included, must now agree: all outside a loop that lies
  // inside, or all strictly inside one that lies around. A loop wholly apart therefore ends as
  // kLoopAcross: against a square from 0 to 10, one from 20 to 30 has side 8, but the corner (0,
  // 0) is outside it.
  for (const CPoint2d& corner : points_) {
    const int code = ClassifyInPolygon(corner, polygon, box);
    if (side == geometry::kInsidePolygon && code != geometry::kOutsidePolygon) return kLoopAcross;
    if (side == geometry::kOutsidePolygon && code != geometry::kInsidePolygon) return kLoopAcross;
  }
  return side == geometry::kInsidePolygon ? kLoopInside : kLoopAround;
}

int FacePointClassifier::ClassifyFaceLoop(const FacePointClassifier& other, const CLoop& loop, bool outer_only) const {
  if (!face_) return kNoLoop;
  const LoopRun* run = nullptr;
  for (const LoopRun& candidate : other.runs_) {
    if (candidate.loop == &loop) {
      run = &candidate;
      break;
    }
  }
  if (!run) return kNoLoop;
  const std::span<const CPoint2d> polygon = other.PointsOf(*run);
  const CBoundingBox2d box = BoxOf(polygon);
  int answer = kNoLoop;
  for (const CPoint2d& point : polygon) {
    const int code = ClassifyProjected(point, outer_only);
    // Unlike in ClassifyLoop(), corners on the boundary are passed over, so a loop that merely
    // touches the face still gets a place. If all of them lie on it, the answer stays kNoLoop.
    if (IsOnBoundary(code)) continue;
    const int place = code == geometry::kInsidePolygon ? kLoopInside : kLoopAround;
    if (answer == kNoLoop) {
      answer = place;
    } else if (answer != place) {
      return kLoopAcross;
    }
  }
  if (answer == kNoLoop) return kNoLoop;
  for (const CPoint2d& corner : points_) {
    const int code = ClassifyInPolygon(corner, polygon, box);
    if (answer == kLoopInside && code == geometry::kInsidePolygon) return kLoopAcross;
    if (answer == kLoopAround && code == geometry::kOutsidePolygon) return kLoopAcross;
  }
  return answer;
}

// Compares the codes of the other face's corners here with those of this face's corners there. A
// square from 4.5 to 5.5 in a hole from 4 to 6 is kApart when holes count, but kOtherInside with
// `outer_only`.
int FacePointClassifier::ClassifyAgainst(const FacePointClassifier& other, bool outer_only) const {
  if (!face_) return kNoFace;
  if (!box_.Intersects(other.box_)) return kApart;
  const auto points_of = [outer_only](const FacePointClassifier& classifier) {
    return outer_only ? classifier.OuterPoints() : std::span<const CPoint2d>(classifier.points_);
  };
  int others_code = 0;
  for (const CPoint2d& point : points_of(other)) {
    const int code = ClassifyProjected(point, outer_only);
    if (IsOnBoundary(code)) return kTouching;
    if (others_code == 0) {
      others_code = code;
    } else if (code != others_code) {
      return kOverlapping;
    }
  }
  int this_code = 0;
  for (const CPoint2d& point : points_of(*this)) {
    const int code = other.ClassifyProjected(point, outer_only);
    if (IsOnBoundary(code)) return kTouching;
    if (code == geometry::kInsidePolygon && others_code == geometry::kInsidePolygon) return kOverlapping;
    if (this_code == 0) {
      this_code = code;
    } else if (code != this_code) {
      return kOverlapping;
    }
  }
  const bool others_outside = others_code == geometry::kOutsidePolygon;
  const bool this_outside = this_code == geometry::kOutsidePolygon;
  if (others_outside && this_outside) return kApart;
  if (others_outside && this_code == geometry::kInsidePolygon) return kThisInside;
  if (others_code == geometry::kInsidePolygon && this_outside) return kOtherInside;
  // Reached only when one side gave no code for want of corners; the other pairs are settled
  // above.
  return kOverlapping;
}

int FacePointClassifier::ClassifyFace(const CFace& face) const {
  const FacePointClassifier other(&face);
  return ClassifyAgainst(other, false);
}

bool IsFaceInsideFace(const CFace& inner, const CFace& outer) {
  // Has to be checked separately because projection drops the distance from the plane: a face
  // floating above the outer one would otherwise pass.
  if (!inner.GetPlane().IsEqual(outer.GetPlane(), false)) return false;
  const FacePointClassifier classifier(&outer);
  for (int index = 0; index < inner.GetLoopCount(); ++index) {
    for (CEdgeUse* use : RingOf(inner.GetLoop(index))) {
      if (classifier.ClassifyPoint(VertexPosition(use->GetStartVertex())) != geometry::kInsidePolygon) return false;
    }
  }
  return true;
}
