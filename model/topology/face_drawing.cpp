/*
 * Draws a face through a view's drawing helper: it picks the material and colour of the side that
 * faces the viewer, sets up light, stipple, alpha test, depth writing and texture, sends the
 * geometry and puts the state back. The set-up functions return flag bits for what has to be
 * undone, and RestoreDrawState() needs those bits together with the same material. Geometry goes
 * out as one primitive for a simple convex face and otherwise through a tessellator, unless
 * section planes put clipped loops in its place. The switch for culling back faces is shared by
 * all faces and views.
 */
#include <array>
#include <vector>

#include "model/annotations/drawing_helper.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/materials/material.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/operations/tessellator_wrapper.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/drawing_options.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/face_tessellation.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/section_plane_stack.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/matrix4d.h"

namespace {

// The graphics library's numbers.
constexpr int32_t kTriangles = 4;
constexpr int32_t kQuads = 7;
constexpr int32_t kPolygon = 9;
constexpr int32_t kGreater = 516;
constexpr int32_t kFrontSide = 1028;
constexpr int32_t kBackSide = 1029;
constexpr int32_t kTextureEnvMode = 8704;
constexpr int32_t kModulate = 8448;

// The render modes that matter here.
constexpr int32_t kWireframeMode = 0;
constexpr int32_t kHiddenLineMode = 1;
constexpr int32_t kMonochromeMode = 5;

// The transparency pass that draws sorted by depth.
constexpr int32_t kTransparencyPassIndex = 0;
constexpr int32_t kDepthSortedPass = 2;

// What RestoreDrawState() undoes.
enum DrawStateFlag : int32_t {
  kTextureBound = 1,
  kDepthWriteOff = 2,
  kAlphaTestOn = 4,
  kHiddenStipple = 8,
  // Kept apart from the binding, since a texture without a placement is bound with no matrix
  // pushed, and a pop without its push would unbalance the matrix stack.
  kTextureMatrixPushed = 16,
};

using Stipple = std::array<uint8_t, 128>;

// Rows of four equal bytes, the given rows taking `on`, the others `off`.
constexpr Stipple MakeStipple(uint8_t on, uint8_t off, int period, int first_row) {
  Stipple pattern{};
  for (int row = 0; row < 32; ++row) {
    // The four bytes of a row are 32 pixels. With a period of 8 and first row 0, rows 0, 8, 16 and
    // 24 are solid, and the other rows set one bit in each byte, which gives the upright lines of
    // the grid.
    const uint8_t byte = row % period == first_row ? on : off;
    for (int column = 0; column < 4; ++column) pattern[4 * row + column] = byte;
  }
  return pattern;
}

// A grid with an 8-pixel period.
constexpr Stipple kHiddenFacePattern = MakeStipple(0xFF, 0x01, 8, 0);

// Dots: rows 0, 8, 16, 24 0x11, rows 4, 12, 20, 28 0x44, the others empty.
constexpr Stipple MakeSelectionPattern() {
  Stipple pattern{};
  for (int row = 0; row < 32; ++row) {
    const uint8_t byte = row % 8 == 0 ? 0x11 : row % 8 == 4 ? 0x44 : 0x00;
    for (int column = 0; column < 4; ++column) pattern[4 * row + column] = byte;
  }
  return pattern;
}
constexpr Stipple kSelectionPattern = MakeSelectionPattern();

// Null and a pattern with every bit set both let all pixels through, so either counts as no
// stipple in force.
bool IsDefaultStipple(const uint8_t* pattern) {
  if (!pattern) return true;
  for (int index = 0; index < 128; ++index) {
    if (pattern[index] != 0xFF) return false;
  }
  return true;
}

bool culls_back_faces = false;

bool IsPickPass(ITavikView& view) { return view.GetDrawMode() == ViewDrawMode::kPick; }

bool ShowsTextures(const CRenderingOptions& options) {
  const int32_t mode = options.GetRenderMode();
  return mode != kWireframeMode && mode != kHiddenLineMode && mode != kMonochromeMode && options.GetTexture();
}

// Whether the side can be drawn textured with the material.
bool CanTexture(ITavikView& view, const CRenderingOptions& options, const CMaterial* material) {
  // HasTexture() is asked only once the material is known to exist, so a null material gives
  // false, and SetUpTexturedState() can use the material after this test without one of its own.
  return (view.GetStyleFlags() & kViewAllowsTextures) != 0 && material && material->HasTexture() &&
         !view.DeclinesTextures() && ShowsTextures(options);
}

bool IsDepthSortedPass(const CRenderingOptions& options) {
  return options.GetPassValue(kTransparencyPassIndex) == kDepthSortedPass;
}

// The primitive has to match the number of corners sent after it: with kQuads, for instance, a
// fifth corner would begin another quad.
int32_t PrimitiveFor(size_t corners) { return corners == 3 ? kTriangles : corners == 4 ? kQuads : kPolygon; }

// The clamp comes first because converting a double far outside the byte range is undefined. The
// fraction is then dropped, so 127.5 gives 127.
uint8_t TruncatedByte(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

// The alpha of a side: opaque, or faded by the model's transparency, whose strength is given, and by the material's.
uint8_t SideAlpha(const CRenderingOptions& options, const CMaterial* material, double model_alpha) {
  const bool material_fades = material && material->GetUseTransparency();
  const double opacity = material_fades ? 1 - material->GetTransparency() : 1;
  // The model's transparency goes before the option for materials: while it is on, a fading
  // material fades the side further even if that option is off. With a model_alpha of 127 and a
  // material transparency of 0.5 the result is 0.5 * 127 = 63.5, sent as 63.
  if (options.GetModelTransparency()) {
    const uint8_t faded = TruncatedByte(model_alpha);
    return material_fades ? TruncatedByte(opacity * faded) : faded;
  }
  if (options.GetMaterialTransparency() && material_fades) return TruncatedByte(opacity * 255);
  return 255;
}

// Sends the corners of a convex loop, with the face's normal given once.
class DrawSimpleFaceFlat : public CPointProc {
 public:
  explicit DrawSimpleFaceFlat(IDrawingHelper& helper) : helper_(helper) {}
  bool Visit(const CPoint3d& point) override {
    helper_.VertexPoint(point);
    return true;
  }

 private:
  IDrawingHelper& helper_;
};

// Sends the corners of a convex loop, each with its smoothed normal.
class DrawSimpleFaceSoft : public CEdgeUseProc {
 public:
  DrawSimpleFaceSoft(IDrawingHelper& helper, const CSmoothNormals* normals, const CVector3d& face_normal)
      : helper_(helper), normals_(normals), face_normal_(face_normal) {}
  bool Visit(CEdgeUse* use) override {
    const CVector3d normal = normals_ ? normals_->GetVertexNormal(use, face_normal_) : face_normal_;
    // The normal has to go out before its corner, since the graphics library gives each vertex the
    // normal that is current when it arrives.
    helper_.Normal(normal.x, normal.y, normal.z);
    if (const CVertex* vertex = use->GetStartVertex()) helper_.VertexPoint(vertex->GetPosition());
    return true;
  }

 private:
  IDrawingHelper& helper_;
  const CSmoothNormals* normals_;
  CVector3d face_normal_;
};

// Hands the tessellator's triangles to the helper; the edge flags are of no use here.
class GLCallback : public Tesselator::Callback {
 public:
  explicit GLCallback(IDrawingHelper& helper) : helper_(helper) {}
  void Begin() override { helper_.Begin(kTriangles); }
  void Vertex(const CPoint3d& point) override { helper_.VertexPoint(point); }
  void Normal(const CVector3d& normal) override { helper_.Normal(normal.x, normal.y, normal.z); }
  void End() override { helper_.End(); }

 private:
  IDrawingHelper& helper_;
};

// Tessellates a face's loops straight into the helper.
class ComplexFaceTesselator : public CFaceTesselator {
 public:
  // The base class reads the loops from the face itself, so this serves faces that no section
  // plane has cut. Clipped loops exist only as points and go through GLCallback.
  ComplexFaceTesselator(CFace* face, IDrawingHelper& helper) : CFaceTesselator(face), helper_(helper) {}
  void Begin() override { helper_.Begin(kTriangles); }
  void Vertex(const CPoint3d& point) override { helper_.VertexPoint(point); }
  void Normal(const CVector3d& normal) override { helper_.Normal(normal.x, normal.y, normal.z); }
  void End() override { helper_.End(); }

 private:
  IDrawingHelper& helper_;
};

void SendPoint(IDrawingHelper& helper, const LoopPoint& point, bool with_normal) {
  if (with_normal) helper.Normal(point.normal.x, point.normal.y, point.normal.z);
  helper.VertexPoint(point.position);
}

}  // namespace

bool CFace::IsCullingBackFaces() { return culls_back_faces; }

void CFace::SetCullingBackFaces(bool on) { culls_back_faces = on; }

// Monochrome mode gives no material, colour by layer gives the layer's, and otherwise the side's
// own material is tried before the one pushed on the view. The view's filter has the last word,
// and is called even when nothing was found. The kind tells where the search ended, not that it
// found something: kLayer and kView can both come with a null material.
CMaterial* CFace::GetSideMaterial(ITavikView& view, bool front, SideMaterialKind* kind) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  SideMaterialKind found = SideMaterialKind::kNone;
  const CMaterial* material = nullptr;
  if (options.GetRenderMode() == kMonochromeMode) {
    found = SideMaterialKind::kNone;
  } else if (options.GetDisplayColorByLayer()) {
    CLayer* layer = GetOwnLayer();
    if (!layer) {
      const CBrixelonModel* model = view.GetModel();
      const CLayerManager* layers = model ? model->GetLayerManager() : nullptr;
      layer = layers ? layers->GetDefaultLayer() : GetLayer();
    }
    // The override replaces only a layer that counts as the default one; a face on another layer
    // keeps that layer's material.
    if (CLayer::IsDefaultLayer(layer) && view.GetLayerOverride()) layer = view.GetLayerOverride();
    material = layer ? layer->GetMaterial() : nullptr;
    found = SideMaterialKind::kLayer;
  } else {
    material = front ? GetMaterial() : GetBackMaterial();
    found = SideMaterialKind::kOwn;
    if (!material) {
      material = view.GetPushedMaterial();
      found = SideMaterialKind::kView;
    }
  }
  if (kind) *kind = found;
  // The view's materials are the model's own, which a side may use as they are.
  return const_cast<CMaterial*>(view.FilterMaterial(material, front));
}

