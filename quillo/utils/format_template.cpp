#include "quillo/utils/format_template.h"

#include <algorithm>

namespace quillo::utils {
namespace {

/// Copies a template, and lets `rewrite(rest, result)` deal with what follows each "%". It removes what it has dealt
/// with from `rest`, which is never empty at the call.
template <typename Rewrite>
quillo_ustring RewriteAfterEachPercent(std::u16string_view rest, Rewrite rewrite) {
  std::u16string result;
  result.reserve(rest.size());
  while (!rest.empty()) {
    result += rest.front();
    rest.remove_prefix(1);
    if (result.back() == u'%' && !rest.empty()) rewrite(rest, result);
  }
  return result;
}

/// Moves up to `count` units.
void MoveUnits(std::u16string_view& rest, size_t count, std::u16string& result) {
  count = std::min(count, rest.size());
  result += rest.substr(0, count);
  rest.remove_prefix(count);
}

bool StartsWithArgumentNumber(std::u16string_view text) { return text.front() >= u'1' && text.front() <= u'9'; }

/// Whether an argument number followed by this text is a whole marker, and not a width.
bool EndsBareMarker(std::u16string_view text) {
  if (text.empty() || text.front() == u' ') return true;
  return text.front() == u'.' && (text.size() == 1 || text[1] < u'0' || text[1] > u'9');
}

}  // namespace

quillo_ustring RewriteFormatMessageMarkers(const quillo_ustring& format) {
  return RewriteAfterEachPercent(format, [](std::u16string_view& rest, std::u16string& result) {
    const bool numbered = StartsWithArgumentNumber(rest);
    MoveUnits(rest, 1, result);
    if (!numbered) return;
    if (rest.starts_with(u'!')) {
      rest.remove_prefix(1);
      result += u'$';
      MoveUnits(rest, rest.find(u'!'), result);
      if (!rest.empty()) rest.remove_prefix(1);
      return;
    }
    if (EndsBareMarker(rest)) result += u"$s";
    MoveUnits(rest, 1, result);
  });
}

quillo_ustring SwapStringConversions(const quillo_ustring& format) {
  return RewriteAfterEachPercent(format, [](std::u16string_view& rest, std::u16string& result) {
    if (StartsWithArgumentNumber(rest)) {
      // Without a "$" the digits are no argument number, and the template goes on to the next "%".
      const size_t dollar = rest.find(u'$');
      if (dollar == std::u16string_view::npos) return;
      MoveUnits(rest, dollar + 1, result);
    }
    if (rest.empty()) return;
    MoveUnits(rest, 1, result);
    // Only the two letters themselves: a unit that merely folds to one of them, such as U+017F, is no conversion.
    char16_t& letter = result.back();
    if (letter == u's' || letter == u'S') letter = letter == u's' ? u'S' : u's';
  });
}

quillo_ustring StripPositionalMarkers(const quillo_ustring& format) {
  return RewriteAfterEachPercent(format, [](std::u16string_view& rest, std::u16string& result) {
    if (!StartsWithArgumentNumber(rest)) {
      MoveUnits(rest, 1, result);
    } else if (rest.substr(1).starts_with(u'$')) {
      rest.remove_prefix(2);
    } else {
      MoveUnits(rest, 2, result);
    }
  });
}

}  // namespace quillo::utils
