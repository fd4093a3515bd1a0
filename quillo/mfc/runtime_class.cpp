#include "quillo/mfc/runtime_class.h"

#include <cstdio>

#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"
#include "quillo/mfc/object.h"
#include "quillo/mfc/version_map.h"

namespace quillo::mfc {
namespace {

constexpr size_t kMaxClassNameLength = 63;

constinit const CRuntimeClass* first_class = nullptr;

}  // namespace

constinit const CRuntimeClass CObject::kClass = CRuntimeClass::Transient<CObject, void>("CObject");

const CRuntimeClass* RegisterRuntimeClass(const CRuntimeClass& runtime_class) {
  runtime_class.next_ = std::exchange(first_class, &runtime_class);
  for (size_t i = 0; i < kSaveVersions.size(); ++i) {
    const int32_t schema = runtime_class.schemas_.by_version[i];
    if (schema != kAbsent) RegisterClassVersion(kSaveVersions[i], &runtime_class, schema);
  }
  return &runtime_class;
}

const CRuntimeClass* CRuntimeClass::GetFirst() { return first_class; }

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
  const CRuntimeClass* candidate = GetFirst();
  while (candidate && candidate->name_ != name) candidate = candidate->GetNext();
  return candidate;
}

CObject* CRuntimeClass::CreateObject() const {
  CObject* object = nullptr;
  if (factory_) RunGuarded([&] { object = factory_(); });
  return object;
}

void CRuntimeClass::Store(CArchive& archive) const {
  const std::string_view name = name_;
  archive << static_cast<uint16_t>(schema_) << static_cast<uint16_t>(name.size());
  archive.Write(name.data(), name.size());
}

const CRuntimeClass* CRuntimeClass::Load(CArchive& archive, int32_t& schema) {
  schema = archive.Read<uint16_t>();
  const size_t length = archive.Read<uint16_t>();
  std::array<char, kMaxClassNameLength + 1> name{};
  if (length > kMaxClassNameLength || archive.Read(name.data(), length) != length) return nullptr;
  const CRuntimeClass* found = FromName(name.data());
  if (!found) std::fprintf(stderr, "Warning: Cannot load %s from archive.  Class not defined.\n", name.data());
  return found;
}

}  // namespace quillo::mfc