// Starts from the side's default colour, which monochrome mode keeps, and lets the mode or the
// material replace it. The alpha is set last and overwrites whatever alpha the chosen colour had,
// including the 255 of the grey.
CColor CFace::ComputeSideColor(ITavikView& view, bool front, const CMaterial* material, double model_alpha) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  CColor color = front ? options.GetFaceFrontColor() : options.GetFaceBackColor();
  const int32_t mode = options.GetRenderMode();
  if (mode != kMonochromeMode) {
    // Filling a face with the background colour lets it cover the lines behind it without showing
    // itself. A selected face in wireframe mode takes the same branch, while an unselected one
    // goes on to the material's colour.
    if (mode == kHiddenLineMode || (mode == kWireframeMode && IsSelected())) {
      if (IsHiddenFlagSet()) {
        const int contrast = view.GetBlendColor().GetMaxComponent() < 0.5 ? 64 : 192;
        color = CColor(contrast, contrast, contrast, 255);
      } else {
        color = options.GetBackgroundColor();
      }
    } else if (material) {
      color = material->GetDisplayColor();
    }
  }
  color.SetAlpha(SideAlpha(options, material, model_alpha));
  return color;
}

CMaterial* CFace::GetSideMaterialAndColor(ITavikView& view, bool front, SideMaterialKind& kind, CColor& color) const {
  CMaterial* material = GetSideMaterial(view, front, &kind);
  // The fade is scaled to the byte range, so 0.5 becomes 127.5 and ends as alpha 127 on an opaque
  // material. It counts only while the model's transparency is on.
  color = ComputeSideColor(view, front, material, DrawingOptionsOf(view).GetTextureFade() * 255);
  return material;
}

