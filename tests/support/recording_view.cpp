#include "tests/support/recording_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point2d.h"

namespace recording {

namespace {

// The pick tests combine these values with & and |, so a miss has to be 0 and a result may hold
// the hit and partial bits together.
constexpr uint32_t kHit = kPickHit;
constexpr uint32_t kPartial = kPickPartial;
constexpr uint32_t kMiss = 0;

// The stream's default precision is six significant digits, so 1234567.0 is logged as
// "1.23457e+06" and 0.1 + 0.2 as "0.3". Expected log text has to be rounded in the same way.
std::string Text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string Text(const CPoint3d& point) {
  return "(" + Text(point.x) + "," + Text(point.y) + "," + Text(point.z) + ")";
}

std::string Text(const CVector3d& vector) {
  return "(" + Text(vector.x) + "," + Text(vector.y) + "," + Text(vector.z) + ")";
}

// The hex digits are not padded, so a word of 0x0000ff00 gives "#ff00".
std::string Text(CColor color) {
  std::ostringstream out;
  out << "#" << std::hex << color.GetWord();
  return out.str();
}

// Without this overload a pointer would convert to bool and be logged as "true" or "false". The
// text of an address changes between runs, so a test can compare it with that of the same pointer
// but not with a fixed string.
std::string Text(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

// Integers have no overload of their own: an int converts equally well to double and to bool, so
// the call would be ambiguous. Integer arguments go through std::to_string instead.
std::string Text(bool flag) { return flag ? "true" : "false"; }

// Arguments are parted by one space, while points and vectors use commas without spaces, so {"4",
// "(1,2,3)"} becomes "4 (1,2,3)" and can still be split at the spaces.
std::string Join(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += " ";
    joined += part;
  }
  return joined;
}

template <typename Value>
void AddStateFault(std::vector<std::string>& faults, std::string_view name, const RestoredState<Value>& state) {
  if (!state.IsRestored()) faults.push_back(std::string(name) + " was not put back");
}

// An empty list gives an empty string, which IsBalanced() takes as success.
std::string JoinFaults(const std::vector<std::string>& faults) {
  std::string joined;
  for (const std::string& fault : faults) {
    if (!joined.empty()) joined += "; ";
    joined += fault;
  }
  return joined;
}

// The closest approach of the segment [a, b] to the segment [c, d], as a distance.
double SegmentSegmentDistance(const CPoint3d& a, const CPoint3d& b, const CPoint3d& c, const CPoint3d& d) {
  // A point on the first segment is a + u * s and one on the second is c + v * t, with s and t
  // from 0 to 1. The products below are the coefficients of the squared distance between the two
  // points, which is made smallest over s and t.
  const CVector3d u = b - a;
  const CVector3d v = d - c;
  const CVector3d w = a - c;
  const double uu = u.Dot(u);
  const double vv = v.Dot(v);
  const double uv = u.Dot(v);
  const double uw = u.Dot(w);
  const double vw = v.Dot(w);
  double s = 0;
  double t = 0;
  // A segment of zero length has a zero square product, by which the general case would divide.
  // Two such segments are two points; with one, the other's nearest point is found by projection.
  if (uu <= 0 && vv <= 0) return w.Length();
  if (uu <= 0) {
    t = std::clamp(vw / vv, 0.0, 1.0);
  } else if (vv <= 0) {
    s = std::clamp(-uw / uu, 0.0, 1.0);
  } else {
    // The denominator is 0 for parallel segments, where no single s is best; s = 0 then serves as
    // a start, and t is worked out from it.
    const double denominator = uu * vv - uv * uv;
    s = denominator > 0 ? std::clamp((uv * vw - vv * uw) / denominator, 0.0, 1.0) : 0.0;
    // This is the best t for the chosen s. If it falls outside the second segment, it is moved to
    // the nearer end and s is worked out again for that end. For a = (0,0,0), b = (10,0,0), c =
    // (4,3,0), d = (4,8,0), s is 1000 / 2500 = 0.4 and t is -15 / 25 = -0.6; t becomes 0, s stays
    // 40 / 100 = 0.4, and the distance is 3.
    t = (uv * s + vw) / vv;
    if (t < 0) {
      t = 0;
      s = std::clamp(-uw / uu, 0.0, 1.0);
    } else if (t > 1) {
      t = 1;
      s = std::clamp((uv - uw) / uu, 0.0, 1.0);
    }
  }
  const CPoint3d on_first = a + u * s;
  const CPoint3d on_second = c + v * t;
  return on_first.DistanceTo(on_second);
}

// How much of the segment lies in the rectangle, in x and y: 0 none, 1 part, 2 all.
int SegmentInWindow(const CPoint3d& a, const CPoint3d& b, const RecordingPickHelper::Window& window) {
  // The edges belong to the window, and z plays no part.
  const auto inside = [&](const CPoint3d& p) {
    return p.x >= window.min_x && p.x <= window.max_x && p.y >= window.min_y && p.y <= window.max_y;
  };
  const bool a_in = inside(a);
  const bool b_in = inside(b);
  // A rectangle is convex, so a segment with both ends inside lies inside as a whole.
  if (a_in && b_in) return 2;
  if (a_in || b_in) return 1;
  // Neither end inside: clip the segment to the slabs of x and y.
  double t0 = 0;
  // t0 to t1 is the stretch of the segment, as fractions from a to b, that lies within the axes
  // handled so far. The segment misses the window once that stretch is empty.
  double t1 = 1;
  const double delta[2] = {b.x - a.x, b.y - a.y};
  const double start[2] = {a.x, a.y};
  const double low[2] = {window.min_x, window.min_y};
  const double high[2] = {window.max_x, window.max_y};
  for (int axis = 0; axis < 2; ++axis) {
    // Without movement along this axis the division below would be by zero. The segment is either
    // outside the slab along its whole length or not limited by it.
    if (delta[axis] == 0) {
      if (start[axis] < low[axis] || start[axis] > high[axis]) return 0;
      continue;
    }
    // With a window from (0,0) to (10,10), a = (-4,8) and b = (4,16), x gives 0.5 to 1.75 and y
    // gives -1 to 0.25. The stretch would run from 0.5 to 0.25, so the segment passes the corner
    // without touching the window.
    double enter = (low[axis] - start[axis]) / delta[axis];
    double leave = (high[axis] - start[axis]) / delta[axis];
    // A segment that runs towards lower coordinates meets the high side first, which gives the two
    // fractions in reverse.
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return 0;
  }
  // Both ends are outside here, so the segment can cross the window but not lie wholly in it.
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------------

void CallLog::Add(std::string name, std::string arguments) {
  calls_.push_back({std::move(name), std::move(arguments)});
}

std::vector<std::string> CallLog::Names() const {
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const Call& call : calls_) names.push_back(call.name);
  return names;
}

size_t CallLog::Count(std::string_view name) const {
  return static_cast<size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.name == name; }));
}

