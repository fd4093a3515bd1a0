/*
 * Drives the library with very deep nests and very long loops, curves and import chains, on a
 * thread whose stack is only 1 MiB, so that recursion without a bound would overflow. A test
 * builds its input through the internal classes, the public interface or raw bytes, then works on
 * it inside OnSmallStack. Models that save go on as bytes to the model-file fuzz entry, which
 * tells success by an empty string. Where nesting may go past a limit, the expected outcome is a
 * result code.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/entries.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/attribute_named.h"
#include "quillo/utils/ref_ptr.h"
#include "tests/support/test_folder.h"

namespace {

/// The stack of a host's worker thread that the library must live with.
constexpr size_t kSmallStack = size_t{1} << 20;

/// Runs the work on a thread of its own with a stack of 1 MiB and waits for it.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
  pthread_t thread;
  // pthread_create takes a plain void pointer, hence the cast. The function object is passed by
  // address and not copied, so it has to outlive the thread.
  auto* job = const_cast<std::function<void()>*>(&work);
  // Only a lambda without captures converts to the function pointer that pthread_create wants, so
  // the work travels through the argument.
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  (*static_cast<std::function<void()>*>(argument))();
                  return nullptr;
                },
                job),
            0);
  // The join has to come before the return: the work and the locals it captures by reference live
  // in the caller's frame.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// The span borrows the string's storage, so the string must stay alive and unchanged while the
// span is in use.
std::span<const uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

bool IsResultCode(BXResult result, std::initializer_list<BXResult> allowed) {
  for (const BXResult code : allowed) {
    if (result == code) return true;
  }
  return false;
}

/// Saves the model through the interface; a success gives the file's bytes, a refusal none.
std::string SavedThroughTheInterface(BXModelHandle model, BXResult& result) {
  // Every call writes the same file name, so a later save replaces an earlier one; the bytes are
  // read back at once for that reason.
  const std::string path = (TestFolder() / "deep.bxm").string();
  result = BXModelSaveToFile(model, path.c_str());
  return result == BX_RESULT_SUCCESS ? ReadTestFile(path) : std::string();
}

class Depth : public testing::Test {
 protected:
  // GoogleTest builds a fresh fixture for each test, so this runs before each body, on the test's
  // own thread and not on the small stack.
  Depth() { BXInitialize(); }

  /// Saves the model and hands the file to the model-file fuzz entry: loaded, walked, meshed, saved and released.
  static void SaveAndReadBack(BXModelHandle model, bool may_refuse_the_save) {
    BXResult saved = BX_RESULT_SUCCESS;
    const std::string bytes = SavedThroughTheInterface(model, saved);
    if (may_refuse_the_save) {
      // A stack overflow would end the process instead of giving a code, so getting either code
      // already shows that the save kept within the stack.
      EXPECT_TRUE(IsResultCode(saved, {BX_RESULT_SUCCESS, BX_RESULT_FILE_ERROR})) << saved;
    } else {
      EXPECT_EQ(saved, BX_RESULT_SUCCESS);
    }
    // After a refusal the bytes are empty and there is nothing to read back.
    if (saved == BX_RESULT_SUCCESS) {
      EXPECT_EQ(fuzzing::RunModelFile(AsBytes(bytes)), "");
    }
  }
};

TEST_F(Depth, DefinitionsNestedTwoThousandDeepSaveLoadAndWalkOrAreRefused) {
  // Deep enough that a walk descending through the instances would need more than 1 MiB of stack under the
  // sanitizers. Deeper nesting costs the bounds of definitions, which each box their whole nest, time squared.
  constexpr int kDepth = 2000;
  OnSmallStack([] {
    const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
    // Declared after the model, so it is destroyed before the model's reference goes.
    const CurrentModelGuard current(model.get());
    CComponentDefinition* inner = nullptr;
    CComponentDefinition* deepest = nullptr;
    // The nest grows from the inside out: level 0 makes the deepest definition, and each later one
    // holds one instance of the one before. After 2000 levels `inner` is the outermost definition,
    // 1999 links above `deepest`.
    for (int level = 0; level < kDepth; ++level) {
      CComponentDefinition* outer = model->CreateComponentDefinition(u"Level");
      if (inner) outer->AddElement(inner->CreateInstance());
      inner = outer;
      if (!deepest) deepest = outer;
    }
    CComponent& root = *model->GetRootComponent();
    root.AddElement(inner->CreateInstance());
    // The walks through the nest that placing, merging and orienting make.
    EXPECT_FALSE(deepest->CanContainDefinition(inner));
    // The outermost definition already holds the deepest one, so the placement asked about before
    // would close a cycle. The root lies inside no definition and may take a further instance.
    EXPECT_TRUE(root.CanContainDefinition(inner));
    root.MergeCoplanarFaces(/*through_definition_list=*/false, /*recurse=*/true);
    root.OrientFaces(/*whole_list=*/false, /*nested=*/true);
    SaveAndReadBack(BXModelFromExisting(model.get()), /*may_refuse_the_save=*/true);
  });
}

