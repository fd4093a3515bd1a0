#pragma once

// Recording doubles of the three interfaces through which elements draw and pick themselves. Each keeps a log of the
// calls it received, in order, and the state it was pushed, so that a test can look for a call, read back the
// geometry that reached the host, and check that every push was popped and every changed state was put back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/annotations/drawing_helper.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/color.h"

namespace recording {

/// One call: the member's name and the arguments that matter, written as text.
struct Call {
  std::string name;
  std::string arguments;
};

/// The calls a double received, in order.
class CallLog {
 public:
  void Add(std::string name, std::string arguments = {});
  const std::vector<Call>& Calls() const { return calls_; }
  /// The names alone, in order.
  std::vector<std::string> Names() const;
  size_t Count(std::string_view name) const;
  bool Has(std::string_view name) const { return Count(name) != 0; }
  /// The calls of that name, in order.
  std::vector<Call> Find(std::string_view name) const;
  /// Whether the names occur in this order, not necessarily next to each other.
  bool HasInOrder(const std::vector<std::string>& names) const;
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

/// Pushes and pops of several kinds that must nest: each pop closes the latest open push, and of its own kind.
class NestingStack {
 public:
  void Push(std::string kind);
  /// Notes a fault when the latest open push is of another kind, or when nothing is open.
  void Pop(std::string_view kind);
  size_t Depth() const { return open_.size(); }
  size_t Depth(std::string_view kind) const;
  /// Empty when every push was popped in order; otherwise what went wrong, and what is still open.
  std::string Faults() const;

 private:
  std::vector<std::string> open_;
  std::vector<std::string> faults_;
};

/// A state that drawing may change for a while and must put back.
template <typename Value>
class RestoredState {
 public:
  explicit RestoredState(Value initial) : initial_(initial), current_(initial) {}
  void Set(Value value) { current_ = value; }
  const Value& Get() const { return current_; }
  /// Starts again from a new initial value.
  void Reset(Value initial) { *this = RestoredState(initial); }
  bool IsRestored() const { return current_ == initial_; }

 private:
  Value initial_;
  Value current_;
};

/// One Begin() ... End() of the drawing helper: its primitive and vertices, in the coordinates of the model-view matrix
/// (the matrices pushed on the helper are kept but not applied).
struct Primitive {
  int32_t kind = 0;
  std::vector<CPoint3d> vertices;
  std::vector<CVector3d> normals;  ///< the normal in force at each vertex
  std::vector<std::array<double, 2>> texture_coords;
  CColor color;
  uint16_t line_stipple = 0;
  double line_width = 1;
  /// Whether a polygon stipple other than the solid one was in force.
  bool stippled = false;
};

/// IDrawingHelper, keeping each state it was set and each primitive it was given.
class RecordingDrawingHelper : public IDrawingHelper {
 public:
  /// The primitive kinds of Begin().
  static constexpr int32_t kLines = 1;
  static constexpr int32_t kLineLoop = 2;
  static constexpr int32_t kLineStrip = 3;
  static constexpr int32_t kTriangles = 4;
  static constexpr int32_t kTriangleStrip = 5;
  static constexpr int32_t kTriangleFan = 6;
  static constexpr int32_t kQuads = 7;
  static constexpr int32_t kPolygon = 9;

  RecordingDrawingHelper() = default;
  ~RecordingDrawingHelper() override;

  bool GetLighting() override { return lighting; }
  void SetLighting(bool on) override;
  bool GetDepthTest() override { return depth_test.Get(); }
  void SetDepthTest(bool on) override;
  void SetDepthWrite(bool on) override;
  void AlphaFunc(int32_t function, double reference) override;
  bool GetBlend() override { return blend.Get(); }
  void SetBlend(bool on) override;
  void BlendFunc(int32_t source, int32_t target) override;
  void BlendFuncSeparate(int32_t source, int32_t target, int32_t source_alpha, int32_t target_alpha) override;
  void SetColor(CColor color) override;