// Returns copies, which stay valid when later calls make the log grow.
std::vector<Call> CallLog::Find(std::string_view name) const {
  std::vector<Call> found;
  for (const Call& call : calls_) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

// Other calls may stand between the named ones, and a name listed twice needs two calls. For a log
// of PushLayer, DrawLine, PopLayer, the list {PushLayer, PopLayer} matches; {PopLayer, PushLayer}
// does not, since no PushLayer follows the PopLayer. An empty list matches.
bool CallLog::HasInOrder(const std::vector<std::string>& names) const {
  size_t next = 0;
  for (const Call& call : calls_) {
    if (next < names.size() && call.name == names[next]) ++next;
  }
  return next == names.size();
}

void NestingStack::Push(std::string kind) { open_.push_back(std::move(kind)); }

// A pop that does not fit is noted and then repaired as far as possible, so that one mistake does
// not bring a row of further faults. With layer and then material open, Pop("layer") notes the
// wrong order and removes the layer from beneath; the Pop("material") that follows matches again.
void NestingStack::Pop(std::string_view kind) {
  if (open_.empty()) {
    faults_.push_back("pop of " + std::string(kind) + " without a push");
    return;
  }
  if (open_.back() != kind) {
    faults_.push_back("pop of " + std::string(kind) + " while " + open_.back() + " is open");
    const auto open = std::find(open_.rbegin(), open_.rend(), kind);
    // base() of a reverse iterator points one place past the element it stands for, so the
    // iterator is moved on by one first. This erases the innermost open entry of that kind.
    if (open != open_.rend()) open_.erase(std::next(open).base());
    return;
  }
  open_.pop_back();
}

// Counts the open entries of that kind wherever they stand in the stack, not just those at its
// top.
size_t NestingStack::Depth(std::string_view kind) const {
  return static_cast<size_t>(std::count(open_.begin(), open_.end(), kind));
}

// Works on a copy of the noted faults, so asking twice gives the same answer. Whatever is open
// counts as a fault, so a call in the middle of a nested drawing reports the levels around it.
std::string NestingStack::Faults() const {
  std::vector<std::string> faults = faults_;
  for (const std::string& open : open_) faults.push_back(open + " pushed and not popped");
  return JoinFaults(faults);
}

// ---------------------------------------------------------------------------------------------------------------------

RecordingDrawingHelper::~RecordingDrawingHelper() = default;

// Lighting is a plain field that Faults() does not check, so it may be left changed; the depth
// test and the other RestoredState members it does check may not.
void RecordingDrawingHelper::SetLighting(bool on) {
  log.Add("SetLighting", Text(on));
  lighting = on;
}

void RecordingDrawingHelper::SetDepthTest(bool on) {
  log.Add("SetDepthTest", Text(on));
  depth_test.Set(on);
}

void RecordingDrawingHelper::SetDepthWrite(bool on) {
  log.Add("SetDepthWrite", Text(on));
  depth_write.Set(on);
}

// The reference is stored as 0 when the function is 0, so AlphaFunc(0, 0.5) and AlphaFunc(0, 0)
// leave equal states and both can count as putting it back. The log keeps the reference as given.
void RecordingDrawingHelper::AlphaFunc(int32_t function, double reference) {
  log.Add("AlphaFunc", Join({std::to_string(function), Text(reference)}));
  alpha_func.Set({function, function == 0 ? 0.0 : reference});
}

void RecordingDrawingHelper::SetBlend(bool on) {
  log.Add("SetBlend", Text(on));
  blend.Set(on);
}

// Stored in the same four-value form as BlendFuncSeparate(), so a change made through one method
// can be undone through the other: BlendFunc(a, b) equals BlendFuncSeparate(a, b, a, b).
void RecordingDrawingHelper::BlendFunc(int32_t source, int32_t target) {
  log.Add("BlendFunc", Join({std::to_string(source), std::to_string(target)}));
  blend_func.Set({source, target, source, target});
}

void RecordingDrawingHelper::BlendFuncSeparate(int32_t source, int32_t target, int32_t source_alpha,
                                               int32_t target_alpha) {
  log.Add("BlendFuncSeparate", Join({std::to_string(source), std::to_string(target), std::to_string(source_alpha),
                                     std::to_string(target_alpha)}));
  blend_func.Set({source, target, source_alpha, target_alpha});
}

void RecordingDrawingHelper::SetColor(CColor new_color) {
  log.Add("SetColor", Text(new_color));
  color = new_color;
}

void RecordingDrawingHelper::SetTexturing(bool on) {
  log.Add("SetTexturing", Text(on));
  texturing.Set(on);
}

int32_t RecordingDrawingHelper::CreateTexture(const quillo::imageutils::ImageRep& /*image*/, bool mipmaps, bool linear,
                                              bool repeat) {
  log.Add("CreateTexture", Join({Text(mipmaps), Text(linear), Text(repeat)}));
  // Lets a test play a failed creation: the call is logged, 0 is returned and nothing is added to
  // live_textures.
  if (!makes_textures) return 0;
  // DeleteTexture() does not lower the counter, so a deleted id is not handed out again while
  // first_texture_id stays the same.
  const int32_t id = first_texture_id + next_texture_id_++;
  live_textures.insert(id);
  return id;
}

// Returns false for an id that is not live, such as one deleted before. What is left in
// live_textures after a run has been created and not deleted.
bool RecordingDrawingHelper::DeleteTexture(int32_t id) {
  log.Add("DeleteTexture", std::to_string(id));
  return live_textures.erase(id) != 0;
}

void RecordingDrawingHelper::BindTexture(int32_t id) {
  log.Add("BindTexture", std::to_string(id));
  bound_texture = id;
}

void RecordingDrawingHelper::SetOverlay(bool on) {
  log.Add("SetOverlay", Text(on));
  overlay.Set(on);
}

// Just the fact that an environment is set is kept as state; the two values appear in the log
// alone. ResetTextureEnv() is the call that takes it back.
void RecordingDrawingHelper::SetTextureEnv(int32_t first, int32_t second) {
  log.Add("SetTextureEnv", Join({std::to_string(first), std::to_string(second)}));
  texture_env.Set(true);
}

void RecordingDrawingHelper::ResetTextureEnv() {
  log.Add("ResetTextureEnv");
  texture_env.Set(false);
}

// A Begin() inside another is noted as a fault but still starts a new primitive, which receives
// the vertices that follow.
void RecordingDrawingHelper::Begin(int32_t primitive) {
  log.Add("Begin", std::to_string(primitive));
  if (in_primitive_) faults_.push_back("Begin inside Begin");
  in_primitive_ = true;
  // Colour, line stipple, line width and whether a polygon stipple is set are copied now, so a
  // change made between Begin() and End() does not show in this primitive.
  primitives.push_back({primitive, {}, {}, {}, color, line_stipple, line_width, !polygon_stipple.Get().empty()});
}

void RecordingDrawingHelper::End() {
  log.Add("End");
  // A stray End() is counted apart and is not part of Faults(), so a test that cares about it has
  // to read stray_ends.
  if (!in_primitive_) ++stray_ends;
  in_primitive_ = false;
}

// Vertex2() and Vertex3() go through the virtual VertexPoint(), so an override such as the one in
// PlacingDrawingHelper receives their vertices too.
void RecordingDrawingHelper::Vertex2(double x, double y) { VertexPoint({x, y, 0}); }

void RecordingDrawingHelper::Vertex3(double x, double y, double z) { VertexPoint({x, y, z}); }

// Vertices are kept in the primitive and not logged. One entry goes to each of the three lists, so
// an index stands for the same vertex in all of them.
void RecordingDrawingHelper::VertexPoint(const CPoint3d& point) {
  // Besides noting the fault, the return keeps back() from being called on a list that may still
  // be empty.
  if (!in_primitive_) {
    faults_.push_back("vertex outside Begin and End");
    return;
  }
  Primitive& primitive = primitives.back();
  primitive.vertices.push_back(point);
  primitive.normals.push_back(normal_);
  primitive.texture_coords.push_back(texture_coord_);
}

// The normal stays in force for the vertices that follow, across primitives too, until another is
// given. TexCoord() works the same way, and neither is logged.
void RecordingDrawingHelper::Normal(double x, double y, double z) { normal_ = {x, y, z}; }

void RecordingDrawingHelper::TexCoord(double s, double t) { texture_coord_ = {s, t}; }

void RecordingDrawingHelper::LoadIdentity(int32_t mode) { log.Add("LoadIdentity", std::to_string(mode)); }

// Depth is counted for each mode apart, starting at 0 when a mode is first used, so pushes of one
// mode cannot hide a missing pop of another.
void RecordingDrawingHelper::PushMatrix(int32_t mode) {
  log.Add("PushMatrix", std::to_string(mode));
  ++matrix_depth_[mode];
}

void RecordingDrawingHelper::PopMatrix(int32_t mode) {
  log.Add("PopMatrix", std::to_string(mode));
  // The depth stays at 0 after a stray pop; if it went to -1, a later push without a pop would
  // bring it back to 0 and go unnoticed.
  if (matrix_depth_[mode] == 0) {
    faults_.push_back("PopMatrix " + std::to_string(mode) + " without a push");
    return;
  }
  --matrix_depth_[mode];
}

// Matrix operations are logged but not carried out, and here the log holds just the mode, not the
// transformation.
void RecordingDrawingHelper::MultMatrix(int32_t mode, const CTransformation& /*transformation*/) {
  log.Add("MultMatrix", std::to_string(mode));
}

void RecordingDrawingHelper::Scale(int32_t mode, double x, double y, double z) {
  log.Add("Scale", Join({std::to_string(mode), Text(x), Text(y), Text(z)}));
}

void RecordingDrawingHelper::Translate(int32_t mode, double x, double y, double z) {
  log.Add("Translate", Join({std::to_string(mode), Text(x), Text(y), Text(z)}));
}

void RecordingDrawingHelper::Ortho(int32_t mode, double left, double right, double bottom, double top,
                                   double near_plane, double far_plane) {
  log.Add("Ortho", Join({std::to_string(mode), Text(left), Text(right), Text(bottom), Text(top), Text(near_plane),
                         Text(far_plane)}));
}

void RecordingDrawingHelper::SetIntState(int32_t state) {
  log.Add("SetIntState", std::to_string(state));
  int_state.Set(state);
}

void RecordingDrawingHelper::SetFrontFace(int32_t winding) {
  log.Add("SetFrontFace", std::to_string(winding));
  front_face.Set(winding);
}

void RecordingDrawingHelper::SetDepthFunc(int32_t function) {
  log.Add("SetDepthFunc", std::to_string(function));
  depth_func.Set(function);
}

void RecordingDrawingHelper::SetColorMask(const std::array<bool, 4>& mask) {
  log.Add("SetColorMask", Join({Text(mask[0]), Text(mask[1]), Text(mask[2]), Text(mask[3])}));
  color_mask.Set(mask);
}

void RecordingDrawingHelper::EnableStencilTest(bool on) {
  log.Add("EnableStencilTest", Text(on));
  stencil_test.Set(on);
}

// Gives back what SetStencilFunc() stored last, so code that reads the function, changes it and
// puts it back gets its own values again. The query is not logged.
void RecordingDrawingHelper::GetStencilFunc(int32_t& function, int32_t& reference, uint32_t& mask) {
  function = static_cast<int32_t>(stencil_func.Get()[0]);
  reference = static_cast<int32_t>(stencil_func.Get()[1]);
  mask = static_cast<uint32_t>(stencil_func.Get()[2]);
}

void RecordingDrawingHelper::SetStencilFunc(int32_t function, int32_t reference, uint32_t mask) {
  log.Add("SetStencilFunc", Join({std::to_string(function), std::to_string(reference), std::to_string(mask)}));
  stencil_func.Set({function, reference, mask});
}

void RecordingDrawingHelper::SetStencilOp(int32_t fail, int32_t depth_fail, int32_t pass) {
  log.Add("SetStencilOp", Join({std::to_string(fail), std::to_string(depth_fail), std::to_string(pass)}));
  stencil_op = {fail, depth_fail, pass};
}

void RecordingDrawingHelper::SetSceneFlag(bool on) {
  log.Add("SetSceneFlag", Text(on));
  scene_flag.Set(on);
}

void RecordingDrawingHelper::SetLineStipple(uint16_t pattern) {
  log.Add("SetLineStipple", std::to_string(pattern));
  line_stipple = pattern;
}

// Null stands for a solid fill. The pointer must not be kept past the next SetPolygonStipple(),
// which replaces the bytes.
const uint8_t* RecordingDrawingHelper::GetPolygonStipple() {
  return polygon_stipple.Get().empty() ? nullptr : polygon_stipple.Get().data();
}

// A null pattern and one whose 128 bytes are all 0xFF both mean solid and are stored as an empty
// vector, so either one puts a solid fill back. The log still says "pattern" for the second. A
// pattern that is not null must have at least 128 readable bytes.
void RecordingDrawingHelper::SetPolygonStipple(const uint8_t* pattern) {
  log.Add("SetPolygonStipple", pattern ? "pattern" : "solid");
  std::vector<uint8_t> bytes;
  if (pattern && std::any_of(pattern, pattern + 128, [](uint8_t byte) { return byte != 0xFF; })) {
    bytes.assign(pattern, pattern + 128);
  }
  polygon_stipple.Set(std::move(bytes));
}

void RecordingDrawingHelper::SetLineWidth(double width) {
  log.Add("SetLineWidth", Text(width));
  line_width = width;
}

void RecordingDrawingHelper::SetPolygonMode(int32_t mode) {
  log.Add("SetPolygonMode", std::to_string(mode));
  polygon_mode.Set(mode);
}

// Adds to a list instead of replacing the last matrix, so a test can follow the matrices in the
// order they were set.
void RecordingDrawingHelper::SetMatrix(int32_t mode, const std::array<double, 16>& matrix) {
  log.Add("SetMatrix", std::to_string(mode));
  matrices.emplace_back(mode, matrix);
}

void RecordingDrawingHelper::SetTextureGeneration(const CPlane3d& u_plane, const CPlane3d& v_plane) {
  log.Add("SetTextureGeneration",
          Join({Text(u_plane.GetNormal()), Text(u_plane.d), Text(v_plane.GetNormal()), Text(v_plane.d)}));
}

void RecordingDrawingHelper::ReadPickValues(int32_t& first, int32_t& second) {
  log.Add("ReadPickValues");
  first = pick_values[0];
  second = pick_values[1];
}

// Joins the faults noted during the calls with the state as it is now, and changes nothing.
// Colour, line width, line stipple, lighting and the bound texture are not looked at, so drawing
// code may leave them changed.
std::string RecordingDrawingHelper::Faults() const {
  std::vector<std::string> faults = faults_;
  if (in_primitive_) faults.push_back("Begin without End");
  for (const auto& [mode, depth] : matrix_depth_) {
    if (depth != 0) faults.push_back("matrix " + std::to_string(mode) + " pushed and not popped");
  }
  AddStateFault(faults, "helper depth test", depth_test);
  AddStateFault(faults, "helper depth write", depth_write);
  AddStateFault(faults, "helper blend", blend);
  AddStateFault(faults, "helper texturing", texturing);
  AddStateFault(faults, "helper overlay", overlay);
  AddStateFault(faults, "helper alpha function", alpha_func);
  // The blend function matters only while blending is left on.
  if (blend.Get()) AddStateFault(faults, "helper blend function", blend_func);
  AddStateFault(faults, "helper texture environment", texture_env);
  AddStateFault(faults, "helper int state", int_state);
  AddStateFault(faults, "helper polygon stipple", polygon_stipple);
  AddStateFault(faults, "helper polygon mode", polygon_mode);
  AddStateFault(faults, "helper winding", front_face);
  AddStateFault(faults, "helper depth function", depth_func);
  AddStateFault(faults, "helper colour mask", color_mask);
  AddStateFault(faults, "helper stencil test", stencil_test);
  AddStateFault(faults, "helper scene flag", scene_flag);
  return JoinFaults(faults);
}

// Breaks filled primitives down to triangles, so that a test can compare shapes without depending
// on the primitive they were drawn with. Kinds that the switch does not name, such as lines, add
// nothing.
std::vector<std::array<CPoint3d, 3>> RecordingDrawingHelper::Triangles() const {
  std::vector<std::array<CPoint3d, 3>> triangles;
  for (const Primitive& primitive : primitives) {
    const std::vector<CPoint3d>& v = primitive.vertices;
    const size_t n = v.size();
    switch (primitive.kind) {
      case kTriangles:
        // Written as i + 2 < n because n - 2 would wrap round for fewer than two vertices.
        // Vertices left over at the end are dropped: five vertices give one triangle.
        for (size_t i = 0; i + 2 < n; i += 3) triangles.push_back({v[i], v[i + 1], v[i + 2]});
        break;
      case kTriangleStrip:
        for (size_t i = 0; i + 2 < n; ++i) {
          // Neighbouring triangles in a strip alternate in winding. Swapping the first two corners
          // of the odd ones keeps them facing the same way: v0 v1 v2, then v2 v1 v3.
          if (i % 2 == 0) {
            triangles.push_back({v[i], v[i + 1], v[i + 2]});
          } else {
            triangles.push_back({v[i + 1], v[i], v[i + 2]});
          }
        }
        break;
      case kTriangleFan:
      case kPolygon:
        // The triangles share the first vertex, so five vertices give three. For a polygon this
        // covers the right area if it is convex.
        for (size_t i = 1; i + 1 < n; ++i) triangles.push_back({v[0], v[i], v[i + 1]});
        break;
      case kQuads:
        // Four vertices at a time are split along the diagonal from the first to the third; an
        // incomplete last group is dropped.
        for (size_t i = 0; i + 3 < n; i += 4) {
          triangles.push_back({v[i], v[i + 1], v[i + 2]});
          triangles.push_back({v[i], v[i + 2], v[i + 3]});
        }
        break;
      default:
        break;
    }
  }
  return triangles;
}

// Half the length of the cross product is the area of a triangle. It has no sign, so winding does
// not matter and surfaces that overlap count twice. A unit square drawn as one quad gives 0.5 +
// 0.5 = 1.
double RecordingDrawingHelper::TriangleArea() const {
  double area = 0;
  for (const auto& [a, b, c] : Triangles()) area += 0.5 * (b - a).Cross(c - a).Length();
  return area;
}

// ---------------------------------------------------------------------------------------------------------------------

RecordingView::RecordingView() = default;

RecordingView::~RecordingView() = default;

void RecordingView::SetCamera(const CViewDefinition& new_camera) { log.Add("SetCamera", Text(&new_camera)); }

void RecordingView::Invalidate() { log.Add("Invalidate"); }

// Returns the preset ray whatever the screen point is; the point can be checked in the log.
CLine3d RecordingView::GetPickRay(const CPoint2d& screen_point) {
  log.Add("GetPickRay", Text(screen_point.x) + "," + Text(screen_point.y));
  return pick_ray;
}

// The scale is the same at every point, as in a parallel projection: with a pixel_size of 0.5, 5
// pixels are 2.5 units long.
double RecordingView::GetPixelSize(double pixels, const CPoint3d& /*point*/) { return pixels * pixel_size; }

CVector3d RecordingView::GetPixelExtent(double pixels, const CPoint3d& /*point*/) {
  const double length = pixels * pixel_size;
  return {length, length, length};
}

bool RecordingView::ProjectToScreen(const CPoint3d& point, CPoint3d& screen_point) {
  // Leaves screen_point as it was when it returns false. A pixel_size of 0 is refused because x
  // and y are divided by it below.
  if (!projects || pixel_size == 0) return false;
  const CPoint3d model_point = GetTransformation() * point;
  double depth = model_point.z;
  // Depth is measured from the eye along the view direction, which need not have unit length,
  // hence the division. With the eye at (0,0,10), direction (0,0,-2) and a point at z = 4, it is
  // 12 / 2 = 6. A zero direction gives 0.
  if (depth_from_eye) {
    const double length = view_direction.Length();
    depth = length > 0 ? (model_point - eye).Dot(view_direction) / length : 0;
  }
  screen_point = {model_point.x / pixel_size, model_point.y / pixel_size, depth};
  return true;
}

// The kind is logged but not put on the nesting stack, since EndImagePass() has no argument to
// match it with.
void RecordingView::BeginImagePass(int32_t kind) {
  log.Add("BeginImagePass", std::to_string(kind));
  nesting_.Push("image pass");
}

void RecordingView::EndImagePass() {
  log.Add("EndImagePass");
  nesting_.Pop("image pass");
}

// The log holds the point in local coordinates, as it was given, while the item holds it in model
// coordinates. The other drawing methods below keep the same split.
void RecordingView::DrawPoint(const CPoint3d& point, double size, CColor point_color) {
  log.Add("DrawPoint", Join({Text(point), Text(size), Text(point_color)}));
  const CPoint3d at = GetTransformation() * point;
  items.push_back({"DrawPoint", at, at, point_color, size, 0, current_element});
}

// Takes colour and width from the view's current state; whether the stroke is wide shows in the
// log alone.
void RecordingView::DrawStroke(const CPoint3d& start, const CPoint3d& end, bool wide) {
  log.Add("DrawStroke", Join({Text(start), Text(end), Text(wide)}));
  const CTransformation to_model = GetTransformation();
  items.push_back({"DrawStroke", to_model * start, to_model * end, color, line_width, 0, current_element});
}

// Uses the colour and width it is given, unlike DrawSegment(), which uses the current ones.
void RecordingView::DrawLine(const CPoint3d& start, const CPoint3d& end, CColor line_color, double width,
                             uint16_t stipple) {
  log.Add("DrawLine", Join({Text(start), Text(end), Text(line_color), Text(width), std::to_string(stipple)}));
  const CTransformation to_model = GetTransformation();
  items.push_back({"DrawLine", to_model * start, to_model * end, line_color, width, stipple, current_element});
}

void RecordingView::DrawSegment(const CPoint3d& start, const CPoint3d& end) {
  log.Add("DrawSegment", Join({Text(start), Text(end)}));
  const CTransformation to_model = GetTransformation();
  items.push_back({"DrawSegment", to_model * start, to_model * end, color, line_width, 0, current_element});
}

// The item keeps the visible colour; the hidden colour and the eye point are in the log alone. Its
// two points are the images of the box's low and high corners and need not be the low and high
// corners in model coordinates: a quarter turn about z takes (0,0,0) and (2,1,1) to (0,0,0) and
// (-1,2,1).
void RecordingView::DrawBoxWithHiddenEdges(const CBoundingBox3d& box, const CPoint3d& eye_point, CColor hidden,
                                           CColor visible, double width) {
  log.Add("DrawBoxWithHiddenEdges",
          Join({Text(box.GetMin()), Text(box.GetMax()), Text(eye_point), Text(hidden), Text(visible), Text(width)}));
  const CTransformation to_model = GetTransformation();
  items.push_back(
      {"DrawBoxWithHiddenEdges", to_model * box.GetMin(), to_model * box.GetMax(), visible, width, 0, current_element});
}

void RecordingView::DrawBox(const CBoundingBox3d& box, double width) {
  log.Add("DrawBox", Join({Text(box.GetMin()), Text(box.GetMax()), Text(width)}));
  const CTransformation to_model = GetTransformation();
  items.push_back({"DrawBox", to_model * box.GetMin(), to_model * box.GetMax(), color, width, 0, current_element});
}

// A colour word of 0 stands for the current colour. The item ends at ray.PointAt(1) even for a ray
// that goes on without end, and whether it runs both ways shows in the log alone.
void RecordingView::DrawRay(const CLine3d& ray, uint16_t stipple, bool infinite_both_ways, CColor ray_color,
                            double width) {
  log.Add("DrawRay", Join({Text(ray.point), Text(ray.direction), std::to_string(stipple), Text(infinite_both_ways),
                           Text(ray_color), Text(width)}));
  const CTransformation to_model = GetTransformation();
  items.push_back({"DrawRay", to_model * ray.point, to_model * ray.PointAt(1),
                   ray_color.GetWord() == 0 ? color : ray_color, width, stipple, current_element});
}

void RecordingView::BeginOverlay() { log.Add("BeginOverlay"); }

void RecordingView::SetLineWidth(double width) {
  log.Add("SetLineWidth", Text(width));
  line_width = width;
}

// The wish is recorded either way, but the answer is true only if the view also has lights, so a
// test can play a view without them by clearing that field.
bool RecordingView::SetLighting(bool on) {
  log.Add("SetLighting", Text(on));
  lighting = on;
  return on && lights;
}

// The values go on a stack of their own, and nesting_ keeps the order between the different kinds
// of push. Both have to change together here and in PopPolygonOffset().
void RecordingView::PushPolygonOffset(double factor, double units) {
  log.Add("PushPolygonOffset", Join({Text(factor), Text(units)}));
  polygon_offsets.emplace_back(factor, units);
  nesting_.Push("polygon offset");
}

void RecordingView::PopPolygonOffset() {
  log.Add("PopPolygonOffset");
  // pop_back() on an empty vector is undefined, so a stray pop skips it; nesting_ then notes the
  // fault. The other pops are guarded in the same way.
  if (!polygon_offsets.empty()) polygon_offsets.pop_back();
  nesting_.Pop("polygon offset");
}

void RecordingView::SetColorRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  log.Add("SetColorRGBA",
          Join({std::to_string(red), std::to_string(green), std::to_string(blue), std::to_string(alpha)}));
  color = CColor(red, green, blue, alpha);
}

