#pragma once

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillo/utils/format_argument.h"

/// The text type of the whole library: UTF-16 code units of any value, with the semantics of a standard string.
/// Byte strings are UTF-8; ill-formed UTF-8 gives the empty text, and unpaired surrogates pass both ways.
/// Case and white space follow the C library's wide-character tables for Unicode, unit by unit and without the
/// surrogates; numbers follow the "C" locale. Neither depends on the locale that the host has chosen.
class quillo_ustring {
 public:
  /// What a search gives when it finds nothing; as a count or a last position it means "to the end".
  static constexpr size_t kNotFound = std::u16string::npos;

  quillo_ustring() = default;
  /// A null pointer gives the empty text.
  quillo_ustring(const char16_t* units) : units_(units ? units : u"") {}
  quillo_ustring(std::u16string units) : units_(std::move(units)) {}
  explicit quillo_ustring(std::u16string_view units) : units_(units) {}
  /// These two read up to the first zero byte; a null pointer gives the empty text.
  quillo_ustring(const char* utf8) { *this = utf8; }
  quillo_ustring(const std::string& utf8) : quillo_ustring(utf8.c_str()) {}
  /// These two convert every byte, zeros included.
  quillo_ustring(const char* utf8, size_t byte_count) { SetFromUTF8(utf8, byte_count); }
  explicit quillo_ustring(std::string_view utf8) : quillo_ustring(utf8.data(), utf8.size()) {}
  quillo_ustring(size_t count, char16_t unit) : units_(count, unit) {}
  /// Throws std::out_of_range for a start beyond the length.
  quillo_ustring(const quillo_ustring& other, size_t start, size_t count) : units_(other.units_, start, count) {}

  /// A null pointer leaves the text unchanged.
  quillo_ustring& operator=(const char* utf8);
  void SetFromUTF8(const char* utf8, size_t byte_count);
  /// Widens each byte unchanged, up to the first zero.
  void SetFromMultiByte(const char* bytes);

  std::string ToUTF8() const;
  size_t GetUTF8Length() const;
  /// Narrows each unit up to the first zero; empty when one of them does not fit a byte.
  std::string ToMultiByte() const;

  size_t GetLength() const { return units_.size(); }
  bool IsEmpty() const { return units_.empty(); }
  char16_t operator[](size_t index) const { return units_[index]; }
  char16_t& operator[](size_t index) { return units_[index]; }
  const char16_t* begin() const { return units_.data(); }
  const char16_t* end() const { return units_.data() + units_.size(); }
  /// The units and a final zero, valid until the text next changes.
  const char16_t* c_str() const { return units_.c_str(); }
  const std::u16string& str() const { return units_; }
  std::u16string_view View() const { return units_; }
  operator std::u16string_view() const { return units_; }

  /// -1, 0 or 1 by the order of the code units.
  int Compare(std::u16string_view other) const;
  int Compare(size_t start, size_t count, std::u16string_view other) const;
  /// -1, 0 or 1 by the order of the upper-cased units (see quillo::utils::ToUpper()); a zero unit ends a text.
  int CompareNoCase(std::u16string_view other) const;

  bool operator==(const quillo_ustring&) const = default;
  std::strong_ordering operator<=>(const quillo_ustring& other) const { return units_.compare(other.units_) <=> 0; }
  template <std::convertible_to<std::u16string_view> Text>
  bool operator==(const Text& other) const {
    return View() == std::u16string_view(other);
  }
  /// Compares the UTF-8 form byte for byte.
  bool operator==(const char* utf8) const;

  size_t Find(std::u16string_view text, size_t start = 0) const { return units_.find(text, start); }
  size_t Find(char16_t unit, size_t start = 0) const { return units_.find(unit, start); }
  size_t ReverseFind(std::u16string_view text, size_t last = kNotFound) const { return units_.rfind(text, last); }
  size_t ReverseFind(char16_t unit, size_t last = kNotFound) const { return units_.rfind(unit, last); }
  size_t FindOneOf(std::u16string_view set, size_t start = 0) const { return units_.find_first_of(set, start); }
  size_t FindOneOf(char16_t unit, size_t start = 0) const { return Find(unit, start); }
  size_t FindLastOf(std::u16string_view set, size_t last = kNotFound) const { return units_.find_last_of(set, last); }
  size_t FindLastOf(char16_t unit, size_t last = kNotFound) const { return ReverseFind(unit, last); }
  size_t FindFirstNotOf(std::u16string_view set, size_t start = 0) const {
    return units_.find_first_not_of(set, start);
  }
  size_t FindFirstNotOf(char16_t unit, size_t start = 0) const { return units_.find_first_not_of(unit, start); }
  size_t FindLastNotOf(std::u16string_view set, size_t last = kNotFound) const {
    return units_.find_last_not_of(set, last);
  }
  size_t FindLastNotOf(char16_t unit, size_t last = kNotFound) const { return units_.find_last_not_of(unit, last); }

  /// These four clamp their arguments to the text; a negative one counts as 0.
  quillo_ustring Left(int32_t count) const;
  quillo_ustring Right(int32_t count) const;
  quillo_ustring Mid(int32_t start, int32_t count) const;
  quillo_ustring Mid(int32_t start) const;
  /// Throws std::out_of_range for a start beyond the length.
  quillo_ustring Substring(size_t start, size_t count = kNotFound) const { return units_.substr(start, count); }
  /// The leading units that are outside the set.
  quillo_ustring SpanExcluding(std::u16string_view set) const { return Substring(0, FindOneOf(set)); }
  /// The leading units that are in the set.
  quillo_ustring SpanIncluding(std::u16string_view set) const { return Substring(0, FindFirstNotOf(set)); }
  quillo_ustring TrimmedLeft(std::u16string_view set = kWhiteSpace) const;
  quillo_ustring TrimmedRight(std::u16string_view set = kWhiteSpace) const;
  quillo_ustring Trimmed() const;