  void SetTexturing(bool on) override;
  int32_t CreateTexture(const quillo::imageutils::ImageRep& image, bool mipmaps, bool linear, bool repeat) override;
  bool DeleteTexture(int32_t id) override;
  void BindTexture(int32_t id) override;
  void SetOverlay(bool on) override;
  void SetTextureEnv(int32_t first, int32_t second) override;
  void ResetTextureEnv() override;

  void Begin(int32_t primitive) override;
  void End() override;
  void Vertex2(double x, double y) override;
  void Vertex3(double x, double y, double z) override;
  void VertexPoint(const CPoint3d& point) override;
  void Normal(double x, double y, double z) override;
  void TexCoord(double s, double t) override;

  void LoadIdentity(int32_t mode) override;
  void PushMatrix(int32_t mode) override;
  void PopMatrix(int32_t mode) override;
  void MultMatrix(int32_t mode, const CTransformation& transformation) override;
  void Scale(int32_t mode, double x, double y, double z) override;
  void Translate(int32_t mode, double x, double y, double z) override;
  void Ortho(int32_t mode, double left, double right, double bottom, double top, double near_plane,
             double far_plane) override;

  int32_t GetIntState() override { return int_state.Get(); }
  void SetIntState(int32_t state) override;

  int32_t GetFrontFace() override { return front_face.Get(); }
  void SetFrontFace(int32_t winding) override;
  int32_t GetDepthFunc() override { return depth_func.Get(); }
  void SetDepthFunc(int32_t function) override;
  bool GetDepthWrite() override { return depth_write.Get(); }
  std::array<bool, 4> GetColorMask() override { return color_mask.Get(); }
  void SetColorMask(const std::array<bool, 4>& mask) override;
  bool IsStencilTestEnabled() override { return stencil_test.Get(); }
  void EnableStencilTest(bool on) override;
  void GetStencilFunc(int32_t& function, int32_t& reference, uint32_t& mask) override;
  void SetStencilFunc(int32_t function, int32_t reference, uint32_t mask) override;
  void SetStencilOp(int32_t fail, int32_t depth_fail, int32_t pass) override;
  void SetSceneFlag(bool on) override;
  uint16_t GetLineStipple() override { return line_stipple; }
  void SetLineStipple(uint16_t pattern) override;
  /// Null while the pattern is the solid default.
  const uint8_t* GetPolygonStipple() override;
  void SetPolygonStipple(const uint8_t* pattern) override;
  void SetLineWidth(double width) override;
  int32_t GetPolygonMode() override { return polygon_mode.Get(); }
  void SetPolygonMode(int32_t mode) override;
  void SetMatrix(int32_t mode, const std::array<double, 16>& matrix) override;
  void SetTextureGeneration(const CPlane3d& u_plane, const CPlane3d& v_plane) override;
  /// Gives `pick_values`.
  void ReadPickValues(int32_t& first, int32_t& second) override;

  /// Empty when every matrix push was popped, every Begin() ended, and every state is back as it started.
  std::string Faults() const;

  /// The total area of the triangles drawn (triangles, strips, fans, quads and polygons), each counted once.
  double TriangleArea() const;
  /// The triangles drawn, three corners each, whatever primitive carried them.
  std::vector<std::array<CPoint3d, 3>> Triangles() const;

  CallLog log;
  std::vector<Primitive> primitives;
  /// Calls of End() outside a primitive, which a graphics library ignores.
  int32_t stray_ends = 0;

