/*
 * Works out where one end of an annotation lies from an entity, parameters relative to it and a
 * path of component instances, and keeps that place while the entities change. The factories store
 * the parameters and call GetPosition, which caches its result in position_; GetLocalPosition,
 * GetLine and BecomeFree read that cache without refreshing it. A change of entities or paths
 * first takes the owner off the referrer lists, then notifies it, edits the fields and registers
 * it again. An anchor that loses its reference becomes a free point at the cached position. Store
 * and Load carry the fields through an archive, and Load converts older records.
 */
#include "model/annotations/annotation_anchor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/construction_line.h"
#include "model/components/construction_point.h"
#include "model/components/image.h"
#include "model/document/current_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/drawing_element.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "model/topology/arc_curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/line_provider.h"
#include "model/topology/loop.h"
#include "model/topology/section_plane.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"

namespace {

/// The current form of the record.
constexpr int32_t kRecordVersion = 4;
// The first version with a second entity. In older records the first entity is followed directly
// by its path.
constexpr int32_t kRecordWithSecondEntity = 1;
/// Older records list an image itself at the end of its path.
constexpr int32_t kRecordWithoutImageInPath = 2;
/// Older records keep a face point in a frame of the face's plane.
constexpr int32_t kRecordWithFaceCoordinates = 3;
// The first version with a second path. Older records end after the first one.
constexpr int32_t kRecordWithSecondPath = 4;

/// Code 8 makes an anchor free, whatever its entity.
constexpr ReferenceEvent kDetached = static_cast<ReferenceEvent>(8);

/// Grows a box by the x and y of each point, mapped by a transformation.
class CBoundsProc : public CPointProc {
 public:
  explicit CBoundsProc(const CTransformation& transformation) : transformation_(transformation) {}
  bool Visit(const CPoint3d& point) override {
    const CPoint3d mapped = transformation_ * point;
    x_ = {std::min(x_.min, mapped.x), std::max(x_.max, mapped.x)};
    y_ = {std::min(y_.min, mapped.y), std::max(y_.max, mapped.y)};
    return true;
  }
  // Without a visited point the interval is still the inverted one it started with, so the width
  // is given as 0 and not as the difference of its ends.
  double GetWidth() const { return x_.IsEmpty() ? 0.0 : x_.max - x_.min; }
  double GetHeight() const { return y_.IsEmpty() ? 0.0 : y_.max - y_.min; }

