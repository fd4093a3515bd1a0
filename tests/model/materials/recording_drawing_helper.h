/*
 * Turns the texture and matrix work of the code under test into a list of short strings in call
 * order, so that a test can compare a whole sequence at once. What a string cannot hold well, the
 * images and the scale factors, goes into lists beside it. Calls with an empty body leave no
 * trace, so a test cannot tell whether they were made.
 */
#pragma once

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/annotations/drawing_helper.h"
#include "quillo/imageutils/image_rep.h"

/// A drawing helper that notes the texture calls, keeps a copy of each texture's image, and ignores the rest.
class RecordingDrawingHelper : public IDrawingHelper {
 public:
  // The state getters answer false whatever was set before, so code that saves a state and puts it
  // back works with false here.
  bool GetLighting() override { return false; }
  void SetLighting(bool) override {}
  bool GetDepthTest() override { return false; }
  void SetDepthTest(bool) override {}
  void SetDepthWrite(bool) override {}
  void AlphaFunc(int32_t, double) override {}
  bool GetBlend() override { return false; }
  void SetBlend(bool) override {}
  void BlendFunc(int32_t, int32_t) override {}
  void BlendFuncSeparate(int32_t, int32_t, int32_t, int32_t) override {}
  void SetColor(CColor) override {}

  void SetTexturing(bool on) override { calls.push_back(on ? "texturing on" : "texturing off"); }
  // The id is the number of images kept so far: the first texture gets 1, and 0 is never handed
  // out. Image n is therefore at textures[n - 1].
  int32_t CreateTexture(const quillo::imageutils::ImageRep& image, bool, bool, bool) override {
    auto copy = std::make_unique<quillo::imageutils::ImageRep>();
    copy->CopyFrom(image);
    textures.push_back(std::move(copy));
    calls.push_back("create " + std::to_string(textures.size()));
    return static_cast<int32_t>(textures.size());
  }
  // Deleting succeeds for any id and keeps the image, so later ids do not shift and a test can
  // still look at a deleted texture's pixels.
  bool DeleteTexture(int32_t id) override {
    calls.push_back("delete " + std::to_string(id));
    return true;
  }
  void BindTexture(int32_t id) override { calls.push_back("bind " + std::to_string(id)); }
  void SetOverlay(bool) override {}
  void SetTextureEnv(int32_t first, int32_t second) override {
    calls.push_back("env " + std::to_string(first) + " " + std::to_string(second));
  }
  void ResetTextureEnv() override { calls.push_back("reset env"); }

  void Begin(int32_t) override {}
  void End() override {}
  void Vertex2(double, double) override {}
  void Vertex3(double, double, double) override {}
  void VertexPoint(const CPoint3d&) override {}
  void Normal(double, double, double) override {}
  void TexCoord(double, double) override {}

  void LoadIdentity(int32_t) override {}
  void PushMatrix(int32_t mode) override { calls.push_back("push " + std::to_string(mode)); }
  void PopMatrix(int32_t mode) override { calls.push_back("pop " + std::to_string(mode)); }
  void MultMatrix(int32_t, const CTransformation&) override {}
  void Scale(int32_t mode, double x, double y, double z) override {
    // The log gets only the mode; the factors go to scales, where a test can compare them as
    // doubles.
    calls.push_back("scale " + std::to_string(mode));
    scales.push_back({x, y, z});
  }
  void Translate(int32_t, double, double, double) override {}
  void Ortho(int32_t, double, double, double, double, double, double) override {}

  int32_t GetIntState() override { return 0; }
  void SetIntState(int32_t) override {}

  std::vector<std::string> calls;
  std::vector<std::unique_ptr<quillo::imageutils::ImageRep>> textures;
  std::vector<std::array<double, 3>> scales;
};
