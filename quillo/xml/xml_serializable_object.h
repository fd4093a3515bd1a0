#pragma once

#include <cstdint>
#include <memory>

#include "quillo/utils/ustring.h"

namespace quillo {

class IXMLInput;
class IXMLOutput;
class XmlClassInfo;

/// An object that counts its references.
class IRefCount {
 public:
  virtual ~IRefCount() = default;
  /// Gives the new count.
  virtual int AddRef() = 0;
  /// Gives the new count. The object is deleted when that is 0, also when it was 0 before.
  virtual int Release() = 0;
  virtual int GetRefCount() const = 0;
};

/// An object that persists itself as an XML element.
class IXMLSerializableObject {
 public:
  virtual ~IXMLSerializableObject() = default;

  virtual const XmlClassInfo& GetXMLClass() const = 0;
  /// Writes attributes and content into the current element, which the caller has begun.
  virtual bool WriteXML(IXMLOutput& output) const = 0;
  /// Reads the current element.
  virtual bool ReadXML(IXMLInput& input) = 0;
  /// Writes what stands in place of the element when WritesFullElement() is false.
  virtual bool WriteReference(IXMLOutput& /*output*/) const { return true; }
  /// Asked of an object just created for the current element: the object to use in its place, if any.
  virtual std::unique_ptr<IXMLSerializableObject> ReadReference(IXMLInput& /*input*/) { return nullptr; }
  /// Whether the object is written as an element of its own by a writer with this context.
  virtual bool WritesFullElement(const quillo_ustring& context) const = 0;
};

/// A serialisable object with a reference count, which starts at 0 and takes no part in copying.
class XMLSerializableObjectBase : public IXMLSerializableObject, public IRefCount {
 public:
  XMLSerializableObjectBase() = default;
  XMLSerializableObjectBase(const XMLSerializableObjectBase&) : XMLSerializableObjectBase() {}
  XMLSerializableObjectBase& operator=(const XMLSerializableObjectBase&) { return *this; }

  bool WritesFullElement(const quillo_ustring& /*context*/) const override { return true; }

  int AddRef() override { return ++ref_count_; }
  int Release() override;
  int GetRefCount() const override { return ref_count_; }

 private:
  int32_t ref_count_ = 0;
};

}  // namespace quillo
