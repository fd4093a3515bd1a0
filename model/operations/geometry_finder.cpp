/*
 * Finds model entities by position, either walking down into nested instances or collecting
 * vertices, edges and faces from a single level. For the nested search, FindAtPoint() opens the
 * component's iterator, FindInEntities() gives each entity a fresh path, and IsAtPoint() calls
 * itself on the members of an instance, carrying the point into their coordinates. The collecting
 * functions stay on the level they are given and do not open instances. No state is kept between
 * calls: results are appended to the caller's lists, which are not cleared first.
 */
#include "model/operations/geometry_finder.h"

#include <memory>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/entity/entity_container.h"
#include "model/operations/face_point_classifier.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

using quillo::geometry::CPlane3d;
using quillo::geometry::CPoint3d;

namespace {

constexpr double kTolerance = 0.001;

bool IsAt(const CVertex* vertex, const CPoint3d& point) {
  return vertex->GetPosition().IsEqualWithin(point, kTolerance);
}

}  // namespace

bool CGeometryFinder::IsPointOnEdge(const CPoint3d& point, const CEdge* edge) {
  const CVertex* const start = edge->GetStartVertex();
  const CVertex* const end = edge->GetEndVertex();
  // An edge that lacks an end has no segment to measure against and counts as a miss.
  if (!start || !end) return false;
  return quillo::geometry::IsPointOnSegment(start->GetPosition(), end->GetPosition(), point, kTolerance);
}

bool CGeometryFinder::IsPointInFace(const CPoint3d& point, const CFace* face) {
  // The classifier judges where a point lies within the face, so a point off the plane has to be
  // turned away first.
  if (!point.IsOnPlane(face->GetPlane())) return false;
  const int code = FacePointClassifier(face).ClassifyPoint(point);
  // The three accepted codes together cover the inside, the edges and the corners; any other code
  // is a miss.
  return code == 1 || code == 2 || code == 4;
}

// Edges and faces are tested directly, instances through their members, and every other kind of
// entity is a miss. A face in instance B, itself placed in instance A, gives the path A, B, face.
bool CGeometryFinder::IsAtPoint(const CPoint3d& point, CEntity* entity, CInstancePath& path) {
  if (!entity) return false;
  if (entity->IsKindOf(&CEdge::kClass) || entity->IsKindOf(&CFace::kClass)) {
    const bool hit = entity->IsKindOf(&CEdge::kClass) ? IsPointOnEdge(point, static_cast<CEdge*>(entity))
                                                      : IsPointInFace(point, static_cast<CFace*>(entity));
    if (hit) path.Push(entity);
    return hit;
  }
  if (!entity->IsKindOf(&CComponentInstance::kClass)) return false;
  auto* const instance = static_cast<CComponentInstance*>(entity);
  const CComponentDefinition* const definition = instance->GetDefinition();
  if (!definition) return false;
  // The instance goes on the path before its members are tried, so that a hit further down lands
  // behind it; the Pop() below takes it off again after a miss.
  path.Push(instance);
  // Members are stored in the definition's own coordinates. The tolerance therefore applies at
  // that scale: in an instance enlarged ten times, a point 0.005 away from an edge is 0.0005 away
  // here and still hits.
  const CPoint3d local = instance->GetTransformation().Inverse() * point;
  const std::unique_ptr<IEntityIterator> iterator = definition->NewIterator();
  bool found = false;
  // The walk ends at the first member that is hit, so an instance yields one path even when
  // several of its members touch the point.
  for (CEntity* member = nullptr; !found && iterator->Next(member);) found = IsAtPoint(local, member, path);
  if (!found) path.Pop();
  return found;
}

void CGeometryFinder::FindInEntities(const CPoint3d& point, IEntityIterator& iterator,
                                     std::vector<CInstancePath>& found) {
  for (CEntity* entity = nullptr; iterator.Next(entity);) {
    CInstancePath path;
    if (IsAtPoint(point, entity, path)) found.push_back(path);
  }
}

void CGeometryFinder::FindAtPoint(const CComponent* component, const CPoint3d& point,
                                  std::vector<CInstancePath>& found) {
  if (!component) return;
  const std::unique_ptr<IEntityIterator> iterator = component->NewIterator();
  FindInEntities(point, *iterator, found);
}

