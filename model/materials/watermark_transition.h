#pragma once

#include <memory>
#include <vector>

class CWatermark;
class ITavikView;

/// The watermarks of two scenes sorted for a transition between them: those that leave, those that arrive and those
/// that both scenes show, for the background section and the overlay section each. It holds a reference to every
/// watermark it lists.
class CWatermarkTransition {
 public:
  /// Null when both lists are empty. Each list is in the watermark arrangement: backgrounds, a null, overlays.
  static std::unique_ptr<CWatermarkTransition> Create(const std::vector<CWatermark*>& from,
                                                      const std::vector<CWatermark*>& to);

  CWatermarkTransition(const CWatermarkTransition&) = delete;
  CWatermarkTransition& operator=(const CWatermarkTransition&) = delete;
  virtual ~CWatermarkTransition();

  /// Fades the watermarks that leave to 1 − t and those that arrive to t; those that stay keep their textures.
  void SetBlend(double t, ITavikView* view);
  /// Draws the background watermarks, or else the overlays: those that leave, those that stay, then those that arrive.
  void Draw(ITavikView* view, bool backgrounds);

  /// Deletes the textures through the current drawing helper, or marks them stale without one, and lets go of every
  /// watermark.
  void Clear();

  const std::vector<CWatermark*>& GetOutgoingBackgrounds() const { return outgoing_backgrounds_; }
  const std::vector<CWatermark*>& GetIncomingBackgrounds() const { return incoming_backgrounds_; }
  const std::vector<CWatermark*>& GetCommonBackgrounds() const { return common_backgrounds_; }
  const std::vector<CWatermark*>& GetOutgoingOverlays() const { return outgoing_overlays_; }
  const std::vector<CWatermark*>& GetIncomingOverlays() const { return incoming_overlays_; }
  const std::vector<CWatermark*>& GetCommonOverlays() const { return common_overlays_; }

 private:
  CWatermarkTransition() = default;
  static void Hold(std::vector<CWatermark*>& list, CWatermark* watermark);

  std::vector<CWatermark*> outgoing_backgrounds_;
  std::vector<CWatermark*> incoming_backgrounds_;
  std::vector<CWatermark*> common_backgrounds_;
  std::vector<CWatermark*> outgoing_overlays_;
  std::vector<CWatermark*> incoming_overlays_;
  std::vector<CWatermark*> common_overlays_;
};
