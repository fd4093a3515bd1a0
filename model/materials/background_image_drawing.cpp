/*
 * Draws the photo as a flat overlay in an orthographic box fitted to the viewport, and builds the
 * textures for it. Draw first makes every test that can end it early, then pushes the matrices,
 * draws image, veil and frame, and last the notice. The helpers in between rely on the matrices
 * and blending that Draw has set up and do not set these up themselves.
 */
#include <algorithm>
#include <cmath>

#include "model/annotations/bx_font_utils.h"
#include "model/annotations/drawing_helper.h"
#include "model/annotations/gl_font_request.h"
#include "model/annotations/gl_text_cache.h"
#include "model/components/tavik_view.h"
#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/transformation.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/os/localization.h"
#include "quillo/utils/to_integer.h"

namespace {

using quillo::imageutils::ImageRep;

// These four are OpenGL's own values for GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_LINE_LOOP and
// GL_QUADS, so they must not be renumbered.
constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;
constexpr int32_t kLineLoop = 2;
constexpr int32_t kQuads = 7;
/// The faintest a photo is drawn: one step of 51.
constexpr double kMinOpacity = 1.0 / 51;
const CColor kFrameColor{1.0, 0.0, 0.0, 0.5};
constexpr CColor kNoticeColor{255, 0, 0, 255};
constexpr int32_t kCentred = 1;
constexpr int32_t kNoticePointSize = 10;

/// A side of the photo's box, scaled as the view's frustum is against its plain near plane, so that a zoomed view
/// zooms the photo.
double Zoomed(double side, double frustum, double near_plane) {
  // A near plane side of 0 gives infinity or NaN, and the side is then left unscaled. With a
  // frustum side of -0.5 against -1, a box side of -0.75 becomes -0.375, and the photo appears
  // twice as large.
  const double ratio = frustum / near_plane;
  return std::isfinite(ratio) ? side * ratio : side;
}

struct Bounds {
  double left, right, bottom, top;
};

/// The orthographic box in which the photo of aspect `photo_aspect` fills the viewport of aspect `view_aspect` in one
/// direction.
Bounds PhotoBox(const CViewDefinition& definition, double photo_aspect) {
  const double view_aspect = definition.GetAspect();
  // A photo of aspect 1.5 in a view of aspect 2 gets a box 2 wide and 1 high and fills the height.
  // One of aspect 2 in a square view gets a box 2 by 2 and fills the width. The view's aspect must
  // not be 0, which Draw has ruled out.
  Bounds box = photo_aspect <= view_aspect
                   ? Bounds{-view_aspect / 2, view_aspect / 2, -0.5, 0.5}
                   : Bounds{-photo_aspect / 2, photo_aspect / 2, -photo_aspect / (2 * view_aspect),
                            photo_aspect / (2 * view_aspect)};
  CViewDefinition::Extents frustum;
  definition.GetFrustumExtents(frustum);
  const CViewDefinition::Extents near_plane = definition.ComputeNearPlaneExtents(/*apply_2d=*/false);
  // Each side has its own ratio, so a view shifted off centre moves the photo as well as scaling
  // it.
  box.left = Zoomed(box.left, frustum.left, near_plane.left);
  box.right = Zoomed(box.right, frustum.right, near_plane.right);
  box.bottom = Zoomed(box.bottom, frustum.bottom, near_plane.bottom);
  box.top = Zoomed(box.top, frustum.top, near_plane.top);
  return box;
}

void FillRectangle(IDrawingHelper& helper, double x0, double y0, double x1, double y1) {
  helper.Begin(kQuads);
  helper.Vertex3(x0, y0, 0);
  helper.Vertex3(x1, y0, 0);
  helper.Vertex3(x1, y1, 0);
  helper.Vertex3(x0, y1, 0);
  helper.End();
}

/// The notice across about half the viewport, in red, centred.
void DrawNotice(ITavikView& view, IDrawingHelper& helper) {
  const quillo_ustring notice = utils::GetLocalizedString(CBackgroundImage::kImageNotFoundNotice);
  platform::Rect measured;
  const GLFontSpec plain(u"Tahoma", false, false, kNoticePointSize);
  // The width must be positive because the font size is found by dividing by it.
  if (!BxFontUtils::MeasureText(notice, kCentred, plain, measured) || measured.Width() <= 0) return;
  int32_t width = 0;
  int32_t height = 0;
  view.GetViewportSize(width, height);
  // The text is measured at 10 points and rendered anew at the size that fills half the viewport.
  // A viewport 800 wide and a measured width of 100 give a factor of 4 and a size of 40.
  const double factor = (width / 2.0) / measured.Width();
  const int32_t size = utils::ToInt32(std::round(kNoticePointSize * factor));
  CGLTiledTextImageCache cache;
  if (size <= 0 || !cache.Render(&helper, notice, kCentred, GLFontSpec(u"Tahoma", false, false, size))) return;
  // Overwrites the projection with one in pixels without pushing it. Draw's own push keeps the
  // view's matrix, and nothing in image units may be drawn after this.
  helper.LoadIdentity(IDrawingHelper::kProjection);
  helper.Ortho(IDrawingHelper::kProjection, -width / 2.0, width / 2.0, -height / 2.0, height / 2.0, -1, 1);
  helper.Translate(IDrawingHelper::kProjection, -measured.Width() * factor / 2, 0, 0);
  helper.SetColor(kNoticeColor);
  cache.GetImageBase().DrawBlended(&helper);
  cache.Release(&helper);
}

/// The image of `width` by `height` pixels between the corners, under a veil of `fade`.
void DrawFadedImage(IDrawingHelper& helper, CGLTiledImage& image, double width, double height, const CPoint3d& corner0,
                    const CPoint3d& corner1, CColor fade) {
  // The tiles lie in pixels with the first row on top.
  helper.PushMatrix(IDrawingHelper::kModelView);
  // The y axis is negated and the origin put at the upper left corner. For 3000 by 2000 pixels
  // between (-0.75, -0.5) and (0.75, 0.5) the factors are 0.0005 and -0.0005, so the last pixel
  // corner lands on (0.75, -0.5).
  const CTransformation pixels_to_quad(CVector3d((corner1.x - corner0.x) / width, 0, 0),
                                       CVector3d(0, -(corner1.y - corner0.y) / height, 0), CVector3d(0, 0, 1),
                                       CPoint3d(corner0.x, corner1.y, 0));
  helper.MultMatrix(IDrawingHelper::kModelView, pixels_to_quad);
  if (image.HasTextures()) image.Draw(&helper);
  // The veil is filled while the pixel matrix is still in force, hence its size in pixels. An
  // alpha of 0.2 leaves 0.8 of what lies beneath.
  helper.SetColor(fade);
  FillRectangle(helper, 0, 0, width, height);
  helper.PopMatrix(IDrawingHelper::kModelView);
}

/// The frame around the image, two pixels wide.
void DrawFrame(ITavikView& view, IDrawingHelper& helper, const CPoint3d& corner0, const CPoint3d& corner1) {
  helper.SetColor(kFrameColor);
  view.SetLineWidth(2);
  helper.Begin(kLineLoop);
  helper.Vertex2(corner0.x, corner0.y);
  helper.Vertex2(corner1.x, corner0.y);
  helper.Vertex2(corner1.x, corner1.y);
  helper.Vertex2(corner0.x, corner1.y);
  helper.End();
  view.SetLineWidth(1);
}

}  // namespace

