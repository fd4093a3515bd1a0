#include "quillo/utils/guid.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "platform/guid.h"

namespace quillo::utils {
namespace {

using platform::GuidBytes;

constexpr size_t kData4Offset = 8;

uint32_t ReadBigEndian(std::span<const uint8_t> bytes) {
  uint32_t number = 0;
  for (uint8_t byte : bytes) number = number << 8 | byte;
  return number;
}

/// Bits that do not fit are lost.
void WriteBigEndian(uint32_t number, std::span<uint8_t> bytes) {
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte, number >>= 8) *byte = static_cast<uint8_t>(number);
}

GuidBytes ToBytes(const Guid& guid) {
  GuidBytes bytes;
  const std::span<uint8_t> all = bytes;
  WriteBigEndian(guid.Data1, all.subspan(0, 4));
  WriteBigEndian(guid.Data2, all.subspan(4, 2));
  WriteBigEndian(guid.Data3, all.subspan(6, 2));
  std::copy(guid.Data4.begin(), guid.Data4.end(), bytes.begin() + kData4Offset);
  return bytes;
}

Guid FromBytes(std::span<const uint8_t, 16> bytes) {
  Guid guid;
  guid.Data1 = ReadBigEndian(bytes.subspan(0, 4));
  guid.Data2 = static_cast<uint16_t>(ReadBigEndian(bytes.subspan(4, 2)));
  guid.Data3 = static_cast<uint16_t>(ReadBigEndian(bytes.subspan(6, 2)));
  std::copy(bytes.begin() + kData4Offset, bytes.end(), guid.Data4.begin());
  return guid;
}

/// A run of bytes that is written as one number.
struct Group {
  size_t bytes;
  size_t digits;
};

struct ShortForm {
  std::string_view alphabet;
  size_t length;
  std::span<const Group> groups;
};

constexpr Group kCompressedGroups[] = {{1, 2}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}};
constexpr ShortForm kCompressedForm = {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$", 22,
                                       kCompressedGroups};
constexpr Group kBase85Groups[] = {{4, 5}, {4, 5}, {4, 5}, {4, 5}};
constexpr ShortForm kBase85Form = {
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&^|*+,-./:;<=>?~`@_", 20, kBase85Groups};

/// The base-85 form takes each half of Data4 low byte first.
GuidBytes ReverseData4Halves(GuidBytes bytes) {
  std::reverse(bytes.begin() + kData4Offset, bytes.end() - 4);
  std::reverse(bytes.end() - 4, bytes.end());
  return bytes;
}

std::string Encode(const ShortForm& form, std::span<const uint8_t> bytes) {
  std::string text;
  for (const Group& group : form.groups) {
    uint32_t number = ReadBigEndian(bytes.first(group.bytes));
    bytes = bytes.subspan(group.bytes);
    text.resize(text.size() + group.digits);
    for (size_t place = 1; place <= group.digits; ++place, number /= form.alphabet.size()) {
      text[text.size() - place] = form.alphabet[number % form.alphabet.size()];
    }
  }
  return text;
}

std::optional<GuidBytes> Decode(const ShortForm& form, std::string_view text) {
  if (text.size() != form.length || text.find_first_not_of(form.alphabet) != text.npos) return std::nullopt;
  GuidBytes bytes{};
  std::span<uint8_t> unfilled = bytes;
  for (const Group& group : form.groups) {
    uint64_t number = 0;
    for (char digit : text.substr(0, group.digits)) number = number * form.alphabet.size() + form.alphabet.find(digit);
    text.remove_prefix(group.digits);
    WriteBigEndian(static_cast<uint32_t>(number), unfilled.first(group.bytes));
    unfilled = unfilled.subspan(group.bytes);
  }
  return bytes;
}

}  // namespace

bool Guid::Parse(const quillo_ustring& text) { return ParseGuid(text, *this); }

int CreateGuid(Guid& guid) {
  GuidBytes bytes;
  const int error = platform::GenerateGuid(bytes);
  if (error == 0) guid = FromBytes(bytes);
  return error;
}

std::string GuidToText(const Guid& guid) { return GuidToString(guid).ToUTF8(); }

quillo_ustring GuidToString(const Guid& guid) {
  const auto& tail = guid.Data4;
  return Format(u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.Data1, guid.Data2, guid.Data3, tail[0],
                tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

std::string GuidToCompressedText(const Guid& guid) { return Encode(kCompressedForm, ToBytes(guid)); }

std::string GuidToBase85Text(const Guid& guid) { return Encode(kBase85Form, ReverseData4Halves(ToBytes(guid))); }

bool ParseGuidCanonical(const quillo_ustring& text, Guid& guid) {
  const std::string bytes = text.ToUTF8();
  const char* const start = bytes.c_str() + (bytes.starts_with('{') ? 1 : 0);
  unsigned head[3];
  unsigned tail[8];
  const int count = std::sscanf(start, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", &head[0], &head[1], &head[2],
                                &tail[0], &tail[1], &tail[2], &tail[3], &tail[4], &tail[5], &tail[6], &tail[7]);
  if (count != 11) return false;
  guid = {head[0], static_cast<uint16_t>(head[1]), static_cast<uint16_t>(head[2])};
  std::copy(std::begin(tail), std::end(tail), guid.Data4.begin());
  return true;
}

bool ParseGuidCompressed(const quillo_ustring& text, Guid& guid) {
  const std::optional<GuidBytes> bytes = Decode(kCompressedForm, text.ToUTF8());
  if (bytes) guid = FromBytes(*bytes);
  return bytes.has_value();
}

bool ParseGuidBase85(const quillo_ustring& text, Guid& guid) {
  const std::optional<GuidBytes> bytes = Decode(kBase85Form, text.ToUTF8());
  if (bytes) guid = FromBytes(ReverseData4Halves(*bytes));
  return bytes.has_value();
}

bool ParseGuid(const quillo_ustring& text, Guid& guid) {
  return ParseGuidCanonical(text, guid) || ParseGuidCompressed(text, guid) || ParseGuidBase85(text, guid);
}

bool IsGuidText(const quillo_ustring& text) { return Guid().Parse(text); }

}  // namespace quillo::utils