/// A model whose one dictionary value, an int32 that the file writes as a kind byte and four bytes, is wrapped in
/// arrays of one item, as deep as asked, by rewriting its bytes.
std::string ModelWithNestedArray(int depth) {
  constexpr uint8_t kMarker[] = {0x5A, 0x5B, 0x5C, 0x5D};
  constexpr uint8_t kArrayKind = 11;
  const auto model = utils::RefPtr<CBrixelonModel>::Adopt(new CBrixelonModel());
  const CurrentModelGuard current(model.get());
  int32_t marker = 0;
  // Copying the bytes gives the int32 whose memory reads 5A 5B 5C 5D. The search below relies on
  // the file holding them in that same order.
  std::memcpy(&marker, kMarker, sizeof marker);
  model->GetOrCreateModelProperties().SetValue(u"Deep", CTypedValue(marker));
  BXResult saved = BX_RESULT_SUCCESS;
  std::string bytes = SavedThroughTheInterface(BXModelFromExisting(model.get()), saved);
  const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(kMarker), sizeof kMarker));
  // An empty string tells the caller that the model could not be made. A marker at offset 0 would
  // have no kind byte before it, and `at - 1` would wrap around.
  if (saved != BX_RESULT_SUCCESS || at == std::string::npos || at == 0) return "";
  std::string arrays;
  // Each level is five bytes, the array kind and a count of one with its low byte first, so depth
  // 200 inserts 1000 bytes. The braces choose the constructor that takes a list of characters,
  // which keeps the zeros; a C string would end at the first.
  for (int level = 0; level < depth; ++level) arrays += std::string{static_cast<char>(kArrayKind), 1, 0, 0, 0};
  bytes.insert(at - 1, arrays);  // before the value's kind byte
  return bytes;
}

TEST_F(Depth, ArraysNestedInAFileLoadWithinTheLimitAndAreRefusedBeyondIt) {
  struct Case {
    int depth;
    BXResult load;
  };
  // The two depths lie on either side of the 256 arrays that the next test gives as a file's
  // limit.
  for (const Case& c : {Case{200, BX_RESULT_SUCCESS}, Case{100000, BX_RESULT_FILE_ERROR}}) {
    SCOPED_TRACE(c.depth);
    const std::string bytes = ModelWithNestedArray(c.depth);
    ASSERT_FALSE(bytes.empty());
    OnSmallStack([&] {
      const std::string path = fuzzing::WriteScratchFile("nested_arrays.bxm", AsBytes(bytes));
      BXModelHandle model = nullptr;
      EXPECT_EQ(BXModelCreateFromFile(&model, path.c_str()), c.load);
      if (model) BXModelRelease(&model);
      // The fuzz entry gets the refused file as well, and must take the refusal without a
      // complaint.
      EXPECT_EQ(fuzzing::RunModelFile(AsBytes(bytes)), "");
    });
  }
}

