#pragma once

#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "model/operations/loop_point_array.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/vector3d.h"

class CFace;
class CLoop;
class CSmoothNormals;
class ITavikView;

/// The loops of one face as flat lists of points, which planes cut, each keeping what lies on its positive side.
/// Each point holds the edge along which its loop arrives at it. The lists come from, and go back to, process-wide
/// free lists, so that repeated clipping allocates nothing.
class PlaneLoopClipper {
 public:
  /// No face, the plane z = 0, no loops.
  PlaneLoopClipper();
  PlaneLoopClipper(CFace* face, ITavikView* view, bool outer_only);
  PlaneLoopClipper(const PlaneLoopClipper&) = delete;
  PlaneLoopClipper& operator=(const PlaneLoopClipper&) = delete;
  ~PlaneLoopClipper();

  /// Reads the face's loops, or its outer loop alone, with the edges and the face's normal at every point.
  void SetLoops(CFace* face, ITavikView* view, bool outer_only);
  /// Completes a clipper made with the outer loop only. With smoothed normals the points carry them, and cut points
  /// interpolate them.
  void SetFace(CFace* face, ITavikView* view, const CSmoothNormals* normals);
  /// Appends one loop, its points starting at the first use's start vertex, or in the opposite order when reversed.
  /// A loop of fewer than three uses adds nothing.
  void AddLoop(const CLoop* loop, const CTransformation* transformation, const CSmoothNormals* normals, bool reversed,
               bool keep_edges);
  /// Keeps the positive side of the plane; false when nothing of the face is left. `cut` tells whether a point was
  /// inserted where a loop crosses the plane.
  bool Clip(const CPlane3d& plane, bool* cut = nullptr);
  /// Empties the lists.
  void Clear();

  /// The normal at the point where the segment from `start` to `end` is cut, unnormalised; opposite normals blend by
  /// way of the default normal. Leaves `normal` alone unless the clipper carries normals.
  void InterpolateNormal(const CPoint3d& start, const CPoint3d& end, const CPoint3d& cut, const CVector3d& start_normal,
                         const CVector3d& end_normal, CVector3d& normal) const;

  CFace* GetFace() const { return face_; }
  const CPlane3d& GetFacePlane() const { return face_plane_; }
  const CVector3d& GetDefaultNormal() const { return default_normal_; }
  bool CarriesNormals() const { return carries_normals_; }
  /// Whether the face is one convex loop with no openings.
  bool IsConvex() const { return convex_; }
  LoopPointArray GetLoops() const { return {points_, loop_ends_}; }
  size_t GetLoopCount() const { return loop_ends_.size(); }

 private:
  /// Appends the loops that glued components cut into the face, without edges, each winding against the face.
  void ReadOpenings(CFace* face, ITavikView* view);

  CFace* face_ = nullptr;
  CPlane3d face_plane_{0, 0, 1, 0};
  CVector3d default_normal_{0, 0, 1};
  bool carries_normals_ = false;
  bool convex_ = true;
  std::vector<LoopPoint> points_;
  std::vector<uint32_t> loop_ends_;
};
