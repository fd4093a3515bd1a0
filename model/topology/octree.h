#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/base_types.h"
#include "model/entity/db_listener.h"
#include "quillo/geometry/point3d.h"
#include "quillo/utils/hash_tables.h"

/// Welds vertices: hands out the vertex already placed within the tolerance, on every axis and in distance, of a
/// position, or places a new one. Each node holds one vertex and splits space into eight octants about it, so the tree
/// needs no bounds; the first vertex found wins, not the nearest. A vertex of the tree that moves is placed again where
/// it now is, as if it were new there, and its former node keeps only the split of space, so that no look-up finds it
/// where it was. As a database listener the tree replaces a vertex that undo takes away by a fresh one at the same
/// place; with recording off, the erasure of a vertex reaches it through the erasure signal.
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

  /// The vertex has moved: every tree that holds it places it again. Cheap while no tree exists.
  static void NoteVertexMoved(const CVertex& vertex);

 private:
  struct Node;
  struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
    template <typename H>
    friend H AbslHashValue(H hash, const CellKey& key) {
      return H::combine(std::move(hash), key.x, key.y, key.z);
    }
  };

  /// The node of the vertex that the tree's search would find near the position, or null. With `insert`, a new node
  /// holding `vertex`, or a new vertex when that is null, when none is near.
  Node* Find(const CPoint3d& position, bool insert, CVertex* vertex);
  /// Whether the tree's search for the position meets `first` before `second`; both lie near the position.
  bool IsSearchedBefore(const Node& first, const Node& second, const CPoint3d& position) const;
  /// Hangs the nodes made since the last call into the tree, in the order made, where the tree's own insertion would
  /// have put them.
  void LinkPendingNodes();
  void Hold(Node& node, CVertex* vertex, bool made);
  /// A vertex of the tree has been erased: its node gets a fresh one at the same place.
  void ReplaceErased(const CEntity* vertex);
  /// A vertex of the tree has moved: a new node holds it at its new place, and the former node holds nothing.
  void PlaceAgain(const CVertex& vertex);
  static CellKey CellOf(const CPoint3d& position);

  Node* root_ = nullptr;
  /// Every node, the root first, in the order made: they are freed from here, never down the tree.
  std::vector<std::unique_ptr<Node>> nodes_;
  /// The nodes before this index hang in the tree.
  size_t linked_count_ = 0;
  /// The nodes by cells twice the tolerance wide. A search that finds one near vertex there needs no walk of the tree,
  /// which a sorted input makes as deep as it is long; only a choice between several near vertices asks the tree.
  utils::FlatHashMap<CellKey, std::vector<Node*>> grid_;
  utils::FlatHashMap<const CEntity*, Node*> node_of_vertex_;
  std::unique_ptr<class ErasureWatcher> watcher_;
};

/// The process's octree for the key, made empty and listening to the current model's undo manager on first use.
COctree& GetVertexOctree(const void* key);
/// Unregisters and frees every cached octree.
void FreeVertexOctrees();