void RecordingView::SetColor(CColor new_color) {
  log.Add("SetColor", Text(new_color));
  color = new_color;
}

void RecordingView::ApplyMaterial(const CMaterial* material, bool front) {
  log.Add("ApplyMaterial", Join({Text(material), Text(front)}));
  applied_materials.emplace_back(material, front);
}

// The colour is stored whatever the answer is, and the answer is preset by sets_face_side_colors.
bool RecordingView::SetFaceSideColor(int32_t side, CColor side_color) {
  log.Add("SetFaceSideColor", Join({std::to_string(side), Text(side_color)}));
  face_side_colors[side] = side_color;
  return sets_face_side_colors;
}

const CMaterial* RecordingView::FilterMaterial(const CMaterial* material, bool front) {
  log.Add("FilterMaterial", Join({Text(material), Text(front)}));
  return material;
}

void RecordingView::PushInstance(CComponentInstance* instance) {
  log.Add("PushInstance", Text(instance));
  instances.push_back(instance);
  nesting_.Push("instance");
}

void RecordingView::PopInstance() {
  log.Add("PopInstance");
  if (!instances.empty()) instances.pop_back();
  nesting_.Pop("instance");
}

CColor RecordingView::AdjustFaceColor(CColor face_color) {
  log.Add("AdjustFaceColor", Text(face_color));
  return face_color;
}

