#pragma once

#include <vector>

#include "model/entity/instance_path.h"

class CComponent;
class CEdge;
class CEntity;
class CFace;
class CVertex;
class IEntityIterator;
namespace quillo::geometry {
class CPlane3d;
class CPoint3d;
}  // namespace quillo::geometry

/// What lies at a point or in a plane of a component: edges, faces and nested instances with the path to each hit,
/// the vertices and edges that touch a point, the faces of a plane. Every test uses the model tolerance. Null outputs
/// are not filled.
class CGeometryFinder {
 public:
  CGeometryFinder() = default;
  virtual ~CGeometryFinder() = default;

  /// Within the tolerance of the segment between the edge's ends.
  static bool IsPointOnEdge(const quillo::geometry::CPoint3d& point, const CEdge* edge);
  /// On the face's plane and inside the face, on an edge or on a corner of it.
  static bool IsPointInFace(const quillo::geometry::CPoint3d& point, const CFace* face);
  /// Whether the entity, or something inside it, is at the point. A hit appends the entity to the path, after the
  /// instances passed on the way down; a miss leaves the path as it was.
  static bool IsAtPoint(const quillo::geometry::CPoint3d& point, CEntity* entity, CInstancePath& path);
  /// One path per entity at the point, in the iterator's order.
  static void FindInEntities(const quillo::geometry::CPoint3d& point, IEntityIterator& iterator,
                             std::vector<CInstancePath>& found);
  static void FindAtPoint(const CComponent* component, const quillo::geometry::CPoint3d& point,
                          std::vector<CInstancePath>& found);
  /// The ends of the edge at the point, each vertex through its first edge only, and the edge when it touches it.
  static void CollectEdgesAtPoint(const quillo::geometry::CPoint3d& point, CEdge* edge, std::vector<CVertex*>* vertices,
                                  std::vector<CEdge*>* edges);
  static void CollectAtPoint(const quillo::geometry::CPoint3d& point, IEntityIterator& iterator,
                             std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges, std::vector<CFace*>* faces);
  static void CollectInComponent(const CComponent* component, const quillo::geometry::CPoint3d& point,
                                 std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                                 std::vector<CFace*>* faces);
  /// The faces in the plane, either way round, and the vertices and edges lying in it.
  static void CollectOnPlane(const CComponent* component, const quillo::geometry::CPlane3d& plane,
                             std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges, std::vector<CFace*>* faces);
};
