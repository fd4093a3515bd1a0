#pragma once

/// The cut of a component by its active section plane, which the plane keeps once it has been drawn. It owns all it
/// holds, so a plane drops it by deleting it.
class CSectionPlaneSlice {
 public:
  CSectionPlaneSlice() = default;
  CSectionPlaneSlice(const CSectionPlaneSlice&) = delete;
  CSectionPlaneSlice& operator=(const CSectionPlaneSlice&) = delete;
  virtual ~CSectionPlaneSlice() = default;
};