void RecordingView::SetFillMode(int32_t mode) {
  log.Add("SetFillMode", std::to_string(mode));
  fill_mode = mode;
}

int32_t RecordingView::FinishElement(CDrawingElement* element) {
  log.Add("FinishElement", Text(element));
  finished.push_back(element);
  return finish_result;
}

void RecordingView::SetLayerOverride(CLayer* layer) {
  log.Add("SetLayerOverride", Text(layer));
  layer_override = layer;
}

void RecordingView::PushLayer(CLayer* layer) {
  log.Add("PushLayer", Text(layer));
  layers.push_back(layer);
  nesting_.Push("layer");
}

void RecordingView::PopLayer() {
  log.Add("PopLayer");
  if (!layers.empty()) layers.pop_back();
  nesting_.Pop("layer");
}

void RecordingView::PushMaterial(CMaterial* material) {
  log.Add("PushMaterial", Text(material));
  materials.push_back(material);
  nesting_.Push("material");
}

void RecordingView::PopMaterial() {
  log.Add("PopMaterial");
  if (!materials.empty()) materials.pop_back();
  nesting_.Pop("material");
}

// The preset material is used while nothing is pushed. A null that was pushed is returned as null
// and does not fall back to it.
CMaterial* RecordingView::GetPushedMaterial() { return materials.empty() ? pushed_material : materials.back(); }