  /// Makes the text empty; the test is IsEmpty().
  void Empty() { units_.clear(); }
  /// Cuts the text, or pads it with zero units.
  void SetLength(size_t length) { units_.resize(length); }
  /// These three throw std::out_of_range for an index beyond the length.
  void Insert(size_t index, size_t count, char16_t unit) { units_.insert(index, count, unit); }
  void Erase(size_t index, size_t count = kNotFound) { units_.erase(index, count); }
  void Replace(size_t index, size_t count, std::u16string_view text) { units_.replace(index, count, text); }
  /// Replaces occurrences from left to right and counts them; none when `from` is empty or equals `to`.
  int Replace(std::u16string_view from, std::u16string_view to);
  int ReplaceChar(char16_t from, char16_t to) { return Replace({&from, 1}, {&to, 1}); }
  void TrimLeft(std::u16string_view set = kWhiteSpace);
  void TrimRight(std::u16string_view set = kWhiteSpace);
  /// Removes the units of the wide white-space test, such as U+3000 and U+2028, from both ends.
  void Trim();
  /// These map every unit with quillo::utils::ToUpper() or ToLower().
  void MakeUpper();
  void MakeLower();
  void Swap(quillo_ustring& other) noexcept { units_.swap(other.units_); }

  quillo_ustring& operator+=(const quillo_ustring& text) {
    units_ += text.units_;
    return *this;
  }
  quillo_ustring& operator+=(char16_t unit) {
    units_ += unit;
    return *this;
  }
  friend quillo_ustring operator+(quillo_ustring left, const quillo_ustring& right) { return std::move(left += right); }
  friend quillo_ustring operator+(quillo_ustring left, char16_t right) { return std::move(left += right); }

  /// Replaces the text by the formatted template; an empty template changes nothing. See quillo::utils::Format().
  template <typename... Values>
  void Format(const quillo_ustring& format, const Values&... values) {
    FormatV(format, std::array<quillo::utils::FormatArgument, sizeof...(Values)>{values...});
  }
  void FormatV(const quillo_ustring& format, quillo::utils::FormatArguments arguments);

  /// The next run of units outside the delimiter set, moving `position` past it and one delimiter; empty at the end.
  quillo_ustring Tokenize(std::u16string_view delimiters, int32_t& position) const;
  /// The non-empty runs of units outside the delimiter set.
  std::vector<quillo_ustring> Split(std::u16string_view delimiters) const;

  /// Whether the number parser consumes the whole text, as it does an empty one. It skips leading white space.
  bool IsInt() const;
  bool IsUInt() const;
  bool IsDouble() const;
  /// The number that the text begins with, or 0. Integers are clamped to 32 bits.
  int32_t ToInt() const;
  int32_t ToLong() const { return ToInt(); }
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }

  template <typename State>
  friend State AbslHashValue(State state, const quillo_ustring& text) {
    return State::combine(std::move(state), text.View());
  }
  /// Writes the UTF-8 form.
  friend std::ostream& operator<<(std::ostream& stream, const quillo_ustring& text);

 private:
  static const std::u16string_view kWhiteSpace;

  std::u16string units_;
};

template <>
struct std::hash<quillo_ustring> {
  size_t operator()(const quillo_ustring& text) const noexcept { return std::hash<std::u16string_view>()(text); }
};

namespace quillo::utils {

using ::quillo_ustring;

/// Fills a printf template, up to the first zero unit of the result.
///  - Arguments may be numbered, as "%2$d" or "%2!d!"; "%1" before a space, a full stop or the end means "%1$s".
///  - "%s" takes UTF-16 text (or UTF-8, which is converted); "%S" takes bytes and widens them unchanged.
///  - Integers are cut to 32 bits, also with "l"; "ll", "I64" and "z" keep 64. The decimal point is always ".".
///  - A conversion that is malformed, or whose argument is missing or unsuitable, is copied as it stands.
template <typename... Values>
quillo_ustring Format(const quillo_ustring& format, const Values&... values) {
  quillo_ustring text;
  text.Format(format, values...);
  return text;
}

/// The simple (one unit to one unit) upper- and lower-case mappings of Unicode, as the C library's wide-character
/// mappings give them in a UTF-8 locale. A unit that has no such mapping within 16 bits, a surrogate among them, maps
/// to itself.
char16_t ToUpper(char16_t unit);
char16_t ToLower(char16_t unit);
/// Whether the units are equal, or have the same upper-case mapping.
inline bool IsEqualNoCase(char16_t a, char16_t b) { return a == b || ToUpper(a) == ToUpper(b); }
/// Whether the texts are equal when each of the letters A to Z is taken as its lower-case letter, and no other unit
/// changes: the rule by which files written before case was folded beyond these letters told names apart.
bool IsEqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

/// Zeroes the buffer, then converts the text into it if it is well-formed and fits with its final zero.
char16_t* UTF8ToWideBuffer(const char* utf8, std::span<char16_t> buffer);

}  // namespace quillo::utils
