#include "model/operations/tessellator_wrapper.h"

#include <GL/glu.h>

#include <deque>
#include <exception>
#include <string>
#include <utility>

#include "model/topology/tesselator.h"

namespace {

/// What the tessellator hands back for a vertex: the caller's point, or a point it made where contours meet.
struct VertexRecord {
  GLdouble coordinates[3] = {0, 0, 0};
  CVector3d normal;

  CPoint3d GetPoint() const { return {coordinates[0], coordinates[1], coordinates[2]}; }
};

}  // namespace

struct TessellatorWrapper::State {
  GLUtesselator* tessellator = nullptr;
  Tesselator::Callback* receiver = nullptr;
  bool with_normals = false;
  int error = 0;
  bool contour_open = false;
  /// A vertex had a coordinate that is not a finite number. The tessellator clamps an infinite coordinate, but lets one
  /// that is no number through without a report, and its sweep, which cannot order such a vertex, then reads through
  /// a null pointer when the polygon ends. So the vertices of a refused polygon stop at the first such one and its
  /// end is never asked for: the tessellator is deleted unended, as the destructor does.
  bool refused = false;
  /// A deque, so that the records stay where the tessellator was told they are.
  std::deque<VertexRecord> store;
  /// A failure inside a callback, which must not unwind through the tessellator; Finish() throws it.
  std::exception_ptr pending;

  bool IsRunning() const { return tessellator != nullptr; }

  void EndRun() {
    // Deleting an unended polygon reports a missing end, which is not an error of the run.
    gluTessCallback(tessellator, GLU_TESS_ERROR_DATA, nullptr);
    gluDeleteTess(tessellator);
    tessellator = nullptr;
    contour_open = false;
    refused = false;
    store.clear();
  }

  /// Whether the point may go to the tessellator; the first one that may not refuses the whole polygon.
  bool Takes(const CPoint3d& point) {
    if (refused) return false;
    if (point.IsFinite()) return true;
    refused = true;
    error = GLU_TESS_COORD_TOO_LARGE;
    return false;
  }

  /// Copies the point into a new record of the store and hands it to the tessellator.
  VertexRecord* Add(const CPoint3d& point) {
    if (!Takes(point)) return nullptr;
    VertexRecord& record = store.emplace_back();
    record.coordinates[0] = point.x;
    record.coordinates[1] = point.y;
    record.coordinates[2] = point.z;
    return &record;
  }

  /// Runs a call of the receiver unless an earlier one failed, keeping its failure.
  template <typename Call>
  void Deliver(Call call) {
    if (!receiver || pending) return;
    try {
      call(*receiver);
    } catch (...) {
      pending = std::current_exception();
    }
  }
};

namespace {

using State = TessellatorWrapper::State;

State* StateOf(void* polygon_data) { return static_cast<State*>(polygon_data); }

void GLAPIENTRY OnBegin(GLenum /*primitive*/, void* polygon_data) {
  if (State* state = StateOf(polygon_data)) state->Deliver([](Tesselator::Callback& receiver) { receiver.Begin(); });
}

void GLAPIENTRY OnVertex(void* vertex_data, void* polygon_data) {
  State* const state = StateOf(polygon_data);
  const auto* const record = static_cast<const VertexRecord*>(vertex_data);
  if (!state || !record) return;
  state->Deliver([&](Tesselator::Callback& receiver) {
    if (state->with_normals) receiver.Normal(record->normal);
    receiver.Vertex(record->GetPoint());
  });
}

void GLAPIENTRY OnEnd(void* polygon_data) {
  if (State* state = StateOf(polygon_data)) state->Deliver([](Tesselator::Callback& receiver) { receiver.End(); });
}

void GLAPIENTRY OnError(GLenum code, void* polygon_data) {
  if (State* state = StateOf(polygon_data)) state->error = static_cast<int>(code);
}

void GLAPIENTRY OnEdgeFlag(GLboolean on_contour, void* polygon_data) {
  if (State* state = StateOf(polygon_data)) {
    state->Deliver([&](Tesselator::Callback& receiver) { receiver.EdgeFlag(on_contour != GL_FALSE); });
  }
}

void GLAPIENTRY OnCombine(GLdouble coordinates[3], void* vertex_data[4], GLfloat weights[4], void** out_data,
                          void* polygon_data) {
  *out_data = nullptr;
  State* const state = StateOf(polygon_data);
  if (!state || state->pending) return;
  try {
    VertexRecord& record = state->store.emplace_back();
    for (int axis = 0; axis < 3; ++axis) record.coordinates[axis] = coordinates[axis];
    if (state->with_normals) {
      // Only the direction is used, so the blend is left unnormalised.
      for (int index = 0; index < 4 && vertex_data[index]; ++index) {
        record.normal +=
            static_cast<double>(weights[index]) * static_cast<const VertexRecord*>(vertex_data[index])->normal;
      }
    }
    *out_data = &record;
  } catch (...) {
    state->pending = std::current_exception();
  }
}

template <typename Function>
void Register(GLUtesselator* tessellator, GLenum which, Function* function) {
  gluTessCallback(tessellator, which, reinterpret_cast<_GLUfuncptr>(function));
}

}  // namespace

