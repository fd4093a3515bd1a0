#include "quillo/mfc/version_map.h"

#include <algorithm>
#include <array>
#include <utility>

#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/scoped_value.h"

namespace quillo::mfc {
namespace {

constexpr char16_t kEndMark[] = u"End-Of-Version-Map";

CVersionMap& TableOf(int32_t save_version) {
  static std::array<CVersionMap, kSaveVersions.size()> tables;
  return tables.at(std::find(kSaveVersions.begin(), kSaveVersions.end(), save_version) - kSaveVersions.begin());
}

std::string_view ToPresentName(std::string_view name) {
  if (name == "CVelmoraPage") return "CBrixelonPage";
  if (name == "CVelmoraDoc") return "CBrixelonModel";
  if (name == "CAnnotation") return "CText";
  return name;
}

/// Old files list these classes, which no longer exist.
bool IsRetired(std::string_view name) { return name == "CHiddenEntities" || name == "CExportOptions"; }

bool IsNewerEntry(const std::string& name, int32_t version) {
  if (name == "CCircularArc") return false;
  const CVersionMap::Versions& newest = GetVersionMap(kNewestSaveVersion).GetVersions();
  const auto known = newest.find(name);
  return known == newest.end() ? !IsRetired(name) : known->second < version;
}

}  // namespace

/// Owns the active table and copies its schemas into the classes' records, so that the GetClassSchema of every
/// object read is one load from memory.
class ActiveVersionMap {
 public:
  static const CVersionMap* Get() { return map_.get(); }

  static std::unique_ptr<CVersionMap> Exchange(std::unique_ptr<CVersionMap> map) {
    for (const CRuntimeClass* each = CRuntimeClass::GetFirst(); each; each = each->GetNext()) {
      each->schema_being_read_ = map ? map->GetVersion(each) : each->GetSchema();
    }
    return std::exchange(map_, std::move(map));
  }

 private:
  static inline std::unique_ptr<CVersionMap> map_;
};

constinit const CRuntimeClass CVersionMap::kClass = CRuntimeClass::Unversioned<CVersionMap, CObject>("CVersionMap");

void CVersionMap::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    for (const auto& [name, version] : versions_) archive << quillo_ustring(name) << version;
    archive << quillo_ustring(kEndMark) << int32_t{0};
    return;
  }
  versions_.clear();
  while (true) {
    const quillo_ustring name = archive.ReadString();
    const int32_t version = archive.ReadInt();
    if (name == kEndMark) return;
    Add(ToPresentName(name.ToUTF8()), version);
  }
}

void CVersionMap::Add(std::string_view class_name, int32_t version) { versions_[std::string(class_name)] = version; }

int32_t CVersionMap::GetVersion(const CRuntimeClass* runtime_class) const {
  const auto found = versions_.find(runtime_class->GetName());
  return found == versions_.end() ? 0 : found->second;
}

void RegisterClassVersion(int32_t save_version, const CRuntimeClass* runtime_class, int32_t version) {
  TableOf(save_version).Add(runtime_class, version);
}

const CVersionMap& GetVersionMap(int32_t save_version) { return TableOf(save_version); }

void WriteVersionMap(CArchive& archive) { archive.WriteObject(&GetVersionMap(GetSaveVersion())); }

std::unique_ptr<CVersionMap> ReadVersionMap(CArchive& archive) {
  const uint32_t first_index = archive.GetMapCount();
  utils::ScopeExit free_on_failure([&] {
    for (CObject* object : archive.GetCreatedObjects(first_index)) archive.AddDeferredObject(object);
  });
  std::unique_ptr<CVersionMap> map(archive.ReadNewObject<CVersionMap>());
  free_on_failure.Cancel();
  // The caller may free the table while the archive lives, so no later reference may reach it.
  archive.ForgetObject(map.get());
  return map;
}

bool IsVersionMapNewer(const CVersionMap* file_map) {
  return file_map && std::any_of(file_map->GetVersions().begin(), file_map->GetVersions().end(),
                                 [](const auto& entry) { return IsNewerEntry(entry.first, entry.second); });
}

const CVersionMap* GetActiveVersionMap() { return ActiveVersionMap::Get(); }

void SetActiveVersionMap(std::unique_ptr<CVersionMap> map) { ActiveVersionMap::Exchange(std::move(map)); }

ScopedVersionMap::ScopedVersionMap(std::unique_ptr<CVersionMap> map)
    : former_(ActiveVersionMap::Exchange(std::move(map))) {}

ScopedVersionMap::~ScopedVersionMap() { SetActiveVersionMap(std::move(former_)); }

}  // namespace quillo::mfc
