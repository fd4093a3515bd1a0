#include "model/topology/curve_repair_list.h"

#include <algorithm>

#include "model/entity/erasure_signal.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// Where each curve's record is, and which edges it holds, so that a large file costs no more than its edges.
struct RepairIndex {
  utils::FlatHashMap<const CCurve*, size_t> record_of_curve;
  utils::FlatHashSet<std::pair<const CCurve*, const CEdge*>> edges;
};

RepairIndex& Index() {
  static RepairIndex index;
  return index;
}

}  // namespace

std::vector<CCurveRepairList::Record>& CCurveRepairList::Records() {
  static std::vector<Record> records;
  return records;
}

bool CCurveRepairList::IsEmpty() { return Records().empty(); }

void CCurveRepairList::Add(CEdge* edge) {
  CCurve* curve = edge ? edge->GetCurve() : nullptr;
  if (!curve) return;
  std::vector<Record>& records = Records();
  RepairIndex& index = Index();
  const auto [found, added] = index.record_of_curve.try_emplace(curve, records.size());
  if (added) records.push_back({curve, {}});
  if (index.edges.insert({curve, edge}).second) records[found->second].edges.push_back(edge);
}

void CCurveRepairList::Clear() {
  Records().clear();
  Index() = RepairIndex();
}

void CCurveRepairList::Repair(bool erase_orphans) {
  std::vector<Record> records;
  records.swap(Records());
  Index() = RepairIndex();
  // Dissolving erases edges, which a later record's curve may still name as an end.
  const KeepErasedAlive keep_erased;
  for (auto record = records.rbegin(); record != records.rend(); ++record) RepairRecord(*record, erase_orphans);
}

// The stored ends are taken only when they are among the recorded edges: a file may name any edge there.
void CCurveRepairList::RepairRecord(Record& record, bool erase_orphans) {
  CCurve* curve = record.curve;
  if (record.edges.empty()) return;
  const auto recorded = [&](CEdge* edge) {
    return edge && !edge->IsErased() && std::find(record.edges.begin(), record.edges.end(), edge) != record.edges.end();
  };
  CEdge* last = curve->GetLastEdge();
  CEdge* first = recorded(curve->GetFirstEdge()) ? curve->GetFirstEdge() : record.edges.front();
  const int count = static_cast<int>(record.edges.size());

  bool kept = false;
  if (curve->RebuildEndsFromChain(first, count) == count) {
    if (!last) {
      curve->Refit(true, false);
      kept = true;
    } else if (recorded(last)) {
      kept = last == curve->GetLastEdge() ||
             (curve->RebuildEndsFromChain(last, count) == count && first == curve->GetLastEdge());
    }
  }
  if (!kept) Dissolve(record, erase_orphans);
}

void CCurveRepairList::Dissolve(Record& record, bool erase_orphans) {
  for (auto edge = record.edges.rbegin(); edge != record.edges.rend(); ++edge) {
    if ((*edge)->IsErased()) continue;
    (*edge)->LeaveCurve();
    if (erase_orphans && !(*edge)->GetParent()) (*edge)->Erase();
  }
  record.curve->SetReferenceCount(0);
  record.curve->Erase();
}
