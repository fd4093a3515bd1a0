/*
 * Resizes RGB and RGBA pictures with a weighted filter, one axis at a time. CalcContributions()
 * lists, for each destination pixel along an axis, the first source pixel and the weights of the
 * run that starts there; the passes then sum these in fixed point through an Accumulator for the
 * pixel's size. Apply() chooses the passes that are needed and hands the finished picture over at
 * the end.
 */
#include "quillo/imageutils/paintlib_scale.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "quillo/imageutils/image_rep.h"
#include "quillo/utils/to_integer.h"

namespace quillo::imageutils {
namespace {

using Contribution = PaintlibScale::Contribution;
using utils::ToInt32;

// Weights are fixed-point numbers in which 256 stands for 1.
constexpr int32_t kWholeWeight = 256;

/// The weighted sum of pixels. Alpha is a channel like the others.
template <size_t Channels>
class Accumulator {
 public:
  static constexpr size_t kBytesPerPixel = Channels;

  void Add(int32_t weight, const uint8_t* pixel) {
    for (size_t channel = 0; channel < Channels; ++channel) sums_[channel] += weight * pixel[channel];
  }
  void Store(uint8_t* pixel) const {
    for (size_t channel = 0; channel < Channels; ++channel) {
      // Half a unit is added to round: 10 and 13 at a weight of 128 each sum to 2944, which gives
      // 12. Weights that total 256 leave an even area unchanged.
      pixel[channel] = static_cast<uint8_t>((sums_[channel] + kWholeWeight / 2) / kWholeWeight);
    }
  }