bool CBackgroundImage::PrepareGLImage(IDrawingHelper* helper) {
  // The flag is cleared even if no usable bitmap follows; the absence of textures then makes the
  // next call try again.
  if (gl_image_stale_) {
    gl_image_.ReleaseTexture(helper);
    gl_image_stale_ = false;
  }
  if (gl_image_.HasTextures()) return false;
  const CDib* dib = GetDisplayDib();
  if (!dib || !dib->HasEncodedImage()) return false;
  const ImageRep* image = dib->GetImageRep();
  if (!image || !image->IsValid()) return false;
  // The depth is passed in bits, so 4 bytes per pixel become 32. The row length goes along
  // separately, as rows may be padded.
  gl_image_.LoadColor(helper, image->GetWidth(), image->GetHeight(), image->GetPixelsConst(),
                      8 * image->GetBytesPerPixel(), image->GetBytesPerRow(), /*with_alpha=*/true, /*pad_value=*/255);
  return true;
}

void CBackgroundImage::Draw(ITavikView& view, bool draw_image, bool draw_notice, bool foreground) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  const CRenderingOptions* options = view.GetRenderingOptions();
  const CViewDefinition* definition = view.GetCamera();
  if (!helper || !options || !definition) return;
  // The pass's switch counts only when the image is drawn; a call for the notice alone goes past
  // it.
  if (draw_image && !(foreground ? options->GetPhotoOver() : options->GetPhotoBehind())) return;
  if (options->GetDisplayFog()) return;
  if (PrepareGLImage(helper)) view.OnPhotoTexturesBuilt();

  // The reduced copy is measured by itself only while the full image is missing.
  const CDib* reduced = GetDib() ? nullptr : GetReducedDib();
  const double width = reduced ? reduced->GetWidth() : GetWidth();
  const double height = reduced ? reduced->GetHeight() : GetHeight();
  // Guards the later divisions by the height, by both pixel sizes and by the view's aspect.
  if (width <= 0 || height <= 0 || definition->GetAspect() == 0) return;
  const double aspect = width / height;
  const double ox = std::abs(centre_offset_.x);
  const double oy = std::abs(centre_offset_.y);
  // The sum of GetAspectRatio, done here with the measured size, which may be that of the reduced
  // copy.
  const Bounds box = PhotoBox(*definition, (aspect + 2 * ox) / (2 * oy + 1));
  CPoint3d corner0(-aspect / 2, -0.5, 0);
  CPoint3d corner1(aspect / 2, 0.5, 0);
  if (centre_offset_.x != 0 || centre_offset_.y != 0) {
    corner0 = Place(0, 0);
    corner1 = Place(aspect, 1);
  }

  // All early returns lie above, so each push here meets its pop at the end.
  helper->PushMatrix(IDrawingHelper::kProjection);
  helper->LoadIdentity(IDrawingHelper::kProjection);
  helper->Ortho(IDrawingHelper::kProjection, box.left, box.right, box.bottom, box.top, -1, 1);
  helper->PushMatrix(IDrawingHelper::kModelView);
  helper->LoadIdentity(IDrawingHelper::kModelView);
  helper->SetLighting(false);
  helper->SetBlend(true);
  helper->BlendFunc(kSourceAlpha, kOneMinusSourceAlpha);
  // With depth neither tested nor written, the photo and the model cannot hide each other by
  // depth; the order of drawing decides.
  helper->SetDepthTest(false);
  helper->SetDepthWrite(false);
  helper->SetOverlay(true);

  if (draw_image) {
    const double opacity =
        std::clamp(foreground ? options->GetPhotoOverOpacity() : options->GetPhotoBehindOpacity(), kMinOpacity, 1.0);
    CColor fade = options->GetBackgroundColor();
    fade.SetAlpha(1 - opacity);
    DrawFadedImage(*helper, gl_image_, width, height, corner0, corner1, fade);
    DrawFrame(view, *helper, corner0, corner1);
  }
  if (!GetDib() && draw_notice) DrawNotice(view, *helper);

  // These are set to fixed values, not to ones read beforehand, so a caller that wants blending
  // afterwards must switch it on again.
  helper->SetDepthTest(true);
  helper->SetDepthWrite(true);
  helper->SetBlend(false);
  helper->SetOverlay(false);
  helper->PopMatrix(IDrawingHelper::kModelView);
  helper->PopMatrix(IDrawingHelper::kProjection);
}
