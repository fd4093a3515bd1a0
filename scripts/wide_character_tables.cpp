// Writes quillo/utils/wide_character_tables.h: the simple upper- and lower-case mappings and the white-space units of
// the C library's "C.UTF-8" locale, over the 16-bit units outside the surrogates. The locale is only looked up here,
// never made current. Run from the top folder when the tables are to follow a newer C library:
//
//     c++ -std=c++20 -o /tmp/tables scripts/wide_character_tables.cpp && /tmp/tables >
//     quillo/utils/wide_character_tables.h clang-format -i quillo/utils/wide_character_tables.h
#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Run {
  uint32_t first;
  uint32_t last;
  uint32_t step;
  uint32_t shift;
};

bool IsSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

/// The units that the mapping moves, as runs of one step and one shift. A mapping out of 16 bits is left out.
std::vector<Run> RunsOf(wint_t (*map)(wint_t, locale_t), locale_t locale) {
  std::vector<Run> runs;
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    if (IsSurrogate(unit)) continue;
    const uint32_t mapped = map(unit, locale);
    if (mapped == unit || mapped > 0xFFFF || IsSurrogate(mapped)) continue;
    const uint32_t shift = (mapped - unit) & 0xFFFF;
    if (!runs.empty()) {
      Run& run = runs.back();
      const uint32_t step = unit - run.last;
      const bool single = run.first == run.last;
      if (run.shift == shift && ((single && step <= 2) || step == run.step)) {
        run.step = step;
        run.last = unit;
        continue;
      }
    }
    runs.push_back({unit, unit, 1, shift});
  }
  return runs;
}

void PrintRuns(const char* name, const std::vector<Run>& runs) {
  std::printf("inline constexpr CaseRun %s[] = {\n", name);
  for (const Run& run : runs) {
    std::printf("    {0x%04X, 0x%04X, %u, 0x%04X},\n", run.first, run.last, run.step, run.shift);
  }
  std::printf("};\n\n");
}

}  // namespace

int main() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!locale) {
    std::fputs("the C.UTF-8 locale is missing\n", stderr);
    return 1;
  }
  std::printf(
      "#pragma once\n\n"
      "// Written by scripts/wide_character_tables.cpp; do not edit.\n\n"
      "#include <cstdint>\n\n"
      "namespace quillo::utils::wide_character_tables {\n\n"
      "/// The units first, first + step, ... up to last, each of which maps to itself plus shift, modulo 2^16. The\n"
      "/// runs of a table are sorted and do not overlap.\n"
      "struct CaseRun {\n  char16_t first;\n  char16_t last;\n  uint16_t step;\n  uint16_t shift;\n};\n\n");
  PrintRuns("kUpperCase", RunsOf(towupper_l, locale));
  PrintRuns("kLowerCase", RunsOf(towlower_l, locale));
  std::printf("/// The units of the wide white-space test.\ninline constexpr char16_t kWhiteSpace[] = u\"");
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    if (!IsSurrogate(unit) && iswspace_l(unit, locale)) std::printf("\\u%04X", unit);
  }
  std::printf("\";\n\n}  // namespace quillo::utils::wide_character_tables\n");
  freelocale(locale);
  return 0;
}
