#include "model/topology/curve.h"
#include "model/topology/curve_repair_list.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/mfc/archive.h"

namespace {

/// Schemas 1 and 2 follow the vertices with the curve; schema 0 has none, and so has any schema this code does not
/// know.
bool HasCurveReference(int32_t schema) { return schema == 1 || schema == 2; }

}  // namespace

void CEdge::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  start_ = archive.ReadObject<CVertex>();
  end_ = archive.ReadObject<CVertex>();
  curve_ = HasCurveReference(GetClassSchema<CEdge>()) ? archive.ReadObject<CCurve>() : nullptr;
  curve_direction_ = CurveDirection::kUnknown;
  // A missing vertex is left for the validity check to report.
  if (start_) start_->AddEdge(this, false);
  if (end_) end_->AddEdge(this, false);
  if (curve_) CCurveRepairList::Add(this);
}

void CEdge::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  archive.WriteObject(start_);
  archive.WriteObject(end_);
  archive.WriteObject(curve_);
}
