/*
 * Links style item keys to rendering options through a compile-time table. Each row holds a key,
 * an option id, a function that reads the option into an XmlVariant and one that writes a variant
 * back. Four templates build the rows, one for each way a value is stored: boolean, integer,
 * floating point and colour. Style walks the whole table to make its default items, while
 * FindStyleItemBinding picks a single row. The stroke set and the watermark list are objects
 * rather than options and have no row.
 */
#include "model/scenes/style_item_binding.h"

#include <algorithm>
#include <array>

#include "model/scenes/rendering_options.h"
#include "model/scenes/style.h"

namespace {

using quillo::XmlVariant;
using Id = RenderingOptionId;
using O = CRenderingOptions;

// Getter and setter are template arguments, so the lambdas capture nothing and a row can be a
// constant expression.
template <auto kGet, auto kSet>
constexpr StyleItemBinding Bool(int32_t key, Id id) {
  // The inner parentheses are required, because a call binds more tightly than the .* operator.
  return {key, id, [](const O& options) { return XmlVariant((options.*kGet)()); },
          [](O& options, const XmlVariant& value) { (options.*kSet)(value.AsBool()); }};
}

// The cast brings whatever integer or enumeration type the getter returns to the one integer form
// that items use. On the way back the setter gets the plain integer; no range is checked here.
template <auto kGet, auto kSet>
constexpr StyleItemBinding Int(int32_t key, Id id) {
  return {key, id, [](const O& options) { return XmlVariant(static_cast<int32_t>((options.*kGet)())); },
          [](O& options, const XmlVariant& value) { (options.*kSet)(value.AsInt()); }};
}

// The cast stores every such value as a double, whichever arithmetic type the getter returns.
template <auto kGet, auto kSet>
constexpr StyleItemBinding Double(int32_t key, Id id) {
  return {key, id, [](const O& options) { return XmlVariant(static_cast<double>((options.*kGet)())); },
          [](O& options, const XmlVariant& value) { (options.*kSet)(value.AsDouble()); }};
}

/// A colour travels as the integer of its four bytes.
template <auto kGet, auto kSet>
constexpr StyleItemBinding Color(int32_t key, Id id) {
  // The cast keeps the bits but may change the sign: the word 0xFF000000 is stored as -16777216.
  // The setter side reads it as unsigned, since CColor is built from the unsigned word.
  return {key, id, [](const O& options) { return XmlVariant(static_cast<int32_t>((options.*kGet)().GetWord())); },
          [](O& options, const XmlVariant& value) { (options.*kSet)(CColor(value.AsUInt())); }};
}

namespace item = style_item;

// Every key occurs once, in ascending order. Ids do not identify a row: the front and back face
// colours share kFaceColor, so look rows up by key. The compiler cannot tell whether a getter and
// setter belong to the key beside them, so compare all four names when adding a row. A new row
// also gives every new style a default item for its key, while a key without a row gets none.
constexpr std::array kBindings = {
    Int<&O::GetEdgeDisplayMode, &O::SetEdgeDisplayMode>(item::kEdgeDisplayMode, Id::kEdgeDisplayMode),
    Int<&O::GetEdgeType, &O::SetEdgeType>(item::kEdgeType, Id::kEdgeType),
    Int<&O::GetEdgeColorMode, &O::SetEdgeColorMode>(item::kEdgeColorMode, Id::kEdgeColorMode),
    Bool<&O::GetExtendLines, &O::SetExtendLines>(item::kExtendLines, Id::kExtendLines),
    Int<&O::GetLineExtension, &O::SetLineExtension>(item::kLineExtension, Id::kLineExtension),
    Bool<&O::GetDrawSilhouettes, &O::SetDrawSilhouettes>(item::kDrawSilhouettes, Id::kDrawSilhouettes),
    Int<&O::GetSilhouetteWidth, &O::SetSilhouetteWidth>(item::kSilhouetteWidth, Id::kSilhouetteWidth),
    Bool<&O::GetDrawDepthQue, &O::SetDrawDepthQue>(item::kDrawDepthQue, Id::kDrawDepthQue),
    Int<&O::GetDepthQueWidth, &O::SetDepthQueWidth>(item::kDepthQueWidth, Id::kDepthQueWidth),
    Bool<&O::GetDrawLineEnds, &O::SetDrawLineEnds>(item::kDrawLineEnds, Id::kDrawLineEnds),
    Int<&O::GetLineEndWidth, &O::SetLineEndWidth>(item::kLineEndWidth, Id::kLineEndWidth),
    Bool<&O::GetJitterEdges, &O::SetJitterEdges>(item::kJitterEdges, Id::kJitterEdges),
    Color<&O::GetForegroundColor, &O::SetForegroundColor>(item::kForegroundColor, Id::kForegroundColor),
    Bool<&O::GetDrawBackEdges, &O::SetDrawBackEdges>(item::kDrawBackEdges, Id::kDrawBackEdges),
    Int<&O::GetRenderMode, &O::SetRenderMode>(item::kRenderMode, Id::kRenderMode),
    Color<&O::GetFaceFrontColor, &O::SetFaceFrontColor>(item::kFaceFrontColor, Id::kFaceColor),
    Color<&O::GetFaceBackColor, &O::SetFaceBackColor>(item::kFaceBackColor, Id::kFaceColor),
    Bool<&O::GetModelTransparency, &O::SetModelTransparency>(item::kModelTransparency, Id::kModelTransparency),
    Bool<&O::GetMaterialTransparency, &O::SetMaterialTransparency>(item::kMaterialTransparency,
                                                                   Id::kMaterialTransparency),
    Int<&O::GetTransparencySort, &O::SetTransparencySort>(item::kTransparencySort, Id::kTransparencySort),
    Bool<&O::GetTexture, &O::SetTexture>(item::kTexture, Id::kTexture),
    Double<&O::GetTextureFade, &O::SetTextureFade>(item::kTextureFade, Id::kTextureFade),
    Color<&O::GetBackgroundColor, &O::SetBackgroundColor>(item::kBackgroundColor, Id::kBackgroundColor),
    Color<&O::GetSkyColor, &O::SetSkyColor>(item::kSkyColor, Id::kSkyColor),
    Bool<&O::GetDrawHorizon, &O::SetDrawHorizon>(item::kDrawHorizon, Id::kDrawHorizon),
    Color<&O::GetGroundColor, &O::SetGroundColor>(item::kGroundColor, Id::kGroundColor),
    Bool<&O::GetDrawGround, &O::SetDrawGround>(item::kDrawGround, Id::kDrawGround),
    Int<&O::GetGroundTransparency, &O::SetGroundTransparency>(item::kGroundTransparency, Id::kGroundTransparency),
    Bool<&O::GetDrawUnderground, &O::SetDrawUnderground>(item::kDrawUnderground, Id::kDrawUnderground),
    Bool<&O::GetDisplayWatermarks, &O::SetDisplayWatermarks>(item::kDisplayWatermarks, Id::kDisplayWatermarks),
    Color<&O::GetHighlightColor, &O::SetHighlightColor>(item::kHighlightColor, Id::kHighlightColor),
    Color<&O::GetLockedColor, &O::SetLockedColor>(item::kLockedColor, Id::kLockedColor),
    Color<&O::GetConstructionColor, &O::SetConstructionColor>(item::kConstructionColor, Id::kConstructionColor),
    Color<&O::GetSectionActiveColor, &O::SetSectionActiveColor>(item::kSectionActiveColor, Id::kSectionActiveColor),
    Color<&O::GetSectionInactiveColor, &O::SetSectionInactiveColor>(item::kSectionInactiveColor,
                                                                    Id::kSectionInactiveColor),
    Color<&O::GetSectionDefaultCutColor, &O::SetSectionDefaultCutColor>(item::kSectionDefaultCutColor,
                                                                        Id::kSectionDefaultCutColor),
    Bool<&O::GetDisplayTavikAxes, &O::SetDisplayTavikAxes>(item::kDisplayTavikAxes, Id::kDisplayTavikAxes),
    Bool<&O::GetDrawHidden, &O::SetDrawHidden>(item::kDrawHidden, Id::kDrawHidden),
    Bool<&O::GetDisplayColorByLayer, &O::SetDisplayColorByLayer>(item::kDisplayColorByLayer, Id::kDisplayColorByLayer),
    Bool<&O::GetHideConstructionGeometry, &O::SetHideConstructionGeometry>(item::kHideConstructionGeometry,
                                                                           Id::kHideConstructionGeometry),
    Int<&O::GetSectionDisplayBits, &O::SetSectionDisplayBits>(item::kSectionDisplay, Id::kSectionDisplay),
    Int<&O::GetSectionCutWidth, &O::SetSectionCutWidth>(item::kSectionCutWidth, Id::kSectionCutWidth),
    Bool<&O::GetPhotoBehind, &O::SetPhotoBehind>(item::kPhotoBehind, Id::kPhotoBehind),
    Double<&O::GetPhotoBehindOpacity, &O::SetPhotoBehindOpacity>(item::kPhotoBehindOpacity, Id::kPhotoBehindOpacity),
    Bool<&O::GetPhotoOver, &O::SetPhotoOver>(item::kPhotoOver, Id::kPhotoOver),
    Double<&O::GetPhotoOverOpacity, &O::SetPhotoOverOpacity>(item::kPhotoOverOpacity, Id::kPhotoOverOpacity),
};

// The array takes its size from the rows, so a forgotten one would otherwise go unnoticed.
// style_item has 48 keys, and without the two object items 46 remain. The number has to change
// along with the table.
static_assert(kBindings.size() == 46);

}  // namespace

// The span refers to a constant with static storage, so callers may keep it, and pointers to its
// rows, for the whole run.
std::span<const StyleItemBinding> GetStyleItemBindings() { return kBindings; }

// A linear search that does not depend on the order of the rows. Key 7012 gives the row for hiding
// construction geometry; 1013 and 5001 are valid item keys but give null, as does an unused number
// such as 1003. Callers must therefore check the result before using its functions.
const StyleItemBinding* FindStyleItemBinding(int32_t key) {
  const auto found = std::find_if(kBindings.begin(), kBindings.end(),
                                  [key](const StyleItemBinding& binding) { return binding.key == key; });
  // Dereferencing and taking the address turns the array iterator into a plain pointer, which must
  // not be done with the end iterator.
  return found != kBindings.end() ? &*found : nullptr;
}