TessellatorWrapper::TessellatorWrapper() : state_(std::make_unique<State>()) {}

TessellatorWrapper::~TessellatorWrapper() {
  if (state_->IsRunning()) state_->EndRun();
}

bool TessellatorWrapper::Begin(Tesselator::Callback& receiver) { return Start(receiver, false); }

bool TessellatorWrapper::BeginWithNormals(Tesselator::Callback& receiver) { return Start(receiver, true); }

bool TessellatorWrapper::Start(Tesselator::Callback& receiver, bool with_normals) {
  if (state_->IsRunning()) return false;
  GLUtesselator* const tessellator = gluNewTess();
  if (!tessellator) return false;
  State& state = *state_;
  state.tessellator = tessellator;
  state.receiver = &receiver;
  state.error = 0;
  state.contour_open = false;
  state.refused = false;
  state.with_normals = with_normals;
  state.pending = nullptr;
  Register(tessellator, GLU_TESS_BEGIN_DATA, &OnBegin);
  Register(tessellator, GLU_TESS_VERTEX_DATA, &OnVertex);
  Register(tessellator, GLU_TESS_END_DATA, &OnEnd);
  Register(tessellator, GLU_TESS_ERROR_DATA, &OnError);
  Register(tessellator, GLU_TESS_EDGE_FLAG_DATA, &OnEdgeFlag);
  Register(tessellator, GLU_TESS_COMBINE_DATA, &OnCombine);
  gluTessProperty(tessellator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_POSITIVE);
  gluTessBeginPolygon(tessellator, &state);
  return true;
}

void TessellatorWrapper::SetNormal(double x, double y, double z) {
  if (state_->IsRunning()) gluTessNormal(state_->tessellator, x, y, z);
}

void TessellatorWrapper::BeginContourIfNeeded() {
  if (!state_->IsRunning() || state_->contour_open) return;
  gluTessBeginContour(state_->tessellator);
  state_->contour_open = true;
}

int TessellatorWrapper::EndContourIfOpen() {
  if (state_->IsRunning() && state_->contour_open) {
    gluTessEndContour(state_->tessellator);
    state_->contour_open = false;
  }
  return 0;
}

void TessellatorWrapper::AddVertex(const CPoint3d& point) {
  if (!state_->IsRunning() || state_->with_normals) return;
  BeginContourIfNeeded();
  if (VertexRecord* record = state_->Add(point)) gluTessVertex(state_->tessellator, record->coordinates, record);
}

void TessellatorWrapper::AddVertexWithNormal(const CPoint3d& point, const CVector3d& normal) {
  if (!state_->IsRunning() || !state_->with_normals) return;
  BeginContourIfNeeded();
  if (VertexRecord* record = state_->Add(point)) {
    record->normal = normal;
    gluTessVertex(state_->tessellator, record->coordinates, record);
  }
}

bool TessellatorWrapper::Finish() {
  State& state = *state_;
  if (!state.IsRunning()) return false;
  EndContourIfOpen();
  if (!state.refused) gluTessEndPolygon(state.tessellator);
  state.EndRun();
  if (std::exception_ptr pending = std::exchange(state.pending, nullptr)) std::rethrow_exception(pending);
  return state.error == 0;
}

int TessellatorWrapper::GetError() const { return state_->error; }

std::u16string TessellatorWrapper::GetErrorText() const { return ErrorText(state_->error); }

std::u16string TessellatorWrapper::ErrorText(int code) {
  switch (code) {
    case GLU_TESS_ERROR1:
      return u"Missing begin polygon";
    case GLU_TESS_ERROR2:
      return u"Missing begin contour";
    case GLU_TESS_ERROR3:
      return u"Missing end polygon";
    case GLU_TESS_ERROR4:
      return u"Missing end contour";
    case GLU_TESS_ERROR5:
      return u"Coordinate too large";
    case GLU_TESS_ERROR6:
      return u"Need combine callback";
    default:
      break;
  }
  std::u16string text = u"Unknown error: ";
  for (char digit : std::to_string(code)) text += static_cast<char16_t>(digit);
  return text;
}
