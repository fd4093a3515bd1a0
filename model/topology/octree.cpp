#include "model/topology/octree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "model/entity/erasure_signal.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/utils/reserve_more.h"
#include "quillo/utils/to_integer.h"

struct COctree::Node {
  /// Null once the vertex has moved on to a node of its own elsewhere: the node then only splits space.
  CVertex* vertex = nullptr;
  /// Where the vertex is: the tree compares with this, and an erased vertex is replaced there.
  CPoint3d position;
  std::array<Node*, 8> children{};
  Node* parent = nullptr;
  int octant = 0;
  size_t depth = 0;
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

/// An octree with its key and the undo manager it listens to, which it leaves again whatever is current by then.
struct CachedOctree {
  const void* key;
  std::unique_ptr<COctree> octree;
  CUndoManager* listened_to;
};
using OctreeCache = std::vector<CachedOctree>;

/// Every tree that exists, so that a vertex that moves can tell those that hold it.
std::vector<COctree*>& LiveOctrees() {
  static std::vector<COctree*> octrees;
  return octrees;
}

/// Newest first, as entries are pushed at the front.
OctreeCache& Cache() {
  static OctreeCache cache;
  return cache;
}

}  // namespace

COctree::COctree() : watcher_(std::make_unique<ErasureWatcher>([this](CEntity* vertex) { ReplaceErased(vertex); })) {
  LiveOctrees().push_back(this);
}

COctree::~COctree() {
  std::vector<COctree*>& live = LiveOctrees();
  live.erase(std::find(live.begin(), live.end(), this));
  Clear();
  // The watcher goes before the nodes, so that no signal reaches a half destroyed tree.
  watcher_.reset();
}

namespace {

/// Cells twice as wide as the tolerance: a near position lies in the probe's cell or across the one face of it, on
/// each axis, that the probe is nearer to.
constexpr double kCellWidth = 2 * kTolerance;
/// Within this fraction of a cell of its middle, a probe looks to both sides, whatever rounding did.
constexpr double kMiddleMargin = 1e-6;

/// The cells along one axis that may hold a position near the coordinate: the first and the count of them.
struct AxisCells {
  int64_t first;
  int64_t count;
};

AxisCells CellsNear(double coordinate) {
  const double scaled = coordinate / kCellWidth;
  const double floor = std::floor(scaled);
  const int64_t cell = utils::ToInt64(floor);
  const double offset = scaled - floor;
  const bool lower = offset < 0.5 + kMiddleMargin;
  const bool upper = offset > 0.5 - kMiddleMargin;
  // The lowest integer stands for every coordinate out of range, and has no cell below it.
  const bool below = lower && cell > std::numeric_limits<int64_t>::min();
  return {below ? cell - 1 : cell, 1 + int64_t{below} + int64_t{upper}};
}

}  // namespace

COctree::CellKey COctree::CellOf(const CPoint3d& position) {
  const auto cell = [](double coordinate) { return utils::ToInt64(std::floor(coordinate / kCellWidth)); };
  return {cell(position.x), cell(position.y), cell(position.z)};
}

// The tree's search visits, depth first and in this order at each node: the node itself, the octants across each near
// coordinate, then the probe's own octant, and it reaches every node near the probe. So of two near nodes, the one met
// first is found by where their paths part: an ancestor comes before its descendants, and below the node where they
// part, the order of the two octants in that visit decides.
bool COctree::IsSearchedBefore(const Node& first, const Node& second, const CPoint3d& position) const {
  const Node* a = &first;
  const Node* b = &second;
  const Node* below_a = nullptr;
  const Node* below_b = nullptr;
  while (a->depth > b->depth) a = (below_a = a)->parent;
  while (b->depth > a->depth) b = (below_b = b)->parent;
  while (a != b) {
    a = (below_a = a)->parent;
    b = (below_b = b)->parent;
  }
  if (!below_a) return true;
  if (!below_b) return false;
  const Comparison comparison = Compare(a->position, position);
  const auto rank = [&](int octant) {
    const std::span<const int> neighbours = NeighboursFor(comparison.near_mask);
    for (size_t index = 0; index < neighbours.size(); ++index) {
      if ((comparison.octant ^ neighbours[index]) == octant) return static_cast<int>(index);
    }
    return static_cast<int>(neighbours.size());
  };
  return rank(below_a->octant) < rank(below_b->octant);
}