CColor CFace::GetSideColor(ITavikView& view, bool front) const {
  // A faded model gets a fixed 127 here, where GetSideMaterialAndColor() uses the view's texture
  // fade, so the two can give different alphas for one side.
  return ComputeSideColor(view, front, GetSideMaterial(view, front, nullptr), 127);
}

CMaterial* CFace::GetEffectiveMaterial(ITavikView& view) const {
  return GetSideMaterial(view, IsFrontFacing(view), nullptr);
}

CColor CFace::GetDrawColor(ITavikView& view) const { return GetSideColor(view, IsFrontFacing(view)); }

bool CFace::IsDrawnTransparent(ITavikView& view, bool front) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  if (options.GetModelTransparency()) return true;
  if (!options.GetMaterialTransparency()) return false;
  const CMaterial* material = GetSideMaterial(view, front, nullptr);
  return material && material->IsTransparent();
}

bool CFace::HasTranslucentTexture(ITavikView& view, bool front) const {
  const CMaterial* material = GetSideMaterial(view, front, nullptr);
  return material && !material->IsTextureOpaque();
}

// Reads the face's own two materials and not the view, so layer colours, pushed materials and
// filters make no difference here, unlike in HasTranslucentTexture().
bool CFace::HasSideTexture(bool front) const {
  const CMaterial* material = front ? GetMaterial() : GetBackMaterial();
  return material && material->GetTexture();
}

