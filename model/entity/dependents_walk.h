#pragma once

#include <vector>

#include "model/entity/entity_set.h"

/// The state of one CEntity::CollectDependents(). It keeps its own stack, as a chain of dependents can be as long as
/// the model.
class DependentsWalk {
 public:
  explicit DependentsWalk(CEntitySet& set) : set_(set) {}

  /// False when `start` itself was not added.
  bool Run(CEntity& start) {
    const bool added = start.VisitDependents(*this);
    while (!waiting_.empty()) {
      CEntity* next = waiting_.back();
      waiting_.pop_back();
      next->VisitDependents(*this);
    }
    return added;
  }

  bool Contains(const CEntity* entity) const { return set_.Contains(entity); }
  /// Adds the entity alone; false when it is there already.
  bool Insert(CEntity* entity) { return set_.Insert(entity); }
  /// Lets the entity, which may be null, add itself and its own dependents later in the walk.
  void Visit(CEntity* entity) {
    if (entity) waiting_.push_back(entity);
  }

 private:
  CEntitySet& set_;
  std::vector<CEntity*> waiting_;
};
