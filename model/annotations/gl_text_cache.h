#pragma once

#include <cstdint>
#include <memory>

#include "model/annotations/bx_font_outline_pc.h"
#include "model/annotations/gl_font_request.h"
#include "model/materials/gl_image.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/utils/ustring.h"

class IDrawingHelper;

/// A text kept in the form that the graphics library draws quickly, with the text, the alignment of its lines and the
/// font it was made from, until one of them changes. Caches draw at the origin of the current transformation, one
/// unit per pixel, the text's lowest point on y = 0.
class IGLTextCache {
 public:
  enum Kind : int32_t { kTextImage = 0, kOutlineLines = 1, kFilledOutline = 2 };

  IGLTextCache() = default;
  IGLTextCache(const IGLTextCache&) = delete;
  IGLTextCache& operator=(const IGLTextCache&) = delete;
  virtual ~IGLTextCache() = default;

  virtual void Draw(IDrawingHelper* helper) = 0;
  /// In pixels.
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  /// Makes the kept form of the text; `alignment` is 0 left, 1 centre, 2 right. False when nothing could be made.
  virtual bool Render(IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment,
                      const GLFontSpec& spec) = 0;
  /// Frees the graphics resources, through the helper when one is given, and forgets the text.
  virtual void Release(IDrawingHelper* helper) = 0;
  virtual bool IsValid() const = 0;
  virtual Kind GetKind() const = 0;
  /// Only text images inset their texture coordinates; a change renders the text again at the next Update().
  virtual void SetHalfTexelInset(bool inset, IDrawingHelper* helper) = 0;

  /// Renders again only when the text (case counting), the alignment or the font differs from the kept ones. An empty
  /// text leaves the cache released.
  void Update(IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec);

  const quillo_ustring& GetText() const { return text_; }
  int32_t GetAlignment() const { return alignment_; }
  /// At the pixel size that was used.
  const GLFontSpec& GetFontSpec() const { return font_spec_; }

 protected:
  void ForgetText();

 private:
  quillo_ustring text_;
  int32_t alignment_ = 0;
  GLFontSpec font_spec_;
};

/// The caches for a kind; null for an unknown kind.
std::unique_ptr<IGLTextCache> CreateTextCache(int32_t kind);

/// The text rendered by the font engine into an alpha mask, dark pixels opaque, drawn blended.
class CGLTextImageCacheBase : public IGLTextCache {
 public:
  void Draw(IDrawingHelper* helper) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool Render(IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec) override;
  void Release(IDrawingHelper* helper) override;
  /// The image's scale is usable and the alignment known. A failed rendering leaves the cache valid, with nothing
  /// to draw.
  bool IsValid() const override;
  Kind GetKind() const override { return kTextImage; }
  void SetHalfTexelInset(bool inset, IDrawingHelper* helper) override;

  virtual CGLImageBase& GetImageBase() = 0;
  virtual const CGLImageBase& GetImageBase() const = 0;
};

/// In one texture: for a passing text.
class CGLTextImageCache : public CGLTextImageCacheBase {
 public:
  CGLTextImageCache() = default;
  /// Without a helper at hand the textures are only forgotten.
  ~CGLTextImageCache() override;

  CGLImage& GetImage() { return image_; }
  CGLImageBase& GetImageBase() override { return image_; }
  const CGLImageBase& GetImageBase() const override { return image_; }

 private:
  CGLImage image_;
};

/// In tiles: for a text that is kept.
class CGLTiledTextImageCache : public CGLTextImageCacheBase {
 public:
  CGLTiledTextImageCache() = default;
  /// Without a helper at hand the textures are only forgotten.
  ~CGLTiledTextImageCache() override;

  CGLTiledImage& GetImage() { return image_; }
  CGLImageBase& GetImageBase() override { return image_; }
  const CGLImageBase& GetImageBase() const override { return image_; }

 private:
  CGLTiledImage image_;
};

/// The text as the glyphs' outlines, one unit per pixel of the font's size.
class CGLFontOutlineCacheBase : public IGLTextCache {
 public:
  /// The tolerance of the curves' flattening, in pixels.
  static constexpr double kFlatness = 0.5;

  CGLFontOutlineCacheBase() = default;

  void Draw(IDrawingHelper* helper) override { DrawOutline(helper); }
  /// Of the outline's bounds, rounded; 0 for an empty outline.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool Render(IDrawingHelper* helper, const quillo_ustring& text, int32_t alignment, const GLFontSpec& spec) override;
  /// Forgets the outline and its bounds.
  void Release(IDrawingHelper* helper) override;
  /// Even after a failed rendering, which only leaves glyphs out.
  bool IsValid() const override { return true; }
  void SetHalfTexelInset(bool /*inset*/, IDrawingHelper* /*helper*/) override {}

  virtual void DrawOutline(IDrawingHelper* helper) = 0;

  const CBxFontOutline& GetOutline() const { return *outline_; }
  const quillo::geometry::CBoundingBox2d& GetBounds() const { return bounds_; }

 protected:
  const std::unique_ptr<CBxFontOutlinePC> outline_ = std::make_unique<CBxFontOutlinePC>();
  quillo::geometry::CBoundingBox2d bounds_;
};

/// Each contour a closed line strip.
class CGLFontOutlineCache : public CGLFontOutlineCacheBase {
 public:
  Kind GetKind() const override { return kOutlineLines; }
  void DrawOutline(IDrawingHelper* helper) override;
};

/// Filled triangles, the holes of the glyphs left open.
class CGLFontFilledOutlineCache : public CGLFontOutlineCacheBase {
 public:
  Kind GetKind() const override { return kFilledOutline; }
  void DrawOutline(IDrawingHelper* helper) override;
};
