#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "model/components/component.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

/// The start positions of a loop's uses in ring order.
inline std::vector<CPoint3d> CornersOf(const CLoop* loop) {
  std::vector<CPoint3d> corners;
  const CEdgeUse* const first = loop->GetFirstEdgeUse();
  const CEdgeUse* use = first;
  do {
    corners.push_back(use->GetStartVertex()->GetPosition());
    use = use->GetNext();
  } while (use != first && corners.size() < 1000);
  return corners;
}

/// The cause of the failure of reading one object of the class from the bytes; what was read is freed.
template <typename T>
std::optional<mfc::ArchiveCause> ReadFailure(std::span<const uint8_t> bytes) {
  std::optional<mfc::ArchiveCause> cause;
  LoadFromBytes(bytes, [&](CArchive& archive) {
    cause = ArchiveCauseOf([&] { archive.ReadObject<T>(); });
    for (CObject* object : archive.GetCreatedObjects()) CEntity::Destroy(static_cast<CEntity*>(object));
  });
  return cause;
}

/// A test in a new, current model, drawing into its root component.
class TopologyTest : public ModelTest {
 protected:
  CComponent& root = *model.GetRootComponent();
  Sketch sketch{root};
};

/// The same, run with recording off and inside an open operation.
class TopologyEditing : public WithAndWithoutUndo {
 protected:
  CComponent& root = *model.GetRootComponent();
  Sketch sketch{root};
};