CColor RecordingView::GetAxisColor(const CPoint3d& start, const CPoint3d& end) {
  log.Add("GetAxisColor", Join({Text(start), Text(end)}));
  return axis_color;
}

void RecordingView::EnableFog(bool on) {
  log.Add("EnableFog", Text(on));
  fog.Set(on);
}

// Looks the element up with find(), so asking does not add an entry. GetFaceItemColor() has a map
// of its own but shares the default colour, and neither query is logged.
CColor RecordingView::GetItemColor(const CDrawingElement* element) {
  const auto found = item_colors.find(element);
  return found == item_colors.end() ? default_item_color : found->second;
}

CColor RecordingView::GetFaceItemColor(const CDrawingElement* face) {
  const auto found = face_item_colors.find(face);
  return found == face_item_colors.end() ? default_item_color : found->second;
}

// The nesting entry depends on on_stack, so a pop with the other flag is reported as a fault,
// although the transformation itself is still removed.
void RecordingView::PushTransformation(const CTransformation& transformation, bool on_stack) {
  log.Add("PushTransformation", Text(on_stack));
  transformations.emplace_back(transformation, on_stack);
  nesting_.Push(on_stack ? "transformation on the stack" : "transformation off the stack");
}

void RecordingView::PopTransformation(bool on_stack) {
  log.Add("PopTransformation", Text(on_stack));
  if (!transformations.empty()) transformations.pop_back();
  nesting_.Pop(on_stack ? "transformation on the stack" : "transformation off the stack");
}

