/*
 * Converts between hexadecimal text and bytes, and runs store or load actions on archives held in
 * memory. A test can so state a record as text, load it, store it again and compare. Each archive
 * lives on a local memory file and is closed before the file's contents or position are read.
 */
#include "tests/support/archive_bytes.h"

#include <sstream>
#include <stdexcept>

#include "quillo/mfc/mem_file.h"

using quillo::mfc::ArchiveCause;
using quillo::mfc::CArchive;
using quillo::mfc::CArchiveException;
using quillo::mfc::CMemFile;

namespace {
constexpr std::string_view kDigits = "0123456789ABCDEF";
}  // namespace

Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  std::istringstream stream{std::string(hex)};
  // The extraction skips white space before a first digit, but get() does not skip it before the
  // second. "0A ff" gives 0A and FF, while "F F" reads the pair "F ", of which stoi uses one
  // character, so it throws. A lone last digit leaves digits at 0 and throws too.
  for (std::string pair(2, ' '); stream >> pair[0];) {
    size_t digits = 0;
    if (stream.get(pair[1])) bytes.push_back(static_cast<uint8_t>(std::stoi(pair, &digits, 16)));
    if (digits != pair.size()) throw std::invalid_argument("not pairs of hexadecimal digits: " + std::string(hex));
  }
  return bytes;
}

std::string ToHex(std::span<const uint8_t> bytes) {
  std::string hex;
  for (const uint8_t byte : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[byte / 16];
    hex += kDigits[byte % 16];
  }
  return hex;
}

Bytes StoreToBytes(const ArchiveAction& store) {
  CMemFile file;
  CArchive archive(&file, CArchive::kStore);
  store(archive);
  archive.Close();
  return {file.GetContents().begin(), file.GetContents().end()};
}

size_t LoadFromBytes(std::span<const uint8_t> bytes, const ArchiveAction& load) {
  // The span is read-only and the memory file takes a mutable pointer, so it works on a copy,
  // which is declared first to outlive the file and the archive.
  Bytes block(bytes.begin(), bytes.end());
  CMemFile file(block.data(), static_cast<uint32_t>(block.size()));
  CArchive archive(&file, CArchive::kLoad);
  load(archive);
  archive.Close();
  return block.size() - static_cast<size_t>(file.GetPosition());
}

std::optional<ArchiveCause> ArchiveCauseOf(const std::function<void()>& action) {
  try {
    action();
    return std::nullopt;
  } catch (CArchiveException* caught) {
    // The exception is thrown as a pointer, so the handler takes charge of it. The cause is read
    // into the result before owner goes out of scope. Exceptions of other types pass through to
    // the caller.
    const quillo::mfc::ExceptionPtr owner(caught);
    return caught->GetCause();
  }
}
