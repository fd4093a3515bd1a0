#include "model/topology/octree.h"

#include <array>
#include <cmath>
#include <span>

#include "model/entity/erasure_signal.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/bounding_box3d.h"

struct COctree::Node {
  CVertex* vertex = nullptr;
  /// Where the vertex was placed, for the vertex that replaces it when it is erased.
  CPoint3d position;
  std::array<Node*, 8> children{};
  Node* parent = nullptr;
  /// Made by the tree rather than given to it.
  bool made = false;
};

namespace {

constexpr double kTolerance = geometry::Tolerance;

enum Axis : int { kAxisX = 4, kAxisY = 2, kAxisZ = 1 };

/// The other octants to search, as offsets from the probe's own, in order before it, for each mask of near coordinates.
struct Neighbours {
  int count;
  std::array<int, 7> offsets;

  std::span<const int> AsSpan() const { return {offsets.data(), static_cast<size_t>(count)}; }
};
constexpr std::array<Neighbours, 8> kNeighbourTable = {{
    {0, {}},
    {1, {1}},
    {1, {2}},
    {3, {2, 3, 1}},
    {1, {4}},
    {3, {4, 5, 1}},
    {3, {4, 6, 2}},
    {7, {4, 6, 7, 3, 1, 5, 2}},
}};

std::span<const int> NeighboursFor(int near_mask) { return kNeighbourTable[near_mask].AsSpan(); }

struct Comparison {
  int near_mask = 0;
  int octant = 0;
};

Comparison Compare(const CPoint3d& node, const CPoint3d& probe) {
  Comparison result;
  const auto axis = [&](double at_node, double at_probe, int bit) {
    if (std::abs(at_node - at_probe) < kTolerance) result.near_mask |= bit;
    if (at_node <= at_probe) result.octant |= bit;
  };
  axis(node.x, probe.x, kAxisX);
  axis(node.y, probe.y, kAxisY);
  axis(node.z, probe.z, kAxisZ);
  return result;
}

using OctreeCache = std::vector<std::pair<const void*, std::unique_ptr<COctree>>>;

/// Newest first, as entries are pushed at the front.
OctreeCache& Cache() {
  static OctreeCache cache;
  return cache;
}

}  // namespace

COctree::COctree() : watcher_(std::make_unique<ErasureWatcher>([this](CEntity* vertex) { ReplaceErased(vertex); })) {}

COctree::~COctree() {
  Clear();
  // The watcher goes before the nodes, so that no signal reaches a half destroyed tree.
  watcher_.reset();
}

// A search that does not insert visits, depth first and in this order at each node: the node itself, the octants across
// each near coordinate, then the probe's own octant. It keeps its own stack, since sorted input makes a deep tree.
COctree::Node* COctree::Find(const CPoint3d& position, bool insert, CVertex* vertex) {
  std::vector<Node*> pending;
  const auto search_below = [&](Node* start) -> Node* {
    pending.assign(1, start);
    while (!pending.empty()) {
      Node* node = pending.back();
      pending.pop_back();
      const Comparison comparison = Compare(node->vertex->GetPosition(), position);
      if (comparison.near_mask == 7 && node->vertex->GetPosition().IsEqualWithin(position, kTolerance)) return node;
      if (Node* own = node->children[comparison.octant]) pending.push_back(own);
      const std::span<const int> neighbours = NeighboursFor(comparison.near_mask);
      for (auto other = neighbours.rbegin(); other != neighbours.rend(); ++other) {
        if (Node* child = node->children[comparison.octant ^ *other]) pending.push_back(child);
      }
    }
    return nullptr;
  };

  Node* node = root_;
  while (node) {
    const Comparison comparison = Compare(node->vertex->GetPosition(), position);
    if (comparison.near_mask == 7 && node->vertex->GetPosition().IsEqualWithin(position, kTolerance)) return node;
    for (const int other : NeighboursFor(comparison.near_mask)) {
      Node* child = node->children[comparison.octant ^ other];
      if (Node* found = child ? search_below(child) : nullptr) return found;
    }
    if (Node* own = node->children[comparison.octant]) {
      node = own;
      continue;
    }
    return insert ? AddNode(node, comparison.octant, position, vertex) : nullptr;
  }
  return insert ? AddNode(nullptr, 0, position, vertex) : nullptr;
}

