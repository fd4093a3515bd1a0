/*
 * Stores and restores graphs of objects, with classes and objects that are already known replaced
 * by references. Writing and reading mirror each other: the class comes first, then the object
 * takes its index, then Serialize handles the record and may come back here for nested objects.
 * Both directions must take indices at the same points, or later references would resolve to the
 * wrong entries. Loading archives are also linked in a list, through which a destroyed object is
 * struck from their tables. Deferred objects wait in a separate table until the archive's
 * destructor releases them.
 */
#include <algorithm>
#include <cstdio>

#include "quillo/mfc/archive.h"
#include "quillo/utils/scoped_value.h"

// Classes and objects share one numbering. A reference is a word whose top bit says "class"; an index that does not
// fit follows in 32 bits, marked in the same way.
namespace quillo::mfc {
namespace {

constexpr uint32_t kNullIndex = 0;
// TakeNextIndex stops here, far below kBigClassBit, so an index cannot be mistaken for a class
// mark.
constexpr uint32_t kIndexLimit = 0x3FFFFFFE;

constexpr uint16_t kBigReferenceTag = 0x7FFF;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassBit = 0x8000;
constexpr uint32_t kBigClassBit = 0x80000000;

struct Reference {
  uint32_t index;
  bool is_class;
};

// Tag 0x0005 is object 5 and 0x8005 is class 5; tag 0x7FFF followed by 0x80008000 is class 32768.
Reference ReadReference(CArchive& archive, uint16_t tag) {
  if (tag != kBigReferenceTag) return {tag & ~uint32_t{kClassBit}, (tag & kClassBit) != 0};
  const auto big = archive.Read<uint32_t>();
  return {big & ~kBigClassBit, (big & kBigClassBit) != 0};
}

}  // namespace

void CArchive::WriteObject(const CObject* object) {
  if (!object) return WriteReference(kNullIndex, /*is_class=*/false);
  if (const auto known = object_indices_.find(object); known != object_indices_.end()) {
    return WriteReference(known->second, /*is_class=*/false);
  }
  WriteClass(object->GetRuntimeClass());
  // The index is taken before the record is written, so an object that refers back to itself
  // becomes a reference and not an endless recursion. In a fresh archive the first object's class
  // is 1 and the object 2; a second object of that class takes 3.
  object_indices_.emplace(object, TakeNextIndex());
  // Serialize serves both directions, so it cannot be const.
  SerializeNested(const_cast<CObject&>(*object));
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
  int32_t schema = 0;
  uint32_t index = 0;
  // Null here means an object reference, the null object included, and `index` then tells which.
  const CRuntimeClass* runtime_class = ReadClass(expected, &schema, &index);
  return runtime_class ? CreateAndRead(*runtime_class, schema) : ResolveReference(index, expected);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* expected) {
  const uint32_t count_before = map_count_;
  CObject* object = ReadObject(expected);
  // A reference takes no index, whereas a new object takes at least one, so an unchanged count
  // reveals a known object.
  if (object && map_count_ == count_before) Fail();
  return object;
}

void CArchive::MapObject(const CObject* object) {
  if (!object) return;
  const uint32_t index = TakeNextIndex();
  if (IsStoring()) {
    object_indices_[object] = index;
  } else {
    // Each index taken while loading needs exactly one entry, because index i is looked up at i -
    // 1.
    load_table_.push_back({{const_cast<CObject*>(object)}, LoadEntry::Kind::kMappedObject, kNoSchema});
  }
}

void CArchive::WriteClass(const CRuntimeClass* runtime_class) {
  if (!runtime_class->IsSerializable()) {
    std::fprintf(stderr, "Warning: Cannot call WriteClass/WriteObject for %s.\n", runtime_class->GetName());
    ThrowNotSupportedException();
  }
  if (const auto known = class_indices_.find(runtime_class); known != class_indices_.end()) {
    return WriteReference(known->second, /*is_class=*/true);
  }
  *this << kNewClassTag;
  runtime_class->Store(*this);
  class_indices_.emplace(runtime_class, TakeNextIndex());
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, int32_t* schema, uint32_t* index) {
  if (expected && !expected->IsSerializable()) {
    std::fprintf(stderr, "Warning: Cannot call ReadClass/ReadObject for %s.\n", expected->GetName());
    ThrowNotSupportedException();
  }
  const auto tag = Read<uint16_t>();
  // A new class has no stored index, so the next free one is reported.
  const Reference reference = tag == kNewClassTag ? Reference{map_count_, true} : ReadReference(*this, tag);
  if (index) *index = reference.index;
  if (!reference.is_class) {
    if (!index) Fail(ArchiveCause::kBadIndex);
    return nullptr;
  }
  const LoadEntry entry = tag == kNewClassTag ? ReadNewClass() : GetLoadedClass(reference.index);
  if (expected && !entry.runtime_class->IsDerivedFrom(expected)) Fail(ArchiveCause::kBadClass);
  (schema ? *schema : object_schema_) = entry.stored_schema;
  return entry.runtime_class;
}

void CArchive::SerializeClass(const CRuntimeClass* runtime_class) {
  if (IsStoring()) {
    WriteClass(runtime_class);
  } else {
    ReadClass(runtime_class);
  }
}

void CArchive::SetLoadParams(uint32_t growth_step) { load_table_.reserve(growth_step); }

void CArchive::SetStoreParams(uint32_t hash_size, uint32_t block_size) {
  object_indices_.reserve(std::max(hash_size, block_size));
}

std::vector<CArchive::IndexedObject> CArchive::GetStoredObjects() const {
  if (IsLoading()) return {};
  std::vector<IndexedObject> objects;
  objects.reserve(object_indices_.size());
  for (const auto& [object, index] : object_indices_) objects.push_back({object, index});
  // The hash map has no useful order; the indices restore the order of writing.
  std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  return objects;
}

CObject* CArchive::GetLoadedObject(uint32_t index) const {
  if (index == kNullIndex || index > load_table_.size()) return nullptr;
  const LoadEntry& entry = load_table_[index - 1];
  // The kind is checked before the pointer is used, because a class entry keeps its own pointer in
  // the same storage.
  if (!entry.HoldsObject()) return nullptr;
  // An address can be used again. If object 5 is destroyed when the map count is 9, index 5 gives
  // null from then on, while a new object at that address has index 9 or higher and is still
  // found.
  const auto forgotten = forgotten_at_.find(entry.object);
  return forgotten != forgotten_at_.end() && index < forgotten->second ? nullptr : entry.object;
}

CObject* CArchive::GetCreatedObject(uint32_t index) const {
  CObject* object = GetLoadedObject(index);
  return object && load_table_[index - 1].kind == LoadEntry::Kind::kCreatedObject ? object : nullptr;
}

std::vector<CObject*> CArchive::GetCreatedObjects(uint32_t first_index) const {
  std::vector<CObject*> objects;
  for (uint32_t index = first_index; index <= load_table_.size(); ++index) {
    CObject* object = GetCreatedObject(index);
    if (object && !deferred_places_.contains(object)) objects.push_back(object);
  }
  return objects;
}

void CArchive::ForgetObject(const CObject* object) {
  // The entry is emptied but not erased, since erasing it would shift the positions held in
  // deferred_places_.
  if (const auto place = deferred_places_.extract(object)) deferred_[place.mapped()].object = nullptr;
  if (IsLoading() && !load_table_.empty()) forgotten_at_[object] = map_count_;
}

void CArchive::JoinLoadingArchives() {
  if (IsLoading()) older_loading_archive_ = std::exchange(CObject::loading_archives_, this);
}

void CArchive::LeaveLoadingArchives() {
  // Walking the links themselves lets the newest archive and one further down be unlinked in the
  // same way, so archives may end in any order. A storing archive is simply not found.
  for (CArchive** link = &CObject::loading_archives_; *link; link = &(*link)->older_loading_archive_) {
    if (*link != this) continue;
    *link = older_loading_archive_;
    return;
  }
}

void CObject::LeaveLoadingArchives() const noexcept {
  for (CArchive* archive = loading_archives_; archive; archive = archive->older_loading_archive_) {
    // An archive that has no memory to remember this can trust none of its objects.
    if (!RunCatchingAll([&] { archive->ForgetObject(this); })) {
      // Changing the kinds in place needs no memory. Later references to the objects loaded so far
      // then fail as kBadIndex.
      for (CArchive::LoadEntry& entry : archive->load_table_) {
        if (entry.HoldsObject()) entry.kind = CArchive::LoadEntry::Kind::kForgottenObject;
      }
    }
  }
}

void CArchive::AddDeferredObject(CObject* object, Releaser release) {
  // For an object deferred twice, the first releaser stands.
  if (!object || deferred_places_.contains(object)) return;
  deferred_.push_back({object, release});
  // Both or neither: an object deferred without its place would be released after its destructor had run.
  try {
    deferred_places_.emplace(object, deferred_.size() - 1);
  } catch (...) {
    deferred_.pop_back();
    throw;
  }
}

uint32_t CArchive::TakeNextIndex() {
  if (map_count_ >= kIndexLimit) Fail(ArchiveCause::kBadIndex);
  return map_count_++;
}

void CArchive::WriteReference(uint32_t index, bool is_class) {
  // 32766 is the last index that fits in the word; 32767 would read as kBigReferenceTag.
  if (index < kBigReferenceTag) {
    *this << static_cast<uint16_t>(is_class ? index | kClassBit : index);
  } else {
    *this << kBigReferenceTag << (is_class ? index | kBigClassBit : index);
  }
}

CArchive::LoadEntry CArchive::ReadNewClass() {
  LoadEntry entry{};
  entry.kind = LoadEntry::Kind::kClass;
  entry.runtime_class = CRuntimeClass::Load(*this, entry.stored_schema);
  if (!entry.runtime_class) Fail(ArchiveCause::kBadClass);
  if (entry.stored_schema != entry.runtime_class->GetSchema() && !entry.runtime_class->IsVersionable()) {
    Fail(ArchiveCause::kBadSchema);
  }
  // Taken after the class record has been read, just as WriteClass takes it after Store.
  TakeNextIndex();
  return load_table_.emplace_back(entry);
}

CArchive::LoadEntry CArchive::GetLoadedClass(uint32_t index) const {
  if (index == kNullIndex || index > load_table_.size() || load_table_[index - 1].kind != LoadEntry::Kind::kClass) {
    Fail(ArchiveCause::kBadIndex);
  }
  return load_table_[index - 1];
}

CObject* CArchive::ResolveReference(uint32_t index, const CRuntimeClass* expected) const {
  if (index == kNullIndex) return nullptr;
  CObject* object = GetLoadedObject(index);
  if (!object) Fail(ArchiveCause::kBadIndex);
  if (expected && !object->IsKindOf(expected)) Fail(ArchiveCause::kBadClass);
  return object;
}

CObject* CArchive::CreateAndRead(const CRuntimeClass& runtime_class, int32_t schema) {
  // The entry comes first, so that no failure can lose the object.
  TakeNextIndex();
  // Until the object exists its index is occupied but resolves to nothing, which also holds if
  // CreateObject fails.
  load_table_.push_back({{nullptr}, LoadEntry::Kind::kForgottenObject, kNoSchema});
  CObject* object = runtime_class.CreateObject();
  if (!object) ThrowMemoryException();
  load_table_.back() = {{object}, LoadEntry::Kind::kCreatedObject, kNoSchema};

  const utils::ScopedValue current_schema(object_schema_, schema);
  SerializeNested(*object);
  return object;
}

void CArchive::SerializeNested(CObject& object) {
  if (depth_ >= kMaxObjectDepth) Fail();
  const utils::ScopedValue deeper(depth_, depth_ + 1);
  object.Serialize(*this);
}

// Leaves the deferred objects alone, since the destructor calls Abort before it releases them.
void CArchive::ClearTables() {
  object_indices_.clear();
  class_indices_.clear();
  load_table_ = std::vector<LoadEntry>();
  forgotten_at_.clear();
  map_count_ = 1;
}

void CArchive::ReleaseDeferredObjects() {
  // By index, since releasing one object may forget or defer others.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // The entry and its place are cleared before the release, so the object's destructor finds
    // nothing here to strike. The copy is needed because deferring another object may move the
    // vector's storage.
    const DeferredObject deferred = std::exchange(deferred_[i], {});
    if (!deferred.object) continue;
    deferred_places_.erase(deferred.object);
    if (deferred.release) {
      deferred.release(deferred.object);
    } else {
      delete deferred.object;
    }
  }
}

}  // namespace quillo::mfc
