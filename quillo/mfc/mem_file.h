#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "quillo/mfc/file.h"

namespace quillo::mfc {

/// A file in a block of memory, usable without Open. Gaps left by moving past the end read as zeros. Passing 32 bits,
/// or the end of a block that may not grow, throws the CMemoryException.
class CMemFile : public CFile {
 public:
  static constexpr uint32_t kDefaultGrowthStep = 1024;

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  explicit CMemFile(uint32_t growth_step = kDefaultGrowthStep) : growth_step_(growth_step) {}
  /// See Attach.
  CMemFile(uint8_t* block, uint32_t size, uint32_t growth_step = 0) { Attach(block, size, growth_step); }
  ~CMemFile() override;

  int64_t GetPosition() override { return position_; }
  /// A position before the start is FileCause::kBadSeek; an unknown origin gives -1.
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  size_t Read(void* buffer, size_t count) override;
  void Write(const void* buffer, size_t count) override;
  void Abort() override { Close(); }
  void Flush() override {}
  /// Drops the contents; the file cannot grow afterwards.
  void Close() override;
  size_t GetBufferPtr(BufferCommand command, size_t count = 0, std::span<uint8_t>* window = nullptr) override;

  virtual uint8_t* Alloc(size_t size);
  virtual uint8_t* Realloc(uint8_t* block, size_t size);
  virtual void Memcpy(void* target, const void* source, size_t count);
  virtual void Free(uint8_t* block);
  /// Adds whole growth steps to the block until it holds `size` bytes.
  virtual void GrowFile(uint64_t size);
  /// A position past the new end moves back to it.
  virtual void SetLength(uint64_t length);

  /// Works in the caller's block, which the file never frees. With growth step 0 the block is the file's contents;
  /// otherwise the file starts empty and the block, which may then be moved, must come from `malloc`.
  void Attach(uint8_t* block, uint32_t size, uint32_t growth_step = 0);
  /// Hands the block to the caller and leaves the file empty.
  uint8_t* Detach();

  /// Valid until the file next grows.
  std::span<const uint8_t> GetContents() const { return {block_, file_size_}; }
  uint32_t GetBlockSize() const { return block_size_; }

 private:
  std::span<uint8_t> LendContents(size_t count);
  std::span<uint8_t> LendRoom(size_t count);
  void Commit(size_t count);
  void ZeroUpTo(uint32_t end);
  void FreeOwnedBlock();

  uint8_t* block_ = nullptr;
  uint32_t growth_step_ = 0;
  uint32_t position_ = 0;
  uint32_t block_size_ = 0;
  uint32_t file_size_ = 0;
  size_t allocated_size_ = 0;  ///< runs ahead of the block size, so that growing takes linear time
  bool owns_block_ = true;
};

}  // namespace quillo::mfc