TEST_F(Depth, ArraysThatAHostNestsStopAtTheDepthThatAFileHoldsAndSave) {
  constexpr int kFileLimit = 256;
  for (const int depth : {200, 2000}) {
    SCOPED_TRACE(depth);
    // A fatal assertion in the work leaves only the lambda, so the other depth still runs.
    OnSmallStack([&] {
      BXModelHandle model = nullptr;
      ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
      BXTypedValueHandle value = nullptr;
      ASSERT_EQ(BXTypedValueCreate(&value), BX_RESULT_SUCCESS);
      BXTypedValueSetInt32(value, 7);
      int nested = 0;
      for (int level = 0; level < depth; ++level) {
        BXTypedValueHandle item = nullptr;
        BXTypedValueCreate(&item);
        const BXResult wrapped = BXTypedValueSetArrayItems(item, 1, &value);
        // `nested` counts the arrays already around the number. With depth 2000, levels 0 to 255
        // succeed and the other 1744 are refused; with depth 200 the limit is not reached.
        EXPECT_EQ(wrapped, nested < kFileLimit ? BX_RESULT_SUCCESS : BX_RESULT_OUT_OF_RANGE);
        // A refusal drops the new array and keeps `value`, so the next level tries to wrap the
        // same full nest again.
        if (wrapped != BX_RESULT_SUCCESS) {
          BXTypedValueRelease(&item);
          continue;
        }
        ++nested;
        // The old handle goes once the new array has taken its item, which leaves one handle to
        // release after the loop, whatever the depth.
        BXTypedValueRelease(&value);
        value = item;
      }
      EXPECT_EQ(nested, std::min(depth, kFileLimit));
      BXAttributeDictionaryHandle dictionary = nullptr;
      ASSERT_EQ(BXModelGetAttributeDictionary(model, "Deep", &dictionary), BX_RESULT_SUCCESS);
      EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "value", value), BX_RESULT_SUCCESS);
      // Released before the save, so what is written comes from the dictionary alone.
      BXTypedValueRelease(&value);
      BXResult saved = BX_RESULT_SUCCESS;
      const std::string bytes = SavedThroughTheInterface(model, saved);
      EXPECT_EQ(saved, BX_RESULT_SUCCESS);
      EXPECT_EQ(fuzzing::RunModelFile(AsBytes(bytes)), "");
      BXModelRelease(&model);
    });
  }
}

TEST_F(Depth, AnXmlSchemaNestedAHundredThousandDeepIsRefused) {
  std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:deep">)";
  constexpr int kDepth = 100000;
  // Each level opens three XML elements, 300000 in all, and the next loop closes as many. The text
  // is well formed, so a missing end tag cannot be the cause of the refusal.
  for (int level = 0; level < kDepth; ++level) schema += "<xs:element name=\"e\"><xs:complexType><xs:sequence>";
  for (int level = 0; level < kDepth; ++level) schema += "</xs:sequence></xs:complexType></xs:element>";
  schema += "</xs:schema>";
  OnSmallStack([&] {
    const std::string path = fuzzing::WriteScratchFile("deep.xsd", AsBytes(schema));
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    BXClassificationsHandle classifications = nullptr;
    BXModelGetClassifications(model, &classifications);
    EXPECT_EQ(BXClassificationsLoadSchema(classifications, path.c_str()), BX_RESULT_FAILED);
    BXModelRelease(&model);
  });
}

TEST_F(Depth, AChainOfSchemasEachImportingTheNextIsReadOrRefused) {
  constexpr int kLength = 3000;
  const auto name = [](int link) { return "link" + std::to_string(link) + ".xsd"; };
  for (int link = 0; link < kLength; ++link) {
    // Each link has a target namespace and a type name of its own, so no two files declare the
    // same thing.
    std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:link)" +
                         std::to_string(link) + R"(">)";
    // The last one imports the first, which closes the chain into a ring.
    schema += R"(<xs:import schemaLocation=")" + name((link + 1) % kLength) + R"("/>)";
    schema += R"(<xs:complexType name="T)" + std::to_string(link) + R"("/></xs:schema>)";
    // All the files must exist before the load: only the first is named to the library, and the
    // others are reached by their relative locations in the same folder.
    WriteTestFile(TestFolder() / name(link), schema);
  }
  OnSmallStack([&] {
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    BXClassificationsHandle classifications = nullptr;
    BXModelGetClassifications(model, &classifications);
    const std::string first = (TestFolder() / name(0)).string();
    const BXResult imported = BXClassificationsLoadSchema(classifications, first.c_str());
    // Either answer will do; what matters is that following the ring comes to an end within the
    // small stack.
    EXPECT_TRUE(IsResultCode(imported, {BX_RESULT_SUCCESS, BX_RESULT_FAILED})) << imported;
    BXModelRelease(&model);
  });
}

