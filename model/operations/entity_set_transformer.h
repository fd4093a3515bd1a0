#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/entity/entity_set.h"
#include "quillo/geometry/transformation.h"

class CComponentInstance;
class ITavikView;

/// Moves a set of entities together with everything that has to move with them: the geometry they are made of, the
/// partners of their relationships, glued instances, and the dimensions and texts attached to them. What moves is
/// collected on first use and kept, so one transformer can move the same set several times.
class EntitySetTransformer {
 public:
  /// Attachment codes of the annotations, moved last.
  static constexpr int32_t kInSetAndDependent = 3;
  static constexpr int32_t kInSetOnly = 2;
  static constexpr int32_t kDependentOnly = 1;

  EntitySetTransformer() = default;
  explicit EntitySetTransformer(const CEntitySet& set) : set_(set) {}
  explicit EntitySetTransformer(const std::vector<CEntity*>& entities) { set_.InsertVector(entities); }
  explicit EntitySetTransformer(CEntity* entity) { set_.Insert(entity); }
  EntitySetTransformer(const EntitySetTransformer&) = delete;
  EntitySetTransformer& operator=(const EntitySetTransformer&) = delete;
  virtual ~EntitySetTransformer() = default;

  /// Empty every set and map, then fill the set anew.
  void Reset(const CEntitySet& set);
  void Reset(const std::vector<CEntity*>& entities);
  void Reset(CEntity* entity);
  /// Empties the set, the dependents, the rigid instances and both maps.
  void Clear();
  bool ResetOptions();
  /// Modes 3 and 4 keep instances rigid, every other mode does not.
  void SetMode(int32_t mode);
  int32_t GetMode() const { return mode_; }
  void SetKeepInstancesRigid(bool on) { keep_instances_rigid_ = on; }
  bool GetKeepInstancesRigid() const { return keep_instances_rigid_; }
  void SetIgnoreDefinitionPaths(bool on) { ignore_definition_paths_ = on; }
  bool GetIgnoreDefinitionPaths() const { return ignore_definition_paths_; }
  void SetUpdateCurves(bool on) { update_curves_ = on; }
  bool GetUpdateCurves() const { return update_curves_; }

  /// Builds the dependents and the annotation map; with `rigid` also the rigid instances and the glue map.
  void CollectDependents(bool rigid);

  void Transform(const CTransformation& transformation);
  void TransformInPath(const CTransformation& transformation, ITavikView* path);
  /// `second` moves the texts that do not follow the first transformation; `path` serves their screen leaders.
  void TransformInternal(const CTransformation& transformation, const CTransformation& second, ITavikView* path);

  const CEntitySet& GetSet() const { return set_; }
  const CEntitySet& GetDependents() const { return dependents_; }
  const EntitySetOf<CComponentInstance>& GetRigidInstances() const { return rigid_instances_; }
  /// The instances that follow a rigid instance.
  const EntityMap<CComponentInstance, std::vector<CComponentInstance*>>& GetGlueMap() const { return glue_map_; }
  /// The attachment code of an annotation, 0 when it is not in the map.
  int32_t GetAnnotationCode(const CEntity* entity) const;

 private:
  void CollectGlue();
  void TransformRigidInstance(CComponentInstance* instance, const CTransformation& transformation);
  void TransformVertex(class CVertex* vertex, const CTransformation& transformation);

  CEntitySet set_;
  CEntitySet dependents_;
  EntitySetOf<CComponentInstance> rigid_instances_;
  bool keep_instances_rigid_ = false;
  bool ignore_definition_paths_ = true;
  EntityMap<CComponentInstance, std::vector<CComponentInstance*>> glue_map_;
  int32_t mode_ = 0;
  EntityMap<CEntity, int32_t> annotation_map_;
  bool update_curves_ = true;
};

/// The 16-bit line pattern of a dash text of one to four characters; 0 for any text not in the table.
uint16_t DashPatternFromText(std::string_view text);
