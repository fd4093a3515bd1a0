#pragma once

// What the topology families share: reading one of the core's walks into a list, and freeing what a call erases
// outside any model.

#include <memory>
#include <optional>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/undo_recording.h"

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
