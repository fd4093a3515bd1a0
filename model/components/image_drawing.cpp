/*
 * Draws an image through the instance's own drawing while the rendering options are switched for
 * it and restored afterwards. Draw() first finds out how the face is seen, stores that with the
 * glued state, and from both picks the depth offset under which the instance is drawn. Picking
 * takes a plainer path, without texture, lighting or an image pass.
 */
#include "model/components/image.h"
#include "model/components/tavik_view.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/face.h"

namespace {

/// The image face is drawn as shaded with texture.
constexpr int32_t kShadedWithTexture = 2;
constexpr int32_t kImagePass = 2;
// Polygon offsets: the negative one brings the picture nearer in depth, the positive one sets it
// back.
constexpr double kInFrontOffset = -1.5;
constexpr double kBehindOffset = 2.0;

/// The options that drawing an image changes, put back in a fixed order when it ends.
class ImageOptions {
 public:
  // Saves all five options before changing any. The texture and edge display mode are saved here
  // too, although Draw() is what changes them later.
  explicit ImageOptions(CRenderingOptions* options) : options_(options) {
    if (!options_) return;
    color_by_layer_ = options_->GetDisplayColorByLayer();
    texture_ = options_->GetTexture();
    render_mode_ = options_->GetRenderMode();
    silhouettes_ = options_->GetDrawSilhouettes();
    edge_display_mode_ = options_->GetEdgeDisplayMode();
    options_->SetDrawSilhouettes(false);
    options_->SetDisplayColorByLayer(false);
    options_->SetRenderMode(kShadedWithTexture);
  }
  ImageOptions(const ImageOptions&) = delete;
  ImageOptions& operator=(const ImageOptions&) = delete;
  ~ImageOptions() {
    if (!options_) return;
    options_->SetTexture(texture_);
    options_->SetDisplayColorByLayer(color_by_layer_);
    options_->SetRenderMode(render_mode_);
    options_->SetEdgeDisplayMode(edge_display_mode_);
    options_->SetDrawSilhouettes(silhouettes_);
  }

 private:
  CRenderingOptions* options_;
  bool color_by_layer_ = false;
  bool texture_ = false;
  int32_t render_mode_ = 0;
  bool silhouettes_ = false;
  int32_t edge_display_mode_ = 0;
};

}  // namespace

void CImage::Draw(ITavikView& view) {
  CRenderingOptions* options = view.GetRenderingOptions();
  CFace* face = GetFace();
  if (!face) return;
  // The options change only for the drawing, which must not be undone.
  const CUndoRecordingGuard unrecorded;
  {
    // Lives in an inner block, so the options are back before the image pass ends below.
    const ImageOptions changed(options);
    const bool picking = view.GetDrawMode() == ViewDrawMode::kPick;
    if (picking) {
      if (options) options->SetTexture(false);
      view.SetLighting(false);
    } else {
      if (options) options->SetTexture(true);
      view.BeginImagePass(kImagePass);
      view.SetLighting(true);
    }
    // The face lies in the definition's coordinates, so the image's transformation has to be on
    // the view while its facing is tested.
    view.PushTransformation(GetTransformation(), true);
    const bool front_facing = face->IsFrontFacing(view);
    view.PopTransformation(true);
    SetDrawnState(IsGlued(), front_facing);
    // Needs the state stored just above. A glued image seen from the front gets -1.5, the same
    // image seen from the back gets 2.0, unless it is set to be always in front.
    const double offset = IsDrawnInFront() ? kInFrontOffset : kBehindOffset;
    view.PushPolygonOffset(offset, offset);
    // Mode 1 is for an image that is not selected itself but sits inside a selected instance.
    if (options) options->SetEdgeDisplayMode(!IsSelected() && IsInSelectedInstance(view) ? 1 : 0);
    CComponentInstance::Draw(view);
    view.PopPolygonOffset();
  }
  // Matches BeginImagePass(), which picking skips.
  if (view.GetDrawMode() != ViewDrawMode::kPick) view.EndImagePass();
}
