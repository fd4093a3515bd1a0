#include "quillo/os/text_file.h"

#include <algorithm>
#include <bit>
#include <string>

#include "quillo/os/file_system.h"

namespace quillo::utils {
namespace {

constexpr size_t kMaxPieceLength = 4095;
constexpr char16_t kLineSeparator = 0x2028;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

bool SkipLineFeed(std::FILE* file) {
  const int next = std::getc(file);
  if (next != '\n') std::ungetc(next, file);
  return next == '\n';
}

/// How many bytes at the end belong to a UTF-8 sequence that lacks its last byte.
size_t CountUnfinishedBytes(std::string_view bytes) {
  constexpr size_t kMaxUnfinished = 3;
  for (size_t count = 1; count <= std::min(kMaxUnfinished, bytes.size()); ++count) {
    // A first byte has as many leading ones as its sequence has bytes; each byte after it has one.
    const auto leading_ones = static_cast<size_t>(std::countl_one(static_cast<uint8_t>(bytes[bytes.size() - count])));
    if (leading_ones != 1) return leading_ones > count ? count : 0;
  }
  return 0;
}

}  // namespace

bool CTextFile::Open(const quillo_ustring& path) {
  file_ = OpenFile(path, "rb");
  if (!file_) return false;
  std::string start(kUtf8Mark.size(), '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file_.get()));
  swap_bytes_ = start.starts_with(kBigEndianMark);
  if (swap_bytes_ || start.starts_with(kLittleEndianMark)) {
    encoding_ = Encoding::kUtf16;
  } else {
    encoding_ = start == kUtf8Mark ? Encoding::kUtf8 : Encoding::kPlain;
  }
  if (start.size() < kLittleEndianMark.size() || !SeekToText()) Close();
  return file_ != nullptr;
}

int CTextFile::Close() { return file_ ? std::fclose(file_.release()) : 0; }

bool CTextFile::ReadLine(quillo_ustring& line) {
  return file_ && (encoding_ == Encoding::kUtf16 ? ReadUtf16Line(line) : ReadByteLine(line));
}

int32_t CTextFile::Tell() const { return file_ ? static_cast<int32_t>(std::ftell(file_.get())) : 0; }

bool CTextFile::Seek(int32_t position) { return file_ && std::fseek(file_.get(), position, SEEK_SET) == 0; }

bool CTextFile::SeekToText() {
  if (encoding_ == Encoding::kPlain) return Seek(0);
  return Seek(static_cast<int32_t>((encoding_ == Encoding::kUtf8 ? kUtf8Mark : kLittleEndianMark).size()));
}

platform::FileStatus CTextFile::GetStatus() const {
  return (file_ ? platform::GetFileStatus(file_.get()) : std::nullopt).value_or(platform::FileStatus{});
}

bool CTextFile::ReadByteLine(quillo_ustring& line) {
  std::string bytes;
  while (bytes.size() < kMaxPieceLength && !bytes.ends_with('\n')) {
    const int byte = std::getc(file_.get());
    if (byte == EOF) break;
    const bool folds = byte == '\r' && encoding_ == Encoding::kPlain && SkipLineFeed(file_.get());
    bytes += folds ? '\n' : static_cast<char>(byte);
  }
  if (bytes.empty()) return false;
  if (bytes.size() == kMaxPieceLength) {
    const size_t unfinished = CountUnfinishedBytes(bytes);
    if (std::fseek(file_.get(), -static_cast<long>(unfinished), SEEK_CUR) == 0) {
      bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(unfinished), bytes.end());
    }
  }
  line = quillo_ustring(bytes);
  return true;
}

bool CTextFile::ReadUtf16Line(quillo_ustring& line) {
  std::u16string units;
  uint8_t bytes[2];
  while (units.size() < kMaxPieceLength && !units.ends_with(u'\n') &&
         std::fread(bytes, sizeof bytes, 1, file_.get()) == 1) {
    if (swap_bytes_) std::swap(bytes[0], bytes[1]);
    const auto unit = static_cast<char16_t>(bytes[0] | bytes[1] << 8);
    units += unit == kLineSeparator ? u'\n' : unit;
  }
  if (units.empty()) return false;
  line = quillo_ustring(std::move(units));
  return true;
}

}  // namespace quillo::utils
