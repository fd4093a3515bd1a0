#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "quillo/utils/ustring.h"
#include "quillo/xml/xml_namespaces.h"
#include "quillo/xml/xml_text.h"

namespace quillo {

class IXMLSerializableObject;
class XmlClassInfo;

/// Walks a parsed XML document. No element is current until the root is entered with EnterChild().
///
/// A name is either plain or expanded (see ExpandedName()); element names match without regard to case. A read gives
/// false when there is nothing to read or a number does not convert (see TakeXmlNumber()), and then leaves its output
/// alone, except where it says otherwise. In texts "&lt;" and "&gt;" are decoded once more than XML asks.
class IXMLInput {
 public:
  virtual ~IXMLInput() = default;

  /// The current element's expanded name, or its name as written in the document.
  virtual bool GetElementName(quillo_ustring& name, bool expanded) const = 0;
  bool GetElementName(quillo_ustring& name) const { return GetElementName(name, true); }

  /// Translate with the declarations in force at the current element. A URI or prefix that is not bound stands for
  /// itself; a name without a prefix belongs to the default namespace.
  virtual quillo_ustring ToQualifiedName(const quillo_ustring& expanded_name) const = 0;
  virtual quillo_ustring ToExpandedName(const quillo_ustring& qualified_name) const = 0;
  virtual quillo_ustring PrefixForNamespace(const quillo_ustring& uri) const = 0;
  virtual quillo_ustring NamespaceForPrefix(const quillo_ustring& prefix) const = 0;

  /// The text with which the current element's content begins, which may be empty.
  virtual bool ReadText(quillo_ustring& text) const = 0;
  template <XmlNumber Number>
  bool ReadText(Number& number) const {
    quillo_ustring text;
    return ReadText(text) && ScanXmlNumber(XmlText(text).Utf8(), number);
  }
  bool ReadString(quillo_ustring& text) const { return ReadText(text); }
  /// The date-time reads accept only a text as long as a date (10) or a date with a time (19 or more).
  virtual bool ReadDateTimeText(quillo_ustring& text) const = 0;

  /// Makes the first child with this name current.
  virtual bool EnterChild(const quillo_ustring& name) = 0;
  virtual bool EnterFirstChild() = 0;
  /// Makes the parent current again. The name only documents the call.
  virtual void LeaveElement(const quillo_ustring& name = {}) = 0;
  /// Makes the next sibling current; when there is none, nothing changes.
  virtual bool NextSibling() = 0;
  /// The same for the next sibling that is written with the qualified form of this name.
  virtual bool NextSibling(const quillo_ustring& name) = 0;

  /// Empties the text when the attribute is absent.
  virtual bool ReadAttribute(const quillo_ustring& name, quillo_ustring& text) const = 0;
  template <XmlNumber Number>
  bool ReadAttribute(const quillo_ustring& name, Number& number) const {
    quillo_ustring text;
    return ReadAttribute(name, text) && ScanXmlNumber(XmlText(text).Utf8(), number);
  }
  bool ReadStringAttribute(const quillo_ustring& name, quillo_ustring& text) const { return ReadAttribute(name, text); }
  virtual bool ReadDateTimeAttribute(const quillo_ustring& name, quillo_ustring& text) const = 0;
  /// Reads "id" followed by a number.
  virtual bool ReadReferenceAttribute(const quillo_ustring& name, uint32_t& id) const = 0;

  /// Appends the numbers of a leaf, which commas separate; an unreadable one gives 0. False at a piece of more than
  /// four characters. A missing leaf is success.
  virtual bool ReadByteList(const quillo_ustring& name, std::vector<uint8_t>& bytes) = 0;
  /// Reads the text of the first child with this name. Empties the text when there is none.
  virtual bool ReadLeaf(const quillo_ustring& name, quillo_ustring& text) = 0;
  template <XmlNumber Number>
  bool ReadLeaf(const quillo_ustring& name, Number& number) {
    quillo_ustring text;
    return ReadLeaf(name, text) && ScanXmlNumber(XmlText(text).Utf8(), number);
  }
  bool ReadStringLeaf(const quillo_ustring& name, quillo_ustring& text) { return ReadLeaf(name, text); }
  virtual bool ReadDateTimeLeaf(const quillo_ustring& name, quillo_ustring& text) = 0;

  /// Creates an object of the class from the child named by its key. The object is handed over also when it fails to
  /// read itself.
  virtual bool ReadObject(std::unique_ptr<IXMLSerializableObject>& object, const XmlClassInfo& class_info) = 0;
  /// Lets the object read the child with the given name, or with its class key when that is empty.
  virtual bool ReadObject(IXMLSerializableObject* object, const quillo_ustring& name) = 0;
  bool ReadObject(IXMLSerializableObject* object) { return ReadObject(object, {}); }
  /// Creates an object from the first child, of the class that is registered for the child's name. The object is
  /// handed over also when it fails to read itself.
  virtual bool ReadAnyObject(std::unique_ptr<IXMLSerializableObject>& object) = 0;

  /// Adds conversions for the namespace declarations of the elements entered from now on. Known URIs keep theirs.
  virtual void SetNamespaceConversions(const NamespaceConversions& conversions) = 0;

  /// Kept for the callers.
  virtual void SetUserValue(int value) = 0;
  virtual int GetUserValue() const = 0;
  virtual void SetContext(const quillo_ustring& context) = 0;
  virtual quillo_ustring GetContext() const = 0;
};

/// Why a document did not parse. Every reader implements this beside IXMLInput.
class IXMLError {
 public:
  virtual ~IXMLError() = default;

  virtual bool HasError() const = 0;
  /// Line and column count from 1. Does nothing unless there is an error and all three outputs are given.
  virtual void GetError(int reserved, quillo_ustring* description, int* line, int* column) const = 0;
};

/// Steps into a child and comes back at the end of the scope, also from a sibling reached meanwhile. Converts to false
/// when there is no such child. All children of one name are visited like this:
///
///     if (ScopedXmlChild item{input, name}) {
///       do ReadItem(input);
///       while (input.NextSibling(name));
///     }
class [[nodiscard]] ScopedXmlChild {
 public:
  /// The first child, whatever its name.
  explicit ScopedXmlChild(IXMLInput& input) : input_(input), entered_(input.EnterFirstChild()) {}
  ScopedXmlChild(IXMLInput& input, const quillo_ustring& name) : input_(input), entered_(input.EnterChild(name)) {}
  ScopedXmlChild(const ScopedXmlChild&) = delete;
  ScopedXmlChild& operator=(const ScopedXmlChild&) = delete;
  ~ScopedXmlChild() {
    if (entered_) input_.LeaveElement();
  }

  explicit operator bool() const { return entered_; }

 private:
  IXMLInput& input_;
  bool entered_;
};

/// A document whose elements nest deeper than this does not parse, so readers may recurse along its elements.
inline constexpr int kMaxXmlDepth = 256;

/// Null when the file cannot be read or parsed. From the first call on, every reader of the process keeps the white
/// space of texts as it is written; until then it is condensed. A text of white space alone always reads as empty.
std::unique_ptr<IXMLInput> CreateXMLInputFromFile(const quillo_ustring& path);

/// Never null: the reader's IXMLError tells whether the text parsed.
std::unique_ptr<IXMLInput> CreateXMLInputFromText(std::string_view utf8);

/// A null address does nothing.
inline void DestroyXMLInput(std::unique_ptr<IXMLInput>* input) {
  if (input) input->reset();
}

}  // namespace quillo
