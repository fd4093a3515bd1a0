#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>

#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_text.h"

namespace quillo {

class IXMLSerializableObject;

/// Builds an XML document element by element, starting inside its root, and writes it out when it is destroyed.
///
/// A name is either plain or expanded (see ExpandedName()). A namespace that is not declared yet is declared on the
/// current element with a prefix n0, n1 and so on. Values are numbers or texts (see XmlText). Once the root has been
/// ended, every operation does nothing and gives false.
class IXMLOutput {
 public:
  virtual ~IXMLOutput() = default;

  /// Appends a child with the value as its text and makes it current. A null text pointer is refused.
  virtual bool BeginElement(const quillo_ustring& name, const XmlText& value) = 0;
  /// Appends an empty child and makes it current.
  virtual bool BeginElement(const quillo_ustring& name) = 0;
  /// Closes the current element, whatever its name.
  virtual void EndElement(const quillo_ustring& name) = 0;

  /// Sets or replaces an attribute of the current element, also after its children have been written.
  virtual void SetAttribute(const quillo_ustring& name, const XmlText& value) = 0;
  void SetStringAttribute(const quillo_ustring& name, const quillo_ustring& text) { SetAttribute(name, text); }
  /// The value is "id" followed by the number.
  virtual void SetReferenceAttribute(const quillo_ustring& name, uint32_t id) = 0;

  /// Binds the URI to the prefix within the current element and gives the prefix. An empty URI declares nothing and
  /// gives the empty text.
  virtual quillo_ustring DeclareNamespace(const quillo_ustring& uri, const quillo_ustring& prefix) = 0;
  quillo_ustring DeclareDefaultNamespace(const quillo_ustring& uri) { return DeclareNamespace(uri, {}); }

  /// Appends a text to the current element's children.
  virtual bool WriteText(const XmlText& value) = 0;
  bool WriteString(const quillo_ustring& text) { return WriteText(text); }

  /// Writes a leaf that holds the bytes as numbers separated by commas.
  virtual void WriteByteList(const quillo_ustring& name, std::span<const uint8_t> bytes) = 0;
  /// Appends a complete child with the value as its text; the current element stays.
  virtual void WriteLeaf(const quillo_ustring& name, const XmlText& value) = 0;
  void WriteStringLeaf(const quillo_ustring& name, const quillo_ustring& text) { WriteLeaf(name, text); }

  /// Writes the object as a child with the given name, or with its class key when that is empty. True once the child
  /// was begun, whatever the object answers; false for a null object.
  virtual bool WriteObject(const IXMLSerializableObject* object, const quillo_ustring& name) = 0;
  /// Writes the object as a child named by its class key, or as a reference if it prefers that, and gives the object's
  /// answer. A null object is success.
  virtual bool WriteObject(const IXMLSerializableObject* object) = 0;

  /// The document so far, on one line.
  virtual quillo_ustring ToString() const = 0;

  /// Kept for the callers. The context is also what IXMLSerializableObject::WritesFullElement() is asked with.
  virtual void SetUserValue(int value) = 0;
  virtual int GetUserValue() const = 0;
  virtual void SetUserFlags(int flags) = 0;
  virtual int GetUserFlags() const = 0;
  virtual void SetContext(const quillo_ustring& context) = 0;
  virtual quillo_ustring GetContext() const = 0;
};

/// Begins an element and ends it at the end of the scope. Converts to false when it could not be begun.
class [[nodiscard]] ScopedXmlElement {
 public:
  ScopedXmlElement(IXMLOutput& output, quillo_ustring name)
      : output_(output), name_(std::move(name)), begun_(output.BeginElement(name_)) {}
  ScopedXmlElement(const ScopedXmlElement&) = delete;
  ScopedXmlElement& operator=(const ScopedXmlElement&) = delete;
  ~ScopedXmlElement() {
    if (begun_) output_.EndElement(name_);
  }

  explicit operator bool() const { return begun_; }

 private:
  IXMLOutput& output_;
  quillo_ustring name_;
  bool begun_;
};

/// A writer that prints its document on one line to the stream, which must outlive it. The URI becomes the default
/// namespace; with a prefix it is bound to that as well, and the root and later names carry the prefix.
std::unique_ptr<IXMLOutput> CreateXMLOutput(std::ostream& stream, const quillo_ustring& root_name,
                                            const quillo_ustring& namespace_uri, const quillo_ustring& prefix);

/// A writer that saves its document, indented, to the file. A failure goes to the error trace.
std::unique_ptr<IXMLOutput> CreateXMLOutputToFile(const quillo_ustring& path, const quillo_ustring& root_name,
                                                  const quillo_ustring& namespace_uri, const quillo_ustring& prefix);

/// Ends the writer, which writes its document out. A null address does nothing.
inline void DestroyXMLOutput(std::unique_ptr<IXMLOutput>* output) {
  if (output) output->reset();
}

}  // namespace quillo
