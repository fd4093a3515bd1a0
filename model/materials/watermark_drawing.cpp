#include <array>
#include <memory>

#include "model/annotations/drawing_helper.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/materials/dib.h"
#include "model/materials/texture_upload.h"
#include "model/materials/watermark.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/imageutils/image_rep.h"

namespace {

using quillo::imageutils::ImageRep;

constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;
constexpr int32_t kQuads = 7;
/// Where an overlay lies, just inside the near end of the depth range.
constexpr double kOverlayDepth = -0.9999;

/// The background colour of the current model's rendering options; 0 without them.
CColor CurrentBackgroundColor() {
  const CBrixelonModel* model = GetCurrentModel();
  const CRenderingOptions* options = model ? model->GetRenderingOptions() : nullptr;
  return options ? options->GetBackgroundColor() : CColor();
}

/// A rectangle of the view with the texture coordinates of its lower-left and upper-right corners.
struct TexturedQuad {
  double x0, x1, y0, y1;
  double s0, t0, s1, t1;
};

/// A tiled image: the texture repeats across the viewport at `scale` times its size in pixels.
void RepeatOverViewport(ITavikView& view, double scale, double image_width, double image_height, TexturedQuad& quad) {
  int32_t viewport_width = 0;
  int32_t viewport_height = 0;
  view.GetViewportSize(viewport_width, viewport_height);
  const double pixels = view.GetPixelsPerUnit() * scale;
  quad.s1 = viewport_width / (pixels * image_width);
  quad.t0 = viewport_height / (pixels * image_height);
}

/// A stretched image that keeps its aspect ratio: the quad loses width, or height, equally at both sides.
void KeepAspectRatio(double image_width, double image_height, TexturedQuad& quad) {
  const double image_aspect = image_width / image_height;
  const double view_aspect = (quad.x1 - quad.x0) / (quad.y1 - quad.y0);
  if (image_aspect <= view_aspect) {
    const double inset = (1 - image_aspect / view_aspect) * (quad.x1 - quad.x0) / 2;
    quad.x0 += inset;
    quad.x1 -= inset;
  } else {
    const double inset = (1 - view_aspect / image_aspect) * (quad.y1 - quad.y0) / 2;
    quad.y0 += inset;
    quad.y1 -= inset;
  }
}

/// A positioned image: its longer side is `scale` of the quad's along it, and it stands at one of the nine positions,
/// row by row from the top left, or at the origin for any other.
void PlaceAtPosition(int32_t position, double scale, double image_width, double image_height, TexturedQuad& quad) {
  double width = 0;
  double height = 0;
  if (image_width > image_height) {
    width = scale * (quad.x1 - quad.x0);
    height = width * image_height / image_width;
  } else {
    height = scale * (quad.y1 - quad.y0);
    width = height * image_width / image_height;
  }
  double x = 0;
  double y = 0;
  if (position >= 0 && position <= kWatermarkBottomRight) {
    const int32_t column = position % 3;
    const int32_t row = position / 3;
    const std::array<double, 3> xs = {quad.x0, (quad.x0 + quad.x1 - width) / 2, quad.x1 - width};
    const std::array<double, 3> ys = {quad.y1 - height, (quad.y0 + quad.y1 - height) / 2, quad.y0};
    x = xs[static_cast<size_t>(column)];
    y = ys[static_cast<size_t>(row)];
  }
  quad.x0 = x;
  quad.y0 = y;
  quad.x1 = x + width;
  quad.y1 = y + height;
}

void DrawQuad(IDrawingHelper& helper, const TexturedQuad& quad, double z) {
  helper.Normal(0, 0, 1);
  helper.Begin(kQuads);
  helper.TexCoord(quad.s0, quad.t0);
  helper.Vertex3(quad.x0, quad.y0, z);
  helper.TexCoord(quad.s1, quad.t0);
  helper.Vertex3(quad.x1, quad.y0, z);
  helper.TexCoord(quad.s1, quad.t1);
  helper.Vertex3(quad.x1, quad.y1, z);
  helper.TexCoord(quad.s0, quad.t1);
  helper.Vertex3(quad.x0, quad.y1, z);
  helper.End();
}

}  // namespace