// Multiplies in the order of pushing, so the last one pushed acts on a point first. After a
// translation by 10 along x and then a scale by 2, the point (1,0,0) goes to x = 2 and then to 12;
// the reverse order would give 22.
CTransformation RecordingView::GetTransformation() {
  CTransformation product;
  for (const auto& [transformation, on_stack] : transformations) product = product * transformation;
  return product;
}

CTransformation RecordingView::GetInverseTransformation() { return GetTransformation().Inverse(); }

// The eye and the view direction are held in model coordinates, so the inverse takes them into the
// frame in which the caller is drawing at that moment.
CPoint3d RecordingView::GetLocalEyePoint() { return GetInverseTransformation() * eye; }

CVector3d RecordingView::GetLocalViewDirection() { return GetInverseTransformation() * view_direction; }

void RecordingView::SuspendCulling(bool all) {
  log.Add("SuspendCulling", Text(all));
  nesting_.Push("suspended culling");
}

void RecordingView::ResumeCulling() {
  log.Add("ResumeCulling");
  nesting_.Pop("suspended culling");
}

void RecordingView::PushSectionPlane(CSectionPlane* plane) {
  log.Add("PushSectionPlane", Text(plane));
  section_planes.push_back(plane);
  nesting_.Push("section plane");
}

void RecordingView::PopSectionPlane() {
  log.Add("PopSectionPlane");
  if (!section_planes.empty()) section_planes.pop_back();
  nesting_.Pop("section plane");
}

// Covers the view's own nesting and fog and then its helper, so a test of drawing code needs to
// ask just the view.
std::string RecordingView::Faults() const {
  std::vector<std::string> faults;
  if (std::string nesting = nesting_.Faults(); !nesting.empty()) faults.push_back(nesting);
  AddStateFault(faults, "fog", fog);
  if (std::string helper_faults = helper.Faults(); !helper_faults.empty()) faults.push_back(helper_faults);
  return JoinFaults(faults);
}