bool CFace::CanCullBackFaces(ITavikView& view) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  // The shared switch is only a request. It is refused where the far side matters to the picture:
  // in wireframe, with a transparent model, and when back edges are drawn.
  return culls_back_faces && options.GetRenderMode() != kWireframeMode && !options.GetModelTransparency() &&
         !options.GetDrawBackEdges();
}

bool CFace::UsesSmoothNormals(ITavikView& view) const {
  return view.GetPassKind() != 3 && HasSmoothingMark() && DrawingOptionsOf(view).GetSecondEdgeFlag();
}

// The plain state comes first, the texture state on top of it, then the geometry, and the state is
// restored before the selection is drawn, so that the overlay does not pick up the face's texture
// or texture matrix.
void CFace::Draw(ITavikView& view) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  const CRenderingOptions& options = DrawingOptionsOf(view);
  const bool front = IsFrontFacing(view);
  SideMaterialKind kind = SideMaterialKind::kNone;
  CColor color;
  CMaterial* material = GetSideMaterialAndColor(view, front, kind, color);
  int32_t flags = SetUpDrawState(view, front, material, color);
  if (material && ShowsTextures(options) && (view.GetStyleFlags() & kViewAllowsTextures) != 0 &&
      material->GetTexture()) {
    // Only the binding: a view that declines textures, or a texture without an image, leaves the colour that the
    // set-up chose (the pick colour in the pick pass).
    const bool bound = material->HasTexture() && !view.DeclinesTextures();
    if (bound) material->ApplyToView(view);
    const int32_t textured = SetUpTexturedState(view, front, material);
    // A view that lights nothing draws the face untextured: the binding alone is undone, since no texture matrix
    // was pushed for it.
    if (bound && textured == 0) helper->SetTexturing(false);
    flags |= textured;
  }
  // This may draw nothing for a hidden or cut-away face, but the state has been set by now, so the
  // restore has to run either way.
  DrawGeometryIfVisible(view, front);
  RestoreDrawState(*helper, flags, material);
  if (IsSelected()) DrawSelectionOverlay(view);
}