bool CWatermark::PrepareTexture(IDrawingHelper* helper, bool weighted, double weight) {
  if (gl_texture_.IsStale() && helper) gl_texture_.Release(helper);
  if (gl_texture_.GetId() != 0) return true;
  if (!helper || !dib_) return false;
  const double alpha_factor = weighted ? weight : alpha_scale_;
  const CColor background = intensity_for_alpha_ ? CurrentBackgroundColor() : CColor();
  if (!prepared_image_) {
    const ImageRep* decoded = dib_->GetImageRep();
    auto prepared = std::make_unique<ImageRep>();
    if (!decoded || !prepared->CopyFrom(*decoded)) return false;
    FitImageToTextureLimits(*prepared);
    if (!prepared->EnsureRGBA()) return false;
    prepared_image_ = std::move(prepared);
  }
  const ImageRep* source = prepared_image_.get();
  ImageRep filtered;
  if (alpha_scale_ != 1.0 || weighted || intensity_for_alpha_) {
    if (!filtered.CopyFrom(*prepared_image_) || !filtered.EnsureRGBA()) return false;
    if (intensity_for_alpha_) {
      filtered.ApplyFilter(quillo::imageutils::ApplyIntensityForAlpha(&background, alpha_factor));
    } else {
      filtered.ApplyFilter(quillo::imageutils::ScaleAlpha(alpha_factor));
    }
    source = &filtered;
  }
  gl_texture_.Set(helper->CreateTexture(*source, /*mipmaps=*/false, /*linear=*/true, /*repeat=*/true));
  return gl_texture_.GetId() != 0;
}

void CWatermark::PrepareWeighted(ITavikView& view, double weight) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  gl_texture_.Release(helper);
  PrepareTexture(helper, /*weighted=*/true, alpha_scale_ * weight);
}

void CWatermark::Draw(ITavikView& view, bool as_background) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  const CViewDefinition* definition = view.GetCamera();
  if (!dib_ || !helper || !definition) return;
  // An image that cannot be read has no size to place.
  const double image_width = dib_->GetWidth();
  const double image_height = dib_->GetHeight();
  if (image_width <= 0 || image_height <= 0) return;
  PrepareTexture(helper, /*weighted=*/false, 0);

  CViewDefinition::Extents frustum;
  definition->GetFrustumExtents(frustum);
  helper->PushMatrix(IDrawingHelper::kModelView);
  helper->LoadIdentity(IDrawingHelper::kModelView);
  helper->PushMatrix(IDrawingHelper::kProjection);
  helper->LoadIdentity(IDrawingHelper::kProjection);
  helper->Ortho(IDrawingHelper::kProjection, frustum.left, frustum.right, frustum.bottom, frustum.top, -1.0, 1.0);

  TexturedQuad quad{};
  view.GetVisibleExtents(quad.x0, quad.x1, quad.y0, quad.y1);
  helper->SetLighting(false);
  helper->SetTexturing(true);
  helper->BindTexture(gl_texture_.GetId());
  helper->SetBlend(true);
  helper->BlendFunc(kSourceAlpha, kOneMinusSourceAlpha);
  helper->SetDepthTest(false);
  helper->SetOverlay(true);

  // Stretched and positioned images show the texture once, upside down in the texture's rows.
  quad.s0 = 0;
  quad.t0 = 1;
  quad.s1 = 1;
  quad.t1 = 0;
  if (IsTiled()) {
    RepeatOverViewport(view, scale_, image_width, image_height, quad);
  } else if (IsStretched()) {
    if (maintain_aspect_ratio_) KeepAspectRatio(image_width, image_height, quad);
  } else {
    PlaceAtPosition(position_, scale_, image_width, image_height, quad);
  }
  DrawQuad(*helper, quad, as_background ? 0.0 : kOverlayDepth);

  helper->SetDepthTest(true);
  helper->SetBlend(false);
  helper->SetOverlay(false);
  helper->SetTexturing(false);
  helper->PopMatrix(IDrawingHelper::kProjection);
  helper->PopMatrix(IDrawingHelper::kModelView);
}
