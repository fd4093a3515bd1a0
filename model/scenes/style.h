#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "model/base_types.h"
#include "model/schemas/document_persister.h"
#include "quillo/xml/xml_serializable_object.h"
#include "quillo/xml/xml_variant.h"

namespace quillo::imageutils {
class ImageRep;
}  // namespace quillo::imageutils

class CWatermarkList;

/// The keys of a style's items. The thousands form groups: 1 edges, 2 faces, 4 background, 5 watermarks, 7 modelling
/// colours and switches, 8 scene photos. Each item carries the rendering option of its name, except the two objects.
namespace style_item {
inline constexpr int32_t kEdgeDisplayMode = 1000;
inline constexpr int32_t kEdgeType = 1001;
inline constexpr int32_t kEdgeColorMode = 1002;
inline constexpr int32_t kExtendLines = 1004;
inline constexpr int32_t kLineExtension = 1005;
inline constexpr int32_t kDrawSilhouettes = 1006;
inline constexpr int32_t kSilhouetteWidth = 1007;
inline constexpr int32_t kDrawDepthQue = 1008;
inline constexpr int32_t kDepthQueWidth = 1009;
inline constexpr int32_t kDrawLineEnds = 1010;
inline constexpr int32_t kLineEndWidth = 1011;
inline constexpr int32_t kJitterEdges = 1012;
/// A quillo::NPREdge.
inline constexpr int32_t kStrokes = 1013;
inline constexpr int32_t kForegroundColor = 1014;
inline constexpr int32_t kDrawBackEdges = 1015;
inline constexpr int32_t kRenderMode = 2001;
inline constexpr int32_t kFaceFrontColor = 2002;
inline constexpr int32_t kFaceBackColor = 2003;
inline constexpr int32_t kModelTransparency = 2004;
inline constexpr int32_t kMaterialTransparency = 2005;
inline constexpr int32_t kTransparencySort = 2006;
inline constexpr int32_t kTexture = 2007;
inline constexpr int32_t kTextureFade = 2008;
inline constexpr int32_t kBackgroundColor = 4000;
inline constexpr int32_t kSkyColor = 4001;
inline constexpr int32_t kDrawHorizon = 4002;
inline constexpr int32_t kGroundColor = 4003;
inline constexpr int32_t kDrawGround = 4004;
inline constexpr int32_t kGroundTransparency = 4005;
inline constexpr int32_t kDrawUnderground = 4006;
inline constexpr int32_t kDisplayWatermarks = 5000;
/// A CWatermarkList.
inline constexpr int32_t kWatermarks = 5001;
inline constexpr int32_t kHighlightColor = 7000;
inline constexpr int32_t kLockedColor = 7001;
inline constexpr int32_t kConstructionColor = 7002;
inline constexpr int32_t kSectionActiveColor = 7003;
inline constexpr int32_t kSectionInactiveColor = 7004;
inline constexpr int32_t kSectionDefaultCutColor = 7005;
inline constexpr int32_t kDisplayTavikAxes = 7008;
inline constexpr int32_t kDrawHidden = 7010;
inline constexpr int32_t kDisplayColorByLayer = 7011;
inline constexpr int32_t kHideConstructionGeometry = 7012;
inline constexpr int32_t kSectionDisplay = 7013;
inline constexpr int32_t kSectionCutWidth = 7014;
inline constexpr int32_t kPhotoBehind = 8000;
inline constexpr int32_t kPhotoBehindOpacity = 8001;
inline constexpr int32_t kPhotoOver = 8002;
inline constexpr int32_t kPhotoOverOpacity = 8003;
}  // namespace style_item

namespace quillo {

class NPREdge;

/// Renders the thumbnail of a style for the host; may give null.
class IStyleThumbnailProvider {
 public:
  virtual ~IStyleThumbnailProvider() = default;
  virtual std::unique_ptr<imageutils::ImageRep> RenderThumbnail(const class Style& style) = 0;
};

/// The content of a style: a name, a description, a thumbnail and a sparse table of display settings, the items, by
/// key in ascending order. A style is embedded in a style entity, written into XML documents as "style", and kept as a
/// ".style" package of its own. Any change of the items drops the thumbnail, which is made again on demand.
class Style : public XMLSerializableObjectBase, public DocumentPersister {
 public:
  using Items = std::map<int32_t, XmlVariant>;

