#include "model/topology/smooth_normals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"

namespace {

/// Corner angles of a regular apex agree within this.
constexpr double kTipAngleTolerance = 0.001;
/// A face normal this close to the average makes an apex a smooth one.
constexpr double kTipNormalAngle = std::numbers::pi / 8;
/// The average equals a face's normal within this per coordinate.
constexpr double kSameNormalTolerance = 1e-6;

/// The other use of the edge that `use` runs along, or null where the fan walk stops: a single use, more than two,
/// or an edge that is not smooth.
CEdgeUse* CrossSmoothEdge(const CEdgeUse* use) {
  if (!use) return nullptr;
  const CEdge* const edge = use->GetEdge();
  CEdgeUse* const partner = use->GetPartner();
  if (!edge || !partner || partner == use || partner->GetPartner() != use) return nullptr;
  if (!edge->IsSmooth()) return nullptr;
  return partner;
}

/// The next entry of the walk from a partner use: the partner itself when it leaves the vertex, else the use after it
/// with the side turned.
CSmoothNormals::FanEntry Step(CEdgeUse* partner, const CVertex* vertex, bool side_when_leaving) {
  if (partner->GetStartVertex() == vertex) return {partner, side_when_leaving};
  return {partner->GetNext(), !side_when_leaving};
}

CVector3d UseDirection(const CEdgeUse* use) {
  return VertexPosition(use->GetEndVertex()) - VertexPosition(use->GetStartVertex());
}

bool HasSmoothEdge(const CFace& face) {
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    for (const CEdgeUse* use : RingOf(face.GetLoop(index))) {
      if (use->GetEdge() && use->GetEdge()->IsSmooth()) return true;
    }
  }
  return false;
}

}  // namespace

void CSmoothNormals::ComputeForComponent(CComponent& component) {
  if (computed_) return;
  normals_.clear();
  if (component.ResetSmoothingMarks()) {
    const CTransformation identity;
    for (CDrawingElement* element : component.GetElementSet()) {
      if (element->GetType() != EntityType::kFace) continue;
      auto* const face = static_cast<CFace*>(element);
      if (HasSmoothEdge(*face)) ProcessFace(face, identity);
    }
  }
  SetComputed(true);
}

CVector3d CSmoothNormals::GetNormal(const CEdgeUse* use) const {
  const CFace* const face = use ? use->GetFace() : nullptr;
  return GetVertexNormal(use, face ? CVector3d(face->GetNormal()) : CVector3d());
}

CVector3d CSmoothNormals::GetVertexNormal(const CEdgeUse* use, const CVector3d& fallback) const {
  if (!use || use->GetNormalIndex() < 1 || use->GetNormalIndex() > GetCount()) return fallback;
  CVector3d normal = normals_[static_cast<size_t>(use->GetNormalIndex() - 1)];
  if (normal.Dot(fallback) < 0) normal.Reverse();
  return normal;
}

void CSmoothNormals::ComputeAtUse(CEdgeUse* use, const CTransformation& transformation) {
  if (!use) return;
  std::vector<FanEntry> fan;
  const int open_ends = CollectFan(use, fan);
  AverageFan(fan, open_ends, transformation);
}

void CSmoothNormals::ProcessFace(CFace* face, const CTransformation& transformation) {
  if (!face) return;
  for (int index = 0; index < face->GetLoopCount(); ++index) {
    // An average assigns indices to uses of this ring too, so the ring is read before.
    for (CEdgeUse* use : CollectRing(face->GetLoop(index))) {
      if (use->GetNormalIndex() == 0) ComputeAtUse(use, transformation);
    }
  }
}

