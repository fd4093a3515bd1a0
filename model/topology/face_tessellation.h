#pragma once

#include "model/base_types.h"
#include "model/topology/tesselator.h"

class CFace;
class CSmoothNormals;
class ITavikView;

/// A tessellation receiver that knows its face and feeds the face's loops to the tessellator as contours.
class CFaceTesselator : public Tesselator::Callback {
 public:
  explicit CFaceTesselator(CFace* face) : face_(face) {}

  /// Triangulates the face: the outer loop and the holes, and with `with_openings` the openings that glued components
  /// cut (`view` decides which of them are shown). With `with_normals` each corner brings its vertex normal. The
  /// triangles reach this receiver before the call returns. False when the tessellator failed or could not start.
  virtual bool Tesselate(ITavikView* view, bool with_openings, bool with_normals);

  CFace* GetFace() const { return face_; }

 protected:
  CFace* face_;
};

/// The normals cache of the face's parent component, made on first use; null for a face outside a component.
CSmoothNormals* GetFaceSmoothNormals(const CFace* face);
