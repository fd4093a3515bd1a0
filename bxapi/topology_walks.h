#pragma once

// What the topology families share: reading one of the core's walks into a list, and freeing what a call erases
// outside any model.

#include <memory>
#include <optional>
#include <vector>

#include "bxapi/element_release.h"
#include "model/entity/entity.h"
#include "model/entity/entity_set.h"
#include "model/entity/undo_recording.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"

namespace bxapi {

/// Everything that the walk yields, in its order.
template <typename Item, typename Enumerator>
std::vector<Item*> Collect(Enumerator& walk) {
  std::vector<Item*> items;
  for (Item* item = nullptr; walk.Next(item);) items.push_back(item);
  return items;
}

template <typename Item, typename Enumerator>
std::vector<Item*> Collect(const std::unique_ptr<Enumerator>& walk) {
  return Collect<Item>(*walk);
}

/// Erases an edge that a caller releases. The faces of entity lists that it bounds go first: a face whose loop lost a
/// side would be broken, and nothing merges across the released edge. A face of no entity list is the caller's and
/// stays, its loop one side short, until the caller releases it.
inline void EraseReleasedEdge(CEdge& edge) {
  EntitySetOf<CFace> faces;
  const std::unique_ptr<CEnumFace> walk = edge.NewFaceEnumerator();
  for (CFace* face = nullptr; walk->Next(face);) {
    if (face->GetParentComponent()) faces.Insert(face);
  }
  for (CFace* face : faces.ToVector()) EraseElement(*face);
  EraseElement(edge);
}

/// Switches undo recording off for its scope when the entity belongs to no model, so that what the call erases is
/// freed at once: no model's history could ever bring it back.
class [[nodiscard]] FreeingOutsideModels {
 public:
  explicit FreeingOutsideModels(const CEntity& entity) {
    if (!entity.GetModel()) suspended_.emplace(false);
  }

 private:
  std::optional<ScopedUndoRecording> suspended_;
};

}  // namespace bxapi