// Does only the plain part of the set-up: it binds no texture and sends no geometry. The caller
// receives the material because RestoreDrawState() wants it along with the returned flags.
int32_t CFace::PrepareSideDrawing(ITavikView& view, bool front, CMaterial*& material) const {
  SideMaterialKind kind = SideMaterialKind::kNone;
  CColor color;
  material = GetSideMaterialAndColor(view, front, kind, color);
  return SetUpDrawState(view, front, material, color);
}

// Settles the colour in one of three ways: the item colour without light in the pick pass, the
// side's colour when no texture can be drawn, or nothing at all when one can, since
// SetUpTexturedState() then sets its own.
int32_t CFace::SetUpDrawState(ITavikView& view, bool front, CMaterial* material, CColor color) const {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return 0;
  const CRenderingOptions& options = DrawingOptionsOf(view);
  int32_t flags = 0;
  if (IsPickPass(view)) {
    // Light goes off first, so that shading cannot alter the item colour.
    view.SetLighting(false);
    ApplyColor(view, view.GetFaceItemColor(this));
    int32_t first = 0;
    int32_t second = 0;
    helper->ReadPickValues(first, second);
    flags = second;
  } else if (!CanTexture(view, options, material)) {
    if (options.GetRenderMode() == kWireframeMode && IsSelected()) {
      view.SetLighting(false);
      ApplyColor(view, color);
    } else {
      const CColor adjusted = view.AdjustFaceColor(color);
      view.SetLighting(true);
      const bool set = view.SetFaceSideColor(front ? kFrontSide : kBackSide, adjusted);
      // If the view did not take a colour for this side, there is just one current colour to set.
      // It must belong to the side that is seen, so for the other side the fallback is skipped.
      if (!set && IsFrontFacing(view) == front) {
        if (material) {
          view.ApplyMaterial(material, front);
        } else {
          ApplyColor(view, adjusted);
        }
      }
    }
  }
  if (IsHiddenFlagSet()) {
    if (IsDefaultStipple(helper->GetPolygonStipple())) flags = kHiddenStipple;
    helper->SetPolygonStipple(kHiddenFacePattern.data());
  }
  if (material && material->HasFullyTransparentParts()) {
    // Drops pixels with alpha 0, so that the empty parts of a texture neither cover what lies
    // behind them nor write depth.
    helper->AlphaFunc(kGreater, 0.0);
    flags |= kAlphaTestOn;
  }
  // A transparent face that wrote depth would block whatever is drawn behind it later. A material
  // with opaque parts goes on writing depth, unless the whole model is transparent.
  if (IsDepthSortedPass(options) && !(!options.GetModelTransparency() && material && material->HasOpaqueParts())) {
    helper->SetDepthWrite(false);
    flags |= kDepthWriteOff;
  }
  return flags;
}

// Returns 0 when it has left nothing to undo, which includes a view that refuses light. Draw()
// takes that 0 as the sign to turn off a texture it has already bound.
int32_t CFace::SetUpTexturedState(ITavikView& view, bool front, CMaterial* material) const {
  IDrawingHelper* helper = view.GetDrawingHelper();
  const CRenderingOptions& options = DrawingOptionsOf(view);
  if (!helper || !CanTexture(view, options, material)) return 0;
  // The texture is modulated by the surface colour, so white leaves the image's own colours
  // unchanged apart from the light.
  view.SetFaceSideColor(front ? kFrontSide : kBackSide, CColor(255, 255, 255, 255));
  if (!view.SetLighting(true)) {
    view.ApplyMaterial(material, front);
    return 0;
  }
  int32_t flags = SetTextureMatrix(*helper, front, *material) ? kTextureBound | kTextureMatrixPushed : kTextureBound;
  if (material->HasFullyTransparentParts()) {
    helper->AlphaFunc(kGreater, 0.0);
    flags |= kAlphaTestOn;
  }
  if (IsDepthSortedPass(options) && !material->HasOpaqueParts()) {
    helper->SetDepthWrite(false);
    flags |= kDepthWriteOff;
  }
  return flags;
}

