#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "quillo/utils/ustring.h"

namespace quillo::utils {

/// A 128-bit identifier; null when default-constructed.
struct Guid {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  std::array<uint8_t, 8> Data4{};

  /// ParseGuid() into this one.
  bool Parse(const quillo_ustring& text);

  auto operator<=>(const Guid&) const = default;
};

/// Fills in a new random GUID. Returns 0, or the system's error number with the GUID unchanged.
int CreateGuid(Guid& guid);
inline void ClearGuid(Guid& guid) { guid = {}; }
inline bool IsNullGuid(const Guid& guid) { return guid == Guid{}; }
inline bool IsEqualGuid(const Guid& a, const Guid& b) { return a == b; }

/// The canonical form: 36 characters, lower case, without braces.
std::string GuidToText(const Guid& guid);
quillo_ustring GuidToString(const Guid& guid);
/// The 22 characters of an IFC identifier.
std::string GuidToCompressedText(const Guid& guid);
/// 20 characters.
std::string GuidToBase85Text(const Guid& guid);

/// The parsers take UTF-16 or bytes, and change the GUID only when they succeed.
/// The canonical form may open with a brace and have short fields; what follows its last field is ignored.
bool ParseGuidCanonical(const quillo_ustring& text, Guid& guid);
bool ParseGuidCompressed(const quillo_ustring& text, Guid& guid);
bool ParseGuidBase85(const quillo_ustring& text, Guid& guid);
/// Tries the three forms in the order above.
bool ParseGuid(const quillo_ustring& text, Guid& guid);
bool IsGuidText(const quillo_ustring& text);

}  // namespace quillo::utils