 private:
  // A copy, so the visitor does not depend on how long the caller's transformation lives.
  CTransformation transformation_;
  // Starts inverted so that the first point sets both ends: x = 3 gives [3, 3], and a following x
  // = 7 gives [3, 7], a width of 4.
  CInterval x_{1e30, -1e30};
  CInterval y_{1e30, -1e30};
};

/// The face frame: its origin at the start of the outer loop's first edge use, its x axis along that use, its z axis
/// the face's normal. The identity for a face without such a use.
CTransformation FaceFrame(const CFace& face) {
  const CLoop* loop = face.GetOuterLoop();
  const CEdgeUse* use = loop ? loop->GetFirstEdgeUse() : nullptr;
  if (!use || !use->GetStartVertex() || !use->GetEndVertex()) return {};
  const CPoint3d origin = use->GetStartVertex()->GetPosition();
  const CUnitVector3d x_axis(use->GetEndVertex()->GetPosition() - origin);
  const CUnitVector3d z_axis = face.GetNormal();
  // The cross product of normal and x axis completes a right-handed frame: a normal of (0, 0, 1)
  // and an x axis of (1, 0, 0) give a y axis of (0, 1, 0).
  return CTransformation(x_axis, z_axis.Cross(x_axis), z_axis, origin);
}

struct FaceExtents {
  double width = 0.0;
  double height = 0.0;
};

FaceExtents GetFaceExtents(const CFace& face, const CTransformation& frame) {
  // The inverse takes the model points into the face frame, so the extents are measured along the
  // first edge use and not along the component's axes. A rectangle of 4 by 2 gives 4 and 2 however
  // it is turned.
  CBoundsProc bounds(frame.Inverse());
  if (const CLoop* loop = face.GetOuterLoop()) loop->ForEachVertexPosition(bounds);
  return {bounds.GetWidth(), bounds.GetHeight()};
}

/// The share of an extent; 0 for an extent of 0.
double Share(double value, double extent) { return extent != 0.0 ? value / extent : 0.0; }

// A cast across to the interface, decided by the object's real class. Null gives null, so callers
// need no test of their own.
const ILineProvider* LineOf(const CEntity* entity) { return dynamic_cast<const ILineProvider*>(entity); }

/// The plane of a face or a section plane.
bool PlaneOf(const CEntity* entity, CPlane3d& plane) {
  if (const auto* face = DynamicDownCast<CFace>(entity)) {
    plane = face->GetPlane();
    return true;
  }
  if (const auto* section = DynamicDownCast<CSectionPlane>(entity)) {
    plane = section->GetPlane();
    return true;
  }
  return false;
}

CLine3d MappedLine(const ILineProvider& provider, const CInstancePath& path) {
  CPoint3d point;
  CVector3d direction;
  provider.GetLine(point, direction);
  CLine3d line(point, direction);
  // The path takes the line from the entity's component to the coordinates of the annotation's
  // owner. Both partners of a crossing must be there before they are compared.
  if (!path.IsEmpty()) line.Transform(path.GetTransformation());
  return line;
}

/// The crossing of two lines, or of a line with a plane; the origin when there is none.
CPoint3d Crossing(const CEntity* first, const CInstancePath& first_path, const CEntity* second,
                  const CInstancePath& second_path) {
  const ILineProvider* first_line = LineOf(first);
  const ILineProvider* second_line = LineOf(second);
  if (first_line && second_line) {
    CPoint3d on_first;
    CPoint3d on_second;
    if (!MappedLine(*first_line, first_path)
             .ClosestPoints(MappedLine(*second_line, second_path), on_first, on_second)) {
      return {};
    }
    // Two lines in space need not touch, so the point halfway between their closest points stands
    // for the crossing: (0, 0, 0) and (0, 0, 2) give (0, 0, 1).
    return CPoint3d((on_first.AsVector() + on_second.AsVector()) * 0.5);
  }
  // The line and the plane may come in either order. Each path must stay with its own entity, so
  // the two are swapped together.
  const ILineProvider* line = first_line ? first_line : second_line;
  const CEntity* other = first_line ? second : first;
  const CInstancePath& line_path = first_line ? first_path : second_path;
  const CInstancePath& other_path = first_line ? second_path : first_path;
  CPlane3d plane;
  if (!line || !PlaneOf(other, plane)) return {};
  if (!other_path.IsEmpty()) plane = other_path.GetTransformation().TransformedPlane(plane);
  CPoint3d crossing;
  return MappedLine(*line, line_path).IntersectPlane(plane, crossing) ? crossing : CPoint3d();
}

/// The size of an image's picture in pixels; zero without one.
CVector2d PixelSizeOf(const CImage* image) {
  const CMaterial* material = image ? image->GetMaterial() : nullptr;
  const CTexture* texture = material ? material->GetTexture() : nullptr;
  if (!texture) return {};
  return {static_cast<double>(texture->GetPixelWidth()), static_cast<double>(texture->GetPixelHeight())};
}

void AppendInstances(CInstancePath& path, const std::vector<CEntity*>& entities) {
  for (CEntity* entity : entities) {
    // Stops at the first entry that is no instance, so a caller may pass a chain that ends in the
    // entity itself: two instances and a face add the two instances. Whatever follows that entry
    // is dropped too.
    if (!DynamicDownCast<CComponentInstance>(entity)) return;
    path.Push(entity);
  }
}

CInstancePath Prepended(CComponentInstance* instance, const CInstancePath& path) {
  CInstancePath result;
  result.Push(instance);
  result.Append(path);
  return result;
}

// Gives an empty path for an empty one, since the loop starts at the second entry.
CInstancePath WithoutFirst(const CInstancePath& path) {
  CInstancePath result;
  for (int index = 1; index < path.GetCount(); ++index) result.Push(path.GetAt(index));
  return result;
}

CEntity* Mapped(CEntity* entity, const EntityMap<CEntity, CEntity*>* map) {
  if (!map || !entity) return entity;
  const auto found = map->find(EntityKey<CEntity>(entity));
  // An entity that the map does not list stays itself, while one that is listed with null becomes
  // null.
  return found != map->end() ? found->second : entity;
}

bool HasGap(const CInstancePath& path) {
  for (int index = 0; index < path.GetCount(); ++index) {
    if (!path.GetInstanceAt(index)) return true;
  }
  return false;
}

void WritePath(CArchive& archive, const CInstancePath& path) {
  archive.WriteInt(path.GetCount());
  for (const CEntity* instance : path) archive.WriteObject(instance);
}

void ReadPath(CArchive& archive, CInstancePath& path) {
  path.Clear();
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail();
  // Entries go in unchecked, in the order in which WritePath wrote them. Load tests them with
  // HasGap once the whole record is read.
  for (int32_t index = 0; index < count; ++index) path.Push(archive.ReadObject<CEntity>());
}

/// Of a class that some kind of anchor names. Whatever else a file may name there, such as an attribute, a material or
/// a layer, is no place to point at, and the anchor's owner would never hear of its end.
bool IsAnchorable(const CEntity* entity) {
  return DynamicDownCast<CVertex>(entity) || DynamicDownCast<CConstructionPoint>(entity) || LineOf(entity) ||
         DynamicDownCast<CFace>(entity) || DynamicDownCast<CImage>(entity) || DynamicDownCast<CArcCurve>(entity) ||
         DynamicDownCast<CSectionPlane>(entity);
}

/// z = 0.
CPlane3d GroundPlane() { return CPlane3d(CVector3d(0.0, 0.0, 1.0), 0.0); }

/// The plane of the entity of a face, image or arc kind, in its own component; none when the entity is missing or of
/// another class. The ground plane for the other kinds.
std::optional<CPlane3d> PlaneOfEntity(int32_t kind, const CEntity* entity) {
  switch (kind) {
    case AnnotationAnchor::kFacePoint:
      if (const auto* face = DynamicDownCast<CFace>(entity)) return face->GetPlane();
      return std::nullopt;
    case AnnotationAnchor::kImagePoint:
      if (const auto* image = DynamicDownCast<CImage>(entity)) {
        const CTransformation& transformation = image->GetTransformation();
        // The image lies in the xy plane of its own coordinates, so its transformed origin and z
        // axis define the plane.
        return CPlane3d(transformation * CPoint3d(), transformation * CVector3d(0.0, 0.0, 1.0));
      }
      return std::nullopt;
    case AnnotationAnchor::kArcCenter:
      if (const auto* arc = DynamicDownCast<CArcCurve>(entity)) return arc->GetArc().GetPlane();
      return std::nullopt;
    default:
      return GroundPlane();
  }
}

}  // namespace

