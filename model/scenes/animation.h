#pragma once

#include <cstdint>
#include <memory>

class ITavikView;

/// Something that the host moves on once per frame until it says that it has finished.
class IAnimation {
 public:
  IAnimation() = default;
  IAnimation(const IAnimation&) = delete;
  IAnimation& operator=(const IAnimation&) = delete;
  virtual ~IAnimation() = default;

  /// Moves on by one frame; false once finished, when nothing more happens.
  virtual bool Step(ITavikView* view) = 0;
  /// Ends the animation where it stands, with what it changed left in its final state.
  virtual void Stop() = 0;
  /// The time spent paused does not count towards the animation.
  virtual void Pause(bool pause) = 0;
  /// Deletes the animation. Gives 0.
  virtual int32_t Release() = 0;
};

/// Ends an animation through its Release().
struct AnimationReleaser {
  void operator()(IAnimation* animation) const {
    if (animation) animation->Release();
  }
};
using AnimationPtr = std::unique_ptr<IAnimation, AnimationReleaser>;