constexpr uint32_t kManyEdges = 100000;

/// Points around a circle, far enough apart to stay distinct.
std::vector<BXPoint3d> PointsAround(uint32_t count, double radius) {
  std::vector<BXPoint3d> points(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The product is computed in double from the left, so there is no integer division. The first
    // point is not repeated at the end. With 100000 points and a radius of 2000, neighbours are
    // about 0.126 apart.
    const double angle = 2 * M_PI * i / count;
    points[i] = {radius * std::cos(angle), radius * std::sin(angle), 0};
  }
  return points;
}

TEST_F(Depth, AFaceWhoseLoopHasAHundredThousandEdgesMeshesSavesAndLoads) {
  OnSmallStack([] {
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    const std::vector<BXPoint3d> points = PointsAround(kManyEdges, 2000);
    BXFaceHandle face = nullptr;
    ASSERT_EQ(BXFaceCreateSimple(&face, points.data(), kManyEdges), BX_RESULT_SUCCESS);
    BXEntitiesHandle entities = nullptr;
    BXModelGetEntities(model, &entities);
    ASSERT_EQ(BXEntitiesAddFaces(entities, 1, &face), BX_RESULT_SUCCESS);
    uint32_t edges = 0;
    EXPECT_EQ(BXFaceGetNumEdges(face, &edges), BX_RESULT_SUCCESS);
    EXPECT_EQ(edges, kManyEdges);
    BXMeshHelperHandle mesh = nullptr;
    ASSERT_EQ(BXMeshHelperCreate(&mesh, face), BX_RESULT_SUCCESS);
    uint32_t triangles = 0;
    BXMeshHelperGetNumTriangles(mesh, &triangles);
    // A simple polygon of n corners without holes splits into n - 2 triangles, here 99998.
    EXPECT_EQ(triangles, kManyEdges - 2);
    BXMeshHelperRelease(&mesh);
    // The face is long but not nested, so no depth limit excuses a refused save.
    SaveAndReadBack(model, /*may_refuse_the_save=*/false);
    BXModelRelease(&model);
  });
}

TEST_F(Depth, ACurveOfAHundredThousandEdgesSavesLoadsAndWalks) {
  OnSmallStack([] {
    BXModelHandle model = nullptr;
    ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
    // An open chain of n edges needs n + 1 points: the last edge, 99999, reads points 99999 and
    // 100000. The circle is divided by 100001, so the two ends do not meet.
    const std::vector<BXPoint3d> points = PointsAround(kManyEdges + 1, 2000);
    std::vector<BXEdgeHandle> edges(kManyEdges, nullptr);
    for (uint32_t i = 0; i < kManyEdges; ++i) ASSERT_EQ(BXEdgeCreate(&edges[i], &points[i], &points[i + 1]), 0);
    BXCurveHandle curve = nullptr;
    ASSERT_EQ(BXCurveCreateWithEdges(&curve, edges.data(), kManyEdges), BX_RESULT_SUCCESS);
    BXEntitiesHandle entities = nullptr;
    BXModelGetEntities(model, &entities);
    ASSERT_EQ(BXEntitiesAddCurves(entities, 1, &curve), BX_RESULT_SUCCESS);
    SaveAndReadBack(model, /*may_refuse_the_save=*/false);
    BXModelRelease(&model);
  });
}

}  // namespace