void CGeometryFinder::CollectEdgesAtPoint(const CPoint3d& point, CEdge* edge, std::vector<CVertex*>* vertices,
                                          std::vector<CEdge*>* edges) {
  CVertex* const start = edge->GetStartVertex();
  if (!start) return;
  bool appended = false;
  if (IsAt(start, point)) {
    // A vertex shared by several edges is reported through its first edge alone, which keeps it
    // from being listed once per edge.
    if (vertices && start->IsFirstEdge(edge)) vertices->push_back(start);
    if (edges) edges->push_back(edge);
    appended = true;
  }
  CVertex* const end = edge->GetEndVertex();
  if (!end) return;
  const bool end_at_point = IsAt(end, point);
  if (end_at_point) {
    if (vertices && end->IsFirstEdge(edge)) vertices->push_back(end);
    // Both ends of a very short edge can be at the point: with a length of 0.0015 and the point in
    // its middle, each end is 0.00075 away. The flag keeps such an edge from being listed twice.
    if (edges && !appended) edges->push_back(edge);
  } else if (!appended && edges && IsPointOnEdge(point, edge)) {
    edges->push_back(edge);
  }
}

void CGeometryFinder::CollectAtPoint(const CPoint3d& point, IEntityIterator& iterator, std::vector<CVertex*>* vertices,
                                     std::vector<CEdge*>* edges, std::vector<CFace*>* faces) {
  for (CEntity* entity = nullptr; iterator.Next(entity);) {
    if (entity->IsKindOf(&CFace::kClass)) {
      auto* const face = static_cast<CFace*>(entity);
      // The box test is cheap and spares the walk around faces that lie elsewhere.
      if (!face->GetBounds().Contains(point)) continue;
      if (vertices || edges) {
        const std::unique_ptr<CEnumEdge> enumerator = face->NewEdgeEnumerator();
        for (CEdge* edge = nullptr; enumerator->Next(edge);) {
          // An edge between two faces comes up in the walk around both; this test lets it through
          // for one of them.
          if (edge->IsFirstUseInFace(face)) CollectEdgesAtPoint(point, edge, vertices, edges);
        }
      }
      if (faces && IsPointInFace(point, face)) faces->push_back(face);
    } else if ((vertices || edges) && entity->IsKindOf(&CEdge::kClass)) {
      auto* const edge = static_cast<CEdge*>(entity);
      // Edges with a use are reached through their faces above, so just the loose ones are taken
      // here.
      if (!edge->GetFirstUse()) CollectEdgesAtPoint(point, edge, vertices, edges);
    }
  }
}

void CGeometryFinder::CollectInComponent(const CComponent* component, const CPoint3d& point,
                                         std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                                         std::vector<CFace*>* faces) {
  if (!component) return;
  const std::unique_ptr<IEntityIterator> iterator = component->NewIterator();
  CollectAtPoint(point, *iterator, vertices, edges, faces);
}

void CGeometryFinder::CollectOnPlane(const CComponent* component, const CPlane3d& plane,
                                     std::vector<CVertex*>* vertices, std::vector<CEdge*>* edges,
                                     std::vector<CFace*>* faces) {
  if (!component) return;
  const std::unique_ptr<IEntityIterator> iterator = component->NewIterator();
  for (CEntity* entity = nullptr; iterator->Next(entity);) {
    if (faces && entity->IsKindOf(&CFace::kClass)) {
      auto* const face = static_cast<CFace*>(entity);
      // The orientation is ignored, so a face whose normal points the other way still lies in the
      // plane.
      if (face->GetPlane().IsEqual(plane, false, kTolerance)) {
        faces->push_back(face);
        continue;
      }
    }
    if ((!vertices && !edges) || !entity->IsKindOf(&CEdge::kClass)) continue;
    auto* const edge = static_cast<CEdge*>(entity);
    CVertex* const start = edge->GetStartVertex();
    CVertex* const end = edge->GetEndVertex();
    const bool start_on = start && start->GetPosition().IsOnPlane(plane);
    const bool end_on = end && end->GetPosition().IsOnPlane(plane);
    if (vertices && start_on && start->IsFirstEdge(edge)) vertices->push_back(start);
    if (vertices && end_on && end->IsFirstEdge(edge)) vertices->push_back(end);
    // An edge is straight, so two ends on the plane put all of it there; with one end on the
    // plane, just that vertex is reported.
    if (edges && start_on && end_on) edges->push_back(edge);
  }
}
