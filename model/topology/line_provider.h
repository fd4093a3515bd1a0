#pragma once

#include "model/base_types.h"

/// Something that lies along a line, for the code that snaps and aligns to lines.
class ILineProvider {
 public:
  virtual ~ILineProvider() = default;
  /// A point of the line and its unit direction.
  virtual void GetLine(CPoint3d& point, CVector3d& direction) const = 0;
};
