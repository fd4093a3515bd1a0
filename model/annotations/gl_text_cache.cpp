#include "model/annotations/gl_text_cache.h"

#include <cmath>

#include "model/annotations/bx_font_outline_drawers.h"
#include "model/annotations/bx_font_utils.h"
#include "model/annotations/drawing_helper.h"
#include "model/operations/tessellator_wrapper.h"
#include "quillo/utils/to_integer.h"

namespace {

constexpr int32_t kRightAlignment = 2;

platform::TextAlignment ToAlignment(int32_t alignment) {
  switch (alignment) {
    case 1:
      return platform::TextAlignment::kCenter;
    case kRightAlignment:
      return platform::TextAlignment::kRight;
    default:
      return platform::TextAlignment::kLeft;
  }
}

/// Gives the rendered pixels to the image as an alpha mask, the rows turned so that the text's top lies at the top.
class MyTextToImageCallback : public BxFontUtils::TextToImageCallback {
 public:
  MyTextToImageCallback(CGLImageBase& image, IDrawingHelper* helper) : image_(image), helper_(helper) {}

  void Receive(int32_t width, int32_t height, uint8_t* pixels, int32_t bits_per_pixel, int32_t bytes_per_row,
               double scale) override {
    image_.LoadAlphaMask(helper_, width, height, pixels, bits_per_pixel, bytes_per_row, true, scale);
  }

 private:
  CGLImageBase& image_;
  IDrawingHelper* helper_;
};

/// The length of an extent rounded, 0 for an empty one.
int32_t RoundedLength(const quillo::geometry::CInterval& extent) {
  return extent.min < extent.max ? quillo::utils::ToInt32(std::floor(extent.max - extent.min + 0.5)) : 0;
}

}  // namespace

void IGLTextCache::Update(IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment,
                          const GLFontSpec& spec) {
  if (text == text_ && alignment == alignment_ && spec == font_spec_) return;
  Release(helper);
  if (!text.IsEmpty()) Render(helper, text, alignment, spec);
  text_ = text;
  alignment_ = alignment;
  font_spec_ = spec;
}

void IGLTextCache::ForgetText() {
  text_.Empty();
  alignment_ = 0;
  font_spec_ = GLFontSpec();
}

std::unique_ptr<IGLTextCache> CreateTextCache(int32_t kind) {
  switch (kind) {
    case IGLTextCache::kTextImage:
      return std::make_unique<CGLTiledTextImageCache>();
    case IGLTextCache::kOutlineLines:
      return std::make_unique<CGLFontOutlineCache>();
    case IGLTextCache::kFilledOutline:
      return std::make_unique<CGLFontFilledOutlineCache>();
    default:
      return nullptr;
  }
}

// Text images

void CGLTextImageCacheBase::Draw(IDrawingHelper* helper) { GetImageBase().DrawBlended(helper); }

int32_t CGLTextImageCacheBase::GetWidth() const {
  const CGLImageBase& image = GetImageBase();
  return static_cast<int32_t>(image.width * image.scale);
}

int32_t CGLTextImageCacheBase::GetHeight() const {
  const CGLImageBase& image = GetImageBase();
  return static_cast<int32_t>(image.height * image.scale);
}

bool CGLTextImageCacheBase::Render(IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment,
                                   const GLFontSpec& spec) {
  MyTextToImageCallback receiver(GetImageBase(), helper);
  return BxFontUtils::RenderTextToImage(text, alignment, spec, receiver);
}

void CGLTextImageCacheBase::Release(IDrawingHelper* helper) {
  GetImageBase().ReleaseTexture(helper);
  ForgetText();
}

bool CGLTextImageCacheBase::IsValid() const {
  return GetImageBase().HasValidScale() && GetAlignment() >= 0 && GetAlignment() <= kRightAlignment;
}

void CGLTextImageCacheBase::SetHalfTexelInset(bool inset, IDrawingHelper* helper) {
  CGLImageBase& image = GetImageBase();
  if (image.half_texel_inset == inset) return;
  image.half_texel_inset = inset;
  Release(helper);
}

CGLTextImageCache::~CGLTextImageCache() {
  image_.ReleaseTexture(nullptr);
  ForgetText();
}

CGLTiledTextImageCache::~CGLTiledTextImageCache() {
  image_.ReleaseTexture(nullptr);
  ForgetText();
}

// Outlines

int32_t CGLFontOutlineCacheBase::GetWidth() const { return RoundedLength(bounds_.x); }

int32_t CGLFontOutlineCacheBase::GetHeight() const { return RoundedLength(bounds_.y); }

bool CGLFontOutlineCacheBase::Render(IDrawingHelper* /*helper*/, const quillo_ustring& text, int32_t alignment,
                                     const GLFontSpec& spec) {
  outline_->Clear();
  const bool complete = outline_->Build(text, ToAlignment(alignment), spec);
  bounds_ = outline_->GetBounds();
  return complete;
}

void CGLFontOutlineCacheBase::Release(IDrawingHelper* /*helper*/) {
  outline_->Clear();
  // An empty text must measure 0.
  bounds_.SetEmpty();
  ForgetText();
}

void CGLFontOutlineCache::DrawOutline(IDrawingHelper* helper) {
  if (!helper) return;
  CBxFontOutlineDrawerGLLines drawer(*helper);
  outline_->Draw(&drawer, kFlatness);
}

void CGLFontFilledOutlineCache::DrawOutline(IDrawingHelper* helper) {
  if (!helper) return;
  TessellatorWrapper tessellator;
  CBxFontOutlineDrawerTesselate drawer(tessellator, *helper);
  if (!tessellator.Begin(drawer)) return;
  tessellator.SetNormal(0.0, 0.0, -1.0);
  outline_->Draw(&drawer, kFlatness);
  tessellator.Finish();
}
