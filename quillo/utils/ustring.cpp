#include "quillo/utils/ustring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>

#include "platform/c_locale.h"
#include "quillo/utils/unicode.h"
#include "quillo/utils/wide_character_tables.h"

using quillo::utils::LenientConversion;

namespace {

namespace tables = quillo::utils::wide_character_tables;

/// The unit moved by the run of the table that holds it; the unit itself when none does.
template <size_t kSize>
char16_t MapUnit(const tables::CaseRun (&runs)[kSize], char16_t unit) {
  const auto* run = std::lower_bound(std::begin(runs), std::end(runs), unit,
                                     [](const tables::CaseRun& run, char16_t wanted) { return run.last < wanted; });
  if (run == std::end(runs) || unit < run->first || (unit - run->first) % run->step != 0) return unit;
  return static_cast<char16_t>(unit + run->shift);
}

int Sign(int value) { return (value > 0) - (value < 0); }

size_t ClampToLength(int32_t value, size_t length) { return std::min<size_t>(std::max(value, 0), length); }

template <typename Number>
struct ParsedNumber {
  Number value;
  bool is_whole_text;
};

/// Runs one of the C library's parsers over the UTF-8 form.
template <typename Number, typename Parser>
ParsedNumber<Number> ParseNumber(const quillo_ustring& text, Parser parse) {
  const std::string bytes = text.ToUTF8();
  const platform::ScopedCLocale c_locale;
  char* end = nullptr;
  const Number value = parse(bytes.c_str(), &end);
  return {value, end == bytes.c_str() + bytes.size()};
}

ParsedNumber<int64_t> ParseInteger(const quillo_ustring& text) {
  return ParseNumber<int64_t>(text, [](const char* start, char** end) { return std::strtoll(start, end, 10); });
}

ParsedNumber<double> ParseDouble(const quillo_ustring& text) {
  return ParseNumber<double>(text, [](const char* start, char** end) { return std::strtod(start, end); });
}

}  // namespace

constinit const std::u16string_view quillo_ustring::kWhiteSpace = tables::kWhiteSpace;

quillo_ustring& quillo_ustring::operator=(const char* utf8) {
  if (utf8) SetFromUTF8(utf8, std::strlen(utf8));
  return *this;
}

void quillo_ustring::SetFromUTF8(const char* utf8, size_t byte_count) {
  const char* const utf8_end = utf8 + byte_count;
  const ptrdiff_t length = quillo::utils::UTF8ToUTF16Length(utf8, utf8_end, LenientConversion);
  if (length <= 0) return Empty();
  units_.resize(static_cast<size_t>(length));
  char16_t* target = units_.data();
  quillo::utils::ConvertUTF8ToUTF16(utf8, utf8_end, target, target + length, LenientConversion);
}

void quillo_ustring::SetFromMultiByte(const char* bytes) {
  const auto* first = reinterpret_cast<const unsigned char*>(bytes);
  units_.assign(first, first + (bytes ? std::strlen(bytes) : 0));
}

std::string quillo_ustring::ToUTF8() const {
  std::string bytes(GetUTF8Length(), '\0');
  const char16_t* source = begin();
  char* target = bytes.data();
  quillo::utils::ConvertUTF16ToUTF8(source, end(), target, target + bytes.size(), LenientConversion);
  return bytes;
}

size_t quillo_ustring::GetUTF8Length() const {
  return static_cast<size_t>(quillo::utils::UTF16ToUTF8Length(begin(), end(), LenientConversion));
}

std::string quillo_ustring::ToMultiByte() const {
  const std::u16string_view text = c_str();
  if (std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > UINT8_MAX; })) return {};
  return {text.begin(), text.end()};
}

int quillo_ustring::Compare(std::u16string_view other) const { return Sign(View().compare(other)); }

int quillo_ustring::Compare(size_t start, size_t count, std::u16string_view other) const {
  return Sign(View().compare(start, count, other));
}

int quillo_ustring::CompareNoCase(std::u16string_view other) const {
  for (size_t index = 0;; ++index) {
    const char16_t mine = quillo::utils::ToUpper(c_str()[index]);
    const char16_t theirs = index < other.size() ? quillo::utils::ToUpper(other[index]) : u'\0';
    if (mine != theirs || mine == u'\0') return Sign(mine - theirs);
  }
}

bool quillo_ustring::operator==(const char* utf8) const { return ToUTF8() == (utf8 ? utf8 : ""); }

quillo_ustring quillo_ustring::Left(int32_t count) const { return Mid(0, count); }