// Construction

AnnotationAnchor AnnotationAnchor::Make(int32_t kind, CEntity* entity, const CPoint3d& parameters) {
  AnnotationAnchor anchor;
  anchor.kind_ = kind;
  anchor.entity_ = entity;
  anchor.parameters_ = parameters;
  // Called for its side effect: although const, it fills position_, which the other methods read.
  anchor.GetPosition();
  return anchor;
}

AnnotationAnchor AnnotationAnchor::FromPoint(const CPoint3d& point) { return Make(kFreePoint, nullptr, point); }

AnnotationAnchor AnnotationAnchor::FromVertex(CEntity* vertex) { return Make(kVertex, vertex, {}); }

AnnotationAnchor AnnotationAnchor::FromConstructionPoint(CEntity* point) { return Make(kConstructionPoint, point, {}); }

AnnotationAnchor AnnotationAnchor::FromEdgeMidpoint(CEntity* edge) { return Make(kEdgeMidpoint, edge, {}); }

AnnotationAnchor AnnotationAnchor::FromArcCenter(CEntity* arc) { return Make(kArcCenter, arc, {}); }

// The parameter is a share of the edge's length, so the anchor keeps its proportion when the edge
// is stretched. With a direction of length 1, a point 1 along an edge of 4 gives 0.25. It is not
// clamped: a point beyond an end gives a share below 0 or above 1, and a point beside the edge is
// moved onto its line.
AnnotationAnchor AnnotationAnchor::FromEdgePoint(CEntity* edge, const CPoint3d& point) {
  double t = 0.0;
  if (const auto* as_edge = DynamicDownCast<CEdge>(edge); as_edge && as_edge->GetStartVertex()) {
    CPoint3d start;
    CVector3d direction;
    as_edge->GetLine(start, direction);
    t = Share((point - start).Dot(direction), as_edge->GetLength());
  }
  return Make(kEdgePoint, edge, {t, 0.0, 0.0});
}

AnnotationAnchor AnnotationAnchor::FromConstructionLinePoint(CEntity* line, const CPoint3d& point) {
  double t = 0.0;
  if (const auto* guide = DynamicDownCast<CConstructionLine>(line)) {
    CPoint3d start;
    CVector3d direction;
    guide->GetLine(start, direction);
    // A distance along the direction, not a share as for an edge. ComputeOwnPosition multiplies
    // the direction by it and adds the start.
    t = (point - start).Dot(direction);
  }
  return Make(kConstructionLinePoint, line, {t, 0.0, 0.0});
}

// The point is in the coordinates of the face's own component, because the path is still empty
// here and follows with AppendToPath.
AnnotationAnchor AnnotationAnchor::FromFacePoint(CEntity* face, const CPoint3d& point) {
  const auto* as_face = DynamicDownCast<CFace>(face);
  return Make(kFacePoint, face, as_face ? FaceCoordinates(*as_face, point) : CPoint3d());
}

AnnotationAnchor AnnotationAnchor::FromImagePoint(CEntity* image, const CPoint3d& point) {
  const CVector2d pixels = PixelSizeOf(DynamicDownCast<CImage>(image));
  // The point is in pixels of the picture, before the image's transformation: x = 50 on a picture
  // 200 wide is stored as 0.25. Without a picture both shares are 0.
  return Make(kImagePoint, image, {Share(point.x, pixels.x), Share(point.y, pixels.y), 0.0});
}