COctree::Node* COctree::Find(const CPoint3d& position, bool insert, CVertex* vertex) {
  Node* found = nullptr;
  const AxisCells xs = CellsNear(position.x), ys = CellsNear(position.y), zs = CellsNear(position.z);
  for (int64_t dx = 0; dx < xs.count; ++dx) {
    for (int64_t dy = 0; dy < ys.count; ++dy) {
      for (int64_t dz = 0; dz < zs.count; ++dz) {
        const auto nodes = grid_.find(CellKey{xs.first + dx, ys.first + dy, zs.first + dz});
        if (nodes == grid_.end()) continue;
        for (Node* node : nodes->second) {
          if (!node->position.IsEqualWithin(position, kTolerance)) continue;
          if (!found) {
            found = node;
            continue;
          }
          LinkPendingNodes();
          if (IsSearchedBefore(*node, *found, position)) found = node;
        }
      }
    }
  }
  if (found || !insert) return found;

  auto node = std::make_unique<Node>();
  node->position = vertex ? vertex->GetPosition() : position;
  // Room in every table first: once the vertex is made, only the watch can fail, and then the vertex goes again.
  utils::ReserveMore(nodes_, 1);
  std::vector<Node*>& cell = grid_[CellOf(node->position)];
  utils::ReserveMore(cell, 1);
  node_of_vertex_.reserve(node_of_vertex_.size() + 1);
  CVertex* const held = vertex ? vertex : new CVertex(position);
  try {
    Hold(*node, held, vertex == nullptr);
  } catch (...) {
    if (!vertex) held->Erase();
    throw;
  }
  Node* added = node.get();
  nodes_.push_back(std::move(node));
  cell.push_back(added);
  return added;
}

void COctree::LinkPendingNodes() {
  for (; linked_count_ < nodes_.size(); ++linked_count_) {
    Node* node = nodes_[linked_count_].get();
    if (!root_) {
      root_ = node;
      continue;
    }
    Node* parent = root_;
    int octant = Compare(parent->position, node->position).octant;
    while (Node* child = parent->children[octant]) {
      parent = child;
      octant = Compare(parent->position, node->position).octant;
    }
    parent->children[octant] = node;
    node->parent = parent;
    node->octant = octant;
    node->depth = parent->depth + 1;
  }
}

void COctree::Hold(Node& node, CVertex* vertex, bool made) {
  // The watch first, which changes nothing when it fails.
  watcher_->Watch(vertex);
  node.vertex = vertex;
  node.made = made;
  node_of_vertex_[vertex] = &node;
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
  if (nodes_.empty()) return 0;
  const_cast<COctree*>(this)->LinkPendingNodes();
  std::vector<const Node*> pending{root_};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    const CPoint3d& at = node->position;
    const bool above_x = at.x > box.x.max, below_x = at.x < box.x.min;
    const bool above_y = at.y > box.y.max, below_y = at.y < box.y.min;
    const bool above_z = at.z > box.z.max, below_z = at.z < box.z.min;
    if (node->vertex && !(above_x || below_x || above_y || below_y || above_z || below_z)) {
      vertices.push_back(node->vertex);
    }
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
  if (nodes_.empty()) return;
  const bool recording = IsUndoRecording();
  std::vector<CVertex*> unused;
  for (const std::unique_ptr<Node>& node : nodes_) {
    if (node->vertex && !node->vertex->HasEdges() && (recording || node->made)) unused.push_back(node->vertex);
  }
  watcher_->UnwatchAll();
  node_of_vertex_.clear();
  grid_.clear();
  root_ = nullptr;
  linked_count_ = 0;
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

// The former node stays in the tree, which splits space about it for the nodes below; a tree that never rebalances
// cannot take a node out. The new node goes where the tree's own insertion puts a vertex made now.
void COctree::PlaceAgain(const CVertex& vertex) {
  const auto found = node_of_vertex_.find(&vertex);
  if (found == node_of_vertex_.end()) return;
  Node& former = *found->second;
  const CPoint3d& position = vertex.GetPosition();
  if (former.position.x == position.x && former.position.y == position.y && former.position.z == position.z) return;
  auto node = std::make_unique<Node>();
  node->position = position;
  utils::ReserveMore(nodes_, 1);
  std::vector<Node*>& cell = grid_[CellOf(position)];
  utils::ReserveMore(cell, 1);
  // Nothing below can fail.
  std::vector<Node*>& former_cell = grid_.find(CellOf(former.position))->second;
  former_cell.erase(std::find(former_cell.begin(), former_cell.end(), &former));
  node->vertex = former.vertex;
  node->made = former.made;
  former.vertex = nullptr;
  former.made = false;
  found->second = node.get();
  cell.push_back(node.get());
  nodes_.push_back(std::move(node));
}

void COctree::NoteVertexMoved(const CVertex& vertex) {
  for (COctree* octree : LiveOctrees()) octree->PlaceAgain(vertex);
}

void COctree::OnEntityErased(CEntity* entity) {
  auto* vertex = DynamicDownCast<CVertex>(entity);
  if (!vertex) return;
  const Node* node = Find(vertex->GetPosition(), false, vertex);
  if (node && node->vertex == vertex) {
    watcher_->Unwatch(vertex);
    ReplaceErased(vertex);
  }
}

COctree& GetVertexOctree(const void* key) {
  OctreeCache& cache = Cache();
  for (CachedOctree& cached : cache) {
    if (cached.key == key) return *cached.octree;
  }
  cache.insert(cache.begin(), {key, std::make_unique<COctree>(), GetCurrentUndoManager()});
  const CachedOctree& cached = cache.front();
  CUndoManager::AddListener(cached.listened_to, cached.octree.get());
  return *cached.octree;
}

void FreeVertexOctrees() {
  OctreeCache cache;
  cache.swap(Cache());
  for (CachedOctree& cached : cache) CUndoManager::RemoveListener(cached.listened_to, cached.octree.get());
}
