// Geometry built by the fill, face by face and edge by edge.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "benchmarks/model_cycle.h"

namespace bench {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t SideFor(uint32_t quads) { return static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(quads)))); }

/// A height of f(x) + g(y), which keeps every quad of the grid planar.
double Height(double x, double y) { return 20 * std::sin(x / 7) + 15 * std::cos(y / 5); }

/// The corners of quad q of a grid `side` quads wide, counter-clockwise seen from above.
std::array<BXPoint3d, 4> QuadCorners(uint32_t q, uint32_t side) {
  const uint32_t column = q % side, row = q / side;
  const double x = column, y = row;
  std::array<BXPoint3d, 4> corners{};
  const double dx[] = {0, 1, 1, 0}, dy[] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) corners[k] = {10 * (x + dx[k]), 10 * (y + dy[k]), Height(x + dx[k], y + dy[k])};
  return corners;
}

/// Quads that each bring their own four corners, in the order given by `order`, for the fill to weld.
void FillWeldedQuads(BXModelHandle model, uint32_t quads, bool shuffle) {
  const uint32_t side = SideFor(quads);
  std::vector<uint32_t> place(4 * static_cast<size_t>(quads));
  std::iota(place.begin(), place.end(), 0u);
  if (shuffle) std::shuffle(place.begin(), place.end(), std::mt19937(17));
  std::vector<BXPoint3d> points(place.size());
  for (uint32_t q = 0; q < quads; ++q) {
    const auto corners = QuadCorners(q, side);
    for (uint32_t k = 0; k < 4; ++k) points[place[4 * q + k]] = corners[k];
  }
  GeometryInput input;
  for (const BXPoint3d& point : points) input.AddVertex(point.x, point.y, point.z);
  for (uint32_t q = 0; q < quads; ++q) {
    const size_t first = size_t{4} * q;
    const uint32_t loop[] = {place[first], place[first + 1], place[first + 2], place[first + 3]};
    input.AddFace(loop);
  }
  input.FillInto(EntitiesOf(model), /*weld=*/true);
}

void FillWeldedSorted(BXModelHandle model, uint32_t quads) { FillWeldedQuads(model, quads, false); }
void FillWeldedShuffled(BXModelHandle model, uint32_t quads) { FillWeldedQuads(model, quads, true); }

/// Each face is made alone and added to the model by a call of its own.
void FacesOneCallEach(BXModelHandle model, uint32_t quads) {
  const uint32_t side = SideFor(quads);
  const BXEntitiesHandle entities = EntitiesOf(model);
  for (uint32_t q = 0; q < quads; ++q) {
    const auto corners = QuadCorners(q, side);
    BXFaceHandle face = nullptr;
    Ok(BXFaceCreateSimple(&face, corners.data(), 4));
    Ok(BXEntitiesAddFaces(entities, 1, &face));
  }
}

/// One face whose outline waves sixteen times round a circle. (A zigzag would measure the tessellator, whose sweep
/// slows with the number of edges that a line across the face meets.)
void FaceOfManyCorners(BXModelHandle model, uint32_t corners) {
  GeometryInput input;
  std::vector<uint32_t> loop(corners);
  for (uint32_t i = 0; i < corners; ++i) {
    const double angle = 2 * kPi * i / corners, radius = 1000 + 20 * std::sin(16 * angle);
    loop[i] = input.AddVertex(radius * std::cos(angle), radius * std::sin(angle), 0);
  }
  input.AddFace(loop);
  input.FillInto(EntitiesOf(model), /*weld=*/false);
}

/// A square with a grid of square holes.
void FaceWithManyHoles(BXModelHandle model, uint32_t holes) {
  const uint32_t side = SideFor(holes);
  GeometryInput input;
  const double extent = 10.0 * side + 10;
  const uint32_t outer[] = {input.AddVertex(0, 0, 0), input.AddVertex(extent, 0, 0), input.AddVertex(extent, extent, 0),
                            input.AddVertex(0, extent, 0)};
  const uint32_t face = input.AddFace(outer);
  for (uint32_t h = 0; h < holes; ++h) {
    const uint32_t column = h % side, row = h / side;
    const double x = 10.0 * column + 12, y = 10.0 * row + 12;
    const uint32_t hole[] = {input.AddVertex(x, y, 0), input.AddVertex(x, y + 6, 0), input.AddVertex(x + 6, y + 6, 0),
                             input.AddVertex(x + 6, y, 0)};
    input.AddHole(face, hole);
  }
  input.FillInto(EntitiesOf(model), /*weld=*/false);
}

/// A closed fan of triangles, whose centre ends every spoke.
void VertexOfManyEdges(BXModelHandle model, uint32_t spokes) {
  GeometryInput input;
  const uint32_t centre = input.AddVertex(0, 0, 0);
  std::vector<uint32_t> rim(spokes);
  for (uint32_t i = 0; i < spokes; ++i) {
    const double angle = 2 * kPi * i / spokes;
    rim[i] = input.AddVertex(1000 * std::cos(angle), 1000 * std::sin(angle), 0);
  }
  for (uint32_t i = 0; i < spokes; ++i) {
    const uint32_t triangle[] = {centre, rim[i], rim[(i + 1) % spokes]};
    input.AddFace(triangle);
  }
  input.FillInto(EntitiesOf(model), /*weld=*/false);
}

/// A grid of quads over a wavy height field, every edge soft and smooth.
void SmoothSurface(BXModelHandle model, uint32_t quads) {
  const uint32_t side = SideFor(quads);
  GeometryInput input;
  for (uint32_t y = 0; y <= side; ++y) {
    for (uint32_t x = 0; x <= side; ++x) input.AddVertex(10.0 * x, 10.0 * y, Height(x, y));
  }
  for (uint32_t q = 0; q < quads; ++q) {
    const uint32_t first = q / side * (side + 1) + q % side;
    const uint32_t loop[] = {first, first + 1, first + side + 2, first + side + 1};
    input.AddFace(loop, /*soft_and_smooth=*/true);
  }
  input.FillInto(EntitiesOf(model), /*weld=*/false);
}

/// One curve over a chain of edges along a helix.
void LongCurve(BXModelHandle model, uint32_t edges) {
  std::vector<BXEdgeHandle> chain(edges);
  auto point = [](uint32_t i) {
    const double angle = i * 0.05;
    return BXPoint3d{100 * std::cos(angle), 100 * std::sin(angle), 0.5 * i};
  };
  for (uint32_t i = 0; i < edges; ++i) {
    const BXPoint3d start = point(i), end = point(i + 1);
    Ok(BXEdgeCreate(&chain[i], &start, &end));
  }
  BXCurveHandle curve = nullptr;
  Ok(BXCurveCreateWithEdges(&curve, chain.data(), edges));
  Ok(BXEntitiesAddCurves(EntitiesOf(model), 1, &curve));
}

constexpr Case kCases[] = {
    {"fill-welded-sorted", 100'000, FillWeldedSorted},
    {"fill-welded-shuffled", 100'000, FillWeldedShuffled},
    {"faces-one-call-each-recording", 10'000, FacesOneCallEach, /*recording=*/true},
    {"face-of-many-corners", 50'000, FaceOfManyCorners},
    {"face-with-many-holes", 2'000, FaceWithManyHoles},
    {"vertex-of-many-edges", 10'000, VertexOfManyEdges},
    {"smooth-surface", 100'000, SmoothSurface},
    {"long-curve", 20'000, LongCurve},
};

}  // namespace

std::span<const Case> GeometryCases() { return kCases; }

}  // namespace bench
