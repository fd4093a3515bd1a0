#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/loop.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"

namespace {

/// The first schema without the loop's links, which the loop's own record rebuilds.
constexpr int32_t kSchemaWithoutLinks = 1;

}  // namespace

void CEdgeUse::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CEdgeUse>();
  edge_ = archive.ReadObject<CEdge>();
  reversed_ = archive.ReadBool();
  loop_ = archive.ReadObject<CLoop>();
  if (schema < kSchemaWithoutLinks) {
    previous_ = archive.ReadObject<CEdgeUse>();
    next_ = archive.ReadObject<CEdgeUse>();
  }
  // A use outside every ring would be lost to the edge and break the checks that walk from it.
  if (!edge_) mfc::ThrowArchiveException(mfc::ArchiveCause::kBadData);
  partner_ = this;
  LinkIntoEdgeRing();
}

void CEdgeUse::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive.WriteObject(edge_);
  archive.WriteBool(reversed_);
  archive.WriteObject(loop_);
}
