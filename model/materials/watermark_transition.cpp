/*
 * Sorts the watermarks of two scenes by whether they leave, arrive or stay, then fades and draws
 * them while one scene gives way to the other. Create splits each list at its null separator and
 * matches watermarks by their settings. SetBlend bakes the fade into the textures and Draw shows
 * the textures it finds, so SetBlend has to run before Draw at each step. Every listed watermark
 * carries one reference taken by Hold, which Clear or the destructor gives back.
 */
#include "model/materials/watermark_transition.h"

#include <algorithm>
#include <array>

#include "model/annotations/drawing_helper.h"
#include "model/materials/watermark.h"

namespace {

// Compares settings and not pointers, so two watermark objects count as the same when they share
// the image object and every setting.
bool HoldsSameSettings(const std::vector<CWatermark*>& list, const CWatermark& watermark) {
  return std::any_of(list.begin(), list.end(),
                     [&watermark](const CWatermark* held) { return held->SameSettings(watermark); });
}

/// The watermarks of the list in one section: the backgrounds before the separator, or the overlays after it.
std::vector<CWatermark*> Section(const std::vector<CWatermark*>& list, bool backgrounds) {
  std::vector<CWatermark*> section;
  // A list without a null is all backgrounds, and its overlay section comes out empty.
  bool in_backgrounds = true;
  for (CWatermark* watermark : list) {
    if (!watermark) {
      in_backgrounds = false;
    } else if (in_backgrounds == backgrounds) {
      section.push_back(watermark);
    }
  }
  return section;
}

}  // namespace

std::unique_ptr<CWatermarkTransition> CWatermarkTransition::Create(const std::vector<CWatermark*>& from,
                                                                   const std::vector<CWatermark*>& to) {
  if (from.empty() && to.empty()) return nullptr;
  std::unique_ptr<CWatermarkTransition> transition(new CWatermarkTransition);
  for (const bool backgrounds : {true, false}) {
    const std::vector<CWatermark*> leaving = Section(from, backgrounds);
    const std::vector<CWatermark*> arriving = Section(to, backgrounds);
    std::vector<CWatermark*>& common = backgrounds ? transition->common_backgrounds_ : transition->common_overlays_;
    std::vector<CWatermark*>& outgoing =
        backgrounds ? transition->outgoing_backgrounds_ : transition->outgoing_overlays_;
    std::vector<CWatermark*>& incoming =
        backgrounds ? transition->incoming_backgrounds_ : transition->incoming_overlays_;
    // For a watermark that stays, the object of the leaving scene is held; its equal in the
    // arriving scene matches common below and is held nowhere.
    for (CWatermark* watermark : leaving) Hold(HoldsSameSettings(arriving, *watermark) ? common : outgoing, watermark);
    for (CWatermark* watermark : arriving) {
      if (!HoldsSameSettings(common, *watermark)) Hold(incoming, watermark);
    }
  }
  return transition;
}

CWatermarkTransition::~CWatermarkTransition() {
  for (auto* list : {&outgoing_backgrounds_, &incoming_backgrounds_, &common_backgrounds_, &outgoing_overlays_,
                     &incoming_overlays_, &common_overlays_}) {
    // The list is emptied before the releases, so it never holds a pointer to a watermark that its
    // last Release() has erased.
    for (CWatermark* watermark : std::exchange(*list, {})) watermark->Release();
  }
}

void CWatermarkTransition::Hold(std::vector<CWatermark*>& list, CWatermark* watermark) {
  watermark->AddRef();
  list.push_back(watermark);
}

void CWatermarkTransition::Clear() {
  IDrawingHelper* helper = IDrawingHelper::GetCurrent();
  for (auto* list : {&outgoing_backgrounds_, &incoming_backgrounds_, &common_backgrounds_, &outgoing_overlays_,
                     &incoming_overlays_, &common_overlays_}) {
    for (CWatermark* watermark : std::exchange(*list, {})) {
      // The texture may still carry a fade weight, so it goes before the reference does; after
      // Release() the watermark may be gone.
      watermark->ReleaseGLTexture(helper);
      watermark->Release();
    }
  }
}

void CWatermarkTransition::SetBlend(double t, ITavikView* view) {
  if (!view) return;
  for (const auto* list : {&outgoing_backgrounds_, &outgoing_overlays_}) {
    // With t = 0.25 and an alpha scale of 0.8, a leaving watermark gets 0.8 * 0.75 = 0.6 and an
    // arriving one 0.8 * 0.25 = 0.2.
    for (CWatermark* watermark : *list) watermark->PrepareWeighted(*view, 1 - t);
  }
  for (const auto* list : {&incoming_backgrounds_, &incoming_overlays_}) {
    for (CWatermark* watermark : *list) watermark->PrepareWeighted(*view, t);
  }
}

void CWatermarkTransition::Draw(ITavikView* view, bool backgrounds) {
  if (!view) return;
  const auto lists = backgrounds ? std::array{&outgoing_backgrounds_, &common_backgrounds_, &incoming_backgrounds_}
                                 : std::array{&outgoing_overlays_, &common_overlays_, &incoming_overlays_};
  for (const auto* list : lists) {
    // Draw makes a texture only when there is none, so the faded textures from SetBlend are used
    // as they are.
    for (CWatermark* watermark : *list) watermark->Draw(*view, backgrounds);
  }
}