bool CFace::SetTextureMatrix(IDrawingHelper& helper, bool front, CMaterial& material) const {
  TextureMapping mapping;
  GetTextureMapping(front, mapping);
  material.BeginTexturing(helper, kTextureEnvMode, kModulate);
  helper.SetTextureGeneration(mapping.u_plane, mapping.v_plane);
  if (!mapping.has_placement) return false;
  // The push saves the matrix that SetMatrix() then overwrites, so a single pop brings it back.
  // Without a placement the generation planes alone give the coordinates, and nothing is pushed.
  helper.PushMatrix(IDrawingHelper::kTexture);
  geometry::CMatrix4d matrix;
  mapping.matrix.ToMatrix4d(matrix);
  helper.SetMatrix(IDrawingHelper::kTexture, matrix.GetElements());
  return true;
}

void CFace::RestoreDrawState(IDrawingHelper& helper, int32_t flags, CMaterial* material) {
  if ((flags & kDepthWriteOff) != 0) helper.SetDepthWrite(true);
  if ((flags & kAlphaTestOn) != 0) helper.AlphaFunc(0, 0.0);
  if ((flags & kHiddenStipple) != 0) helper.SetPolygonStipple(nullptr);
  // The matrix is popped before the texture is ended, the reverse of the order in
  // SetTextureMatrix().
  if ((flags & kTextureMatrixPushed) != 0) helper.PopMatrix(IDrawingHelper::kTexture);
  if ((flags & kTextureBound) != 0 && material) material->EndTexturing(helper);
}

void CFace::DrawSelectionOverlay(ITavikView& view) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  // The overlay lies in the same plane as the face just drawn, and the offset keeps the two from
  // competing at equal depth. The matching pop is at the end.
  view.PushPolygonOffset(1.0, 0.0);
  view.SetLighting(false);
  view.SetColor(DrawingOptionsOf(view).GetHighlightColor());
  // A pattern that is already in force stays and serves the overlay too, and in that case it must
  // not be reset afterwards.
  const bool replaced = IsDefaultStipple(helper->GetPolygonStipple());
  if (replaced) helper->SetPolygonStipple(kSelectionPattern.data());
  DrawGeometry(view, true);
  if (replaced) helper->SetPolygonStipple(nullptr);
  view.PopPolygonOffset();
}

void CFace::DrawGeometryIfVisible(ITavikView& view, bool front) {
  if (!IsDisplayed(&view) || GetLoopCount() == 0) return;
  if (const CSectionPlaneStack* stack = view.GetSectionPlaneStack(); stack && stack->CutsAwayPlane(GetPlane())) return;
  DrawGeometry(view, front);
}

// Tries the section planes first, then a single primitive, then the tessellator. It sets no
// colour, light or stipple, so the caller has to do that beforehand, and the selection overlay can
// reuse it with its own state.
void CFace::DrawGeometry(ITavikView& view, bool /*front*/) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper || GetLoopCount() == 0) return;
  if (const CSectionPlaneStack* stack = view.GetSectionPlaneStack();
      stack && stack->GetLevelCount() != 0 && DrawClippedBySections(view, *stack)) {
    return;
  }
  CLoop* outer = GetOuterLoop();
  std::vector<CRelationship*> glued;
  const int uses = outer ? outer->GetEdgeUseCount() : 0;
  const CVector3d normal = GetPlane().GetNormal();
  // One primitive can show only a single convex outline. A face with components glued to it goes
  // to the tessellator instead, because such a component may cut an opening that has to be left
  // out.
  if (GetLoopCount() == 1 && outer->IsConvex() && CollectRelationshipsAsDriver(glued) == 0 && uses > 0) {
    helper->Begin(PrimitiveFor(static_cast<size_t>(uses)));
    if (UsesSmoothNormals(view)) {
      DrawSimpleFaceSoft visitor(*helper, GetFaceSmoothNormals(this), normal);
      outer->ForEachEdgeUse(visitor);
    } else {
      helper->Normal(normal.x, normal.y, normal.z);
      DrawSimpleFaceFlat visitor(*helper);
      outer->ForEachVertexPosition(visitor);
    }
    helper->End();
    return;
  }
  // An End() before the tessellation, which a graphics library ignores outside a primitive.
  helper->End();
  helper->Normal(normal.x, normal.y, normal.z);
  ComplexFaceTesselator tesselator(this, *helper);
  tesselator.Tesselate(&view, true, UsesSmoothNormals(view));
}

