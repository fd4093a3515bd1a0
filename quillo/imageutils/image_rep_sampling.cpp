/*
 * Reads, writes, samples and averages pixel colours, and builds on these a perspective warp from
 * one picture into another. WarpFrom() mixes the four corners for each destination pixel, divides
 * by w to find a source position, and has SampleColor() blend up to four source pixels there.
 * Positions are fractions of the picture, from 0 to 1 on each axis, and those beyond are clamped
 * to the edge or wrapped round. Averages are taken over a rectangle or along a line.
 */
#include <algorithm>
#include <cmath>

#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/pixel_cursor.h"
#include "quillo/utils/to_integer.h"

namespace quillo::imageutils {
namespace {

using utils::CColor;

/// Along one axis: the pixel that holds a position, the next nearest one, and that one's share of the colour.
struct Taps {
  int32_t pixel;
  int32_t neighbor;
  double share;
};

/// The position lies in [0, 1].
Taps FindTaps(double position, int32_t size, bool clamp) {
  const int32_t last = size - 1;
  // A position of exactly 1 would otherwise give a pixel one past the end.
  const int32_t pixel = std::min(utils::ToInt32(size * position), last);
  const double within = size * position - pixel;
  // With 4 pixels, 0.7 falls at 2.8: pixel 2 holds it, 0.3 past its centre, so pixel 3 gets a
  // share of 0.3. At the edge the neighbour is the edge pixel itself when clamping, or the one at
  // the opposite edge when wrapping.
  if (within > 0.5) return {pixel, pixel < last ? pixel + 1 : (clamp ? last : 0), within - 0.5};
  if (within < 0.5) return {pixel, pixel > 0 ? pixel - 1 : (clamp ? 0 : last), 0.5 - within};
  // At the exact centre the pixel is its own neighbour, so the share has no effect.
  return {pixel, pixel, 0.5};
}

double IntoUnitRange(double position, bool clamp) {
  // Wrapping uses floor() so that negative positions come out right: -0.25 becomes 0.75.
  return clamp ? std::clamp(position, 0.0, 1.0) : position - std::floor(position);
}

class ColorAverage {
 public:
  void Add(CColor color) {
    red_ += color.GetRedByte();
    green_ += color.GetGreenByte();
    blue_ += color.GetBlueByte();
    alpha_ += color.GetAlphaByte();
    ++count_;
  }
  /// Needs at least one colour.
  CColor Get() const { return {red_ / count_, green_ / count_, blue_ / count_, alpha_ / count_}; }

