#pragma once

#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"

class CComponent;
class CEdge;

/// A set of edges to erase from a component one by one. Erasing one edge can erase others, as merging two faces drops
/// the edges that became redundant; every member that is erased, by whatever path and with recording on or off,
/// leaves the set at once. Members go in through Add().
class CEdgeEraseSet : public CEntitySet {
 public:
  explicit CEdgeEraseSet(CComponent* component) : component_(component) {}
  CEdgeEraseSet(const CEdgeEraseSet&) = delete;
  CEdgeEraseSet& operator=(const CEdgeEraseSet&) = delete;
  ~CEdgeEraseSet() override = default;

  /// Changes the component that the edges are erased from.
  void Attach(CComponent* component) { component_ = component; }
  CComponent* GetComponent() const { return component_; }
  /// Adds and watches the edge; false for null and for a member.
  bool Add(CEdge* edge);
  /// Drops an erased member.
  void OnEntityErased(CEntity* entity);

  /// Erases, one at a time, the first edge of the set whose two faces may be merged, until none is left.
  void EraseMergeableEdges();

 private:
  CComponent* component_;
  ErasureWatcher watcher_{[this](CEntity* entity) { OnEntityErased(entity); }};
};

/// Erases the edges of the set that part two coplanar faces of the same facing and material.
void EraseRedundantEdges(CComponent* component, const CEntitySet& set);
/// The same over every edge of the component.
void HealComponentEdges(CComponent* component);
/// Turns the faces of the set so that neighbours across edges of two uses agree; the first face of each connected
/// piece keeps its facing.
void OrientFaceSetConsistently(const CEntitySet& set);
/// The same over every face of the component.
void OrientComponentFaceSet(CComponent* component);
