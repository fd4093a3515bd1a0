/*
 * Keeps a style as a sparse map from item key to value and carries it between rendering options,
 * other styles, XML and a package on disk. New values enter the map through SetItem, which refuses
 * unsuitable ones and drops the thumbnail, so code that must keep a thumbnail puts it back after
 * the items. Defaults are read from a fresh CRenderingOptions through the binding table. Reading a
 * package resets the items first, then takes the thumbnail, then lays the stored items over the
 * defaults.
 */
#include "model/scenes/style.h"

#include <sstream>
#include <utility>

#include "model/entity/undo_recording.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/style_item_binding.h"
#include "model/scenes/watermark_list.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/xml/namespace_conversion_map.h"
#include "quillo/xml/xml_class_info.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_output.h"
#include "quillo/zip/unzipper.h"

namespace quillo {
namespace {

const XmlClassInfo kClassInfo("Style", "style", NamespaceUri(XmlNamespace::kStyle), 0, 0, CreateXmlObject<Style>);

// Shared by all styles and not owned; whoever installs a provider must remove it before destroying
// it.
IStyleThumbnailProvider* thumbnail_provider = nullptr;

constexpr float kGeneratorVersion = 1.0f;

XmlDocumentType StyleDocumentType() {
  return XmlDocumentType("styleDocument", GetDocumentXmlFileName(), "sty", XmlNamespace::kStyle);
}

quillo_ustring StyleName(const char* local_name) { return ExpandedName(XmlNamespace::kStyle, local_name); }

// Gives null for an object of another class, so callers test the pointer instead of asking for the
// kind first.
template <typename T>
T* ObjectOf(const XmlVariant& value) {
  return dynamic_cast<T*>(value.GetObject());
}

/// The boolean and integer readings of an item, absent items reading as false or 0.
bool ItemBool(const Style& style, int32_t key) { return style.GetItem(key).AsBool(); }
int32_t ItemInt(const Style& style, int32_t key) { return style.GetItem(key).AsInt(); }

}  // namespace

Style::Style() : DocumentPersister(StyleDocumentType()) {
  SetNamespaceAliases(brixelon::BrixelonNamespaceConversionMap::Get());
  GetProperties().SetGeneratorName("Style");
  GetProperties().SetGeneratorVersion(kGeneratorVersion);
  SetDefaultItems();
}

Style::Style(const Style& other) : Style() { Assign(other); }

Style::~Style() = default;

void Style::Assign(const Style& other) {
  // Without this check the reset below would wipe the very items that are to be copied.
  if (&other == this) return;
  // Copying only adds or overwrites, so a bound key that the other style lacks ends up with its
  // default value here.
  ResetItems(0);
  name_ = other.name_;
  description_ = other.description_;
  CopyItemsFrom(other, 0, /*merge=*/false);
  // Last, since setting items drops the thumbnail.
  std::unique_ptr<imageutils::ImageRep> thumbnail;
  if (other.thumbnail_) {
    thumbnail = std::make_unique<imageutils::ImageRep>();
    // A failed copy leaves no thumbnail at all, and GetThumbnail(true) can then ask for a new one.
    if (!thumbnail->CopyFrom(*other.thumbnail_)) thumbnail.reset();
  }
  thumbnail_ = std::move(thumbnail);
}

void Style::ReplaceContents(const Style& other, int32_t group) {
  if (&other == this) return;
  ResetItems(group);
  CopyItemsFrom(other, group, /*merge=*/false);
}

// Items

XmlVariant Style::GetItem(int32_t key) const {
  // SetItem refuses empty values, so an empty result means that the key is absent.
  const auto item = items_.find(key);
  return item != items_.end() ? item->second : XmlVariant();
}

void Style::SetItem(int32_t key, const XmlVariant& value) {
  // An empty value does not delete the item; RemoveItem does that.
  if (value.IsEmpty()) return;
  // The two object items take only their own kind, which copying and storing rely on.
  if (key == style_item::kStrokes && !ObjectOf<NPREdge>(value)) return;
  if (key == style_item::kWatermarks && !ObjectOf<CWatermarkList>(value)) return;
  ReleaseThumbnail();
  items_.insert_or_assign(key, value);
}

bool Style::RemoveItem(int32_t key) {
  if (items_.erase(key) == 0) return false;
  ReleaseThumbnail();
  return true;
}

void Style::ResetItems(int32_t group) {
  // The stroke set and the watermark list have no binding and so no default. Resetting group 5
  // removes 5000 and 5001 but writes back only 5000.
  std::erase_if(items_, [group](const auto& item) { return IsKeyInGroup(item.first, group); });
  SetDefaultItems(group);
}

void Style::SetDefaultItems() { SetDefaultItems(0); }

void Style::SetDefaultItems(int32_t group) {
  {
    // Declared before the temporary options, so it outlives them and covers both their
    // construction and their destruction.
    const CUndoRecordingGuard no_recording;
    const CRenderingOptions defaults;
    for (const StyleItemBinding& binding : GetStyleItemBindings()) {
      if (IsKeyInGroup(binding.key, group)) SetItem(binding.key, binding.read(defaults));
    }
  }
  const XmlDocumentType& own = GetMainType();
  SetExtensionType(XmlDocumentType("documentProperties", own.entry_name, "dp_style",
                                   NamespaceUri(XmlNamespace::kStyleDocumentProperties), own.schema_location));
}

void Style::CopyItemsFrom(const Style& other, int32_t group, bool merge) {
  // A copy, since the other style may be this one.
  const Items items = other.items_;
  for (const auto& [key, value] : items) {
    if (IsKeyInGroup(key, group)) CopyItem(key, value, merge);
  }
}

void Style::CopyItem(int32_t key, const XmlVariant& value, bool merge) {
  // The object itself is copied, not just the variant, so each style gets a stroke set of its own.
  if (key == style_item::kStrokes) {
    // An item of another kind is no stroke set, and is left out.
    if (const auto* strokes = ObjectOf<NPREdge>(value)) SetItem(key, XmlVariant(new NPREdge(*strokes)));
    return;
  }
  if (key == style_item::kWatermarks) {
    const auto* watermarks = ObjectOf<CWatermarkList>(value);
    if (!watermarks) return;
    if (!merge) {
      SetItem(key, XmlVariant(new CWatermarkList(*watermarks)));
      return;
    }
    CWatermarkList* own = GetWatermarkList();
    if (!own) {
      own = new CWatermarkList;
      // The pointer is used again below, which relies on the stored variant holding this same
      // object.
      SetItem(key, XmlVariant(own));
    }
    own->AddAll(*watermarks);
    // AddAll changes the list in place without passing through SetItem, so the thumbnail has to be
    // dropped here.
    ReleaseThumbnail();
    return;
  }
  // A merge keeps this style's own switch. If 5000 is false here, the added watermarks stay hidden
  // even when the other style shows its own.
  if (key == style_item::kDisplayWatermarks && merge) return;
  SetItem(key, value);
}

// The pointer leads into the stored item. Changes made through it bypass SetItem, so the caller
// has to release the thumbnail.
NPREdge* Style::GetNPREdge() const {
  const auto item = items_.find(style_item::kStrokes);
  return item != items_.end() ? ObjectOf<NPREdge>(item->second) : nullptr;
}

CWatermarkList* Style::GetWatermarkList() const {
  const auto item = items_.find(style_item::kWatermarks);
  return item != items_.end() ? ObjectOf<CWatermarkList>(item->second) : nullptr;
}

// Thumbnail

const imageutils::ImageRep* Style::GetThumbnail(bool render) {
  // The result is kept until an item changes. If the provider gives null, the next call with
  // render asks again.
  if (!thumbnail_ && render && thumbnail_provider) thumbnail_ = thumbnail_provider->RenderThumbnail(*this);
  return thumbnail_.get();
}

void Style::SetThumbnail(std::unique_ptr<imageutils::ImageRep> image) { thumbnail_ = std::move(image); }

void Style::ReleaseThumbnail() { thumbnail_.reset(); }

IStyleThumbnailProvider* Style::SetThumbnailProvider(IStyleThumbnailProvider* provider) {
  return std::exchange(thumbnail_provider, provider);
}

std::unique_ptr<imageutils::ImageRep> Style::LoadThumbnailFromPackage(const quillo_ustring& path) {
  zip::Unzipper unzipper(path);
  std::ostringstream bytes;
  if (!unzipper.IsOpen() || !unzipper.ExtractEntryToStream(DocumentProperties::kDefaultThumbnail, bytes)) {
    return nullptr;
  }
  // The reference keeps the temporary string alive to the end of the function, so the bytes stay
  // valid while the image is decoded.
  const std::string& data = bytes.str();
  auto image = std::make_unique<imageutils::ImageRep>();
  if (data.empty() ||
      !image->LoadFromBytes(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()))) {
    return nullptr;
  }
  return image;
}

