// The library's objects once more, with one call that draws a model. The interface draws nothing itself, yet drawing
// makes state of its own that an unload must free as well.

#include "brixelon/brixelon.h"
#include "bxapi/handles.h"
#include "model/components/component.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"

namespace {

/// A host's view without rendering options of its own, so that what it draws takes the defaults.
class PlainView : public ITavikView {
 public:
  CRenderingOptions* GetRenderingOptions() override {
    ++options_asked;
    return nullptr;
  }

  int options_asked = 0;
};

}  // namespace

/// Draws a model of one square face, and gives how often the drawing asked the view for its options; -1 when the
/// model could not be made.
extern "C" BX_EXPORT int DrawASquare() {
  BXInitialize();
  BXModelHandle model = nullptr;
  BXFaceHandle face = nullptr;
  BXEntitiesHandle entities = nullptr;
  const BXPoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  int asked = -1;
  if (BXModelCreate(&model) == BX_RESULT_SUCCESS && BXModelGetEntities(model, &entities) == BX_RESULT_SUCCESS &&
      BXFaceCreateSimple(&face, corners, 4) == BX_RESULT_SUCCESS &&
      BXEntitiesAddFaces(entities, 1, &face) == BX_RESULT_SUCCESS) {
    PlainView view;
    bxapi::Unwrap(model)->GetRootComponent()->Draw(view);
    asked = view.options_asked;
  }
  BXModelRelease(&model);
  BXTerminate();
  return asked;
}
