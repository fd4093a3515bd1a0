#pragma once

#include "quillo/utils/ustring.h"

/// What a tab of a scene shows.
class ITabInfo {
 public:
  virtual ~ITabInfo() = default;
  virtual quillo_ustring GetTabName() = 0;
  /// The description, or the name when there is none.
  virtual quillo_ustring GetTabTooltip() = 0;
};