COctree::Node* COctree::AddNode(Node* parent, int octant, const CPoint3d& position, CVertex* vertex) {
  auto node = std::make_unique<Node>();
  node->parent = parent;
  node->position = vertex ? vertex->GetPosition() : position;
  Hold(*node, vertex ? vertex : new CVertex(position), vertex == nullptr);
  Node* added = node.get();
  nodes_.push_back(std::move(node));
  (parent ? parent->children[octant] : root_) = added;
  return added;
}

void COctree::Hold(Node& node, CVertex* vertex, bool made) {
  node.vertex = vertex;
  node.made = made;
  node_of_vertex_[vertex] = &node;
  watcher_->Watch(vertex);
}

CVertex* COctree::FindOrCreateVertex(const CPoint3d& position) { return Find(position, true, nullptr)->vertex; }

CVertex* COctree::FindOrInsertVertex(CVertex* vertex) { return Find(vertex->GetPosition(), true, vertex)->vertex; }

CVertex* COctree::FindVertexAt(const CPoint3d& position) const {
  Node* node = const_cast<COctree*>(this)->Find(position, false, nullptr);
  return node ? node->vertex : nullptr;
}

CVertex* COctree::FindVertex(const CVertex* vertex) const {
  return vertex ? FindVertexAt(vertex->GetPosition()) : nullptr;
}

int COctree::CollectVerticesInBox(const CBoundingBox3d& box, std::vector<CVertex*>& vertices) const {
  vertices.clear();
  if (!root_) return 0;
  std::vector<const Node*> pending{root_};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    const CPoint3d& at = node->vertex->GetPosition();
    const bool above_x = at.x > box.x.max, below_x = at.x < box.x.min;
    const bool above_y = at.y > box.y.max, below_y = at.y < box.y.min;
    const bool above_z = at.z > box.z.max, below_z = at.z < box.z.min;
    if (!(above_x || below_x || above_y || below_y || above_z || below_z)) vertices.push_back(node->vertex);
    // Children go on the stack last first, so that they are visited in index order.
    for (int index = 7; index >= 0; --index) {
      const Node* child = node->children[index];
      if (!child) continue;
      if ((index & kAxisX) ? above_x : below_x) continue;
      if ((index & kAxisY) ? above_y : below_y) continue;
      if ((index & kAxisZ) ? above_z : below_z) continue;
      pending.push_back(child);
    }
  }
  return static_cast<int>(vertices.size());
}

// With recording on, the vertices that no edge took up are erased, as the operation then takes them over. With
// recording off the same is done for the vertices that the tree made itself, which nothing else would free; a vertex
// given to the tree stays its giver's.
void COctree::Clear() {
  if (!root_) return;
  const bool recording = IsUndoRecording();
  std::vector<CVertex*> unused;
  for (const std::unique_ptr<Node>& node : nodes_) {
    if (node->vertex && !node->vertex->HasEdges() && (recording || node->made)) unused.push_back(node->vertex);
  }
  watcher_->UnwatchAll();
  node_of_vertex_.clear();
  root_ = nullptr;
  nodes_.clear();
  for (CVertex* vertex : unused) vertex->Erase();
}

void COctree::ReplaceErased(const CEntity* vertex) {
  const auto found = node_of_vertex_.find(vertex);
  if (found == node_of_vertex_.end()) return;
  Node& node = *found->second;
  node_of_vertex_.erase(found);
  Hold(node, new CVertex(node.position), true);
}

void COctree::OnEntityErased(CEntity* entity) {
  auto* vertex = DynamicDownCast<CVertex>(entity);
  if (!vertex) return;
  Node* node = Find(vertex->GetPosition(), false, vertex);
  if (node && node->vertex == vertex) {
    watcher_->Unwatch(vertex);
    ReplaceErased(vertex);
  }
}

COctree& GetVertexOctree(const void* key) {
  OctreeCache& cache = Cache();
  for (auto& [owner, octree] : cache) {
    if (owner == key) return *octree;
  }
  cache.insert(cache.begin(), {key, std::make_unique<COctree>()});
  COctree& octree = *cache.front().second;
  CUndoManager::AddListener(GetCurrentUndoManager(), &octree);
  return octree;
}

void FreeVertexOctrees() {
  OctreeCache cache;
  cache.swap(Cache());
  for (auto& [owner, octree] : cache) CUndoManager::RemoveListener(GetCurrentUndoManager(), octree.get());
}