  RestoredState<bool> depth_test{true};
  RestoredState<bool> depth_write{true};
  RestoredState<bool> blend{false};
  RestoredState<bool> texturing{false};
  RestoredState<bool> overlay{false};
  /// The function and the reference; the function 0 is off.
  RestoredState<std::pair<int32_t, double>> alpha_func{{0, 0.0}};
  /// Source and target factors for colour and for alpha: one and zero, as a graphics library starts.
  RestoredState<std::array<int32_t, 4>> blend_func{{1, 0, 1, 0}};
  /// Whether a texture environment was set and not reset.
  RestoredState<bool> texture_env{false};
  RestoredState<int32_t> int_state{0};
  /// Empty for the solid default.
  RestoredState<std::vector<uint8_t>> polygon_stipple{{}};
  RestoredState<int32_t> front_face{kCounterClockwise};
  RestoredState<int32_t> depth_func{kLess};
  RestoredState<std::array<bool, 4>> color_mask{{true, true, true, true}};
  RestoredState<bool> stencil_test{false};
  /// The function, the reference and the mask.
  RestoredState<std::array<int64_t, 3>> stencil_func{{kAlways, 0, 0xFFFFFFFF}};
  RestoredState<bool> scene_flag{false};
  /// The latest stencil operations: on failure, on depth failure, on success.
  std::array<int32_t, 3> stencil_op{kKeep, kKeep, kKeep};
  RestoredState<int32_t> polygon_mode{6914};
  CColor color;
  // Lines take these as they are set; drawing need not put them back.
  bool lighting = true;
  uint16_t line_stipple = 0;
  double line_width = 1;
  std::array<int32_t, 2> pick_values{0, 0};
  /// Each matrix set, with its mode.
  std::vector<std::pair<int32_t, std::array<double, 16>>> matrices;

  /// The ids of textures made and not deleted; ids count from `first_texture_id`.
  std::set<int32_t> live_textures;
  int32_t first_texture_id = 1;
  int32_t bound_texture = 0;
  /// When false, CreateTexture() makes nothing and answers 0.
  bool makes_textures = true;

 private:
  int32_t next_texture_id_ = 0;
  bool in_primitive_ = false;
  std::vector<std::string> faults_;
  CVector3d normal_{0, 0, 1};
  std::array<double, 2> texture_coord_{0, 0};
  std::map<int32_t, int32_t> matrix_depth_;
};

/// A segment, line, point or box that reached the view, in model coordinates (the view's transformation applied).
struct DrawnItem {
  std::string kind;  ///< the member's name: "DrawSegment", "DrawLine", "DrawPoint", "DrawStroke", "DrawBox", ...
  CPoint3d start;
  CPoint3d end;
  CColor color;      ///< the colour given, or the view's colour when none was given
  double width = 1;  ///< the width given, or the view's line width
  uint16_t stipple = 0;
  CDrawingElement* element = nullptr;  ///< the element being drawn, as the test set it in `current_element`
};

/// ITavikView with every member settable from a test. It draws into `items` and into its drawing helper.
class RecordingView : public ITavikView {
 public:
  RecordingView();
  RecordingView(const RecordingView&) = delete;
  RecordingView& operator=(const RecordingView&) = delete;
  ~RecordingView() override;

