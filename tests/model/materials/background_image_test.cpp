/*
 * Checks how a background image is read from archives of several schemas, and how its stored
 * paths, placement, GL tiles, use count, opacity repair and undo behave. The record tests either
 * store an image at a chosen save version or write the fields by hand, then read them back through
 * LoadAsSchema, where 0 bytes left over shows that reader and layout agree. The geometry tests
 * share a 4:3 photo whose expected numbers can be worked out by hand, and the texture tests
 * compare the calls logged by a recording helper. Only the undo test at the end runs on a fixture
 * that records operations.
 */
#include "model/materials/background_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "model/entity/erasure_signal.h"
#include "model/materials/dib.h"
#include "model/scenes/camera.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/model/materials/recording_drawing_helper.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

namespace {

using namespace fixtures;

// The member keeps its ScopedUndoRecording, given false, in force for the whole test body, so
// these tests change entities without starting an operation.
class BackgroundImages : public testing::Test {
 protected:
  ScopedUndoRecording recording_{false};
};

// Returns a bare pointer on which no reference has been taken. Hand it to an owner such as
// SetImage, or bracket its use with AddRef and Release as the record tests do.
CDib* Photo(int32_t width, int32_t height) {
  auto* dib = new CDib;
  dib->SetImageRep(Plain(width, height, CColor(200, 100, 50, 255)));
  return dib;
}

// The returned EntityPtr owns the image. Tests that erase it themselves call release() on the
// result first, so that the pointer does not dispose of it a second time.
EntityPtr<CBackgroundImage> WithPhoto(int32_t width, int32_t height, ImageStorageMode mode) {
  EntityPtr<CBackgroundImage> image(new CBackgroundImage);
  image->SetImage("c:\\photos\\a.jpg", Photo(width, height), static_cast<int32_t>(mode));
  return image;
}

// The save version decides the layout written, and the guard holds it until the bytes are made.
// Serialize serves both directions and is not const, hence the cast for an image that is only
// being stored.
Bytes Stored(const CBackgroundImage& image, int32_t version) {
  const mfc::ScopedSaveVersion saving(version);
  return StoreToBytes([&](CArchive& archive) { const_cast<CBackgroundImage&>(image).Serialize(archive); });
}

/// Reads the record as one of the schema, and gives the number of bytes left over.
size_t LoadAsSchema(CBackgroundImage& image, const Bytes& record, int32_t schema) {
  // The guard has to outlive the load below, since Serialize takes its layout from the schema in
  // force and the record itself carries no number that the test could set.
  const ReadingSchema reading(CBackgroundImage::kClass, schema);
  return LoadFromBytes(record, [&](CArchive& archive) { image.Serialize(archive); });
}

TEST_F(BackgroundImages, RecordsOfEachVersionComeBackWithWhatTheyHold) {
  EntityPtr<CBackgroundImage> stored = WithPhoto(40, 30, ImageStorageMode::kKeepFull);
  stored->SetKind(1);
  stored->SetOpacity(0.5);
  stored->AddPoint(CPoint3d(1, 2, 3));
  stored->SetCentreOffset(0.25, -0.125);
  stored->SetDepthValue(2.5);

  EntityPtr<CBackgroundImage> newest(new CBackgroundImage);
  EXPECT_EQ(LoadAsSchema(*newest, Stored(*stored, 16000), 10), 0u);
  EXPECT_EQ(newest->GetKind(), 1);
  // The depth changes sign between SetDepthValue and the value read back: 2.5 returns as -2.5. The
  // handwritten records below show the same turn, where a raw 3.0 reads as -3.
  EXPECT_DOUBLE_EQ(newest->GetDepthValue(), -2.5);
  EXPECT_DOUBLE_EQ(newest->GetOpacity(), 0.5);
  EXPECT_THAT(newest->GetPoints(), testing::SizeIs(1));
  EXPECT_DOUBLE_EQ(newest->GetCentreOffset().y, -0.125);
  EXPECT_EQ(newest->GetFilePath(), "c:\\photos\\a.jpg");
  ASSERT_NE(newest->GetDib(), nullptr);
  EXPECT_EQ(newest->GetWidth(), 40);

  // A save at 7000 has the layout of schema 9, which carries the depth but not the kind, so the
  // kind of 1 set above falls back to 0.
  EntityPtr<CBackgroundImage> of7000(new CBackgroundImage);
  EXPECT_EQ(LoadAsSchema(*of7000, Stored(*stored, 7000), 9), 0u);
  EXPECT_EQ(of7000->GetKind(), 0);
  EXPECT_DOUBLE_EQ(of7000->GetDepthValue(), -2.5);
}

TEST_F(BackgroundImages, OlderRecordsReadTheImageSourceOfTheirVersion) {
  // Each schema from 3 to 7 adds to the one before: 3 the size and a spare number, 4 the file
  // time, 5 a mode number in place of a bool, 6 the centre offset, 7 the depth. The flags say
  // which fields the handwritten record must contain.
  struct Case {
    int32_t schema;
    bool with_size, with_time, with_mode, with_offset, with_depth;
  };
  for (const Case& c : {Case{2, false, false, false, false, false}, Case{3, true, false, false, false, false},
                        Case{4, true, true, false, false, false}, Case{5, true, true, true, false, false},
                        Case{6, true, true, true, true, false}, Case{7, true, true, true, true, true}}) {
    CDib* photo = Photo(8, 6);
    // The test holds a reference of its own while the archive writes the bitmap, and gives it up
    // once the bytes exist.
    photo->AddRef();
    const Bytes record = StoreToBytes([&](CArchive& archive) {
      archive.WriteObject(nullptr);  // no attributes
      archive << quillo_ustring("d:\\photo.png");
      // Both forms mean the same here: a mode of 1 and the older true each come back as kKeepFull.
      // Reading one form as the other would misplace the fields that follow.
      if (c.with_mode) {
        archive << int32_t{1};
      } else {
        archive << true;
      }
      archive.WriteObject(photo);
      if (c.with_size) archive << int32_t{8} << int32_t{6} << int32_t{77};
      if (c.with_time) archive << int32_t{-5};
      // Display flag, opacity, then the point list as a count of 1 and its single point.
      archive << false << 0.25 << int32_t{1} << CPoint3d(1, 2, 3);
      if (c.with_offset) archive << CVector3d(0.5, 0.25, 0);
      if (c.with_depth) archive << 3.0;
    });
    photo->Release();
    EntityPtr<CBackgroundImage> read(new CBackgroundImage);
    EXPECT_EQ(LoadAsSchema(*read, record, c.schema), 0u) << c.schema;
    EXPECT_EQ(read->GetFilePath(), "d:\\photo.png");
    EXPECT_EQ(read->GetStorageMode(), ImageStorageMode::kKeepFull);
    ASSERT_NE(read->GetDib(), nullptr) << c.schema;
    EXPECT_EQ(read->GetWidth(), 8);
    // A field that the schema lacks must keep its default of 0 rather than take bytes belonging to
    // the next field; the checks on time, offset and depth below follow the same pattern.
    EXPECT_EQ(read->GetSource().GetSpareNumber(), c.with_size ? 77 : 0);
    EXPECT_EQ(read->GetSource().GetFileTime().GetSeconds(), c.with_time ? -5 : 0);
    EXPECT_FALSE(read->GetDisplayInBackground());
    EXPECT_DOUBLE_EQ(read->GetOpacity(), 0.25);
    EXPECT_THAT(read->GetPoints(), testing::SizeIs(1));
    EXPECT_DOUBLE_EQ(read->GetCentreOffset().x, c.with_offset ? 0.5 : 0);
    EXPECT_DOUBLE_EQ(read->GetDepthValue(), c.with_depth ? -3 : 0);
  }
}

TEST_F(BackgroundImages, TheFirstRecordHoldsItsImageInPlaceAndAnEmptyImageIsLetGo) {
  // Schema 0 has no object record for the bitmap. The bitmap's own Serialize writes it straight
  // into the stream as the last item, after the opacity and the empty point list, so a bitmap on
  // the stack will do.
  const Bytes inline_image = StoreToBytes([](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << quillo_ustring("photo.png") << true << 1.0 << int32_t{0} << true;
    CDib photo;
    photo.SetImageRep(Plain(5, 4, CColor(1, 2, 3, 255)));
    photo.Serialize(archive);
  });
  EntityPtr<CBackgroundImage> read(new CBackgroundImage);
  EXPECT_EQ(LoadAsSchema(*read, inline_image, 0), 0u);
  ASSERT_NE(read->GetDib(), nullptr);
  EXPECT_EQ(read->GetHeight(), 4);

  // A full image without bytes is dropped once the archive ends; nothing else took it.
  CDib* empty = new CDib;
  empty->AddRef();
  const Bytes empty_image = StoreToBytes([&](CArchive& archive) {
    archive.WriteObject(nullptr);
    archive << quillo_ustring("photo.png") << int32_t{1};
    archive.WriteObject(empty);
    // The width, height, spare number and file time, which schema 5 expects after the bitmap.
    archive << int32_t{0} << int32_t{0} << int32_t{0} << int32_t{0};
    archive << true << 1.0 << int32_t{0};
  });
  empty->Release();
  EntityPtr<CBackgroundImage> without(new CBackgroundImage);
  EXPECT_EQ(LoadAsSchema(*without, empty_image, 5), 0u);
  EXPECT_EQ(without->GetDib(), nullptr);
}

TEST_F(BackgroundImages, AFileOf6000GetsThePathAsItStandsAndTheFullImageEvenWhenLinked) {
  EntityPtr<CBackgroundImage> stored = WithPhoto(400, 200, ImageStorageMode::kLinked);
  // Makes sure that the linked image really has a reduced copy; otherwise the width check at the
  // end could not tell which of the two was written.
  ASSERT_NE(stored->GetReducedDib(), nullptr);
  EntityPtr<CBackgroundImage> read(new CBackgroundImage);
  EXPECT_EQ(LoadAsSchema(*read, Stored(*stored, 6000), 1), 0u);
  EXPECT_EQ(read->GetFilePath(), "c:\\photos\\a.jpg");
  ASSERT_NE(read->GetDib(), nullptr);
  // The full width of 400 rules out the reduced copy, which is at most 128 pixels on a side.
  EXPECT_EQ(read->GetDib()->GetWidth(), 400);
}

TEST_F(BackgroundImages, TheRecordOfSchema8SkipsItsPairsOfPoints) {
  EntityPtr<CBackgroundImage> stored = WithPhoto(4, 3, ImageStorageMode::kKeepFull);
  // Schema 8 is the layout saved at 7000 with a counted list of point pairs behind it. Appending
  // one pair to such a record therefore makes a schema 8 record, and 0 bytes left over shows that
  // the pair was consumed.
  Bytes record = Stored(*stored, 7000);
  const Bytes pairs =
      StoreToBytes([](CArchive& archive) { archive << int32_t{1} << CPoint3d(1, 1, 1) << CPoint3d(2, 2, 2); });
  record.insert(record.end(), pairs.begin(), pairs.end());
  EntityPtr<CBackgroundImage> read(new CBackgroundImage);
  EXPECT_EQ(LoadAsSchema(*read, record, 8), 0u);
  EXPECT_EQ(read->GetKind(), 0);

  // A count of pairs beyond the bytes runs out of them, however large it is.
  Bytes endless = Stored(*stored, 7000);
  const Bytes count = StoreToBytes([](CArchive& archive) { archive << int32_t{INT32_MAX}; });
  endless.insert(endless.end(), count.begin(), count.end());
  EntityPtr<CBackgroundImage> cut(new CBackgroundImage);
  // Reading has to stop with kEndOfFile at the first missing pair. Making room for 2147483647
  // pairs beforehand could fail in another way.
  EXPECT_EQ(ArchiveCauseOf([&] { LoadAsSchema(*cut, endless, 8); }), mfc::ArchiveCause::kEndOfFile);
}

TEST_F(BackgroundImages, PathsInsideTheModelsFolderAreStoredRelativeToIt) {
  const quillo_ustring model = "C:\\Models\\house.bxm";
  // The folder is matched without regard to case, and what follows it keeps its own spelling. On
  // the way back the folder is spelled as in the model's path, so c:\\models returns as
  // C:\\Models.
  EXPECT_EQ(CImageSource::ToStoredPath("c:\\models\\photos\\a.jpg", model), ".\\photos\\a.jpg");
  EXPECT_EQ(CImageSource::FromStoredPath(".\\photos\\a.jpg", model), "C:\\Models\\photos\\a.jpg");
  EXPECT_EQ(CImageSource::ToStoredPath("d:\\elsewhere\\a.jpg", model), "d:\\elsewhere\\a.jpg");
  // Forward slashes are accepted in both arguments, and the result uses backslashes throughout.
  EXPECT_EQ(CImageSource::FromStoredPath("./b/a.jpg", "/home/u/m.bxm"), "\\home\\u\\b\\a.jpg");
  EXPECT_EQ(CImageSource::ToStoredPath("c:\\models\\a.jpg", {}), "c:\\models\\a.jpg");
}

TEST_F(BackgroundImages, ALinkedImageKeepsACopyFittedInto128Pixels) {
  // The longer side is brought to 128 and the other follows: 2000 by 1000 is scaled by 0.064 to
  // 128 by 64. The upright photo below is scaled by 0.32, from 100 by 400 to 32 by 128.
  EntityPtr<CBackgroundImage> image = WithPhoto(2000, 1000, ImageStorageMode::kLinked);
  ASSERT_NE(image->GetReducedDib(), nullptr);
  EXPECT_EQ(image->GetReducedDib()->GetWidth(), 128);
  EXPECT_EQ(image->GetReducedDib()->GetHeight(), 64);
  image->SetImage("c:\\photos\\b.jpg", Photo(100, 400), static_cast<int32_t>(ImageStorageMode::kLinked));
  ASSERT_NE(image->GetReducedDib(), nullptr);
  EXPECT_EQ(image->GetReducedDib()->GetWidth(), 32);
  EXPECT_EQ(image->GetReducedDib()->GetHeight(), 128);
  // Keeping the full image makes the reduced copy pointless, so this call changes the mode and
  // drops the copy together.
  image->SetKeepFullImage(true);
  EXPECT_EQ(image->GetReducedDib(), nullptr);
  EXPECT_EQ(image->GetStorageMode(), ImageStorageMode::kKeepFull);
}

TEST_F(BackgroundImages, TheCentreOffsetWidensTheAspectAndMovesThePlacement) {
  EntityPtr<CBackgroundImage> image = WithPhoto(40, 30, ImageStorageMode::kKeepFull);
  EXPECT_DOUBLE_EQ(image->GetAspectRatio(), 4.0 / 3.0);
  image->SetCentreOffset(0.5, -0.25);
  // Each offset widens its side by twice its size, whatever its sign: (4/3 + 2 * 0.5) / (1 + 2 *
  // 0.25) = 14/9.
  EXPECT_NEAR(image->GetAspectRatio(), (4.0 / 3.0 + 1) / 1.5, 1e-12);
  // The image's corners land inside the centred area, which is E wide and 1 high.
  const CPoint3d low = image->Place(0, 0);
  // Place takes positions in units of the photo's height, so the far corner is (4/3, 1). With E =
  // 14/9 the near corner lies at x = -7/9 and the far one at y = 0.5, both on the edge of the
  // area.
  const CPoint3d high = image->Place(4.0 / 3.0, 1);
  EXPECT_NEAR(low.x, -image->GetAspectRatio() / 2, 1e-12);
  EXPECT_NEAR(high.y, 0.5, 1e-12);
  CCamera camera;
  image->ApplyAspectToCamera(camera);
  EXPECT_TRUE(camera.Is2DView());
  EXPECT_DOUBLE_EQ(camera.GetImageAspectRatio(), image->GetAspectRatio());
}

TEST_F(BackgroundImages, TheCameraOffsetFitsTheCentredAreaIntoTheView) {
  // A 4:3 photo; the offsets give centred areas 14/9 and 8/9 wide, the first wider than the photo, the second
  // narrower.
  struct Case {
    double offset_x, offset_y, view_aspect;
    double scale, centre_x, centre_y;
  };
  // The scale compares the photo's height inside the fitted area with its height when fitted
  // alone. For a view of 1.5 the area fits by width and is 1.5 / (14/9) = 27/28 high; the photo
  // takes 2/3 of that, 9/14, where alone it would be 1 high. Centres count in half views: the
  // photo's middle lies at -1/3 of the area's height, so -1/3 * 27/28 / 0.75 = -3/7.
  for (const Case& c :
       {Case{0.5, -0.25, 2.0, 2.0 / 3, -1.0 / 3, 1.0 / 3}, Case{0.5, -0.25, 1.0, 4.0 / 7, -3.0 / 7, 3.0 / 14},
        Case{0.5, -0.25, 1.5, 9.0 / 14, -3.0 / 7, 9.0 / 28}, Case{0, 0.25, 1.0, 8.0 / 9, 0, -1.0 / 3}}) {
    EntityPtr<CBackgroundImage> image = WithPhoto(40, 30, ImageStorageMode::kKeepFull);
    image->SetCentreOffset(c.offset_x, c.offset_y);
    double scale = 0, centre_x = 0, centre_y = 0;
    image->ComputeCameraOffset(c.view_aspect, scale, centre_x, centre_y);
    EXPECT_NEAR(scale, c.scale, 1e-12) << c.view_aspect;
    EXPECT_NEAR(centre_x, c.centre_x, 1e-12) << c.view_aspect;
    EXPECT_NEAR(centre_y, c.centre_y, 1e-12) << c.view_aspect;
  }
}

TEST_F(BackgroundImages, APhotoProjectionMapsModelPointsOntoTheImage) {
  CCamera camera(CPoint3d(0, 0, 10), CPoint3d(0, 0, 0), CVector3d(0, 1, 0));
  camera.SetFieldOfView(90);
  const PhotoProjection plain(camera, nullptr);
  const CPoint3d on_plane = plain.ProjectToImagePlane(CPoint3d(1, 2, 0));
  // At a depth of 10 a field of 90 degrees spans 20 units, and the image plane is 1 high, so (1,
  // 2) becomes (1/20, 2/20).
  EXPECT_NEAR(on_plane.x, 0.05, 1e-12);
  EXPECT_NEAR(on_plane.y, 0.1, 1e-12);

  EntityPtr<CBackgroundImage> image = WithPhoto(40, 30, ImageStorageMode::kKeepFull);
  const PhotoProjection onto_photo(camera, image.get());
  const CPoint3d on_image = onto_photo.ProjectToImage(CPoint3d(1, 2, 0));
  // Image coordinates start at a corner instead of the middle, which adds half the width, 2/3, and
  // half the height, 1/2.
  EXPECT_NEAR(on_image.x, 0.05 + 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(on_image.y, 0.6, 1e-12);
  // The eye itself has no depth, and stays undivided.
  EXPECT_NEAR(plain.ProjectToImagePlane(CPoint3d(0, 0, 10)).x, 0.0, 1e-12);
}

TEST_F(BackgroundImages, ReleasingTheGLTexturesDeletesEveryTileAndACopyHasNone) {
  // At 1100 pixels the photo is wide enough to be split into three tiles, so the release has to go
  // through a list rather than a single texture.
  const EntityPtr<CBackgroundImage> image = WithPhoto(1100, 20, ImageStorageMode::kKeepFull);
  const auto& rep = *image->GetDib()->GetImageRep();
  RecordingDrawingHelper helper;
  image->GetGLImage().LoadColor(&helper, rep.GetWidth(), rep.GetHeight(), rep.GetPixelsConst(),
                                8 * rep.GetBytesPerPixel(), rep.GetBytesPerRow(), true, 255);
  ASSERT_TRUE(image->GetGLImage().HasTextures());
  // The copy starts without textures. Were it to share the names, both images would claim the same
  // tiles.
  CBackgroundImage copy(*image);
  EXPECT_FALSE(copy.GetGLImage().HasTextures());

  image->ReleaseGLTextures(&helper);
  EXPECT_FALSE(image->GetGLImage().HasTextures());
  EXPECT_THAT(helper.calls,
              testing::ElementsAre("create 1", "create 2", "create 3", "delete 1", "delete 2", "delete 3"));
}

TEST_F(BackgroundImages, AnErasedImageForgetsItsTilesWithoutDeletingThem) {
  CBackgroundImage* image = WithPhoto(40, 20, ImageStorageMode::kKeepFull).release();
  const auto& rep = *image->GetDib()->GetImageRep();
  RecordingDrawingHelper helper;
  image->GetGLImage().LoadColor(&helper, rep.GetWidth(), rep.GetHeight(), rep.GetPixelsConst(),
                                8 * rep.GetBytesPerPixel(), rep.GetBytesPerRow(), true, 255);
  ASSERT_TRUE(image->GetGLImage().HasTextures());
  // Keeps the erased object readable, so that its state can still be checked after Erase.
  const KeepErasedAlive keep;
  image->Erase();
  EXPECT_FALSE(image->GetGLImage().HasTextures());
  EXPECT_THAT(helper.calls, testing::ElementsAre("create 1"));
}

TEST_F(BackgroundImages, TheLastUseToGoErasesTheImage) {
  CBackgroundImage* image = WithPhoto(4, 3, ImageStorageMode::kKeepFull).release();
  image->AddUse();
  image->AddUse();
  const KeepErasedAlive keep;
  // ReleaseUse returns the uses that remain. Erasure comes with the count reaching 0, not with the
  // first release.
  EXPECT_EQ(image->ReleaseUse(), 1);
  EXPECT_FALSE(image->IsErased());
  EXPECT_EQ(image->ReleaseUse(), 0);
  EXPECT_TRUE(image->IsErased());
}

TEST_F(BackgroundImages, AnOpacityOutsideTheRangeIsRefusedAndARecordedOneRepaired) {
  EntityPtr<CBackgroundImage> stored = WithPhoto(4, 3, ImageStorageMode::kKeepFull);
  stored->SetOpacity(1.5);
  EXPECT_DOUBLE_EQ(stored->GetOpacity(), 1.0);

  // The setter does not let 1.5 in, so the bad value is planted in the stored bytes. The search
  // finds the first double equal to 1.0, and the assertion after loading confirms that it was the
  // opacity.
  Bytes record = Stored(*stored, 16000);
  const double one = 1.0;
  const double too_much = 1.5;
  uint8_t one_bytes[sizeof one];
  std::memcpy(one_bytes, &one, sizeof one);
  const auto at = std::search(record.begin(), record.end(), std::begin(one_bytes), std::end(one_bytes));
  ASSERT_NE(at, record.end());
  std::memcpy(&*at, &too_much, sizeof too_much);
  EntityPtr<CBackgroundImage> read(new CBackgroundImage);
  LoadAsSchema(*read, record, 10);
  ASSERT_DOUBLE_EQ(read->GetOpacity(), 1.5);
  // Loading accepts the value as it stands. The plain check only reports it, and the repair mode
  // then sets it back to 1.0.
  const CheckOutcome checked = CheckEntity(read.get());
  EXPECT_EQ(checked.result, Validity::kRepairable);
  EXPECT_THAT(checked.report, testing::HasSubstr("The opacity value for CBackgroundImage"));
  EXPECT_EQ(CheckEntity(read.get(), CheckMode::kRepair).result, Validity::kValid);
  EXPECT_DOUBLE_EQ(read->GetOpacity(), 1.0);
}

class BackgroundImageUndo : public ModelTest {};

TEST_F(BackgroundImageUndo, UndoExchangesTheSettingsAndRebuildsTheReducedCopy) {
  EntityPtr<CBackgroundImage> image = WithPhoto(300, 100, ImageStorageMode::kKeepFull);
  StartOperation();
  image->SetOpacity(0.25);
  image->AddPoint(CPoint3d(1, 0, 0));
  // Turning this off makes the reduced copy, which is derived from the full image. Undo must
  // therefore remove the copy along with the setting, while the full bitmap stays and the GL image
  // is marked stale.
  image->SetKeepFullImage(false);
  CommitOperation();
  ASSERT_NE(image->GetReducedDib(), nullptr);
  Undo();
  EXPECT_DOUBLE_EQ(image->GetOpacity(), 1.0);
  EXPECT_TRUE(image->GetPoints().empty());
  EXPECT_TRUE(image->KeepsFullImage());
  EXPECT_EQ(image->GetReducedDib(), nullptr);
  EXPECT_NE(image->GetDib(), nullptr);
  EXPECT_TRUE(image->IsGLImageStale());
}

}  // namespace
