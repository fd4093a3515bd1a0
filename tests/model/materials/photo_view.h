#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/scenes/view_definition.h"
#include "quillo/imageutils/image_rep.h"
#include "tests/support/recording_view.h"

/// A recording helper that keeps a copy of the image of every texture it makes, by id.
class TextureKeepingHelper : public recording::RecordingDrawingHelper {
 public:
  int32_t CreateTexture(const quillo::imageutils::ImageRep& image, bool mipmaps, bool linear, bool repeat) override {
    const int32_t id = RecordingDrawingHelper::CreateTexture(image, mipmaps, linear, repeat);
    auto copy = std::make_unique<quillo::imageutils::ImageRep>();
    copy->CopyFrom(image);
    images.push_back(std::move(copy));
    return id;
  }
  void Ortho(int32_t mode, double left, double right, double bottom, double top, double near_plane,
             double far_plane) override {
    RecordingDrawingHelper::Ortho(mode, left, right, bottom, top, near_plane, far_plane);
    boxes.push_back({left, right, bottom, top, near_plane, far_plane});
  }

  /// The image of the texture made last.
  const quillo::imageutils::ImageRep& LastImage() const { return *images.back(); }

  std::vector<std::unique_ptr<quillo::imageutils::ImageRep>> images;
  /// The orthographic boxes set: left, right, bottom, top, near and far.
  std::vector<std::array<double, 6>> boxes;
};

/// A recording view of a 400 × 200 viewport whose visible extents run from −2 to 2 and from −1 to 1; the drawing of
/// photos and watermarks over the whole view reads these.
class PhotoView : public recording::RecordingView {
 public:
  PhotoView() {
    definition.SetViewportAndFieldOfView(30, 400, 200);
    camera = &definition;
    drawing_helper = &textures;
  }

  void GetViewportSize(int32_t& width, int32_t& height) override {
    width = viewport_width;
    height = viewport_height;
  }
  void GetVisibleExtents(double& left, double& right, double& bottom, double& top) override {
    left = extents[0];
    right = extents[1];
    bottom = extents[2];
    top = extents[3];
  }
  double GetPixelsPerUnit() override { return pixels_per_unit; }
  void OnPhotoTexturesBuilt() override { ++photo_textures_built; }

  /// The primitives of that kind drawn, in order.
  std::vector<recording::Primitive> PrimitivesOfKind(int32_t kind) const {
    std::vector<recording::Primitive> found;
    for (const recording::Primitive& primitive : textures.primitives) {
      if (primitive.kind == kind) found.push_back(primitive);
    }
    return found;
  }

  TextureKeepingHelper textures;
  CViewDefinition definition;
  int32_t viewport_width = 400;
  int32_t viewport_height = 200;
  double extents[4] = {-2, 2, -1, 1};
  double pixels_per_unit = 1;
  int32_t photo_textures_built = 0;
};