  IDrawingHelper* GetDrawingHelper() override { return drawing_helper; }
  CBrixelonModel* GetModel() override { return model; }
  const CInstancePath* GetInstancePath() override { return instance_path; }
  const CViewState* GetViewState() override { return view_state; }
  const CViewDefinition* GetCamera() override { return camera; }
  void SetCamera(const CViewDefinition& camera) override;
  void Invalidate() override;
  CLine3d GetPickRay(const CPoint2d& screen_point) override;
  /// `pixels` times `pixel_size`.
  double GetPixelSize(double pixels, const CPoint3d& point) override;
  double GetScreenScale() override { return screen_scale; }
  CVector3d GetPixelExtent(double pixels, const CPoint3d& point) override;
  /// A projection along -z: the point in model coordinates, x and y divided by `pixel_size`, z kept, or with
  /// `depth_from_eye` its distance from `eye` along `view_direction`, as a depth buffer has it. False when `projects`
  /// is off.
  bool ProjectToScreen(const CPoint3d& point, CPoint3d& screen_point) override;
  int32_t GetPassKind() override { return pass_kind; }
  uint32_t GetStyleFlags() override { return style_flags; }
  void BeginImagePass(int32_t kind) override;
  void EndImagePass() override;
  bool IsDetailPass() override { return detail_pass; }
  int32_t GetBoxDrawFactor() override { return box_draw_factor; }
  bool UsesStrokeTextures() override { return uses_stroke_textures; }
  void DrawPoint(const CPoint3d& point, double size, CColor color) override;
  void DrawStroke(const CPoint3d& start, const CPoint3d& end, bool wide) override;
  void DrawLine(const CPoint3d& start, const CPoint3d& end, CColor color, double width, uint16_t stipple) override;
  void DrawSegment(const CPoint3d& start, const CPoint3d& end) override;
  void DrawBoxWithHiddenEdges(const CBoundingBox3d& box, const CPoint3d& eye, CColor hidden, CColor visible,
                              double width) override;
  void DrawBox(const CBoundingBox3d& box, double width) override;
  void DrawRay(const CLine3d& ray, uint16_t stipple, bool infinite_both_ways, CColor color, double width) override;
  void BeginOverlay() override;
  void SetLineWidth(double width) override;
  /// Answers `on` when `lights` is set, else false.
  bool SetLighting(bool on) override;
  void PushPolygonOffset(double factor, double units) override;
  void PopPolygonOffset() override;
  void SetColorRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) override;
  void SetColor(CColor color) override;
  CColor GetColor() override { return color; }
  void ApplyMaterial(const CMaterial* material, bool front) override;
  /// Answers `sets_face_side_colors`.
  bool SetFaceSideColor(int32_t side, CColor color) override;
  const CMaterial* FilterMaterial(const CMaterial* material, bool front) override;
  void PushInstance(CComponentInstance* instance) override;
  void PopInstance() override;
  bool DeclinesTextures() override { return declines_textures; }
  CColor AdjustFaceColor(CColor color) override;
  bool IsExcluded(const CDrawingElement* element) override { return excluded.contains(element); }
  EditContextKind GetEditContextKind() override { return edit_context_kind; }
  void SetFillMode(int32_t mode) override;
  int32_t FinishElement(CDrawingElement* element) override;
  CLayer* GetLayerOverride() override { return layer_override; }
  void SetLayerOverride(CLayer* layer) override;
  void PushLayer(CLayer* layer) override;
  void PopLayer() override;
  void PushMaterial(CMaterial* material) override;
  void PopMaterial() override;
  /// The latest material pushed, else `pushed_material`.
  CMaterial* GetPushedMaterial() override;
  CRenderingOptions* GetRenderingOptions() override { return rendering_options; }
  CColor GetBlendColor() override { return blend_color; }
  CColor GetAxisColor(const CPoint3d& start, const CPoint3d& end) override;
  void EnableFog(bool on) override;
  bool IsEdgeItemPass() override { return edge_item_pass; }
  bool PicksAllFaces() override { return picks_all_faces; }
  /// From `item_colors`, else `default_item_color`.
  CColor GetItemColor(const CDrawingElement* element) override;
  /// From `face_item_colors`, else `default_item_color`.
  CColor GetFaceItemColor(const CDrawingElement* face) override;
  ViewDrawMode GetDrawMode() override { return draw_mode; }
  quillo::NPREdgeSettings* GetNprEdgeSettings() override { return npr_edge_settings; }
  bool HasNprEdgeStyle() override { return has_npr_edge_style; }

  void PushTransformation(const CTransformation& transformation, bool on_stack) override;
  void PopTransformation(bool on_stack) override;
  bool HasTransformation() override { return !transformations.empty(); }
  /// The product of every transformation pushed, outermost applied last.
  CTransformation GetTransformation() override;
  CTransformation GetInverseTransformation() override;
  /// `eye` carried into the coordinates being drawn.
  CPoint3d GetLocalEyePoint() override;
  /// `view_direction` carried into the coordinates being drawn.
  CVector3d GetLocalViewDirection() override;
  IGeomFilter* GetGeometryFilter() override { return geometry_filter; }
  void SuspendCulling(bool all) override;
  void ResumeCulling() override;
  void PushSectionPlane(CSectionPlane* plane) override;
  void PopSectionPlane() override;
  CSectionPlaneStack* GetSectionPlaneStack() override { return section_plane_stack; }

  /// Empty when every push of the view and of its recording helper was popped in order, and every changed state of
  /// both is back as it started; otherwise what is wrong.
  std::string Faults() const;
  /// For EXPECT_TRUE: succeeds when Faults() is empty.
  testing::AssertionResult IsBalanced() const;

  /// The items drawn of that kind ("DrawSegment", ...), in order.
  std::vector<DrawnItem> ItemsOfKind(std::string_view kind) const;

  CallLog log;
  std::vector<DrawnItem> items;

