#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/entity/entity_set.h"
#include "model/entity/instance_path.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"

/// A place that an annotation points at: a free point, or a point defined by an entity reached through a path of
/// instances from the annotation's own component. It recomputes its position from the entity whenever asked, so the
/// annotation follows the geometry, and its owner registers as a referrer of every entity it depends on.
class AnnotationAnchor {
 public:
  enum Kind : int32_t {
    kUnset = 0,
    kFreePoint = 1,
    kVertex = 2,
    kConstructionPoint = 3,
    kEdgeMidpoint = 4,
    kEdgePoint = 5,
    kConstructionLinePoint = 6,
    kFacePoint = 7,
    kImagePoint = 8,
    kIntersection = 9,
    kArcCenter = 10,
    kSectionPlanePoint = 11,
  };

  AnnotationAnchor() = default;
  static AnnotationAnchor FromPoint(const CPoint3d& point);
  static AnnotationAnchor FromVertex(CEntity* vertex);
  static AnnotationAnchor FromConstructionPoint(CEntity* point);
  static AnnotationAnchor FromEdgeMidpoint(CEntity* edge);
  static AnnotationAnchor FromArcCenter(CEntity* arc);
  /// The parameter is that of the point along the edge, from 0 at its start to 1 at its end; 0 on an edge of no length.
  static AnnotationAnchor FromEdgePoint(CEntity* edge, const CPoint3d& point);
  static AnnotationAnchor FromConstructionLinePoint(CEntity* line, const CPoint3d& point);
  /// The point in face coordinates: along the face frame's axes, in shares of the face's extents.
  static AnnotationAnchor FromFacePoint(CEntity* face, const CPoint3d& point);
  /// The point in pixels of the image's picture.
  static AnnotationAnchor FromImagePoint(CEntity* image, const CPoint3d& point);
  static AnnotationAnchor FromIntersection(CEntity* first, CEntity* second);
  static AnnotationAnchor FromSectionPlanePoint(CEntity* section_plane, const CPoint3d& point);

  /// Appends the leading instances, groups and images of the list, up to the first entity that is none.
  void AppendToPath(const std::vector<CEntity*>& entities);
  void AppendToSecondPath(const std::vector<CEntity*>& entities);

  // Queries

  int32_t GetKind() const { return kind_; }
  bool IsUnset() const { return kind_ == kUnset; }
  const CPoint3d& GetParameters() const { return parameters_; }
  CEntity* GetEntity() const { return entity_; }
  CEntity* GetSecondEntity() const { return second_entity_; }
  const CInstancePath& GetPath() const { return path_; }
  const CInstancePath& GetSecondPath() const { return second_path_; }
  /// Computes the position, in the coordinates of the owner's component, and keeps it. An entity of the wrong class
  /// gives the origin.
  CPoint3d GetPosition() const;
  /// The position last computed.
  const CPoint3d& GetCachedPosition() const { return position_; }
  /// The position in the coordinates of the entity's own component.
  CPoint3d GetLocalPosition() const;
  /// The plane of a face, image or arc anchor, else z = 0, placed by the path; z = 0 as it is, with no path, when the
  /// entity of a face, image or arc anchor is missing or of another class.
  CPlane3d GetPlane() const;
  CLine3d GetLine() const;
  bool HasLine() const;
  bool HasPlane() const;
  CDrawingElement* GetDrawingElement() const;
  /// It names an entity or an instance, of which its owner must hear.
  bool HasDependencies() const;
  /// It is the entity, the second entity or an instance of either path.
  bool RefersTo(const CEntity* entity) const;
  /// The first instance of each path is in the set, or, for an empty path, its entity is unset or in the set. The
  /// set is anything with Contains(entity).
  template <typename Set>
  bool IsInSet(const Set& set) const {
    const auto holds = [&](const CEntity* entity, const CInstancePath& path) {
      if (!path.IsEmpty()) return path.Front() && set.Contains(path.Front());
      return !entity || set.Contains(entity);
    };
    return holds(entity_, path_) && holds(second_entity_, second_path_);
  }
  /// Unless the anchor is to be written as a free point: the instances of each path followed by its entity, all but
  /// the first of each unless `include_first`.
  void CollectEntities(CEntitySet& set, bool include_first) const;
  void MarkWriteAsFreePoint() { write_as_free_point_ = true; }
  bool IsMarkedWriteAsFreePoint() const { return write_as_free_point_; }

  // Changes, on behalf of the owner, which records them

  void AddReferrers(CEntity& owner) const;
  /// Only while the current model's back references are on.
  void RemoveReferrers(CEntity& owner) const;
  /// Moves a free point; other kinds follow their entities.
  void TransformFree(const CTransformation& transformation);
  /// Becomes a free point at the position last computed.
  void MakeFree(CEntity& owner);
  void SetEntity(CEntity& owner, CEntity* entity);
  /// Puts the replacement in the place of the former entity or instance, when the anchor refers to it. Without a
  /// replacement, or with one that is no instance in the place of an instance of a path, the anchor becomes free.
  void Rebind(CEntity& owner, CEntity* former, CEntity* replacement);
  /// When the anchor refers to an entity of the list, the instance goes in front of its paths.
  void PrependInstance(CEntity& owner, const std::vector<CEntity*>& entities, CComponentInstance* instance);
  /// The instance, which leads the paths or is an image, has been exploded; the map gives the entities that replace
  /// those of its definition, and may be null. A null instance makes the anchor free.
  void OnInstanceExploded(CEntity& owner, CComponentInstance* instance, const EntityMap<CEntity, CEntity*>* map);
  /// Follows an event of an entity that the anchor depends on. True when the anchor took it.
  bool OnReferenceEvent(CEntity& owner, ReferenceEvent event, CEntity* entity, void* extra);
  /// False when a back reference is missing or a path does not lead to its entity; a repair registers the owner again
  /// or makes the anchor free.
  bool CheckValidity(CEntity& owner, bool repair);

  void Store(CArchive& archive);
  /// Whatever the record names in place of an entity, it keeps only what a kind names: a second entity of another
  /// class is dropped, and a first one makes the anchor free, as does a path through something that is no instance.
  void Load(CArchive& archive);

 private:
  static AnnotationAnchor Make(int32_t kind, CEntity* entity, const CPoint3d& parameters);
  template <typename Visit>
  void ForEachDependency(Visit visit) const;
  /// The position in the coordinates of the entity's own component; none for a missing entity or one of another
  /// class.
  std::optional<CPoint3d> ComputeOwnPosition() const;
  /// Becomes a free point at the position last computed, without recording or registering.
  void BecomeFree();
  void RecomputeFaceCoordinates();
  static CPoint3d FaceCoordinates(const CFace& face, const CPoint3d& point);
  bool IsChainIntact(const CEntity& owner, const CEntity* entity, const CInstancePath& path) const;

  int32_t kind_ = kUnset;
  CPoint3d parameters_;
  CEntity* entity_ = nullptr;
  CInstancePath path_;
  CEntity* second_entity_ = nullptr;
  CInstancePath second_path_;
  mutable CPoint3d position_;
  bool write_as_free_point_ = false;
};