// True means that the face has been dealt with, even if nothing of it was left to draw. False
// means that the planes leave it whole and the caller should draw it as usual.
bool CFace::DrawClippedBySections(ITavikView& view, const CSectionPlaneStack& stack) {
  PlaneLoopClipper clipper;
  // The loops alone are enough to tell which side of the planes the face is on. The clipper gets
  // the face and its smoothed normals only when there is something to cut.
  clipper.SetLoops(this, &view, true);
  const int side = stack.ClassifyLoop(clipper.GetLoops());
  if (side == LoopPointArray::kAbovePlane) return false;
  if (side == LoopPointArray::kBelowPlane) return true;
  clipper.SetFace(this, &view, UsesSmoothNormals(view) ? GetFaceSmoothNormals(this) : nullptr);
  bool clipped = false;
  if (stack.ClipPolygon(clipper, clipped)) {
    if (IDrawingHelper* helper = view.GetDrawingHelper()) DrawClippedPolygons(*helper, clipper, false);
  }
  return true;
}

// With reversed set, the corner order and the default normal are turned round together, so that
// the two still agree.
void CFace::DrawClippedPolygons(IDrawingHelper& helper, const PlaneLoopClipper& clipper, bool reversed) {
  const LoopPointArray loops = clipper.GetLoops();
  if (loops.GetLoopCount() == 0) return;
  CVector3d normal = clipper.GetDefaultNormal();
  if (reversed) normal = -normal;
  const bool with_normals = clipper.CarriesNormals();
  const auto in_order = [&](std::span<const LoopPoint> points, auto&& send) {
    if (reversed) {
      // The test comes before the decrement because an unsigned index cannot go below zero: three
      // points give 2, 1, 0, and an empty loop sends nothing.
      for (size_t index = points.size(); index-- > 0;) send(points[index]);
    } else {
      for (const LoopPoint& point : points) send(point);
    }
  };

  if (loops.GetLoopCount() == 1 && clipper.IsConvex()) {
    const std::span<const LoopPoint> points = loops.GetLoop(0);
    if (points.size() < 3) return;
    if (!with_normals) helper.Normal(normal.x, normal.y, normal.z);
    helper.Begin(PrimitiveFor(points.size()));
    in_order(points, [&](const LoopPoint& point) { SendPoint(helper, point, with_normals); });
    helper.End();
    return;
  }

  GLCallback receiver(helper);
  TessellatorWrapper tessellator;
  if (with_normals) {
    if (!tessellator.BeginWithNormals(receiver)) return;
  } else {
    if (!tessellator.Begin(receiver)) return;
    helper.Normal(normal.x, normal.y, normal.z);
    tessellator.SetNormal(normal.x, normal.y, normal.z);
  }
  // Every loop is handed over as a contour before Finish(), since a hole can be left out only when
  // it is known together with the outline around it.
  for (size_t loop = 0; loop < loops.GetLoopCount(); ++loop) {
    tessellator.BeginContourIfNeeded();
    in_order(loops.GetLoop(loop), [&](const LoopPoint& point) {
      if (with_normals) {
        tessellator.AddVertexWithNormal(point.position, point.normal);
      } else {
        tessellator.AddVertex(point.position);
      }
    });
    tessellator.EndContourIfOpen();
  }
  tessellator.Finish();
}
