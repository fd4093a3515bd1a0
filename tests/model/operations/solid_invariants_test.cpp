#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/operations/bool_solid.h"
#include "tests/model/topology/face_fixture.h"

// Booleans of two boxes judged by what must hold for any pair: the union and the intersection are each one closed
// shell without handles (V - E + F - holes = 2), the volumes add up, the model stays valid, and one undo brings the
// operands back as they were.

namespace {

struct Box {
  CPoint3d min;
  CVector3d size;
  double Volume() const { return size.x * size.y * size.z; }
};

/// Counts of a definition's topology; vertices through its edges.
struct Census {
  int vertices = 0;
  int edges = 0;
  int faces = 0;
  int holes = 0;
  int Euler() const { return vertices - edges + faces - holes; }
};

Census Count(const CComponent& component) {
  Census census;
  std::set<const CVertex*> vertices;
  for (const CDrawingElement* element : component.GetElementSet()) {
    if (element->GetType() == EntityType::kEdge) {
      const auto* edge = static_cast<const CEdge*>(element);
      vertices.insert(edge->GetStartVertex());
      vertices.insert(edge->GetEndVertex());
      ++census.edges;
    } else if (element->GetType() == EntityType::kFace) {
      ++census.faces;
      census.holes += static_cast<const CFace*>(element)->GetLoopCount() - 1;
    }
  }
  census.vertices = static_cast<int>(vertices.size());
  return census;
}

/// Two boxes of random sizes; the second either overlaps the first with no face in a plane of the first, lies
/// against the first's +x face with a partial overlap of the two faces, or shares the first's bottom plane.
enum class Contact { kGeneral, kFaceToFace, kCoplanar };

std::pair<Box, Box> RandomPair(uint32_t seed, Contact contact) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> size(4, 10);
  std::uniform_real_distribution<double> fraction(0.15, 0.85);
  const Box first{{0, 0, 0}, {size(random), size(random), size(random)}};
  Box second{{}, {size(random), size(random), size(random)}};
  const auto within = [&](double extent) { return extent * fraction(random); };
  second.min = CPoint3d(within(first.size.x), within(first.size.y) - second.size.y / 2,
                        within(first.size.z) - second.size.z / 2);
  if (contact == Contact::kFaceToFace) second.min.x = first.size.x;
  if (contact == Contact::kCoplanar) second.min.z = 0;
  return {first, second};
}

/// The volume of the overlap of two boxes.
double OverlapVolume(const Box& a, const Box& b) {
  double volume = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const double low = std::max(a.min[axis], b.min[axis]);
    const double high = std::min(a.min[axis] + a.size[axis], b.min[axis] + b.size[axis]);
    volume *= std::max(0.0, high - low);
  }
  return volume;
}

class SolidInvariants : public TopologyEditing {
 protected:
  CComponentInstance* Place(const Box& box) {
    CComponentDefinition* definition = model.CreateComponentDefinition(u"Box");
    Sketch drawing(*definition);
    const double x = box.size.x;
    const double y = box.size.y;
    const double z = box.size.z;
    drawing.Face({{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}}, {}, CVector3d(0, 0, -1));
    drawing.Face({{0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}}, {}, CVector3d(0, 0, 1));
    drawing.Face({{0, 0, 0}, {x, 0, 0}, {x, 0, z}, {0, 0, z}}, {}, CVector3d(0, -1, 0));
    drawing.Face({{0, y, 0}, {x, y, 0}, {x, y, z}, {0, y, z}}, {}, CVector3d(0, 1, 0));
    drawing.Face({{0, 0, 0}, {0, y, 0}, {0, y, z}, {0, 0, z}}, {}, CVector3d(-1, 0, 0));
    drawing.Face({{x, 0, 0}, {x, y, 0}, {x, y, z}, {x, 0, z}}, {}, CVector3d(1, 0, 0));
    CComponentInstance* instance = definition->CreateInstance();
    instance->SetTransformation(CTransformation::Translation(box.min.AsVector()));
    root.AddElement(instance);
    return instance;
  }

  static double VolumeOf(const CComponentInstance& instance) {
    double volume = 0;
    EXPECT_TRUE(instance.ComputeVolume(nullptr, volume));
    return std::abs(volume);
  }

  /// The volume of the result of combining fresh instances of the boxes; checked for validity, its shape and, when
  /// recording, that one undo restores the operands.
  double Combined(const Box& a, const Box& b, int32_t code, bool expect_solid) {
    SCOPED_TRACE(code);
    CComponentInstance* first = Place(a);
    CComponentInstance* second = Place(b);
    Checkpoint();
    const int definitions = model.GetDefinitionList()->GetCount();
    CBoolSolid operation;
    CComponentInstance* result = operation.Combine(&model, u"Result", {first, second}, code, nullptr);
    if (!result) {
      ADD_FAILURE() << "no result";
      return 0;
    }
    EXPECT_TRUE(PassesValidityCheck(model));
    const Census census = Count(*result->GetDefinition());
    double volume = 0;
    if (census.faces > 0) {
      volume = VolumeOf(*result);
      EXPECT_TRUE(result->GetDefinition()->IsManifoldSolid());
      if (expect_solid) {
        EXPECT_EQ(census.Euler(), 2) << census.vertices << " " << census.edges << " " << census.faces;
      }
    }
    if (IsRecording()) {
      CommitOperation();
      Undo();
      EXPECT_TRUE(result->IsErased());
      EXPECT_EQ(root.GetElementSet().GetCount(), 2);
      EXPECT_EQ(model.GetDefinitionList()->GetCount(), definitions);
      for (const auto& [operand, box] : {std::pair{first, a}, std::pair{second, b}}) {
        EXPECT_FALSE(operand->IsErased());
        if (operand->IsErased()) continue;
        EXPECT_TRUE(root.GetElementSet().Contains(operand));
        const Census restored = Count(*operand->GetDefinition());
        EXPECT_EQ(restored.faces, 6);
        EXPECT_EQ(restored.edges, 12);
        EXPECT_EQ(restored.vertices, 8);
        EXPECT_NEAR(VolumeOf(*operand), box.Volume(), 1e-6);
      }
      EXPECT_TRUE(PassesValidityCheck(model));
      StartOperation();
    }
    std::vector<CDrawingElement*> left;
    root.GetElements(left);
    for (CDrawingElement* element : left) root.EraseElement(element);
    return volume;
  }
};
INSTANTIATE_TEST_SUITE_P(Undo, SolidInvariants, testing::Bool());

TEST_P(SolidInvariants, VolumesOfUnionAndIntersectionAddUpToThoseOfTheOperands) {
  for (const Contact contact : {Contact::kGeneral, Contact::kFaceToFace, Contact::kCoplanar}) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "contact " << static_cast<int>(contact) << ", seed " << seed);
      const auto [a, b] = RandomPair(seed, contact);
      const double overlap = OverlapVolume(a, b);
      const bool touching = contact == Contact::kFaceToFace;
      const double united = Combined(a, b, kBooleanUnion, true);
      const double common = Combined(a, b, kBooleanIntersection, !touching);
      const double difference = Combined(a, b, kBooleanSubtraction, false);
      EXPECT_NEAR(united + common, a.Volume() + b.Volume(), 1e-6);
      EXPECT_NEAR(common, overlap, 1e-6);
      EXPECT_NEAR(difference, a.Volume() - overlap, 1e-6);
    }
  }
}

}  // namespace
