#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "quillo/mfc/exception.h"
#include "quillo/mfc/object.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/ustring.h"

namespace quillo::mfc {

class CFile;

static_assert(std::endian::native == std::endian::little, "archives hold numbers as they lie in memory");

/// The numbers that are stored as their bytes. `size_t` is left out on purpose: counts are stored in 32 bits.
template <typename T>
concept ArchiveNumber = std::same_as<T, char> || std::same_as<T, int8_t> || std::same_as<T, uint8_t> ||
    std::same_as<T, int16_t> || std::same_as<T, uint16_t> || std::same_as<T, int32_t> || std::same_as<T, uint32_t> ||
    std::same_as<T, int64_t> || std::same_as<T, float> || std::same_as<T, double>;

/// A buffered stream over a file that either loads or stores: little-endian numbers, texts, and graphs of objects, each
/// of which is written once and referred to by index from then on. archive_operators.h adds the value types.
///
/// Reading past the end throws a CArchiveException of cause kEndOfFile; the file's own failures pass through.
class CArchive {
 public:
  enum Mode : uint32_t { kStore = 0, kLoad = 1, kNoFlushOnDelete = 2 };

  static constexpr int32_t kMinBufferSize = 128;
  static constexpr int32_t kDefaultBufferSize = 4096;
  static constexpr int32_t kNoSchema = -1;
  /// How deep new objects may nest, which leaves each level about 700 bytes of a 1 MiB stack. Going deeper is kBadData,
  /// in both directions, so that nothing is written that could not be read.
  static constexpr int32_t kMaxObjectDepth = 1500;

  /// The file, and the buffer if one is given, must outlive the archive.
  CArchive(CFile* file, uint32_t mode, int32_t buffer_size = kDefaultBufferSize, void* buffer = nullptr);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;
  /// Flushes unless kNoFlushOnDelete is set, dropping any failure, and releases the deferred objects.
  ~CArchive();

  bool IsLoading() const { return (mode_ & kLoad) != 0; }
  bool IsStoring() const { return !IsLoading(); }
  /// Null after Close and Abort.
  CFile* GetFile() const { return file_; }
  const quillo_ustring& GetFileName() const { return file_name_; }
  int32_t GetBufferSize() const { return static_cast<int32_t>(buffer_size_); }

  /// Brings the file to the archive's position: writes what is buffered, or moves back over what is unread.
  void Flush();
  /// Flushes and lets go of the file.
  void Close();
  /// Lets go of the file without flushing, and forgets all references.
  void Abort();

  /// Throws a CArchiveException that names this archive's file.
  [[noreturn]] void Fail(ArchiveCause cause = ArchiveCause::kBadData) const;

  // Bytes

  /// Returns the number of bytes read, which is less than `count` only at the end of the file.
  size_t Read(void* buffer, size_t count);
  void ReadExactly(void* buffer, size_t count);
  /// For a count that comes from the file: memory grows only as the bytes arrive.
  std::vector<uint8_t> ReadBytes(size_t count);
  void Write(const void* buffer, size_t count);
  void WriteBytes(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }

  // Values. No conversion is applied: the type of the argument is the stored type.

  template <ArchiveNumber T>
  CArchive& operator<<(T value) {
    if (GetWindowSize() < sizeof value) [[unlikely]]
      MakeRoom();
    std::memcpy(current_, &value, sizeof value);
    current_ += sizeof value;
    return *this;
  }

  template <ArchiveNumber T>
  CArchive& operator>>(T& value) {
    if (GetWindowSize() < sizeof value) [[unlikely]]
      FillBuffer(sizeof value - GetWindowSize());
    std::memcpy(&value, current_, sizeof value);
    current_ += sizeof value;
    return *this;
  }

  template <std::same_as<bool> T>
  CArchive& operator<<(T value) {
    return *this << static_cast<uint8_t>(value);
  }

  CArchive& operator>>(bool& value) {
    value = Read<uint8_t>() != 0;
    return *this;
  }

  CArchive& operator<<(uint64_t) = delete;

  CArchive& operator<<(const quillo_ustring& text) {
    WriteString(text);
    return *this;
  }

  CArchive& operator>>(quillo_ustring& text) {
    ReadString(text);
    return *this;
  }

  /// Reads any type that has an `operator>>`.
  template <typename T>
  T Read() {
    T value{};
    *this >> value;
    return value;
  }

  uint8_t ReadByte() { return Read<uint8_t>(); }
  bool ReadBool() { return Read<bool>(); }
  int32_t ReadInt() { return Read<int32_t>(); }
  double ReadDouble() { return Read<double>(); }
  void WriteByte(uint8_t value) { *this << value; }
  void WriteBool(bool value) { *this << value; }
  void WriteInt(int32_t value) { *this << value; }
  void WriteDouble(double value) { *this << value; }
  /// Writes the size of a container in 32 bits; one that does not fit is kBadData.
  void WriteCount(size_t count);

  struct StringLength {
    uint32_t length;
    uint32_t character_size;  ///< 2, or 1 for the 8-bit texts of old files
  };

  void WriteString(const quillo_ustring& text);
  void ReadString(quillo_ustring& text);
  quillo_ustring ReadString() { return Read<quillo_ustring>(); }
  StringLength ReadStringLength();

  // Objects

  /// Writes null, the index of an object that the archive knows, or else the object's class and record.
  void WriteObject(const CObject* object);

  /// Reads what WriteObject wrote; an object of another kind than `expected` (null for any) is kBadClass. A new object
  /// belongs to the caller, also when its record fails: see GetCreatedObjects. A known object may still be in the
  /// middle of reading its own record.
  CObject* ReadObject(const CRuntimeClass* expected);

