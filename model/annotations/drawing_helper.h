#pragma once

#include <array>
#include <cstdint>

#include "model/base_types.h"
#include "quillo/utils/color.h"

namespace quillo::imageutils {
class ImageRep;
}  // namespace quillo::imageutils

/// The graphics calls of the host, in the manner of OpenGL 1.1; the library only calls them. Numbers are passed as
/// the graphics library knows them. A host makes one current, and callers without a helper at hand keep their
/// texture ids until they meet one.
class IDrawingHelper {
 public:
  /// The matrix stacks.
  static constexpr int32_t kModelView = 5888;
  static constexpr int32_t kProjection = 5889;
  static constexpr int32_t kTexture = 5890;

  IDrawingHelper() = default;
  IDrawingHelper(const IDrawingHelper&) = delete;
  IDrawingHelper& operator=(const IDrawingHelper&) = delete;
  /// Stops being the current helper.
  virtual ~IDrawingHelper();

  virtual bool GetLighting() = 0;
  virtual void SetLighting(bool on) = 0;
  virtual bool GetDepthTest() = 0;
  virtual void SetDepthTest(bool on) = 0;
  virtual void SetDepthWrite(bool on) = 0;
  /// The function 0 switches the test off.
  virtual void AlphaFunc(int32_t function, double reference) = 0;
  virtual bool GetBlend() = 0;
  virtual void SetBlend(bool on) = 0;
  virtual void BlendFunc(int32_t source, int32_t target) = 0;
  virtual void BlendFuncSeparate(int32_t source, int32_t target, int32_t source_alpha, int32_t target_alpha) = 0;
  virtual void SetColor(CColor color) = 0;

  virtual void SetTexturing(bool on) = 0;
  /// The id of a new texture of the image; 0 when none was made.
  virtual int32_t CreateTexture(const quillo::imageutils::ImageRep& image, bool mipmaps, bool linear, bool repeat) = 0;
  virtual bool DeleteTexture(int32_t id) = 0;
  virtual void BindTexture(int32_t id) = 0;
  /// On while a photo or watermark is drawn.
  virtual void SetOverlay(bool on) = 0;
  virtual void SetTextureEnv(int32_t first, int32_t second) = 0;
  virtual void ResetTextureEnv() = 0;

  /// 2 line loop, 3 line strip, 4 triangles, 7 quads.
  virtual void Begin(int32_t primitive) = 0;
  virtual void End() = 0;
  virtual void Vertex2(double x, double y) = 0;
  virtual void Vertex3(double x, double y, double z) = 0;
  virtual void VertexPoint(const CPoint3d& point) = 0;
  virtual void Normal(double x, double y, double z) = 0;
  virtual void TexCoord(double s, double t) = 0;

  virtual void LoadIdentity(int32_t mode) = 0;
  virtual void PushMatrix(int32_t mode) = 0;
  virtual void PopMatrix(int32_t mode) = 0;
  virtual void MultMatrix(int32_t mode, const CTransformation& transformation) = 0;
  virtual void Scale(int32_t mode, double x, double y, double z) = 0;
  virtual void Translate(int32_t mode, double x, double y, double z) = 0;
  virtual void Ortho(int32_t mode, double left, double right, double bottom, double top, double near_plane,
                     double far_plane) = 0;

  virtual int32_t GetIntState() = 0;
  virtual void SetIntState(int32_t state) = 0;

  // States that a helper may leave out: the defaults keep nothing and answer as a fresh graphics context would.

  static constexpr int32_t kLess = 513;
  static constexpr int32_t kEqual = 514;
  static constexpr int32_t kLessOrEqual = 515;
  static constexpr int32_t kAlways = 519;
  static constexpr int32_t kKeep = 7680;
  static constexpr int32_t kReplace = 7681;
  static constexpr int32_t kClockwise = 0x900;
  static constexpr int32_t kCounterClockwise = 0x901;
  /// The bytes of a polygon stipple: 32 rows of 32 bits.
  static constexpr int32_t kPolygonStippleSize = 128;

  virtual void SetLineWidth(double /*width*/) {}
  /// 0 is solid.
  virtual uint16_t GetLineStipple() { return 0; }
  virtual void SetLineStipple(uint16_t /*pattern*/) {}
  /// Null when polygons are not stippled; otherwise kPolygonStippleSize bytes, kept by the helper.
  virtual const uint8_t* GetPolygonStipple() { return nullptr; }
  /// Null switches the stipple off; the helper copies the pattern.
  virtual void SetPolygonStipple(const uint8_t* /*pattern*/) {}
  /// kClockwise or kCounterClockwise.
  virtual int32_t GetFrontFace() { return kCounterClockwise; }
  virtual void SetFrontFace(int32_t /*winding*/) {}
  virtual int32_t GetDepthFunc() { return kLess; }
  virtual void SetDepthFunc(int32_t /*function*/) {}
  virtual bool GetDepthWrite() { return true; }
  /// Red, green, blue and alpha writes.
  virtual std::array<bool, 4> GetColorMask() { return {true, true, true, true}; }
  virtual void SetColorMask(const std::array<bool, 4>& /*mask*/) {}
  virtual bool IsStencilTestEnabled() { return false; }
  virtual void EnableStencilTest(bool /*on*/) {}
  virtual void GetStencilFunc(int32_t& function, int32_t& reference, uint32_t& mask) {
    function = kAlways;
    reference = 0;
    mask = ~0u;
  }
  virtual void SetStencilFunc(int32_t /*function*/, int32_t /*reference*/, uint32_t /*mask*/) {}
  /// What happens to the stencil when its test fails, when the depth test fails, and when both pass.
  virtual void SetStencilOp(int32_t /*fail*/, int32_t /*depth_fail*/, int32_t /*pass*/) {}
  /// On while the model's scene is drawn, off again after it.
  virtual void SetSceneFlag(bool /*on*/) {}
  /// 6912 points, 6913 lines, 6914 filled.
  virtual int32_t GetPolygonMode() { return 6914; }
  virtual void SetPolygonMode(int32_t /*mode*/) {}
  /// Replaces the top matrix of the stack by a 4 x 4 matrix, column by column.
  virtual void SetMatrix(int32_t /*mode*/, const std::array<double, 16>& /*matrix*/) {}
  /// Generates texture coordinates from the two planes of the face's texture mapping, evaluated at each vertex.
  virtual void SetTextureGeneration(const CPlane3d& /*u_plane*/, const CPlane3d& /*v_plane*/) {}
  /// The two values that the pick pass reads back.
  virtual void ReadPickValues(int32_t& first, int32_t& second) { first = second = 0; }

  /// Null until the host sets one.
  static IDrawingHelper* GetCurrent();
  void SetCurrent();
  /// Deletes the texture through the current helper; false without one.
  static bool DeleteTextureIfCurrent(int32_t id);
};