testing::AssertionResult RecordingView::IsBalanced() const {
  const std::string faults = Faults();
  if (faults.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << faults;
}

// The kind is the name of the drawing method, such as "DrawLine". The items are copies in drawing
// order.
std::vector<DrawnItem> RecordingView::ItemsOfKind(std::string_view kind) const {
  std::vector<DrawnItem> found;
  for (const DrawnItem& item : items) {
    if (item.kind == kind) found.push_back(item);
  }
  return found;
}

// ---------------------------------------------------------------------------------------------------------------------

RecordingPickHelper::~RecordingPickHelper() = default;

// The ray starts at z = 1e4 above (x, y) and runs straight down. The size is the largest distance
// from the ray that still counts as a hit, in model units.
void RecordingPickHelper::SetPointPick(double x, double y, double size) {
  mode = PickMode::kPoint;
  ray_point = {x, y, 1e4};
  ray_direction = {0, 0, -1};
  aperture = size;
}

// The tests compare against min and max directly, so min must not exceed max. The ray of an
// earlier point pick stays stored, but the tests ignore it in these modes.
void RecordingPickHelper::SetWindowPick(PickMode window_or_crossing, double min_x, double min_y, double max_x,
                                        double max_y) {
  mode = window_or_crossing;
  window = {min_x, min_y, max_x, max_y};
}

void RecordingPickHelper::PushTransformation(const CTransformation& transformation, bool on_stack) {
  log.Add("PushTransformation", Text(on_stack));
  transformations.emplace_back(transformation, on_stack);
  nesting_.Push(on_stack ? "transformation on the stack" : "transformation off the stack");
}

void RecordingPickHelper::PopTransformation(bool on_stack) {
  log.Add("PopTransformation", Text(on_stack));
  if (!transformations.empty()) transformations.pop_back();
  nesting_.Pop(on_stack ? "transformation on the stack" : "transformation off the stack");
}

void RecordingPickHelper::PushSectionPlane(CSectionPlane* plane) {
  log.Add("PushSectionPlane", Text(plane));
  section_planes.push_back(plane);
  nesting_.Push("section plane");
}

void RecordingPickHelper::PopSectionPlane() {
  log.Add("PopSectionPlane");
  if (!section_planes.empty()) section_planes.pop_back();
  nesting_.Pop("section plane");
}

// Takes local coordinates to model coordinates, in which the ray and the window are held. The
// product is formed as in RecordingView::GetTransformation().
CTransformation RecordingPickHelper::GetTestTransformation() {
  CTransformation product;
  for (const auto& [transformation, on_stack] : transformations) product = product * transformation;
  return product;
}

// A window has no ray of its own, so one through its centre is used: a window from (0,0) to (10,4)
// gives the point (5,2,1e4). The result is in the local coordinates of the pushed transformations.
void RecordingPickHelper::GetPickRay(CPoint3d& point, CVector3d& direction) {
  CPoint3d model_point = ray_point;
  CVector3d model_direction = ray_direction;
  if (mode == PickMode::kWindow || mode == PickMode::kCrossing) {
    model_point = {(window.min_x + window.max_x) / 2, (window.min_y + window.max_y) / 2, 1e4};
    model_direction = {0, 0, -1};
  }
  const CTransformation to_local = GetTestTransformation().Inverse();
  point = to_local * model_point;
  direction = to_local * model_direction;
}

// For a window the point is tested as a segment of zero length, which is either wholly inside or
// outside. A point outside gives kPartial in a window pick and kMiss in a crossing pick.
uint32_t RecordingPickHelper::TestWorldPoint(const CPoint3d& point) const {
  if (mode == PickMode::kWindow || mode == PickMode::kCrossing) {
    if (SegmentInWindow(point, point, window) == 2) return kHit;
    return mode == PickMode::kWindow ? kPartial : kMiss;
  }
  // The direction is brought to unit length so that distances along the ray compare with the
  // aperture; it must not be zero.
  const CVector3d unit = ray_direction / ray_direction.Length();
  const double along = (point - ray_point).Dot(unit);
  // A ray has a start: points behind it by more than the aperture are missed, even on the ray's
  // line. For the others the distance to the line decides: with an aperture of 2 and a ray down
  // the z axis, (1,1,0) at 1.41 is hit and (2,1,0) at 2.24 is not.
  if (along < -aperture) return 0;
  return point.DistanceTo(ray_point + unit * along) <= aperture ? kHit : kMiss;
}

uint32_t RecordingPickHelper::TestWorldSegment(const CPoint3d& start, const CPoint3d& end) const {
  if (mode == PickMode::kWindow || mode == PickMode::kCrossing) {
    const int inside = SegmentInWindow(start, end, window);
    if (inside == 2) return kHit;
    if (inside == 0) return kMiss;
    // A segment partly inside counts as a hit for a crossing pick but not for a window pick, which
    // gets the partial bit alone.
    return mode == PickMode::kWindow ? kPartial : (kHit | kPartial);
  }
  const CVector3d unit = ray_direction / ray_direction.Length();
  // The ray is cut to a long segment so that the distance between two segments can be used;
  // anything beyond that length is out of reach.
  const CPoint3d far_point = ray_point + unit * 1e7;
  return SegmentSegmentDistance(start, end, ray_point, far_point) <= aperture ? kHit : kMiss;
}

// The log holds the local points as given, while the test is made on the transformed ones.
uint32_t RecordingPickHelper::TestSegment(const CPoint3d& start, const CPoint3d& end) {
  log.Add("TestSegment", Join({Text(start), Text(end)}));
  const CTransformation to_model = GetTestTransformation();
  return TestWorldSegment(to_model * start, to_model * end);
}

uint32_t RecordingPickHelper::TestLine(const CLine3d& line, bool bounded_start, bool bounded_end) {
  log.Add("TestLine", Join({Text(line.point), Text(line.direction), Text(bounded_start), Text(bounded_end)}));
  const CTransformation to_model = GetTestTransformation();
  const CVector3d direction = line.direction;
  // The length of the direction matters: a bounded line ends at point + direction. For point
  // (0,0,0) and direction (3,0,0), bounding both ends gives x from 0 to 3, and an open end runs to
  // 3e6 or -3e6.
  const CPoint3d start = line.point + direction * (bounded_start ? 0.0 : -1e6);
  const CPoint3d end = line.point + direction * (bounded_end ? 1.0 : 1e6);
  return TestWorldSegment(to_model * start, to_model * end);
}

uint32_t RecordingPickHelper::TestBox(const CBoundingBox3d& box) {
  log.Add("TestBox", Join({Text(box.GetMin()), Text(box.GetMax())}));
  if (box.IsEmpty()) return 0;
  const CBoundingBox3d model_box = GetTestTransformation().TransformedBox(box);
  if (mode == PickMode::kWindow || mode == PickMode::kCrossing) {
    const CPoint3d low = model_box.GetMin();
    const CPoint3d high = model_box.GetMax();
    // Both comparisons include the edges, so a box that just touches the window overlaps it.
    const bool overlaps =
        low.x <= window.max_x && high.x >= window.min_x && low.y <= window.max_y && high.y >= window.min_y;
    const bool inside =
        low.x >= window.min_x && high.x <= window.max_x && low.y >= window.min_y && high.y <= window.max_y;
    // A box only narrows the search, so one that meets the region passes, in a window pick too.
    if (inside) return kHit;
    return overlaps ? (kHit | kPartial) : kMiss;
  }
  // The ray against the box grown by the aperture, slab by slab.
  const CVector3d unit = ray_direction / ray_direction.Length();
  // Starting at 0 leaves out what lies behind the ray's start: a box there ends at a negative t1
  // and is missed.
  double t0 = 0;
  double t1 = std::numeric_limits<double>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // The box grows by the aperture along each axis, so its corners reach a little further than
    // the aperture itself. For a box up to (10,10) and an aperture of 2, a ray down at (11.5,11.5)
    // passes, though it is 2.12 from the edge.
    const double low = model_box[axis].min - aperture;
    const double high = model_box[axis].max + aperture;
    // The downward ray of SetPointPick() takes this branch for x and y, where dividing by the
    // direction is impossible; the start alone decides whether it is within the slab.
    if (unit[axis] == 0) {
      if (ray_point[axis] < low || ray_point[axis] > high) return 0;
      continue;
    }
    // For the downward ray from z = 1e4 and a box grown to z from -2 to 12, this gives 10002 and
    // 9988. The swap puts them in the order in which the ray meets them.
    double enter = (low - ray_point[axis]) / unit[axis];
    double leave = (high - ray_point[axis]) / unit[axis];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return 0;
  }
  return kPickHit;
}