 private:
  std::array<int32_t, Channels> sums_{};
};

using RGBAccumulator = Accumulator<3>;
using RGBAAccumulator = Accumulator<4>;

/// Scales the weights to a whole, of which the last takes what truncation left over.
void Normalize(Contribution& contribution, double center) {
  std::vector<int32_t>& weights = contribution.weights;
  const int32_t total = std::accumulate(weights.begin(), weights.end(), 0);
  if (total == 0) {
    // A strong reduction truncates every weight to nothing.
    contribution.left = ToInt32(center + 0.5);
    // One source pixel, the nearest to the centre, then takes the whole weight.
    weights.assign(1, kWholeWeight);
    return;
  }
  for (int32_t& weight : weights) weight = weight * kWholeWeight / total;
  // Weights of 1, 1 and 1 become 85, 85 and 85, and the last is raised to 86. Without this the
  // total would fall short of 256 and darken the picture.
  weights.back() = kWholeWeight - std::accumulate(weights.begin(), weights.end() - 1, 0);
}

template <typename Sum>
void FilterRows(const ImageRep& source, ImageRep& destination, const std::vector<Contribution>& table) {
  for (int32_t y = 0; y < destination.GetHeight(); ++y) {
    const uint8_t* source_row = source.GetRow(y);
    uint8_t* to = destination.GetRow(y);
    for (const Contribution& contribution : table) {
      Sum sum;
      const uint8_t* from = source_row + contribution.left * Sum::kBytesPerPixel;
      for (const int32_t weight : contribution.weights) {
        sum.Add(weight, from);
        from += Sum::kBytesPerPixel;
      }
      sum.Store(to);
      to += Sum::kBytesPerPixel;
    }
  }
}

/// Sums a whole row at a time, so that the source is read in the order of memory.
template <typename Sum>
void FilterColumns(const ImageRep& source, ImageRep& destination, const std::vector<Contribution>& table) {
  std::vector<Sum> sums;
  for (int32_t y = 0; y < destination.GetHeight(); ++y) {
    sums.assign(destination.GetWidth(), Sum());
    // The weights belong to consecutive source rows, starting at the left entry, which here means
    // the top.
    int32_t source_y = table[y].left;
    for (const int32_t weight : table[y].weights) {
      const uint8_t* from = source.GetRow(source_y++);
      for (size_t x = 0; x < sums.size(); ++x) sums[x].Add(weight, from + x * Sum::kBytesPerPixel);
    }
    uint8_t* to = destination.GetRow(y);
    for (size_t x = 0; x < sums.size(); ++x) sums[x].Store(to + x * Sum::kBytesPerPixel);
  }
}

}  // namespace

std::vector<Contribution> PaintlibScale::CalcContributions(int32_t destination_size, int32_t source_size) const {
  const double scale = static_cast<double>(destination_size) / source_size;
  // When reducing, the filter is stretched so that it covers the source pixels that merge into
  // one: at a scale of 0.25 it reaches four times as far. When enlarging it keeps its own width.
  const double weight_scale = std::min(scale, 1.0);
  const double support = filter_.GetWidth() / weight_scale;
  const double window = 2 * std::ceil(support) + 1;

  std::vector<Contribution> table(destination_size);
  for (int32_t index = 0; index < destination_size; ++index) {
    // Pixel centres lie at halves: going from 4 pixels to 2, the first one is centred at 0.5,
    // midway between source pixels 0 and 1.
    const double center = (index + 0.5) / scale - 0.5;
    // The range is cut at the edges of the source, and Normalize() makes up for the weights lost
    // there.
    int32_t left = ToInt32(std::max(std::floor(center - support), 0.0));
    const int32_t right = ToInt32(std::min(std::ceil(center + support), source_size - 1.0));
    // Rounding outwards on both sides can take in one pixel too many. With a centre of 10.1 and a
    // support of 1, the range 9 to 12 has 4 pixels for a window of 3, so it starts at 10.
    if (right - left + 1 > window) ++left;

    Contribution& contribution = table[index];
    contribution.left = left;
    contribution.weights.reserve(right - left + 1);
    for (int32_t source = left; source <= right; ++source) {
      const double weight = weight_scale * filter_.Weight(weight_scale * (center - source));
      contribution.weights.push_back(ToInt32(weight * kWholeWeight));
    }
    Normalize(contribution, center);
  }
  return table;
}

void PaintlibScale::HorizontalPass(const ImageRep& source, ImageRep& destination) const {
  // Apply() turns grey pictures away, so whatever is not RGBA here has 3 bytes per pixel.
  const auto pass =
      source.GetPixelType() == PixelType::kRGBA ? FilterRows<RGBAAccumulator> : FilterRows<RGBAccumulator>;
  pass(source, destination, CalcContributions(destination.GetWidth(), source.GetWidth()));
}

void PaintlibScale::VerticalPass(const ImageRep& source, ImageRep& destination) const {
  const auto pass =
      source.GetPixelType() == PixelType::kRGBA ? FilterColumns<RGBAAccumulator> : FilterColumns<RGBAccumulator>;
  pass(source, destination, CalcContributions(destination.GetHeight(), source.GetHeight()));
}

// The function's try block turns an exception, such as a failed allocation of the tables, into
// false. The picture is not written to before Adopt(), so a failure up to there leaves it as it
// was.
bool PaintlibScale::Apply(ImageRep* image, int32_t new_width, int32_t new_height) const try {
  if (!image) return false;
  const bool width_changes = new_width != image->GetWidth();
  const bool height_changes = new_height != image->GetHeight();
  // An unchanged size succeeds before the other checks, even for a grey picture.
  if (!width_changes && !height_changes) return true;
  if (!image->IsValid() || image->GetPixelType() == PixelType::kGrey) return false;

  ImageRep result;
  result.Create(new_width, new_height, image->GetPixelType());
  if (!result.IsValid()) return false;
  if (!height_changes) {
    HorizontalPass(*image, result);
  } else if (!width_changes) {
    VerticalPass(*image, result);
  } else {
    // Going from 400 x 300 to 100 x 50 passes through 100 x 300: the width is final and the height
    // still the old one, as each pass changes a single axis.
    ImageRep rows_done;
    rows_done.Create(new_width, image->GetHeight(), image->GetPixelType());
    if (!rows_done.IsValid()) return false;
    HorizontalPass(*image, rows_done);
    VerticalPass(rows_done, result);
  }
  return image->Adopt(result);
} catch (...) {
  return false;
}

}  // namespace quillo::imageutils