// Queries

bool Style::Equals(const Style& other) const {
  return name_.Compare(other.name_.View()) == 0 && description_.Compare(other.description_.View()) == 0 &&
         ItemsEqual(other);
}

bool Style::ItemsEqual(const Style& other) const {
  // Keys are unique, so with equal sizes one pass over the other map is enough: {1000, 1001}
  // against {1000, 1002} fails when 1002 is not found.
  if (items_.size() != other.items_.size()) return false;
  for (const auto& [key, value] : other.items_) {
    const auto mine = items_.find(key);
    if (mine == items_.end()) return false;
    // Separate objects may differ as variants and still match in content, so the two object items
    // get a second comparison below.
    if (mine->second == value) continue;
    if (key == style_item::kStrokes) {
      const auto* a = ObjectOf<NPREdge>(mine->second);
      const auto* b = ObjectOf<NPREdge>(value);
      if (a && b && a->Equals(*b)) continue;
    } else if (key == style_item::kWatermarks) {
      const auto* a = ObjectOf<CWatermarkList>(mine->second);
      const auto* b = ObjectOf<CWatermarkList>(value);
      if (a && b && a->IsEqual(*b)) continue;
    }
    return false;
  }
  return true;
}

bool Style::IsFastModeling() const {
  namespace item = style_item;
  if (ItemBool(*this, item::kDrawSilhouettes)) return false;
  // Edge effects count only while edges are displayed: jitter with display mode 0 passes, with
  // mode 1 it makes the style slow.
  if (ItemInt(*this, item::kEdgeDisplayMode) != 0 &&
      (ItemInt(*this, item::kEdgeType) == 1 || ItemBool(*this, item::kDrawDepthQue) ||
       ItemBool(*this, item::kDrawLineEnds) || ItemBool(*this, item::kExtendLines) ||
       ItemBool(*this, item::kJitterEdges))) {
    return false;
  }
  // All three conditions must hold. Render mode 2 with material transparency and sort 0 still
  // counts as fast.
  if (ItemInt(*this, item::kRenderMode) != 0 && ItemBool(*this, item::kMaterialTransparency) &&
      ItemInt(*this, item::kTransparencySort) >= 1) {
    return false;
  }
  return true;
}