  // What the view answers; a test sets these before drawing.
  RecordingDrawingHelper helper;
  IDrawingHelper* drawing_helper = &helper;
  CBrixelonModel* model = nullptr;
  const CInstancePath* instance_path = nullptr;
  const CViewState* view_state = nullptr;
  const CViewDefinition* camera = nullptr;
  CLine3d pick_ray{{0, 0, 100}, {0, 0, -1}};
  double pixel_size = 0.01;  ///< the model length of one pixel
  double screen_scale = 1;
  bool projects = true;
  bool depth_from_eye = false;
  int32_t pass_kind = 0;
  uint32_t style_flags = 0;
  bool detail_pass = false;
  int32_t box_draw_factor = 0;
  bool uses_stroke_textures = false;
  bool lights = true;
  bool sets_face_side_colors = false;
  bool declines_textures = false;
  std::set<const CDrawingElement*> excluded;
  EditContextKind edit_context_kind = EditContextKind::kEdited;
  int32_t finish_result = 0;
  CLayer* layer_override = nullptr;
  CMaterial* pushed_material = nullptr;
  CRenderingOptions* rendering_options = nullptr;
  CColor blend_color;
  CColor axis_color;
  bool edge_item_pass = false;
  bool picks_all_faces = false;
  std::map<const CDrawingElement*, CColor> item_colors;
  std::map<const CDrawingElement*, CColor> face_item_colors;
  CColor default_item_color;
  ViewDrawMode draw_mode = ViewDrawMode::kNormal;
  quillo::NPREdgeSettings* npr_edge_settings = nullptr;
  bool has_npr_edge_style = false;
  CPoint3d eye{0, 0, 100};             ///< in model coordinates
  CVector3d view_direction{0, 0, -1};  ///< in model coordinates
  IGeomFilter* geometry_filter = nullptr;
  CSectionPlaneStack* section_plane_stack = nullptr;
  /// Noted on each item drawn.
  CDrawingElement* current_element = nullptr;

  // What the view was pushed and set.
  std::vector<std::pair<CTransformation, bool>> transformations;
  std::vector<CComponentInstance*> instances;
  std::vector<CLayer*> layers;
  std::vector<CMaterial*> materials;
  std::vector<CSectionPlane*> section_planes;
  std::vector<std::pair<double, double>> polygon_offsets;
  RestoredState<bool> fog{false};
  // Elements set these as they draw; drawing need not put them back.
  double line_width = 1.0;
  bool lighting = true;
  int32_t fill_mode = 0;
  CColor color;
  std::map<int32_t, CColor> face_side_colors;  ///< by side, 1028 front and 1029 back
  /// Each material applied, with its side.
  std::vector<std::pair<const CMaterial*, bool>> applied_materials;
  /// The elements finished, in order.
  std::vector<CDrawingElement*> finished;

 private:
  NestingStack nesting_;
};

/// A hit as the pick helper was told it.
struct PickHit {
  CDrawingElement* element = nullptr;
  int32_t kind = 0;
  bool on_section_plane = false;
};

/// IPickHelper whose tests are computed from the geometry given, carried into model coordinates by the pushed
/// transformations. In a point pick (modes 1 and 3) the ray runs from `ray_point` along `ray_direction` and anything
/// within `aperture` of it is hit. In a window pick (mode 2) and a crossing pick (mode 4) the region is the rectangle
/// `window` in model x and y, seen along -z.
///
/// The answers: kPickHit when the thing tested is selected by this pick (near the ray; wholly in the window; meeting
/// the window in a crossing pick), and kPickPartial when it lies partly in the window. In a window pick a thing that is
/// not wholly inside thus answers without kPickHit, and with kPickPartial when it is partly inside. A box, which only
/// narrows the search, answers kPickHit whenever it meets the region.
class RecordingPickHelper : public IPickHelper {
 public:
  struct Window {
    double min_x = 0;
    double min_y = 0;
    double max_x = 0;
    double max_y = 0;
  };

  RecordingPickHelper() = default;
  RecordingPickHelper(const RecordingPickHelper&) = delete;
  RecordingPickHelper& operator=(const RecordingPickHelper&) = delete;
  ~RecordingPickHelper() override;

