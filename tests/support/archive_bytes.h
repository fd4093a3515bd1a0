#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillo/mfc/archive.h"

using Bytes = std::vector<uint8_t>;
using ArchiveAction = std::function<void(quillo::mfc::CArchive&)>;

/// Pairs of hexadecimal digits, with any white space between the pairs.
Bytes FromHex(std::string_view hex);
/// Such as "FF FE FF 00".
std::string ToHex(std::span<const uint8_t> bytes);

/// What the action writes to a storing archive.
Bytes StoreToBytes(const ArchiveAction& store);
inline std::string StoreToHex(const ArchiveAction& store) { return ToHex(StoreToBytes(store)); }

/// Runs the action on an archive that loads the bytes, and gives the number of bytes that it left unread.
size_t LoadFromBytes(std::span<const uint8_t> bytes, const ArchiveAction& load);
inline size_t LoadFromHex(std::string_view hex, const ArchiveAction& load) { return LoadFromBytes(FromHex(hex), load); }

/// The cause of the archive exception that the action throws; nothing when it throws none.
///
///     EXPECT_EQ(ArchiveCauseOf([&] { LoadFromHex("01", read_an_int); }), ArchiveCause::kEndOfFile);
std::optional<quillo::mfc::ArchiveCause> ArchiveCauseOf(const std::function<void()>& action);

/// The same for loading the bytes.
inline std::optional<quillo::mfc::ArchiveCause> LoadFailure(std::span<const uint8_t> bytes, const ArchiveAction& load) {
  return ArchiveCauseOf([&] { LoadFromBytes(bytes, load); });
}

namespace quillo::mfc {
inline void PrintTo(ArchiveCause cause, std::ostream* stream) { *stream << "cause " << static_cast<int32_t>(cause); }
}  // namespace quillo::mfc
