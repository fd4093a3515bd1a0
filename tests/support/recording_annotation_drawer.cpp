/*
 * Stands in for an annotation drawer and records what drawing code asks of it. Each drawing or
 * state call is appended to one list in order, while vertices, primitives and texts are also kept
 * in richer form. Alongside, it follows the Begin/End pairing, stipple, depth function and depth
 * test, so that CheckRestored() can tell whether the code put them back. Clear() makes it ready
 * for another pass.
 */
#include "tests/support/recording_annotation_drawer.h"

#include <algorithm>

void RecordingAnnotationDrawer::Begin(int32_t primitive) {
  calls.push_back({"Begin", {static_cast<double>(primitive)}});
  // Only the first fault is kept, since later ones often follow from it. The nested primitive is
  // still opened, and the vertices that come next go to it.
  if (inside_begin_ && fault_.empty()) fault_ = "Begin() inside Begin()";
  inside_begin_ = true;
  // Takes the stipple in force now; a later LineStipple() affects only primitives begun after it.
  primitives_.push_back({primitive, {}, stipple_});
}

void RecordingAnnotationDrawer::End() {
  calls.push_back({"End", {}});
  if (!inside_begin_ && fault_.empty()) fault_ = "End() without Begin()";
  inside_begin_ = false;
}

void RecordingAnnotationDrawer::Vertex3(double x, double y, double z) {
  calls.push_back({"Vertex3", {x, y, z}});
  vertices_.emplace_back(x, y, z);
  // Each vertex enters the flat list, but only those between Begin() and End() join a primitive.
  // The flag also guards back(): it is set only by Begin(), which adds a primitive.
  if (inside_begin_) primitives_.back().vertices.emplace_back(x, y, z);
}

void RecordingAnnotationDrawer::VertexPoint(const CPoint3d& point) {
  calls.push_back({"VertexPoint", {point.x, point.y, point.z}});
  vertices_.push_back(point);
  if (inside_begin_) primitives_.back().vertices.push_back(point);
}

void RecordingAnnotationDrawer::DepthFunc(int32_t function) {
  calls.push_back({"DepthFunc", {static_cast<double>(function)}});
  depth_function_ = function;
}

void RecordingAnnotationDrawer::LineStipple(int32_t pattern) {
  calls.push_back({"LineStipple", {static_cast<double>(pattern)}});
  stipple_ = pattern;
}

bool RecordingAnnotationDrawer::GetDepthTest() {
  calls.push_back({"GetDepthTest", {}});
  // Until SetDepthTest() is called, the answer is the initial value that the test can choose.
  return depth_test_.value_or(initial_depth_test);
}

void RecordingAnnotationDrawer::SetDepthTest(bool on) {
  calls.push_back({"SetDepthTest", {on ? 1.0 : 0.0}});
  depth_test_ = on;
}

void RecordingAnnotationDrawer::PrepareTextCache(std::unique_ptr<IGLTextCache>& cache, CBxFont* font, bool outline) {
  calls.push_back({"PrepareTextCache", {outline ? 1.0 : 0.0}});
  // The call is recorded whether or not it is forwarded. The qualified name runs the base class's
  // version instead of calling this one again.
  if (forward_texts) IAnnotationDrawer::PrepareTextCache(cache, font, outline);
}

void RecordingAnnotationDrawer::DrawText(ITavikView* view, CBxFont* font, const CPoint3d& point,
                                         const quillo_ustring& text, int32_t alignment, int32_t line_alignment,
                                         const CColor* color, bool dashed, bool solid, bool facing,
                                         const CPlane3d* plane, bool readable, IGLTextCache* cache) {
  // The call list holds numbers only: position and the two alignments. The remaining arguments,
  // apart from the view, go into texts.
  calls.push_back(
      {"DrawText", {point.x, point.y, point.z, static_cast<double>(alignment), static_cast<double>(line_alignment)}});
  DrawnText drawn{font,   point, text,   alignment,    line_alignment, std::nullopt,
                  dashed, solid, facing, std::nullopt, readable,       cache};
  // The colour and the plane are copied, so the record does not depend on the caller's objects. A
  // null pointer stays nullopt, which lets a test tell "none given" from a value.
  if (color) drawn.color = *color;
  if (plane) drawn.plane = *plane;
  texts.push_back(std::move(drawn));
  if (forward_texts) {
    IAnnotationDrawer::DrawText(view, font, point, text, alignment, line_alignment, color, dashed, solid, facing, plane,
                                readable, cache);
  }
}

// Gives the first problem found, or an empty string. Pairing faults come first, then the states
// that must be back at their defaults: no stipple and kDepthLess.
std::string RecordingAnnotationDrawer::CheckRestored() const {
  if (!fault_.empty()) return fault_;
  if (inside_begin_) return "Begin() without End()";
  if (stipple_ != kNoStipple) return "the stipple is left at " + std::to_string(stipple_);
  if (depth_function_ != kDepthLess) return "the depth function is left at " + std::to_string(depth_function_);
  // Compares values, not calls: with an initial value of true, setting false and then true passes,
  // while stopping at false is reported. Code that never sets the depth test passes as well.
  if (depth_test_ && *depth_test_ != initial_depth_test) return "the depth test is left changed";
  return {};
}

testing::AssertionResult RecordingAnnotationDrawer::IsRestored() const {
  const std::string fault = CheckRestored();
  if (fault.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << fault;
}

std::vector<std::string> RecordingAnnotationDrawer::Names() const {
  std::vector<std::string> names;
  names.reserve(calls.size());
  for (const Call& call : calls) names.push_back(call.name);
  return names;
}

// Matches the whole name, so counting "Vertex3" leaves out the points drawn through VertexPoint().
int RecordingAnnotationDrawer::Count(const std::string& name) const {
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const Call& call) { return call.name == name; }));
}

// Forgets the records and the followed state but keeps the test's own settings, initial_depth_test
// and forward_texts.
void RecordingAnnotationDrawer::Clear() {
  calls.clear();
  texts.clear();
  vertices_.clear();
  primitives_.clear();
  inside_begin_ = false;
  fault_.clear();
  stipple_ = kNoStipple;
  depth_function_ = kDepthLess;
  // An empty value, rather than false, makes GetDepthTest() answer with initial_depth_test again.
  depth_test_.reset();
}
