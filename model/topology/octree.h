#pragma once

#include <absl/container/flat_hash_map.h>

#include <memory>
#include <vector>

#include "model/base_types.h"
#include "model/entity/db_listener.h"
#include "quillo/geometry/point3d.h"

/// Welds vertices: hands out the vertex already placed within the tolerance, on every axis and in distance, of a
/// position, or places a new one. Each node holds one vertex and splits space into eight octants about it, so the tree
/// needs no bounds; the first vertex found wins, not the nearest. As a database listener it replaces a vertex that
/// undo takes away by a fresh one at the same place; with recording off, the erasure of a vertex reaches it through
/// the erasure signal.
class COctree : public CDBListener {
 public:
  COctree();
  COctree(const COctree&) = delete;
  COctree& operator=(const COctree&) = delete;
  ~COctree() override;

  /// A new vertex, of no entity list, when none is near.
  CVertex* FindOrCreateVertex(const CPoint3d& position);
  /// The given vertex itself is placed when none is near it.
  CVertex* FindOrInsertVertex(CVertex* vertex);
  /// Null when none is near; inserts nothing.
  CVertex* FindVertexAt(const CPoint3d& position) const;
  CVertex* FindVertex(const CVertex* vertex) const;
  /// Replaces the vector's contents with the vertices inside the box, bounds included, and gives their number.
  int CollectVerticesInBox(const CBoundingBox3d& box, std::vector<CVertex*>& vertices) const;
  /// Empties the tree. With undo recording on, it first erases the vertices that no edge took up.
  void Clear();
  bool IsEmpty() const { return nodes_.empty(); }

  void OnEntityErased(CEntity* entity) override;

 private:
  struct Node;

  /// The node whose vertex lies near the position; with `insert`, a new node on the position's own side when none
  /// does, holding `vertex`, or a new vertex when that is null.
  Node* Find(const CPoint3d& position, bool insert, CVertex* vertex);
  Node* AddNode(Node* parent, int octant, const CPoint3d& position, CVertex* vertex);
  void Hold(Node& node, CVertex* vertex, bool made);
  /// A vertex of the tree has been erased: its node gets a fresh one at the same place.
  void ReplaceErased(const CEntity* vertex);

  Node* root_ = nullptr;
  /// Every node, the root first, in the order made: they are freed from here, never down the tree.
  std::vector<std::unique_ptr<Node>> nodes_;
  absl::flat_hash_map<const CEntity*, Node*> node_of_vertex_;
  std::unique_ptr<class ErasureWatcher> watcher_;
};

/// The process's octree for the key, made empty and listening to the current model's undo manager on first use.
COctree& GetVertexOctree(const void* key);
/// Unregisters and frees every cached octree.
void FreeVertexOctrees();
