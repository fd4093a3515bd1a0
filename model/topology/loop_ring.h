#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "model/topology/edge_use.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/point3d.h"

/// The uses of a loop's ring in next order from the first, as many as CLoop::GetRingLength() counts, so that a ring
/// that never closes is walked no further than it reaches. The links must not change during the walk.
class LoopRing {
 public:
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CEdgeUse*;
    using difference_type = std::ptrdiff_t;
    using pointer = CEdgeUse**;
    using reference = CEdgeUse*;

    iterator() = default;
    iterator(CEdgeUse* use, int left) : use_(use), left_(left) {}
    CEdgeUse* operator*() const { return use_; }
    iterator& operator++() {
      use_ = --left_ > 0 ? use_->GetNext() : nullptr;
      if (!use_) left_ = 0;
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const iterator& other) const { return left_ == other.left_; }

   private:
    CEdgeUse* use_ = nullptr;
    int left_ = 0;
  };

  explicit LoopRing(const CLoop* loop) : first_(loop ? loop->GetFirstEdgeUse() : nullptr) {
    count_ = CLoop::GetRingLength(loop);
  }

  iterator begin() const { return first_ ? iterator(first_, count_) : end(); }
  iterator end() const { return {}; }
  int size() const { return count_; }

 private:
  CEdgeUse* first_;
  int count_ = 0;
};

inline LoopRing RingOf(const CLoop* loop) { return LoopRing(loop); }

/// The ring as a list, for walks that change the links.
inline std::vector<CEdgeUse*> CollectRing(const CLoop* loop) {
  std::vector<CEdgeUse*> uses;
  const LoopRing ring(loop);
  uses.reserve(static_cast<size_t>(ring.size()));
  for (CEdgeUse* use : ring) uses.push_back(use);
  return uses;
}

/// The origin for a missing vertex, which only a damaged record leaves; the checks report it.
inline CPoint3d VertexPosition(const CVertex* vertex) { return vertex ? vertex->GetPosition() : CPoint3d(); }
