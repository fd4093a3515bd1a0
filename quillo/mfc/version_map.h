#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "quillo/mfc/object.h"

namespace quillo::mfc {

/// A class-version table: the schema that the records of each class have in one file. Every savable version has its
/// table, and a file carries the one it was written by. Records consult the active table through GetClassSchema.
class CVersionMap : public CObject {
 public:
  using Versions = std::map<std::string, int32_t, std::less<>>;

  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Loading gives legacy class names their present form.
  void Serialize(CArchive& archive) override;

  /// Replaces an earlier version of the class.
  void Add(const CRuntimeClass* runtime_class, int32_t version) { Add(runtime_class->GetName(), version); }
  void Add(std::string_view class_name, int32_t version);
  /// 0 when the table lacks the class.
  int32_t GetVersion(const CRuntimeClass* runtime_class) const;
  bool Contains(const CRuntimeClass* runtime_class) const { return versions_.contains(runtime_class->GetName()); }
  const Versions& GetVersions() const { return versions_; }

 private:
  Versions versions_;
};

/// Enters a class into the table of one of kSaveVersions. RegisterRuntimeClass does so for all that know the class.
void RegisterClassVersion(int32_t save_version, const CRuntimeClass* runtime_class, int32_t version);

/// The table of one of kSaveVersions; throws std::out_of_range for any other number.
const CVersionMap& GetVersionMap(int32_t save_version);

/// Writes the table of the save version in force, as an object.
void WriteVersionMap(CArchive& archive);
/// Null when the file holds a null reference. Nothing is left for the caller to free when it fails.
std::unique_ptr<CVersionMap> ReadVersionMap(CArchive& archive);

/// Whether a file's table names a class, or a schema of one, that this library does not know. False for null.
bool IsVersionMapNewer(const CVersionMap* file_map);

/// The table of the file being read, or null.
const CVersionMap* GetActiveVersionMap();
/// Deletes the former table. Null makes every class read by its current schema.
void SetActiveVersionMap(std::unique_ptr<CVersionMap> map);

/// Makes a table, or none, the active one until the end of the scope, whatever is set meanwhile.
class [[nodiscard]] ScopedVersionMap {
 public:
  explicit ScopedVersionMap(std::unique_ptr<CVersionMap> map);
  ScopedVersionMap(const ScopedVersionMap&) = delete;
  ScopedVersionMap& operator=(const ScopedVersionMap&) = delete;
  ~ScopedVersionMap();

 private:
  std::unique_ptr<CVersionMap> former_;
};

}  // namespace quillo::mfc
