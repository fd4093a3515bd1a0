#include "quillo/geometry/param_range.h"

#include "quillo/geometry/tolerance.h"

namespace quillo::geometry {
namespace {

ParamRange Increasing(ParamRange range) {
  if (!range.IsIncreasing()) range.Swap();
  return range;
}

}  // namespace

bool ParamRange::Contains(const ParamRange& other) const {
  const ParamRange outer = Increasing(*this);
  const ParamRange inner = Increasing(other);
  return IsNotLess(inner.first, outer.first) && IsNotGreater(inner.second, outer.second);
}

int ParamRange::Subtract(const ParamRange& inner, ParamRange& first_piece, ParamRange& second_piece) const {
  const ParamRange whole = Increasing(*this);
  const ParamRange gap = Increasing(inner);
  const bool increasing = IsIncreasing();

  int count = 0;
  const auto keep = [&](double low, double high) {
    if (IsZero(high - low)) return;
    ParamRange& piece = count++ == 0 ? first_piece : second_piece;
    piece = increasing ? ParamRange{low, high} : ParamRange{high, low};
  };
  keep(whole.first, gap.first);
  keep(gap.second, whole.second);
  return count;
}

}  // namespace quillo::geometry