// Both paths are still empty, so this first position takes the entities as if they lay in the
// owner's component. The calls that append the paths correct it.
AnnotationAnchor AnnotationAnchor::FromIntersection(CEntity* first, CEntity* second) {
  AnnotationAnchor anchor;
  anchor.kind_ = kIntersection;
  anchor.entity_ = first;
  anchor.second_entity_ = second;
  anchor.GetPosition();
  return anchor;
}

AnnotationAnchor AnnotationAnchor::FromSectionPlanePoint(CEntity* section_plane, const CPoint3d& point) {
  const auto* section = DynamicDownCast<CSectionPlane>(section_plane);
  // Unlike the shares of a face point, this is a whole point in the section plane's component.
  return Make(kSectionPlanePoint, section_plane, section ? point.ProjectToPlane(section->GetPlane()) : point);
}

void AnnotationAnchor::AppendToPath(const std::vector<CEntity*>& entities) {
  AppendInstances(path_, entities);
  // The path changes where the entity appears to the owner, so the cached position must be
  // computed again.
  GetPosition();
}

void AnnotationAnchor::AppendToSecondPath(const std::vector<CEntity*>& entities) {
  AppendInstances(second_path_, entities);
  GetPosition();
}

// Queries

CPoint3d AnnotationAnchor::FaceCoordinates(const CFace& face, const CPoint3d& point) {
  // The reverse of the face branch in ComputeOwnPosition; both must use the same frame and
  // extents. On a rectangle of 4 by 2 whose frame starts at a corner, a point at (1, 1) gives
  // (0.25, 0.5), and after widening to 8 it lies at (2, 1). Shares count from the frame's origin,
  // not from the corner of the bounds, so they can be negative. The height above the plane is
  // dropped.
  const CTransformation frame = FaceFrame(face);
  const FaceExtents extents = GetFaceExtents(face, frame);
  const CPoint3d local = frame.Inverse() * point;
  return {Share(local.x, extents.width), Share(local.y, extents.height), 0.0};
}

