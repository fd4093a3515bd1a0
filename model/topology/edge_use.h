#pragma once

#include <cstdint>
#include <memory>

#include "model/entity/entity.h"

class CEnumEdgeUse;

/// One traversal of an edge by a loop. The uses of a loop form a ring through GetNext() and GetPrevious(); the uses of
/// an edge form its radial ring through GetPartner(). A new use links itself into both; Erase() unlinks it from both.
class CEdgeUse : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// No edge and no loop, alone in both rings.
  CEdgeUse();
  /// Follows `previous` in its loop, or is alone in the loop without one; joins the edge's ring after its last use, and
  /// becomes the loop's first use when the loop has none.
  CEdgeUse(CEdge* edge, bool reversed, CEdgeUse* previous, CLoop* loop);
  /// The same links as they are, for undo snapshots and the copier: nothing is told.
  CEdgeUse(const CEdgeUse& other);

  /// Leaves the loop and the ring, then ends as an entity.
  void Erase() override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  /// The use's own parent, else its edge's, else its loop's.
  CEntity* GetParent() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kEdgeUse; }

  CEdge* GetEdge() const { return edge_; }
  bool IsReversed() const { return reversed_; }
  CLoop* GetLoop() const { return loop_; }
  CEdgeUse* GetPrevious() const { return previous_; }
  CEdgeUse* GetNext() const { return next_; }
  CEdgeUse* GetPartner() const { return partner_; }
  /// The next use when `forward`, else the previous one.
  CEdgeUse* GetAdjacent(bool forward) const { return forward ? next_ : previous_; }
  /// The previous use when `reversed`, else the next one.
  CEdgeUse* GetAdjacentReversed(bool reversed) const { return reversed ? previous_ : next_; }
  /// Null without a loop or when the loop has no face.
  CFace* GetFace() const;
  /// The vertex at which the loop enters the edge, and the one at which it leaves it. Null without an edge.
  CVertex* GetStartVertex() const;
  CVertex* GetEndVertex() const;
  /// The direction against the face's own sense: reversed, flipped when the face is. The use must lie in a face.
  bool IsReversedInFace() const;
  /// 1-based index into the smoothed vertex normals of the face's mesh; 0 for none. Never stored.
  int32_t GetNormalIndex() const { return normal_index_; }
  void SetNormalIndex(int32_t index) { normal_index_ = index; }

  /// Each records the change first.
  void SetLoop(CLoop* loop);
  void SetPrevious(CEdgeUse* use);
  void SetNext(CEdgeUse* use);
  void SetPartner(CEdgeUse* use);
  void SetReversed(bool reversed);

  /// Inserts the use after the last use of its edge's ring, or makes it the edge's first use.
  void LinkIntoEdgeRing();
  /// Takes the use out of its edge's ring, moving the edge's first use on when it was this one.
  void UnlinkFromEdgeRing();
  /// Moves the use to another edge's ring. Nothing when the edge is its own.
  void SetEdge(CEdge* edge, bool reversed);
  /// For an edge split in two: a new use of the new half, placed so that the loop runs through both halves. Gives it.
  CEdgeUse* SplitForEdge(CEdge* new_edge);

  /// The run of consecutive edges that two loops share around an edge that both use: `p` and `q` are uses of that edge
  /// in the two loops. On return `p` and `q` are the first uses of the run in each loop, `r` and `s` the last. Gives
  /// the length of the run.
  static int Splice(CEdgeUse*& p, CEdgeUse*& q, CEdgeUse*& r, CEdgeUse*& s);

  /// The other uses of the edge, in ring order after this one.
  std::unique_ptr<CEnumEdgeUse> NewPartnerEnumerator();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  /// The edge, and the next use, so that one use brings in its whole loop.
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  /// The use whose partner is this one.
  CEdgeUse* FindRingPredecessor() const;

  CEdge* edge_ = nullptr;
  CLoop* loop_ = nullptr;
  CEdgeUse* previous_ = this;
  CEdgeUse* next_ = this;
  CEdgeUse* partner_ = this;
  int32_t normal_index_ = 0;
  bool reversed_ = false;
};
