/*
 * Checks how a path multiplies the transformations of its instances from the root down, and how
 * two paths are compared. The fixture's a moves by 1 along x and b turns a quarter about z, so the
 * order shows in the result: b then a takes (1, 0, 0) to (1, 1, 0), while a then b would give (0,
 * 2, 0).
 */
#include "model/entity/instance_path.h"

#include <gtest/gtest.h>

#include "model/components/component_instance.h"
#include "model/entity/drawing_element.h"
#include "model/entity/undo_recording.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"

namespace {

class InstancePath : public testing::Test {
 protected:
  InstancePath() {
    a_->SetTransformation(CTransformation(geometry::kXAxis, geometry::kYAxis, geometry::kZAxis, CPoint3d(1, 0, 0)));
    b_->SetTransformation(CTransformation(geometry::kYAxis, -geometry::kXAxis, geometry::kZAxis, CPoint3d()));
  }

  static CPoint3d Map(const CTransformation& transformation) { return transformation * CPoint3d(1, 0, 0); }

  // Declared first and so destroyed last: recording is still off when the entity pointers let go.
  ScopedUndoRecording recording_{false};
  EntityPtr<CComponentInstance> a_{new CComponentInstance};
  EntityPtr<CComponentInstance> b_{new CComponentInstance};
  EntityPtr<CDrawingElement> face_{new CDrawingElement};
};

TEST_F(InstancePath, TheTransformationComposesUpToTheFirstEntryThatIsNoInstance) {
  CInstancePath path;
  path.Push(a_.get());
  path.Push(face_.get());
  path.Push(b_.get());
  // The face stops the product, so only a counts. Had b been included, the result would be (1, 1,
  // 0).
  EXPECT_EQ(Map(path.GetTransformation()), CPoint3d(2, 0, 0));
  EXPECT_EQ(path.GetInstanceAt(1), nullptr);

  CInstancePath starting_at_face;
  starting_at_face.Push(face_.get());
  starting_at_face.Push(a_.get());
  // The path starts with an entry that is no instance, so the product is empty and the point stays
  // where it is.
  EXPECT_EQ(Map(starting_at_face.GetTransformation()), CPoint3d(1, 0, 0));
}

TEST_F(InstancePath, PartialTransformationsCountFromTheRoot) {
  CInstancePath path;
  path.Push(a_.get());
  path.Push(b_.get());
  // b turns (1, 0, 0) to (0, 1, 0), and a then moves it by (1, 0, 0).
  EXPECT_EQ(Map(path.GetTransformationUpTo(0)), CPoint3d(2, 0, 0));
  // The index is inclusive, so 1 covers both entries. An index past the end or -1 stands for the
  // whole path.
  for (const int last : {1, 5, -1}) EXPECT_EQ(Map(path.GetTransformationUpTo(last)), CPoint3d(1, 1, 0)) << last;
  EXPECT_EQ(Map(path.GetDrawTransformation(nullptr)), CPoint3d(1, 1, 0));
}

TEST_F(InstancePath, PrefixesAndEnds) {
  EntityPtr<CComponentInstance> c(new CComponentInstance);
  CInstancePath first;
  CInstancePath second;
  EXPECT_EQ(first.Back(), nullptr);
  // Popping an empty path must be harmless.
  first.Pop();
  for (CEntity* entity :
       {static_cast<CEntity*>(a_.get()), static_cast<CEntity*>(b_.get()), static_cast<CEntity*>(c.get())}) {
    first.Push(entity);
  }
  second.Push(a_.get());
  second.Push(b_.get());
  second.Push(face_.get());
  second.Push(c.get());
  EXPECT_EQ(first.CommonPrefixLength(second), 2);
  // The number is a count of entries: the first two agree, and the third is c against the face. A
  // count of 4 exceeds the first path's three entries, yet 9 is accepted when a path is compared
  // with itself.
  EXPECT_TRUE(first.IsEqualUpTo(second, 2));
  EXPECT_FALSE(first.IsEqualUpTo(second, 3));
  EXPECT_FALSE(first.IsEqualUpTo(second, 4));
  EXPECT_TRUE(first.IsEqualUpTo(first, 9));
}

}  // namespace
