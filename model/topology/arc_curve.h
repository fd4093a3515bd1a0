#pragma once

#include <array>
#include <memory>

#include "model/topology/curve.h"
#include "quillo/geometry/arc3d.h"

class COctree;

/// A curve whose chain of edges approximates an arc or a full circle, and which carries that arc's exact geometry.
/// Angles grow from the x axis towards the y axis, counter-clockwise about the normal. A full circle is marked by both
/// angles being 0, or spans a whole turn.
class CArcCurve : public CCurve {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// A full circle of radius 0 at the origin, facing up.
  CArcCurve() = default;
  /// The y axis becomes normal × x axis; the radius is the length of the x axis.
  CArcCurve(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& normal, double start_angle,
            double end_angle);
  CArcCurve(const CArcCurve& other) = default;

  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kArcCurve; }

  /// Along when the edge goes the short way round towards growing angles.
  CurveDirection GetEdgeDirection(const CEdge* edge) const override;
  /// Both angles 0 marks a circle; with `by_geometry`, so does a sweep of a whole turn.
  bool IsClosed(bool by_geometry) const override;
  /// Only for a circular full circle: the vertex furthest along x (or along y for a normal that leans along x), then
  /// the points a quarter, a half and three quarters of a turn on, each moved onto the polygon of the vertices.
  bool GetQuadrantPoints(std::array<CPoint3d, 4>& points) const override;
  bool AreFacesInPlane() const override;
  void Refit(bool closed_marker, bool radius_from_start) override;
  /// Bends an open arc of several edges so that the middle of its polygon passes near the point.
  void MoveMidpointTo(const CPoint3d& point) override;
  /// Changes a circle's radius so that its polygon passes through the point of the ray towards `direction_point`
  /// nearest `target`.
  void ResizeThrough(const CPoint3d& direction_point, const CPoint3d& target) override;
  void MoveVertexTo(CVertex* vertex, CPoint3d& scratch, const CPoint3d& position) override;
  /// With the flag set, the length of the edges; otherwise that of the arc.
  double GetLength() const override;
  /// Only for a circular open arc: the point at the middle angle, moved onto the polygon.
  bool GetMidpoint(CPoint3d& point) const override;
  bool ContainsPoint(const CPoint3d& point) const override;
  bool IsArc() const override { return true; }
  CPlane3d GetPlane() const override { return arc_.GetPlane(); }
  CVector3d GetNormal() const override { return arc_.GetNormal(); }
  /// An arc curve on the same circle, angles 0 and 2π, without edges.
  CCurve* NewSibling() const override;

  const CArc3d& GetArc() const { return arc_; }
  /// Records the change.
  void SetArc(const CArc3d& arc);
  bool IsCircular() const { return arc_.IsCircular(); }
  /// The curve when it is a circular arc curve, else null.
  static CArcCurve* AsCircular(CCurve* curve);

  /// Where the ray from the centre through the point, projected into the plane, first meets the polygon of the
  /// vertices. False when the point projects onto the centre or the ray misses the polygon.
  bool ProjectToPolygon(const CPoint3d& point, CPoint3d& on_polygon) const;
  /// Whether every edge at the vertex that is not on the curve and lies in its plane follows the arc's tangent there.
  bool IsTangentAt(const CVertex* vertex) const;
  /// A new arc curve of `count` edges along this circle from `start_angle` to `end_angle`, with vertices found or made
  /// by the octree and edges added to the component. Null when the two ends coincide.
  CArcCurve* BuildEdges(double start_angle, double end_angle, int count, CComponent* component, COctree& octree) const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  /// Reverses the plane when the axes and the normal form a left-handed frame.
  void MakeRightHanded() const;
  /// Places the vertices at even steps of angle from the start angle.
  void PlaceVertices(const std::vector<CVertex*>& vertices, double step, size_t count);

  /// Mutable because storing also turns the frame right-handed.
  mutable CArc3d arc_;
};
