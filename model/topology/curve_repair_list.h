#pragma once

#include <memory>
#include <vector>

#include "model/base_types.h"

/// The curves met while a model file is read, each with the edges that named it, so that the chains can be checked
/// once every edge is there. One list serves the process; loads do not overlap.
class CCurveRepairList {
 public:
  /// Notes an edge that was read with a curve.
  static void Add(CEdge* edge);
  /// Rebuilds the ends and count of each curve from its chain, newest first, and dissolves a curve whose edges do not
  /// form one chain of their number; `erase_orphans` then also erases its edges that have no parent. Empties the list.
  static void Repair(bool erase_orphans);
  /// Empties the list without repairing.
  static void Clear();
  static bool IsEmpty();

 private:
  struct Record {
    CCurve* curve;
    std::vector<CEdge*> edges;
  };

  static std::vector<Record>& Records();
  static void RepairRecord(Record& record, bool erase_orphans);
  static void Dissolve(Record& record, bool erase_orphans);
};
