#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/entity/entity_set.h"
#include "quillo/utils/hash_tables.h"

class CBrixelonModel;
class IEntityIterator;
namespace quillo::mfc {
class CArchive;
class CMemFile;
class CObject;
}  // namespace quillo::mfc

/// Copies entities by writing them into an archive in memory and reading them back. What a copy must share with its
/// source (materials, definitions, layers, fonts, and what copied annotations are attached to) is registered in the
/// archive first, so it is written as a reference and read back as the very same object.
class CCopier {
 public:
  /// With a model, shares its materials, definitions, layers and fonts.
  explicit CCopier(CBrixelonModel* model = nullptr);
  CCopier(const CCopier&) = delete;
  CCopier& operator=(const CCopier&) = delete;
  virtual ~CCopier();

  /// Drops the last write and the maps; with `delete_iterators` also the shared objects.
  void Reset(bool delete_iterators);
  /// The copier owns the iterator. Null is ignored.
  void AddSharedIterator(std::unique_ptr<IEntityIterator> iterator);
  /// Adds the relationships between members of the vector, and marks the attachments that lead out of it.
  void Prepare(std::vector<CEntity*>& entities);
  /// Gives the number of entities written.
  int32_t Write(std::vector<CEntity*>& entities);
  /// Appends a new generation of copies; 0 before any write.
  int32_t Read(std::vector<CEntity*>& copies);
  /// Replaces the entities by their copies and gives their number.
  int32_t Copy(std::vector<CEntity*>& entities);
  /// Null when nothing was read back.
  CEntity* CopyOne(CEntity* entity);
  /// Each object of the last write, shared ones included, to what the last read made of it.
  const utils::FlatHashMap<const quillo::mfc::CObject*, quillo::mfc::CObject*>& GetCopyMap() const { return copies_; }

 private:
  void MapShared(quillo::mfc::CArchive& archive);

  std::unique_ptr<quillo::mfc::CMemFile> memory_file_;
  int32_t written_count_ = 0;
  std::vector<std::unique_ptr<IEntityIterator>> shared_;
  std::vector<std::pair<const quillo::mfc::CObject*, uint32_t>> written_;
  utils::FlatHashMap<const quillo::mfc::CObject*, quillo::mfc::CObject*> copies_;
  CEntitySet attachments_;
};