  template <typename T>
  T* ReadObject() {
    return static_cast<T*>(ReadObject(RuntimeClassOf<T>()));
  }

  /// As ReadObject, for a field that is its object's only owner: a reference to a known object is kBadData.
  CObject* ReadNewObject(const CRuntimeClass* expected);

  template <typename T>
  T* ReadNewObject() {
    return static_cast<T*>(ReadNewObject(RuntimeClassOf<T>()));
  }

  template <std::derived_from<CObject> T>
  CArchive& operator<<(const T* object) {
    WriteObject(object);
    return *this;
  }

  template <std::derived_from<CObject> T>
  CArchive& operator>>(T*& object) {
    object = ReadObject<T>();
    return *this;
  }

  /// Gives an existing object the next index, as if it had been written or read. Null takes none.
  void MapObject(const CObject* object);

  void WriteClass(const CRuntimeClass* runtime_class);
  /// Reads what WriteClass wrote. Without `schema`, the stored schema becomes the current object schema. An object
  /// reference gives null and its `index`, and is kBadIndex when that was not asked for.
  const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, int32_t* schema = nullptr,
                                 uint32_t* index = nullptr);
  void SerializeClass(const CRuntimeClass* runtime_class);

  /// The schema in the class record of the object being read, once; kNoSchema after that. Records choose their fields
  /// by GetClassSchema instead.
  int32_t GetObjectSchema() { return std::exchange(object_schema_, kNoSchema); }

  // The reference tables

  /// Hints of how many objects to expect; the tables grow by themselves.
  void SetLoadParams(uint32_t growth_step);
  void SetStoreParams(uint32_t hash_size, uint32_t block_size);

  /// The index that the next new class or object will take.
  uint32_t GetMapCount() const { return map_count_; }

  struct IndexedObject {
    const CObject* object;
    uint32_t index;
  };

  /// Storing: the objects written or mapped, by rising index.
  std::vector<IndexedObject> GetStoredObjects() const;
  /// Loading: the object read or mapped under the index; null when there is none.
  CObject* GetLoadedObject(uint32_t index) const;

  /// Loading: the objects that ReadObject made, from `first_index` on and in that order, but for those deferred or
  /// forgotten. A load that fails frees these; the archive never does.
  std::vector<CObject*> GetCreatedObjects(uint32_t first_index = 0) const;

  /// Loading: the object that ReadObject made under the index; null when there is none, or it was forgotten.
  CObject* GetCreatedObject(uint32_t index) const;

  /// Loading: makes later references to the object kBadIndex. This happens by itself when an object is destroyed.
  void ForgetObject(const CObject* object);

  using Releaser = void (*)(CObject*);

  /// Keeps an object valid for later references and releases it when the archive is destroyed: by `release`, or else
  /// by `delete`. Objects are released in the order given, once each; null is ignored.
  void AddDeferredObject(CObject* object, Releaser release = nullptr);
  /// Whether the object is kept for release by the archive.
  bool IsDeferred(const CObject* object) const { return deferred_places_.contains(object); }

 private:
  friend class CObject;

  struct LoadEntry {
    enum class Kind : uint8_t { kClass, kCreatedObject, kMappedObject, kForgottenObject };

    union {
      CObject* object;
      const CRuntimeClass* runtime_class;
    };
    Kind kind;
    int32_t stored_schema;  ///< of a class

    bool HoldsObject() const { return kind == Kind::kCreatedObject || kind == Kind::kMappedObject; }
  };

  struct DeferredObject {
    CObject* object;
    Releaser release;
  };

  size_t GetWindowSize() const { return static_cast<size_t>(end_ - current_); }
  CFile& RequireFile() const;
  void MakeRoom();
  void FillBuffer(size_t additional_bytes);
  void Refill(size_t wanted);
  void RequestWriteWindow();
  size_t TakeFromWindow(uint8_t* target, size_t count);
  size_t PutIntoWindow(const uint8_t* source, size_t count);
  void Detach();

  uint32_t TakeNextIndex();
  void WriteReference(uint32_t index, bool is_class);
  LoadEntry ReadNewClass();
  LoadEntry GetLoadedClass(uint32_t index) const;
  CObject* ResolveReference(uint32_t index, const CRuntimeClass* expected) const;
  CObject* CreateAndRead(const CRuntimeClass& runtime_class, int32_t schema);
  void SerializeNested(CObject& object);
  void JoinLoadingArchives();
  void LeaveLoadingArchives();
  void ClearTables();
  void ReleaseDeferredObjects();

  // The window: loading reads from current_ to end_; storing has filled start_ to current_.
  uint8_t* current_ = nullptr;
  uint8_t* end_ = nullptr;
  uint8_t* start_ = nullptr;
  CFile* file_;
  uint32_t mode_;
  size_t buffer_size_;
  bool direct_buffer_ = false;  ///< the window lies in the file's own memory
  std::unique_ptr<uint8_t[]> own_buffer_;
  quillo_ustring file_name_;

  uint32_t map_count_ = 1;
  int32_t object_schema_ = kNoSchema;
  int32_t depth_ = 0;
  utils::FlatHashMap<const CObject*, uint32_t> object_indices_;
  utils::FlatHashMap<const CRuntimeClass*, uint32_t> class_indices_;
  std::vector<LoadEntry> load_table_;  ///< index i is at i - 1
  /// The map count at which an address was last forgotten. An entry with a higher index is a new object.
  utils::FlatHashMap<const CObject*, uint32_t> forgotten_at_;
  CArchive* older_loading_archive_ = nullptr;
  std::vector<DeferredObject> deferred_;
  utils::FlatHashMap<const CObject*, size_t> deferred_places_;
};

}  // namespace quillo::mfc
