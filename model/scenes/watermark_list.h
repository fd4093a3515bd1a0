#pragma once

#include <cstdint>
#include <vector>

#include "model/base_types.h"
#include "quillo/xml/xml_serializable_object.h"

class CWatermark;

/// The text that stands for the separator of the watermark arrangement in XML.
inline constexpr char16_t kModelSpaceSeparator[] = u"<MODEL SPACE>";

/// The watermarks of a style, in the watermark arrangement: the background watermarks, one null, then the overlays; or
/// nothing at all. It holds a reference to each watermark.
class CWatermarkList : public quillo::XMLSerializableObjectBase {
 public:
  CWatermarkList() = default;
  /// Takes a reference to each watermark; nulls are copied as they stand.
  explicit CWatermarkList(const std::vector<CWatermark*>& watermarks);
  CWatermarkList(const CWatermarkList& other) : CWatermarkList(other.watermarks_) {}
  CWatermarkList& operator=(const CWatermarkList&) = delete;
  ~CWatermarkList() override { Clear(); }

  /// Releases every watermark.
  void Clear();

  int32_t GetCount() const { return static_cast<int32_t>(watermarks_.size()); }
  /// Null outside the list, and for the separator.
  CWatermark* GetAt(int32_t index) const;
  const std::vector<CWatermark*>& GetWatermarks() const { return watermarks_; }
  bool Contains(const CWatermark* watermark) const;
  /// False when the watermark is not held. A lone separator left behind goes too.
  bool Remove(CWatermark* watermark);
  /// Entry by entry: both separators, or equal watermarks.
  bool IsEqual(const CWatermarkList& other) const;
  /// Nothing when an equal watermark is held. A watermark named like one held is renamed by the current watermark
  /// manager first.
  void AddUnique(CWatermark* watermark, bool background);
  /// AddUnique() for each watermark of the other list, in its section.
  void AddAll(const CWatermarkList& other);

  // The XML element "wmlist"

  static const quillo::XmlClassInfo& GetClassInfo();
  const quillo::XmlClassInfo& GetXMLClass() const override { return GetClassInfo(); }
  bool WriteXML(quillo::IXMLOutput& output) const override;
  /// Needs a current watermark manager, which gives equal watermarks and unique names. False when "count" is missing
  /// or does not match the entries, or an entry cannot be read; the entries read stay.
  bool ReadXML(quillo::IXMLInput& input) override;

 private:
  std::vector<CWatermark*> watermarks_;
};

/// Inserts a watermark into a vector of the watermark arrangement: a background one before the separator, another at
/// the end; a separator is made when there is none.
void InsertIntoArrangement(std::vector<CWatermark*>& watermarks, CWatermark* watermark, bool background);
