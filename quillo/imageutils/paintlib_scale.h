#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace quillo::imageutils {

class ImageRep;

/// A triangle that is as high as it is wide to each side.
class BilinearFilter {
 public:
  double GetWidth() const { return kWidth; }
  double Weight(double x) const { return std::abs(x) < kWidth ? kWidth - std::abs(x) : 0.0; }

 private:
  static constexpr double kWidth = 0.64;
};

/// Resizes RGB and RGBA images in two passes, rows and then columns, with integer weights.
class PaintlibScale {
 public:
  /// The source pixels that make one destination pixel, from `left` on. Their weights add up to 256.
  struct Contribution {
    int32_t left = 0;
    std::vector<int32_t> weights;
  };

  /// A new size leaves no row padding; failure, including any exception, leaves the image unchanged.
  bool Apply(ImageRep* image, int32_t new_width, int32_t new_height) const;
  /// One entry for each destination pixel. Both sizes must be positive.
  std::vector<Contribution> CalcContributions(int32_t destination_size, int32_t source_size) const;

 private:
  /// The images differ in width only, or in height only.
  void HorizontalPass(const ImageRep& source, ImageRep& destination) const;
  void VerticalPass(const ImageRep& source, ImageRep& destination) const;

  BilinearFilter filter_;
};

}  // namespace quillo::imageutils