uint32_t RecordingPickHelper::TestPoint(const CPoint3d& point) {
  log.Add("TestPoint", Text(point));
  return TestWorldPoint(GetTestTransformation() * point);
}

// The corners are taken to be in model coordinates: unlike TestSegment() and TestBox(), no pushed
// transformation is applied. They must go round the quadrilateral in order, since neighbours are
// joined as sides.
uint32_t RecordingPickHelper::TestQuadrilateral(const std::array<CPoint3d, 4>& corners) {
  log.Add("TestQuadrilateral", Join({Text(corners[0]), Text(corners[1]), Text(corners[2]), Text(corners[3])}));
  if (mode == PickMode::kWindow || mode == PickMode::kCrossing) {
    // Starting from kHit, the & keeps that bit only if each of the four sides is wholly inside. A
    // window pick then answers kHit, or kPartial if some side gave a result; a crossing pick
    // returns the joined bits of the sides.
    uint32_t all = kHit;
    uint32_t any = 0;
    for (size_t index = 0; index < 4; ++index) {
      const uint32_t side = TestWorldSegment(corners[index], corners[(index + 1) % 4]);
      all &= side;
      any |= side;
    }
    if (mode == PickMode::kWindow) return all != 0 ? kHit : (any != 0 ? kPartial : kMiss);
    return any;
  }
  // The sides come first because they allow for the aperture: a ray just outside the outline still
  // hits. The triangle test after this has no tolerance and finds rays through the interior.
  for (size_t index = 0; index < 4; ++index) {
    if (TestWorldSegment(corners[index], corners[(index + 1) % 4]) != 0) return kHit;
  }
  // The ray against the two triangles of the quadrilateral.
  const CVector3d unit = ray_direction / ray_direction.Length();
  // This is the Möller-Trumbore test: u and v place the meeting point as a + ab * u + ac * v, and
  // the last term is its distance along the ray. For a = (0,0,0), b = (10,0,0), c = (10,10,0) and
  // a downward ray at (6,2), the determinant is 100, u is 0.4, v is 0.2 and the distance is 1e4,
  // so the ray hits.
  const auto meets_triangle = [&](const CPoint3d& a, const CPoint3d& b, const CPoint3d& c) {
    const CVector3d ab = b - a;
    const CVector3d ac = c - a;
    const CVector3d p = unit.Cross(ac);
    const double determinant = ab.Dot(p);
    // The determinant is near zero when the ray runs parallel to the triangle's plane or the
    // triangle has no area; dividing by it would give meaningless values.
    if (std::abs(determinant) < 1e-12) return false;
    const CVector3d t = ray_point - a;
    const double u = t.Dot(p) / determinant;
    const CVector3d q = t.Cross(ab);
    const double v = unit.Dot(q) / determinant;
    return u >= 0 && v >= 0 && u + v <= 1 && ac.Dot(q) / determinant >= 0;
  };
  return meets_triangle(corners[0], corners[1], corners[2]) || meets_triangle(corners[0], corners[2], corners[3])
             ? kHit
             : kMiss;
}

// The element is noted in begun even when it is refused. A test makes the answer false by putting
// the element in refused beforehand.
bool RecordingPickHelper::BeginElement(CDrawingElement* element) {
  log.Add("BeginElement", Text(element));
  begun.push_back(element);
  return !refused.contains(element);
}

void RecordingPickHelper::EnterInstance(CComponentInstance* instance) {
  log.Add("EnterInstance", Text(instance));
  entered_instances.push_back(instance);
  nesting_.Push("entered instance");
}

// The last entered instance is removed whichever one is passed; the argument shows in the log.
void RecordingPickHelper::LeaveInstance(CComponentInstance* instance) {
  log.Add("LeaveInstance", Text(instance));
  if (!entered_instances.empty()) entered_instances.pop_back();
  nesting_.Pop("entered instance");
}

void RecordingPickHelper::AddHit(CDrawingElement* element, int32_t kind, bool on_section_plane) {
  log.Add("AddHit", Join({Text(element), std::to_string(kind), Text(on_section_plane)}));
  hits.push_back({element, kind, on_section_plane});
}

void RecordingPickHelper::SetHitKind(PickHitKind kind) {
  log.Add("SetHitKind", std::to_string(static_cast<int32_t>(kind)));
  hit_kinds.push_back(kind);
}

void RecordingPickHelper::SetHitElement(CEntity* element) {
  log.Add("SetHitElement", Text(element));
  hit_elements.push_back(element);
}

// The aperture is the same at every point, to match the hit tests, which use it without regard to
// depth.
double RecordingPickHelper::GetPickSize(const CPoint3d& /*point*/) { return aperture; }

// The corners go round from the low one, at z = 0 in model coordinates, and are then taken to
// local ones. Without transformations a window from (0,0) to (10,4) gives (0,0), (10,0), (10,4),
// (0,4). The mode is not looked at, so after a point pick this is still the stored window.
void RecordingPickHelper::GetCornerPoints(std::array<CPoint3d, 4>& corners) {
  const CTransformation to_local = GetTestTransformation().Inverse();
  corners = {to_local * CPoint3d(window.min_x, window.min_y, 0), to_local * CPoint3d(window.max_x, window.min_y, 0),
             to_local * CPoint3d(window.max_x, window.max_y, 0), to_local * CPoint3d(window.min_x, window.max_y, 0)};
}

// Transformations, section planes and entered instances share this one stack, so leaving them in
// the wrong order is a fault even if their numbers agree.
std::string RecordingPickHelper::Faults() const { return nesting_.Faults(); }

testing::AssertionResult RecordingPickHelper::IsBalanced() const {
  const std::string faults = Faults();
  if (faults.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << faults;
}

}  // namespace recording