 private:
  uint64_t red_ = 0;
  uint64_t green_ = 0;
  uint64_t blue_ = 0;
  uint64_t alpha_ = 0;
  uint64_t count_ = 0;
};

// Bilinear mix of the corners, which stand for (u, v) = (0, 0), (1, 0), (0, 1) and (1, 1) in that
// order. The division by w is left to the caller, because it has to follow the mixing for
// perspective to come out right.
WarpCorner Interpolate(std::span<const WarpCorner, 4> corners, double u, double v) {
  const auto mix = [&](double WarpCorner::*part) {
    return (1 - u) * (1 - v) * (corners[0].*part) + u * (1 - v) * (corners[1].*part) +
           (1 - u) * v * (corners[2].*part) + u * v * (corners[3].*part);
  };
  return {mix(&WarpCorner::x), mix(&WarpCorner::y), mix(&WarpCorner::w)};
}

/// Where the pixels to add lie: `rows` runs of `run` bytes, `stride` bytes apart.
struct PixelRuns {
  const uint8_t* first;
  // Must be a multiple of the pixel size, since the loops in AddChannels() stop only on meeting
  // the end exactly.
  size_t run;
  // Counts from row start to row start, so it also skips padding and the pixels beside the
  // rectangle.
  size_t stride;
  int32_t rows;
};

/// Adds each channel of the pixels to its sum. The channels are written out, so that a picture of a hundred million
/// pixels costs one step per pixel.
void AddChannels(const PixelRuns& runs, int32_t bytes_per_pixel, uint64_t (&sums)[4]) {
  const uint8_t* row = runs.first;
  for (int32_t y = 0; y < runs.rows; ++y, row += runs.stride) {
    const uint8_t* const end = row + runs.run;
    if (bytes_per_pixel == 4) {
      for (const uint8_t* pixel = row; pixel != end; pixel += 4) {
        sums[0] += pixel[0];
        sums[1] += pixel[1];
        sums[2] += pixel[2];
        sums[3] += pixel[3];
      }
    } else if (bytes_per_pixel == 3) {
      for (const uint8_t* pixel = row; pixel != end; pixel += 3) {
        sums[0] += pixel[0];
        sums[1] += pixel[1];
        sums[2] += pixel[2];
      }
    } else {
      for (const uint8_t* pixel = row; pixel != end; ++pixel) sums[0] += *pixel;
    }
  }
}

}  // namespace

CColor ImageRep::GetPixelColor(int32_t x, int32_t y) const {
  if (!HasPixel(x, y)) return {};
  const uint8_t* pixel = PixelAt(x, y);
  if (pixel_type_ == PixelType::kGrey) return {*pixel, *pixel, *pixel, 255};
  return {pixel[kRedOffset], pixel[kGreenOffset], pixel[kBlueOffset],
          pixel_type_ == PixelType::kRGBA ? pixel[kAlphaOffset] : 255};
}

void ImageRep::SetPixelColor(int32_t x, int32_t y, CColor color) {
  if (!HasPixel(x, y)) return;
  uint8_t* pixel = PixelAt(x, y);
  // Grey is stored from the colour's alpha, so a caller with a grey level has to put it there
  // first.
  if (pixel_type_ == PixelType::kGrey) {
    *pixel = color.GetAlphaByte();
    return;
  }
  pixel[kRedOffset] = color.GetRedByte();
  pixel[kGreenOffset] = color.GetGreenByte();
  pixel[kBlueOffset] = color.GetBlueByte();
  if (pixel_type_ == PixelType::kRGBA) pixel[kAlphaOffset] = color.GetAlphaByte();
}

CColor ImageRep::SampleColor(double u, double v, bool bilinear, bool clamp) const {
  u = IntoUnitRange(u, clamp);
  v = IntoUnitRange(v, clamp);
  // The test follows the wrapping because an infinite position turns into NaN there; a NaN must
  // not reach the conversion to a pixel index.
  if (!IsValid() || std::isnan(u) || std::isnan(v)) return {};
  const Taps x = FindTaps(u, width_, clamp);
  const Taps y = FindTaps(v, height_, clamp);
  const CColor own = GetPixelColor(x.pixel, y.pixel);
  if (!bilinear) return own;

  const CColor beside = GetPixelColor(x.neighbor, y.pixel);
  const CColor across = GetPixelColor(x.pixel, y.neighbor);
  const CColor diagonal = GetPixelColor(x.neighbor, y.neighbor);
  // The four weights add up to 1: shares of 0.3 across and 0.2 down give 0.56 to the own pixel,
  // 0.24 beside, 0.14 across and 0.06 diagonally. Dividing by 255 turns bytes into the fractions
  // that the colour is built from here.
  const auto mix = [&](uint8_t (CColor::*channel)() const) {
    return (x.share * (1 - y.share) * (beside.*channel)() + (1 - x.share) * (1 - y.share) * (own.*channel)() +
            (1 - x.share) * y.share * (across.*channel)() + x.share * y.share * (diagonal.*channel)()) /
           255.0;
  };
  return {mix(&CColor::GetRedByte), mix(&CColor::GetGreenByte), mix(&CColor::GetBlueByte), mix(&CColor::GetAlphaByte)};
}

// The source must be another image, as its pixels are still being read while this one's are
// written.
bool ImageRep::WarpFrom(const ImageRep& source, std::span<const WarpCorner, 4> corners, bool bilinear, bool clamp) {
  if (!IsValid() || !source.IsValid() || source.pixel_type_ != pixel_type_) return false;
  if (std::any_of(corners.begin(), corners.end(), [](const WarpCorner& corner) { return corner.w == 0.0; })) {
    return false;
  }
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      // Half a pixel is added to aim at the pixel's centre: in a width of 4, column 0 lies at
      // 0.125.
      const WarpCorner point = Interpolate(corners, (x + 0.5) / width_, (y + 0.5) / height_);
      // Corners with w of opposite sign can still mix to zero in between. Such a pixel has no
      // source position and keeps its old colour.
      if (point.w == 0.0) continue;
      CColor color = source.SampleColor(point.x / point.w, point.y / point.w, bilinear, clamp);
      // A grey pixel is read as a colour but written from alpha.
      if (pixel_type_ == PixelType::kGrey) color.SetAlpha(color.GetRedByte());
      SetPixelColor(x, y, color);
    }
  }
  return true;
}

CColor ImageRep::AverageColor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  // Both corners belong to the rectangle. One that is reversed or reaches outside gives the
  // default colour instead of being cut to the picture.
  if (!HasPixel(x0, y0) || !HasPixel(x1, y1) || x0 > x1 || y0 > y1) return {};
  // Walks the rows by pointer: a texture's colour is the average of the whole picture, however large.
  const PixelRuns runs{pixels_ + static_cast<size_t>(y0) * bytes_per_row_ + static_cast<size_t>(x0) * bytes_per_pixel_,
                       static_cast<size_t>(x1 - x0 + 1) * bytes_per_pixel_, static_cast<size_t>(bytes_per_row_),
                       y1 - y0 + 1};
  uint64_t sums[4] = {};
  AddChannels(runs, bytes_per_pixel_, sums);
  // Columns 2 to 4 and rows 1 to 2 make 3 * 2 = 6 pixels. The checks above ensure at least one.
  const uint64_t count = static_cast<uint64_t>(x1 - x0 + 1) * static_cast<uint64_t>(y1 - y0 + 1);
  if (pixel_type_ == PixelType::kGrey) {
    const uint64_t grey = sums[0] / count;
    return {grey, grey, grey, 255};
  }
  return {sums[kRedOffset] / count, sums[kGreenOffset] / count, sums[kBlueOffset] / count,
          pixel_type_ == PixelType::kRGBA ? sums[kAlphaOffset] / count : 255};
}

CColor ImageRep::AverageColorAlongLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  // One step per pixel of the longer axis: from (0, 0) to (4, 2) the line visits (0, 0), (1, 1),
  // (2, 1), (3, 2) and (4, 2). When both ends coincide the loop does not run, so nothing is
  // divided by zero.
  const double steps = std::max(std::abs(dx), std::abs(dy));
  // Adding a half and taking floor() rounds negative positions the same way as positive ones.
  const auto nearest = [](double position) { return utils::ToInt32(std::floor(position + 0.5)); };
  ColorAverage average;
  average.Add(GetPixelColor(x0, y0));
  for (double step = 1; step <= steps; ++step) {
    average.Add(GetPixelColor(nearest(x0 + dx * step / steps), nearest(y0 + dy * step / steps)));
  }
  return average.Get();
}

}  // namespace quillo::imageutils