  /// A point pick along -z through (x, y).
  void SetPointPick(double x, double y, double aperture);
  /// A window (mode 2) or crossing (mode 4) pick of the rectangle.
  void SetWindowPick(PickMode window_or_crossing, double min_x, double min_y, double max_x, double max_y);

  void PushTransformation(const CTransformation& transformation, bool on_stack) override;
  void PopTransformation(bool on_stack) override;
  bool IncludesSoftEdges() override { return includes_soft_edges; }
  IGeomFilter* GetFilter() override { return filter; }
  void PushSectionPlane(CSectionPlane* plane) override;
  void PopSectionPlane() override;
  CSectionPlaneStack* GetSectionStack() override { return section_stack; }
  PickMode GetMode() override { return mode; }
  bool SelectsWholeInstances() override { return selects_whole_instances; }
  bool AcceptsPartialHits() override { return accepts_partial_hits; }
  /// The ray in the coordinates being tested; in a window pick the ray through the window's centre.
  void GetPickRay(CPoint3d& point, CVector3d& direction) override;
  uint32_t TestSegment(const CPoint3d& start, const CPoint3d& end) override;
  /// A bounded end lies one length of the direction from the point; an unbounded one lies 1e6 lengths out.
  uint32_t TestLine(const CLine3d& line, bool bounded_start, bool bounded_end) override;
  uint32_t TestBox(const CBoundingBox3d& box) override;
  uint32_t TestPoint(const CPoint3d& point) override;
  /// The corners are in model coordinates. A point pick hits a quadrilateral whose inside or sides the ray meets; an
  /// area pick answers as for its four sides.
  uint32_t TestQuadrilateral(const std::array<CPoint3d, 4>& corners) override;
  /// False for elements in `refused`.
  bool BeginElement(CDrawingElement* element) override;
  ITavikView* GetView() override { return view; }
  void EnterInstance(CComponentInstance* instance) override;
  void LeaveInstance(CComponentInstance* instance) override;
  bool PicksInsideInstances() override { return picks_inside_instances; }
  bool IgnoresEdgeVisibility() override { return ignores_edge_visibility; }
  void AddHit(CDrawingElement* element, int32_t kind, bool on_section_plane) override;
  void SetHitKind(PickHitKind kind) override;
  void SetHitElement(CEntity* element) override;
  /// `aperture`, whatever the point.
  double GetPickSize(const CPoint3d& point) override;
  /// The window's corners at z = 0 in model coordinates, carried into the coordinates being tested.
  void GetCornerPoints(std::array<CPoint3d, 4>& corners) override;

  /// The product of the pushed transformations: from the coordinates being tested to model coordinates.
  CTransformation GetTestTransformation() override;
  /// Empty when every push was popped in order and every instance entered was left.
  std::string Faults() const;
  testing::AssertionResult IsBalanced() const;

  CallLog log;

  // What the helper answers; a test sets these before picking.
  PickMode mode = PickMode::kPoint;
  CPoint3d ray_point{0, 0, 100};
  CVector3d ray_direction{0, 0, -1};
  double aperture = 0.01;
  Window window;
  bool includes_soft_edges = false;
  IGeomFilter* filter = nullptr;
  CSectionPlaneStack* section_stack = nullptr;
  bool selects_whole_instances = false;
  bool accepts_partial_hits = false;
  ITavikView* view = nullptr;
  bool picks_inside_instances = false;
  bool ignores_edge_visibility = false;
  std::set<const CDrawingElement*> refused;

  // What the helper was pushed and told.
  std::vector<std::pair<CTransformation, bool>> transformations;
  std::vector<CSectionPlane*> section_planes;
  std::vector<CComponentInstance*> entered_instances;
  std::vector<CDrawingElement*> begun;
  std::vector<PickHit> hits;
  std::vector<PickHitKind> hit_kinds;
  std::vector<CEntity*> hit_elements;

 private:
  uint32_t TestWorldSegment(const CPoint3d& start, const CPoint3d& end) const;
  uint32_t TestWorldPoint(const CPoint3d& point) const;

  NestingStack nesting_;
};

}  // namespace recording