quillo_ustring quillo_ustring::Right(int32_t count) const {
  return Substring(GetLength() - ClampToLength(count, GetLength()));
}

quillo_ustring quillo_ustring::Mid(int32_t start, int32_t count) const {
  return Substring(ClampToLength(start, GetLength()), ClampToLength(count, GetLength()));
}

quillo_ustring quillo_ustring::Mid(int32_t start) const { return Substring(ClampToLength(start, GetLength())); }

quillo_ustring quillo_ustring::TrimmedLeft(std::u16string_view set) const {
  return Substring(std::min(FindFirstNotOf(set), GetLength()));
}

quillo_ustring quillo_ustring::TrimmedRight(std::u16string_view set) const {
  quillo_ustring copy = *this;
  copy.TrimRight(set);
  return copy;
}

quillo_ustring quillo_ustring::Trimmed() const {
  quillo_ustring copy = TrimmedLeft();
  copy.TrimRight();
  return copy;
}

int quillo_ustring::Replace(std::u16string_view from, std::u16string_view to) {
  if (from.empty() || from == to) return 0;
  std::u16string result;
  size_t copied = 0;
  int count = 0;
  for (size_t found = Find(from); found != kNotFound; found = Find(from, copied)) {
    result.append(units_, copied, found - copied).append(to);
    copied = found + from.size();
    ++count;
  }
  if (count > 0) units_ = std::move(result.append(units_, copied));
  return count;
}

void quillo_ustring::TrimLeft(std::u16string_view set) { units_.erase(0, FindFirstNotOf(set)); }

void quillo_ustring::TrimRight(std::u16string_view set) {
  const size_t last_kept = FindLastNotOf(set);
  units_.resize(last_kept == kNotFound ? 0 : last_kept + 1);
}

void quillo_ustring::Trim() {
  TrimLeft();
  TrimRight();
}

void quillo_ustring::MakeUpper() {
  for (char16_t& unit : units_) unit = quillo::utils::ToUpper(unit);
}

void quillo_ustring::MakeLower() {
  for (char16_t& unit : units_) unit = quillo::utils::ToLower(unit);
}

quillo_ustring quillo_ustring::Tokenize(std::u16string_view delimiters, int32_t& position) const {
  if (position < 0 || static_cast<size_t>(position) >= GetLength()) return {};
  const size_t start = std::min(FindFirstNotOf(delimiters, position), GetLength());
  if (delimiters.empty()) return Substring(start);
  const size_t stop = std::min(FindOneOf(delimiters, start), GetLength());
  position = static_cast<int32_t>(std::min(stop + 1, GetLength()));
  return Substring(start, stop - start);
}

std::vector<quillo_ustring> quillo_ustring::Split(std::u16string_view delimiters) const {
  std::vector<quillo_ustring> tokens;
  for (size_t start = FindFirstNotOf(delimiters); start != kNotFound;) {
    const size_t stop = FindOneOf(delimiters, start);
    tokens.push_back(Substring(start, stop - start));
    start = FindFirstNotOf(delimiters, stop);
  }
  return tokens;
}

bool quillo_ustring::IsInt() const { return ParseInteger(*this).is_whole_text; }

// The C library's unsigned parser takes the same texts as its signed one, a minus sign included.
bool quillo_ustring::IsUInt() const { return IsInt(); }

bool quillo_ustring::IsDouble() const { return ParseDouble(*this).is_whole_text; }

int32_t quillo_ustring::ToInt() const {
  return static_cast<int32_t>(std::clamp<int64_t>(ParseInteger(*this).value, INT32_MIN, INT32_MAX));
}

double quillo_ustring::ToDouble() const { return ParseDouble(*this).value; }

std::ostream& operator<<(std::ostream& stream, const quillo_ustring& text) { return stream << text.ToUTF8(); }

namespace quillo::utils {

char16_t ToUpper(char16_t unit) { return MapUnit(tables::kUpperCase, unit); }

char16_t ToLower(char16_t unit) { return MapUnit(tables::kLowerCase, unit); }

bool IsEqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  const auto lower = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit - u'A' + u'a' : unit; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

char16_t* UTF8ToWideBuffer(const char* utf8, std::span<char16_t> buffer) {
  std::fill(buffer.begin(), buffer.end(), u'\0');
  const quillo_ustring text = utf8;
  if (text.GetLength() < buffer.size()) std::copy(text.begin(), text.end(), buffer.begin());
  return buffer.data();
}

}  // namespace quillo::utils
