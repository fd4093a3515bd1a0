#include "quillo/xml/xml_class_info.h"

#include <utility>

namespace quillo {
namespace {

// A plain pointer, because global records of other files come and go in no known order.
XmlClassRegistry* registry = nullptr;

}  // namespace

XmlClassInfo::XmlClassInfo(std::string class_name, quillo_ustring element_name, quillo_ustring namespace_uri,
                           int32_t major_version, int32_t minor_version, Factory factory)
    : class_name_(std::move(class_name)),
      element_name_(std::move(element_name)),
      namespace_uri_(std::move(namespace_uri)),
      class_key_(ExpandedName(namespace_uri_, element_name_)),
      major_version_(major_version),
      minor_version_(minor_version),
      factory_(factory) {
  XmlClassRegistry::Register(*this);
}

XmlClassInfo::~XmlClassInfo() { XmlClassRegistry::Unregister(class_key_); }

XmlClassRegistry& XmlClassRegistry::Get() {
  if (!registry) registry = new XmlClassRegistry;
  return *registry;
}

const XmlClassInfo* XmlClassRegistry::Find(const quillo_ustring& class_key) const {
  const auto found = records_.find(class_key);
  return found == records_.end() ? nullptr : found->second;
}

void XmlClassRegistry::Register(const XmlClassInfo& record) { Get().records_[record.GetClassKey()] = &record; }

void XmlClassRegistry::Unregister(const quillo_ustring& class_key) {
  if (!registry) return;
  registry->records_.erase(class_key);
  if (registry->records_.empty()) delete std::exchange(registry, nullptr);
}

}  // namespace quillo
