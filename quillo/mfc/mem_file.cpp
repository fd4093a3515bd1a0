#include "quillo/mfc/mem_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "quillo/mfc/exception.h"

namespace quillo::mfc {
namespace {

constexpr uint64_t kMaxSize = std::numeric_limits<uint32_t>::max();

uint32_t CheckedSum(uint32_t position, uint64_t count) {
  if (count > kMaxSize - position) ThrowMemoryException();
  return static_cast<uint32_t>(position + count);
}

}  // namespace

constinit const CRuntimeClass CMemFile::kClass = CRuntimeClass::Transient<CMemFile, CFile>("CMemFile");

CMemFile::~CMemFile() { FreeOwnedBlock(); }

int64_t CMemFile::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = 0;
  if (origin == SeekOrigin::kCurrent) {
    base = position_;
  } else if (origin == SeekOrigin::kEnd) {
    base = file_size_;
  } else if (origin != SeekOrigin::kBegin) {
    return -1;
  }
  if (offset < -base) ThrowFileException(FileCause::kBadSeek);
  if (offset > static_cast<int64_t>(kMaxSize) - base) ThrowMemoryException();
  position_ = static_cast<uint32_t>(base + offset);
  return position_;
}

size_t CMemFile::Read(void* buffer, size_t count) {
  const std::span<uint8_t> contents = LendContents(count);
  if (!contents.empty()) Memcpy(buffer, contents.data(), contents.size());
  return contents.size();
}

void CMemFile::Write(const void* buffer, size_t count) {
  if (count == 0) return;
  Memcpy(LendRoom(count).data(), buffer, count);
  Commit(count);
}

void CMemFile::Close() {
  FreeOwnedBlock();
  Detach();
  growth_step_ = 0;
}

size_t CMemFile::GetBufferPtr(BufferCommand command, size_t count, std::span<uint8_t>* window) {
  if (command == BufferCommand::kCheck) return 1;
  if (command == BufferCommand::kCommit) {
    Commit(count);
    return 0;
  }
  const std::span<uint8_t> lent = command == BufferCommand::kWrite ? LendRoom(count) : LendContents(count);
  if (window) *window = lent;
  return lent.size();
}

uint8_t* CMemFile::Alloc(size_t size) { return static_cast<uint8_t*>(std::malloc(size)); }

uint8_t* CMemFile::Realloc(uint8_t* block, size_t size) { return static_cast<uint8_t*>(std::realloc(block, size)); }

void CMemFile::Memcpy(void* target, const void* source, size_t count) { std::memcpy(target, source, count); }

void CMemFile::Free(uint8_t* block) { std::free(block); }

void CMemFile::GrowFile(uint64_t size) {
  if (size <= block_size_) return;
  if (growth_step_ == 0 || size > kMaxSize) ThrowMemoryException();
  const uint64_t steps = (size - block_size_ + growth_step_ - 1) / growth_step_;
  const uint32_t new_size = CheckedSum(block_size_, steps * growth_step_);
  if (new_size > allocated_size_) {
    const size_t allocation = std::clamp<uint64_t>(allocated_size_ + allocated_size_ / 2, new_size, kMaxSize);
    uint8_t* grown = block_ ? Realloc(block_, allocation) : Alloc(allocation);
    if (!grown) ThrowMemoryException();
    if (!block_) owns_block_ = true;
    block_ = grown;
    allocated_size_ = allocation;
  }
  block_size_ = new_size;
}

void CMemFile::SetLength(uint64_t length) {
  const uint32_t new_size = CheckedSum(0, length);
  GrowFile(new_size);
  ZeroUpTo(new_size);
  file_size_ = new_size;
  position_ = std::min(position_, new_size);
}

void CMemFile::Attach(uint8_t* block, uint32_t size, uint32_t growth_step) {
  if (block != block_) FreeOwnedBlock();
  block_ = block;
  owns_block_ = false;
  growth_step_ = growth_step;
  position_ = 0;
  allocated_size_ = block_size_ = size;
  file_size_ = growth_step == 0 ? size : 0;
}

uint8_t* CMemFile::Detach() {
  allocated_size_ = position_ = block_size_ = file_size_ = 0;
  return std::exchange(block_, nullptr);
}

std::span<uint8_t> CMemFile::LendContents(size_t count) {
  if (position_ >= file_size_) return {};
  const std::span<uint8_t> contents(block_ + position_, std::min<size_t>(count, file_size_ - position_));
  position_ += static_cast<uint32_t>(contents.size());
  return contents;
}

std::span<uint8_t> CMemFile::LendRoom(size_t count) {
  GrowFile(CheckedSum(position_, count));
  return {block_ + position_, count};
}

void CMemFile::Commit(size_t count) {
  const uint32_t end = CheckedSum(position_, count);
  GrowFile(end);
  ZeroUpTo(position_);
  position_ = end;
  file_size_ = std::max(file_size_, end);
}

void CMemFile::ZeroUpTo(uint32_t end) {
  if (end > file_size_) std::memset(block_ + file_size_, 0, end - file_size_);
}

void CMemFile::FreeOwnedBlock() {
  if (owns_block_ && block_) Free(std::exchange(block_, nullptr));
}

}  // namespace quillo::mfc
