#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_namespaces.h"
#include "quillo/xml/xml_serializable_object.h"

namespace quillo {

/// Describes a serialisable class, and keeps it in the XmlClassRegistry for as long as it exists. Each class has one
/// global record:
///
///     const XmlClassInfo kClassInfo("Style", "style", NamespaceUri(XmlNamespace::kStyle), 0, 0,
///                                   CreateXmlObject<Style>);
class XmlClassInfo {
 public:
  using Factory = std::unique_ptr<IXMLSerializableObject> (*)();

  /// Replaces an earlier record with the same key. The factory may be null.
  XmlClassInfo(std::string class_name, quillo_ustring element_name, quillo_ustring namespace_uri, int32_t major_version,
               int32_t minor_version, Factory factory);
  XmlClassInfo(const XmlClassInfo&) = delete;
  XmlClassInfo& operator=(const XmlClassInfo&) = delete;
  /// Removes the key from the registry, whichever record it leads to.
  ~XmlClassInfo();

  const std::string& GetClassName() const { return class_name_; }
  const quillo_ustring& GetElementName() const { return element_name_; }
  const quillo_ustring& GetNamespaceUri() const { return namespace_uri_; }
  /// The expanded name of the class's element.
  const quillo_ustring& GetClassKey() const { return class_key_; }
  int32_t GetMajorVersion() const { return major_version_; }
  int32_t GetMinorVersion() const { return minor_version_; }

  /// A new default object; null when the class has no factory.
  std::unique_ptr<IXMLSerializableObject> CreateInstance() const { return factory_ ? factory_() : nullptr; }

 private:
  std::string class_name_;
  quillo_ustring element_name_;
  quillo_ustring namespace_uri_;
  quillo_ustring class_key_;
  int32_t major_version_;
  int32_t minor_version_;
  Factory factory_;
};

/// The factory of a class that has a default constructor.
template <typename Object>
std::unique_ptr<IXMLSerializableObject> CreateXmlObject() {
  return std::unique_ptr<IXMLSerializableObject>(new Object);
}

/// The records of all serialisable classes, by class key. It is built on first use and goes with its last record.
class XmlClassRegistry {
 public:
  static XmlClassRegistry& Get();

  /// The record with exactly this key, or null.
  const XmlClassInfo* Find(const quillo_ustring& class_key) const;

 private:
  friend class XmlClassInfo;

  XmlClassRegistry() = default;
  static void Register(const XmlClassInfo& record);
  static void Unregister(const quillo_ustring& class_key);

  std::map<quillo_ustring, const XmlClassInfo*> records_;
};

}  // namespace quillo