bool Style::HasVisibleWatermarks() const {
  const CWatermarkList* watermarks = GetWatermarkList();
  if (!watermarks) return false;
  bool any = false;
  // The list may hold null entries, and one with nothing else counts as empty.
  for (const CWatermark* watermark : watermarks->GetWatermarks()) any = any || watermark != nullptr;
  if (!any) return false;
  return !HasItem(style_item::kDisplayWatermarks) || ItemBool(*this, style_item::kDisplayWatermarks);
}

// XML

const XmlClassInfo& Style::GetClassInfo() { return kClassInfo; }

bool Style::WriteXML(IXMLOutput& output) const {
  output.DeclareNamespace(XmlVariant::GetClassInfo().GetNamespaceUri(), u"t");
  output.SetAttribute("name", name_);
  output.SetAttribute("desc", description_);
  for (const auto& [key, value] : items_) {
    const ScopedXmlElement item(output, StyleName("item"));
    output.SetAttribute("id", utils::Format("%d", key));
    output.WriteObject(&value);
  }
  return true;
}

bool Style::ReadXML(IXMLInput& input) {
  bool complete = input.ReadAttribute("name", name_);
  // The read stands left of && so that it runs even when the name was missing; the other way
  // round, the description would be skipped.
  complete = input.ReadAttribute("desc", description_) && complete;
  const quillo_ustring item_name = StyleName("item");
  if (const ScopedXmlChild item{input, item_name}) {
    do {
      int32_t key = 0;
      if (!input.ReadAttribute("id", key)) {
        complete = false;
        // In a do-while loop, continue jumps to the condition, so NextSibling still moves on to
        // the next item.
        continue;
      }
      XmlVariant value;
      if (!input.ReadObject(&value)) {
        complete = false;
        continue;
      }
      // Items are laid over what the table already holds, and the last of several with the same id
      // wins. A value that SetItem refuses does not make the result false.
      SetItem(key, value);
    } while (input.NextSibling(item_name));
  }
  return complete;
}

// The package

bool Style::WriteDocumentProperties(const quillo_ustring& path) {
  // The properties are refreshed from the style right before the base class writes them.
  GetProperties().SetTitle(name_);
  GetProperties().SetDescription(description_);
  return DocumentPersister::WriteDocumentProperties(path);
}

bool Style::WriteThumbnail(const quillo_ustring& path) {
  // A style without a thumbnail is saved without one: no provider is installed unless the host brings one.
  const imageutils::ImageRep* thumbnail = GetThumbnail(true);
  return !thumbnail || thumbnail->SaveToFile(path);
}

void Style::WriteExtensionContent(IXMLOutput& output) {
  output.WriteLeaf(ExpandedName(XmlNamespace::kStyleDocumentProperties, "fastModeling"), IsFastModeling());
}

bool Style::WriteMainObject(IXMLOutput& output) { return output.WriteObject(this); }

bool Style::ReadThumbnail(const quillo_ustring& path) {
  auto image = std::make_unique<imageutils::ImageRep>();
  if (image->LoadFromFile(path)) {
    thumbnail_ = std::move(image);
  } else {
    thumbnail_.reset();
  }
  // A package without a readable thumbnail still loads; the branch above has cleared any earlier
  // image.
  return true;
}

// Items that the package leaves out keep their defaults instead of values from before the read.
void Style::OnBeforeRead() { ResetItems(0); }

bool Style::ReadMainObject(IXMLInput& input) {
  // The package's thumbnail is read first, and the items that follow would drop it.
  std::unique_ptr<imageutils::ImageRep> thumbnail = std::move(thumbnail_);
  const bool read = input.ReadObject(this);
  // Put back even when the read fails.
  thumbnail_ = std::move(thumbnail);
  return read;
}

}  // namespace quillo