// Gives the place in the entity's own component, before the path is applied. No value means that
// the entity is missing, is of another class than the kind needs, or lacks what the place is
// computed from.
std::optional<CPoint3d> AnnotationAnchor::ComputeOwnPosition() const {
  switch (kind_) {
    case kFreePoint:
      return parameters_;
    case kVertex:
      if (const auto* vertex = DynamicDownCast<CVertex>(entity_)) return vertex->GetPosition();
      return std::nullopt;
    case kEdgeMidpoint:
    case kEdgePoint: {
      const auto* edge = DynamicDownCast<CEdge>(entity_);
      if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) return std::nullopt;
      const double t = kind_ == kEdgeMidpoint ? 0.5 : parameters_.x;
      const CVector3d start = edge->GetStartVertex()->GetPosition().AsVector();
      const CVector3d end = edge->GetEndVertex()->GetPosition().AsVector();
      // Blends the end points, so the anchor follows either vertex: a share of 0.25 between x = 0
      // and x = 4 gives x = 1.
      return CPoint3d(start * (1.0 - t) + end * t);
    }
    case kConstructionPoint:
      if (const auto* point = DynamicDownCast<CConstructionPoint>(entity_)) return point->GetPosition();
      return std::nullopt;
    case kConstructionLinePoint:
      if (const auto* line = DynamicDownCast<CConstructionLine>(entity_)) {
        CPoint3d start;
        CVector3d direction;
        line->GetLine(start, direction);
        return start + direction * parameters_.x;
      }
      return std::nullopt;
    case kFacePoint: {
      const auto* face = DynamicDownCast<CFace>(entity_);
      if (!face) return std::nullopt;
      const CTransformation frame = FaceFrame(*face);
      const FaceExtents extents = GetFaceExtents(*face, frame);
      return frame * CPoint3d(parameters_.x * extents.width, parameters_.y * extents.height, 0.0);
    }
    case kImagePoint: {
      const auto* image = DynamicDownCast<CImage>(entity_);
      if (!image || !image->GetDefinition()) return std::nullopt;
      const CVector2d pixels = PixelSizeOf(image);
      return image->GetTransformation() * CPoint3d(parameters_.x * pixels.x, parameters_.y * pixels.y, 0.0);
    }
    case kArcCenter:
      if (const auto* arc = DynamicDownCast<CArcCurve>(entity_)) return arc->GetArc().GetCenter();
      return std::nullopt;
    case kSectionPlanePoint:
      if (const auto* section = DynamicDownCast<CSectionPlane>(entity_)) {
        // Projected on each call and not only when the anchor is made, so the anchor stays on the
        // plane after the plane has moved.
        return parameters_.ProjectToPlane(section->GetPlane());
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

CPoint3d AnnotationAnchor::GetPosition() const {
  if (kind_ == kIntersection) {
    // Crossing applies each path to its own entity, so the result is already in the owner's
    // coordinates and must not go through path_ again.
    position_ = Crossing(entity_, path_, second_entity_, second_path_);
    return position_;
  }
  // An image without its picture keeps the position it had, which is already in the owner's coordinates.
  if (const auto* image = DynamicDownCast<CImage>(entity_); kind_ == kImagePoint && image && !image->GetDefinition()) {
    return position_;
  }
  // A missing entity, or one of another class, puts the anchor at the origin, whatever the path.
  const std::optional<CPoint3d> own = ComputeOwnPosition();
  // This overwrites the cache even when there is no own position. Code that needs the former place
  // must read position_ before it calls this.
  position_ = !own ? CPoint3d() : path_.IsEmpty() ? *own : path_.GetTransformation() * *own;
  return position_;
}

CPoint3d AnnotationAnchor::GetLocalPosition() const {
  // Takes the cached position back into the entity's component, where the geometry of a face can
  // be compared with it. It does not refresh the cache, which lets the event handlers find the old
  // place on changed geometry.
  return path_.IsEmpty() ? position_ : path_.GetTransformation().Inverse() * position_;
}

CPlane3d AnnotationAnchor::GetPlane() const {
  const std::optional<CPlane3d> plane = PlaneOfEntity(kind_, entity_);
  // The ground plane of a missing entity stays in the owner's coordinates, whereas that of a kind
  // without a plane goes through the path below.
  if (!plane) return GroundPlane();
  return path_.IsEmpty() ? *plane : path_.GetTransformation().TransformedPlane(*plane);
}

CLine3d AnnotationAnchor::GetLine() const {
  // A direction of zero means that no line was found. The point is then the cached position,
  // already in the owner's coordinates, so the line is not transformed at the end.
  CLine3d line(position_, CVector3d());
  // The range relies on the order of the enumerators: a kind placed between these two takes this
  // branch as well. The path is left empty in the call because it is applied below for both
  // branches.
  if (kind_ >= kEdgeMidpoint && kind_ <= kConstructionLinePoint) {
    if (const ILineProvider* provider = LineOf(entity_)) line = MappedLine(*provider, {});
  } else if (kind_ == kArcCenter) {
    if (const auto* arc = DynamicDownCast<CArcCurve>(entity_)) {
      line = CLine3d(arc->GetArc().GetCenter(), arc->GetArc().GetNormal());
    }
  }
  if (!path_.IsEmpty() && line.direction != CVector3d()) line.Transform(path_.GetTransformation());
  return line;
}

bool AnnotationAnchor::HasLine() const {
  return kind_ == kEdgeMidpoint || kind_ == kEdgePoint || kind_ == kConstructionLinePoint || kind_ == kArcCenter;
}

bool AnnotationAnchor::HasPlane() const { return kind_ == kFacePoint || kind_ == kImagePoint || kind_ == kArcCenter; }

CDrawingElement* AnnotationAnchor::GetDrawingElement() const { return DynamicDownCast<CDrawingElement>(entity_); }

bool AnnotationAnchor::HasDependencies() const {
  return entity_ || second_entity_ || !path_.IsEmpty() || !second_path_.IsEmpty();
}

bool AnnotationAnchor::RefersTo(const CEntity* entity) const {
  // Without this test null would match the unset second entity of an anchor that has only one.
  if (!entity) return false;
  return entity == entity_ || entity == second_entity_ || path_.Contains(entity) || second_path_.Contains(entity);
}

void AnnotationAnchor::CollectEntities(CEntitySet& set, bool include_first) const {
  // The next Store writes a free point without references, so there is nothing to collect.
  if (write_as_free_point_) return;
  const auto collect = [&](CEntity* entity, const CInstancePath& path) {
    std::vector<CEntity*> entities(path.begin(), path.end());
    entities.push_back(entity);
    // The first entry is the outermost one: for a path A, B to a face, leaving it out gives B and
    // the face. With an empty path the entity itself is first and is left out.
    for (size_t index = include_first ? 0 : 1; index < entities.size(); ++index) {
      if (entities[index]) set.Insert(entities[index]);
    }
  };
  collect(entity_, path_);
  collect(second_entity_, second_path_);
}

// Changes

template <typename Visit>
void AnnotationAnchor::ForEachDependency(Visit visit) const {
  // Adding and removing referrers both walk the fields through this method. An entity in both
  // paths is visited twice by either, so the calls match only if the fields do not change between
  // them. That is why RemoveReferrers comes before an edit and AddReferrers after it.
  if (entity_) visit(entity_);
  if (second_entity_) visit(second_entity_);
  for (CEntity* instance : path_) {
    if (instance) visit(instance);
  }
  for (CEntity* instance : second_path_) {
    if (instance) visit(instance);
  }
}

void AnnotationAnchor::AddReferrers(CEntity& owner) const {
  ForEachDependency([&](CEntity* entity) { entity->AddReferrer(&owner); });
}

// The owner's model, or the current one for an owner of no model, as while a file is read. A model without a map has
// listed no referrer, as a read that failed before its check has not: the entities may be gone already.
void AnnotationAnchor::RemoveReferrers(CEntity& owner) const {
  const CBrixelonModel* model = owner.GetModel();
  if (!model) model = GetCurrentModel();
  const CBackReferenceMap* references = model ? FindBackReferencesOf(*model) : nullptr;
  if (!references || !references->IsEnabled()) return;
  ForEachDependency([&](CEntity* entity) { entity->RemoveReferrer(&owner); });
}

void AnnotationAnchor::TransformFree(const CTransformation& transformation) {
  // An anchor on an entity moves with that entity, so its parameters stay as they are.
  if (kind_ != kFreePoint) return;
  parameters_ = transformation * parameters_;
  position_ = parameters_;
}

void AnnotationAnchor::BecomeFree() {
  kind_ = kFreePoint;
  // Takes over the cached position, which is in the owner's coordinates, as a free point needs
  // once its paths are gone. Neither the owner nor the referrer lists hear of it, so a registered
  // anchor goes through MakeFree or calls RemoveReferrers first.
  parameters_ = position_;
  entity_ = nullptr;
  second_entity_ = nullptr;
  path_.Clear();
  second_path_.Clear();
}

void AnnotationAnchor::MakeFree(CEntity& owner) {
  // Must come first, because it finds the entities through the fields that BecomeFree clears. The
  // position is not recomputed, so the anchor stays at the last cached place.
  RemoveReferrers(owner);
  owner.NotifyChanged();
  BecomeFree();
}

void AnnotationAnchor::SetEntity(CEntity& owner, CEntity* entity) {
  RemoveReferrers(owner);
  owner.NotifyChanged();
  // Parameters and cached position still belong to the former entity. For a face the caller
  // follows with RecomputeFaceCoordinates.
  entity_ = entity;
  AddReferrers(owner);
}

void AnnotationAnchor::Rebind(CEntity& owner, CEntity* former, CEntity* replacement) {
  // The other end of a dimension hears this too, and must stay as it is.
  if (!former || !RefersTo(former)) return;
  if (!replacement) return MakeFree(owner);
  // A path cannot lead through something that is no instance.
  const bool in_path = path_.Contains(former) || second_path_.Contains(former);
  if (in_path && !DynamicDownCast<CComponentInstance>(replacement)) return MakeFree(owner);
  RemoveReferrers(owner);
  owner.NotifyChanged();
  if (entity_ == former) entity_ = replacement;
  if (second_entity_ == former) {
    // A second entity must be a drawing element, the class under which Load reads it. Another
    // replacement leaves it unset, although the first entity accepts it.
    second_entity_ = DynamicDownCast<CDrawingElement>(replacement) ? replacement : nullptr;
  }
  for (CInstancePath* path : {&path_, &second_path_}) {
    for (int index = 0; index < path->GetCount(); ++index) {
      if (path->GetAt(index) == former) path->SetAt(index, replacement);
    }
  }
  AddReferrers(owner);
}

void AnnotationAnchor::PrependInstance(CEntity& owner, const std::vector<CEntity*>& entities,
                                       CComponentInstance* instance) {
  // The listed entities now lie inside the new instance. One of them anywhere in the anchor is
  // enough to lengthen its path.
  if (std::none_of(entities.begin(), entities.end(), [&](const CEntity* entity) { return RefersTo(entity); })) return;
  RemoveReferrers(owner);
  owner.NotifyChanged();
  // The new instance becomes the outermost entry: a path A turns into the instance followed by A.
  // The second path gets it only with a second entity, since it would otherwise lead to nothing.
  path_ = Prepended(instance, path_);
  if (second_entity_) second_path_ = Prepended(instance, second_path_);
  AddReferrers(owner);
}

void AnnotationAnchor::OnInstanceExploded(CEntity& owner, CComponentInstance* instance,
                                          const EntityMap<CEntity, CEntity*>* map) {
  if (!instance) {
    if (kind_ != kFreePoint) MakeFree(owner);
    return;
  }
  const bool leads_first = path_.Front() == instance;
  const bool leads_second = second_path_.Front() == instance;
  // An exploded image leaves no image to point at, so such an anchor becomes free instead of
  // following copies.
  const bool is_own_image = DynamicDownCast<CImage>(instance) && RefersTo(instance);
  if (!leads_first && !leads_second && !is_own_image) return;
  RemoveReferrers(owner);
  owner.NotifyChanged();
  if (is_own_image) {
    BecomeFree();
    return;
  }
  // Only what the exploded instance led to has been copied out of it: the rest of a path that it led, down to the
  // entity, now starts with the copies.
  const auto explode = [map](CInstancePath& path, CEntity*& entity) {
    // For a path A, B to a face, exploding A leaves the copy of B as the path and the copy of the
    // face as the entity, if the map lists both.
    path = WithoutFirst(path);
    for (int index = 0; index < path.GetCount(); ++index) path.SetAt(index, Mapped(path.GetAt(index), map));
    entity = Mapped(entity, map);
  };
  if (leads_first) explode(path_, entity_);
  if (leads_second) explode(second_path_, second_entity_);
  AddReferrers(owner);
}

void AnnotationAnchor::RecomputeFaceCoordinates() {
  // Expresses the same place in the present frame and extents of the face. It must run after
  // entity_ is set and before GetPosition, which would apply the old shares to the new shape and
  // lose the place. A point 1 along a face 4 wide has the share 0.25; if the face shrinks to 2
  // from the same origin, it becomes 0.5.
  if (const auto* face = DynamicDownCast<CFace>(entity_)) parameters_ = FaceCoordinates(*face, GetLocalPosition());
}

bool AnnotationAnchor::OnReferenceEvent(CEntity& owner, ReferenceEvent event, CEntity* entity, void* extra) {
  // True only for the two entities, not for instances on the paths. The erase case uses RefersTo
  // instead, because losing an instance also breaks the anchor.
  const bool is_entity = entity && (entity == entity_ || entity == second_entity_);
  switch (event) {
    case ReferenceEvent::kErased:
      if (!RefersTo(entity)) return false;
      MakeFree(owner);
      return true;
    case ReferenceEvent::kMerged: {
      if (!extra || !is_entity) return false;
      RemoveReferrers(owner);
      owner.NotifyChanged();
      // The cast cannot check what it is given. For a merge, extra must point to a CEntity; for a
      // triangulated face it points to a vector of faces.
      auto* replacement = static_cast<CEntity*>(extra);
      if (entity == entity_) entity_ = replacement;
      if (entity == second_entity_) second_entity_ = replacement;
      if (kind_ == kFacePoint) RecomputeFaceCoordinates();
      AddReferrers(owner);
      return true;
    }
    case ReferenceEvent::kSplit: {
      if (!is_entity) return false;
      // An intersection uses the line or plane of its entities and not their extent, so it keeps
      // them after a split.
      if (kind_ == kIntersection) return true;
      if (kind_ != kFacePoint) return false;
      const auto* split_off = static_cast<CEntity*>(extra);
      if (DynamicDownCast<CFace>(entity_) && split_off && split_off != entity_) {
        const auto* new_face = DynamicDownCast<CFace>(split_off);
        // Only a point inside the new face moves the anchor there. One on its border stays with
        // the old face.
        if (new_face && new_face->ClassifyPoint(GetLocalPosition(), geometry::Tolerance) == kInside) {
          SetEntity(owner, const_cast<CEntity*>(split_off));
        }
      }
      // Needed even when the anchor stays on its face, because the split may have changed the
      // outer loop from which the shares are measured.
      RecomputeFaceCoordinates();
      return true;
    }
    case ReferenceEvent::kCurveChanged:
      return true;
    case ReferenceEvent::kTriangulated: {
      if (entity != entity_ || !entity) return false;
      if (DynamicDownCast<CFace>(entity_)) {
        const auto* faces = static_cast<const std::vector<CFace*>*>(extra);
        const CPoint3d local = GetLocalPosition();
        bool taken = false;
        // A null list is replaced by an empty one, so the body runs only when faces is set and may
        // read its size.
        for (CFace* face : faces ? *faces : std::vector<CFace*>()) {
          // A single face is taken without a test. Among several, the first that contains the
          // point wins.
          if (faces->size() == 1 || face->ClassifyPoint(local, geometry::Tolerance) == kInside) {
            SetEntity(owner, face);
            taken = true;
            break;
          }
        }
        if (!taken) {
          // No triangle has the point inside it, as can happen on a shared side, so the anchor
          // stays at its cached place as a free point.
          MakeFree(owner);
          return true;
        }
        RecomputeFaceCoordinates();
        return true;
      }
      if (DynamicDownCast<CVertex>(entity_) || DynamicDownCast<CEdge>(entity_)) {
        SetEntity(owner, static_cast<CEntity*>(extra));
        return true;
      }
      return false;
    }
    case ReferenceEvent::kReversed:
      if (kind_ != kFacePoint || entity != entity_ || !DynamicDownCast<CFace>(entity)) return false;
      owner.NotifyChanged();
      // A reversed face has another normal and with it another frame. New shares keep the anchor
      // at the same place.
      RecomputeFaceCoordinates();
      return true;
    default:
      if (event != kDetached) return false;
      MakeFree(owner);
      return true;
  }
}

// Validity

bool AnnotationAnchor::IsChainIntact(const CEntity& owner, const CEntity* entity, const CInstancePath& path) const {
  // An anchor without an entity, such as a free point, is intact as long as no path is left over.
  if (!entity) return path.IsEmpty();
  const CEntity* current = entity;
  // Walks from the innermost instance outwards. For a path A, B to a face, the face must lie in
  // the definition of B, B in that of A, and A in the same component as the owner.
  for (int index = path.GetCount() - 1; index >= 0; --index) {
    const CComponentInstance* instance = path.GetInstanceAt(index);
    if (!instance || current->GetParentComponent() != instance->GetDefinition()) return false;
    current = instance;
  }
  return current->GetParentComponent() == owner.GetParentComponent();
}

bool AnnotationAnchor::CheckValidity(CEntity& owner, bool repair) {
  bool valid = true;
  if (CBrixelonModel* model = owner.GetModel()) {
    // The owner's model, which need not be the current one.
    CBackReferenceMap& references = BackReferencesOf(*model);
    ForEachDependency([&](CEntity* entity) {
      if (references.HasEntry(entity, &owner)) return;
      // The result stays false even if the entry is added here: it tells what was found, not what
      // is left after the repair.
      valid = false;
      if (repair) references.Add(entity, &owner);
    });
  }
  const bool intact =
      IsChainIntact(owner, entity_, path_) && (!second_entity_ || IsChainIntact(owner, second_entity_, second_path_));
  if (intact) return valid;
  if (repair) {
    // MakeFree fixes the cached position, so it is brought up to date with the present entities
    // first.
    GetPosition();
    MakeFree(owner);
  }
  return false;
}

// Record

void AnnotationAnchor::Store(CArchive& archive) {
  // The flag holds for one Store only and is cleared as it is read. The anchor itself keeps its
  // entities. The fields follow the same order as in the full record below, with two null entities
  // and two paths of length 0, so Load needs no special case.
  if (std::exchange(write_as_free_point_, false)) {
    archive << int32_t{kFreePoint} << kRecordVersion << position_;
    archive.WriteObject(nullptr);
    archive.WriteObject(nullptr);
    archive << int32_t{0} << int32_t{0};
    return;
  }
  archive << kind_ << kRecordVersion << parameters_;
  archive.WriteObject(entity_);
  archive.WriteObject(second_entity_);
  WritePath(archive, path_);
  WritePath(archive, second_path_);
}

void AnnotationAnchor::Load(CArchive& archive) {
  const int32_t kind = archive.ReadInt();
  const int32_t version = archive.ReadInt();
  kind_ = kind;
  archive >> parameters_;
  entity_ = archive.ReadObject<CEntity>();
  second_entity_ = version >= kRecordWithSecondEntity ? archive.ReadObject<CDrawingElement>() : nullptr;
  ReadPath(archive, path_);
  if (version >= kRecordWithSecondPath) {
    ReadPath(archive, second_path_);
  } else {
    second_path_.Clear();
  }
  // The image's own transformation is already applied by ComputeOwnPosition. Left at the end of
  // the path, the image would apply it a second time.
  if (version < kRecordWithoutImageInPath && kind_ == kImagePoint && DynamicDownCast<CImage>(entity_)) path_.Pop();
  if (version < kRecordWithFaceCoordinates && kind_ == kFacePoint) {
    if (const auto* face = DynamicDownCast<CFace>(entity_); face && face->GetOuterLoop()) {
      const CTransformation plane_frame(face->GetOuterLoopStartPoint(), face->GetNormal());
      // The old parameters are distances in a frame at the start of the outer loop. They are
      // turned into a point of the component first and then into shares.
      parameters_ = FaceCoordinates(*face, plane_frame * CPoint3d(parameters_.x, parameters_.y, 0.0));
    }
  }
  write_as_free_point_ = false;
  // As when a rebinding offers one that is no element, a second entity that no kind names is dropped.
  if (second_entity_ && !IsAnchorable(second_entity_)) second_entity_ = nullptr;
  bool ready = true;
  // While one of the entities is still loading, its geometry cannot be relied on, so the position
  // is left as it was.
  ForEachDependency([&](const CEntity* entity) { ready = ready && !entity->IsLoading(); });
  // Must come before the last step, because BecomeFree keeps whatever position_ holds.
  if (ready) GetPosition();
  // A path with an entry that is no instance leads nowhere, and an entity that no kind names defines no point: the
  // anchor stays where it was found, as a free point.
  if (HasGap(path_) || HasGap(second_path_) || (entity_ && !IsAnchorable(entity_))) BecomeFree();
}