  /// The default item set, without a name.
  Style();
  /// The default item set, then Assign().
  Style(const Style& other);
  Style& operator=(const Style&) = delete;
  ~Style() override;

  /// Names, thumbnail and items; nothing happens for the style itself.
  void Assign(const Style& other);
  /// The items of one group (0 for all) become those of the other style; name, description and thumbnail stay.
  void ReplaceContents(const Style& other, int32_t group);

  // Items

  /// A copy; empty when the key is absent.
  XmlVariant GetItem(int32_t key) const;
  bool HasItem(int32_t key) const { return items_.contains(key); }
  const Items& GetItems() const { return items_; }
  /// An empty value is ignored, and so is one of the wrong kind for the stroke set or the watermark list.
  void SetItem(int32_t key, const XmlVariant& value);
  bool RemoveItem(int32_t key);
  /// Empties a group (0 for all) and writes its default items.
  void ResetItems(int32_t group);
  /// The default items of every group.
  void SetDefaultItems();
  /// Copies the items of one group (0 for all) through CopyItem().
  void CopyItemsFrom(const Style& other, int32_t group, bool merge);

  static int32_t GetItemGroup(int32_t key) { return key / 1000; }
  static bool IsKeyInGroup(int32_t key, int32_t group) { return group == 0 || GetItemGroup(key) == group; }

  /// The stroke set of item 1013; null without one.
  NPREdge* GetNPREdge() const;
  /// The watermark list of item 5001; null without one.
  CWatermarkList* GetWatermarkList() const;

  // Name, description, thumbnail

  const quillo_ustring& GetName() const { return name_; }
  void SetName(const quillo_ustring& name) { name_ = name; }
  const quillo_ustring& GetDescription() const { return description_; }
  void SetDescription(const quillo_ustring& description) { description_ = description; }
  /// With `render`, a missing thumbnail is asked of the installed provider.
  const imageutils::ImageRep* GetThumbnail(bool render);
  const imageutils::ImageRep* GetThumbnail() const { return thumbnail_.get(); }
  void SetThumbnail(std::unique_ptr<imageutils::ImageRep> image);
  void ReleaseThumbnail();
  /// The thumbnail of the package at the path; null when it has none that decodes.
  static std::unique_ptr<imageutils::ImageRep> LoadThumbnailFromPackage(const quillo_ustring& path);
  /// The provider is not owned; null removes it. Gives the former one.
  static IStyleThumbnailProvider* SetThumbnailProvider(IStyleThumbnailProvider* provider);

  // Queries

  /// Names and descriptions by ordinal comparison, and the items.
  bool Equals(const Style& other) const;
  /// The same keys with equal values; stroke sets and watermark lists compare by content.
  bool ItemsEqual(const Style& other) const;
  /// Whether nothing of the style slows the drawing of a model that is being edited.
  bool IsFastModeling() const;
  /// A watermark list with a watermark, and item 5000 true or absent.
  bool HasVisibleWatermarks() const;

  // The XML element "style"

  static const XmlClassInfo& GetClassInfo();
  const XmlClassInfo& GetXMLClass() const override { return GetClassInfo(); }
  bool WriteXML(IXMLOutput& output) const override;
  /// False when "name", "desc" or an item's "id" is missing or a value does not read; the rest is still read.
  bool ReadXML(IXMLInput& input) override;

 protected:
  bool WriteDocumentProperties(const quillo_ustring& path) override;
  bool WriteThumbnail(const quillo_ustring& path) override;
  void WriteExtensionContent(IXMLOutput& output) override;
  bool WriteMainObject(IXMLOutput& output) override;
  bool ReadThumbnail(const quillo_ustring& path) override;
  void OnBeforeRead() override;
  bool ReadMainObject(IXMLInput& input) override;

 private:
  void CopyItem(int32_t key, const XmlVariant& value, bool merge);
  void SetDefaultItems(int32_t group);

  Items items_;
  std::unique_ptr<imageutils::ImageRep> thumbnail_;
  quillo_ustring name_;
  quillo_ustring description_;
};

}  // namespace quillo