int CSmoothNormals::CollectFan(CEdgeUse* use, std::vector<FanEntry>& fan) {
  fan.clear();
  const FanEntry first{use, true};
  fan.push_back(first);
  const CVertex* const vertex = use->GetStartVertex();
  int open_ends = 0;
  int appended = 0;

  // One way: across the edge that arrives at the vertex in the face of a same-side entry.
  FanEntry current = first;
  bool capped = false;
  while (true) {
    if (appended >= kMaxFanEntries) {
      capped = true;
      break;
    }
    CEdgeUse* const crossing = current.same_side ? current.use->GetPrevious() : current.use;
    CEdgeUse* const partner = CrossSmoothEdge(crossing);
    if (!partner) {
      ++open_ends;
      break;
    }
    const FanEntry next = Step(partner, vertex, true);
    if (!next.use) {
      ++open_ends;
      break;
    }
    if (next == first) return 0;
    fan.push_back(next);
    ++appended;
    current = next;
  }
  std::reverse(fan.begin(), fan.end());

  // The other way, from the first entry again.
  current = first;
  while (!capped) {
    if (appended >= kMaxFanEntries) break;
    CEdgeUse* const crossing = current.same_side ? current.use : current.use->GetPrevious();
    CEdgeUse* const partner = CrossSmoothEdge(crossing);
    if (!partner) {
      ++open_ends;
      break;
    }
    const FanEntry next = Step(partner, vertex, false);
    if (!next.use) {
      ++open_ends;
      break;
    }
    fan.push_back(next);
    ++appended;
    current = next;
  }
  std::reverse(fan.begin(), fan.end());
  return open_ends;
}

void CSmoothNormals::AverageFan(const std::vector<FanEntry>& fan, int open_ends,
                                const CTransformation& transformation) {
  const size_t count = fan.size();
  if (count == 0) return;
  std::vector<CUnitVector3d> face_normals(count);
  CVector3d sum;
  double weight_sum = 0;
  bool regular_tip = open_ends == 0 && count >= 6;
  double first_angle = 0;
  for (size_t index = 0; index < count; ++index) {
    CEdgeUse* const use = fan[index].use;
    const CFace* const face = use->GetFace();
    CPlane3d plane = face ? face->GetPlane() : CPlane3d();
    transformation.TransformPlane(plane);
    const CUnitVector3d axis(plane.GetNormal());
    face_normals[index] = fan[index].same_side ? axis : -axis;
    const CVector3d leaving = transformation * UseDirection(use);
    const CEdgeUse* const previous = use->GetPrevious();
    const CVector3d arriving_back = previous ? transformation * -UseDirection(previous) : CVector3d();
    double weight = axis.AngleAround(leaving, arriving_back);
    if (index == 0) first_angle = weight;
    if (regular_tip &&
        ((face && face->GetEdgeUseCount() != 3) || std::abs(weight - first_angle) >= kTipAngleTolerance)) {
      regular_tip = false;
    }
    if (open_ends == 1 && (index == 0 || index == count - 1)) weight /= 2;
    sum += weight * face_normals[index];
    weight_sum += weight;
  }
  if (weight_sum == 0) return;
  CUnitVector3d average;
  if (!average.Set(sum / weight_sum)) return;
  if (regular_tip) {
    regular_tip = std::none_of(face_normals.begin(), face_normals.end(),
                               [&](const CUnitVector3d& normal) { return normal.AngleTo(average) <= kTipNormalAngle; });
  }
  int32_t fan_index = 0;
  for (const FanEntry& entry : fan) {
    CFace* const face = entry.use->GetFace();
    const CVector3d own = face ? CVector3d(face->GetNormal()) : CVector3d();
    if (average.IsEqual(own, kSameNormalTolerance) || average.IsEqual(-own, kSameNormalTolerance)) {
      entry.use->SetNormalIndex(-1);
      continue;
    }
    if (face) face->SetSmoothingMark(true);
    if (regular_tip) {
      entry.use->SetNormalIndex(-1);
      continue;
    }
    if (fan_index == 0) fan_index = AppendNormal(average);
    entry.use->SetNormalIndex(fan_index);
  }
}
