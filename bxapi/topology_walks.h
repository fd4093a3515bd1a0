#pragma once

// What the topology families share: reading one of the core's walks into a list, and erasing an element that a
// caller releases.

#include <memory>
#include <vector>

class CDrawingElement;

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

/// Erases the element. An element of an entity list leaves the list first, so that the list never names it after
/// it is gone.
void EraseReleasedElement(CDrawingElement* element);

}  // namespace bxapi
