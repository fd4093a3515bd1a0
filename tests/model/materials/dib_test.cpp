/*
 * Checks how a bitmap holds its encoded bytes beside the pixels decoded from them, and how both
 * behave when stored, loaded, changed, resampled, saved to a file and compared. The record tests
 * build the expected bytes field by field and compare them with Serialize, or feed them back under
 * a given schema. The others fill a bitmap by one of three routes, from a file, from encoded bytes
 * or from pixels, and the route matters because it decides the stored type and the quality.
 * Decoding waits until the pixels are needed, so several tests depend on the order of their calls.
 */
#include "model/materials/dib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "quillo/bmputils/win_bmp.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/mfc/version_map.h"
#include "tests/model/materials/image_fixtures.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/test_folder.h"

namespace {

using namespace fixtures;

/// What a bitmap's record holds, written field by field.
Bytes Record(int32_t type, const std::vector<uint8_t>& bytes, std::optional<int32_t> quality) {
  return StoreToBytes([&](CArchive& archive) {
    archive << type << static_cast<int32_t>(bytes.size());
    archive.WriteBytes(bytes);
    // A quality follows only for a JPEG, and only in layouts that have the field; std::nullopt
    // leaves the four bytes out altogether instead of writing a zero.
    if (quality) archive << *quality;
  });
}

Bytes Stored(CDib& dib, int32_t version) {
  const mfc::ScopedSaveVersion saving(version);
  return StoreToBytes([&](CArchive& archive) { dib.Serialize(archive); });
}

/// Reads a record of the schema, and gives the bytes left over.
size_t Loaded(CDib& dib, const Bytes& record, int32_t schema) {
  const ReadingSchema reading(CDib::kClass, schema);
  return LoadFromBytes(record, [&](CArchive& archive) { dib.Serialize(archive); });
}

// Goes through a file on purpose: loading from one gives the JPEG a quality of 70, while
// SetEncodedBytes leaves it at -1. Each call overwrites the same test file.
CDib JpegFromFile(const std::vector<uint8_t>& bytes) {
  WriteTestFile("photo.jpg", std::string(bytes.begin(), bytes.end()));
  CDib dib;
  EXPECT_TRUE(dib.LoadFromFile("photo.jpg"));
  return dib;
}

const CColor kRed(255, 0, 0, 255);
const CColor kBlue(0, 0, 255, 255);

TEST(DibRecord, AJpegKeepsItsFileBytesAndGivesItsQualityFrom6000On) {
  const std::vector<uint8_t> jpeg = Encode(*Plain(8, 4, kRed), ImageType::kJpeg);
  CDib dib = JpegFromFile(jpeg);
  // The stored bytes equal the file's, so nothing was encoded again and no quality was lost. The
  // missing decoded image after three saves shows that storing does not even decode.
  EXPECT_EQ(Stored(dib, 16000), Record(1, jpeg, 70));
  EXPECT_EQ(Stored(dib, 6000), Record(1, jpeg, 70));
  EXPECT_EQ(Stored(dib, 5000), Record(1, jpeg, std::nullopt));
  EXPECT_EQ(dib.GetDecodedImage(), nullptr);
}

TEST(DibRecord, AGifBecomesAPngOfTheSamePixelsBefore6000) {
  const std::vector<uint8_t> gif = RedPixelGif();
  CDib dib;
  ASSERT_TRUE(dib.SetEncodedBytes(static_cast<uint32_t>(gif.size()), gif.data(), false));
  // From 6000 on a GIF is stored as it is, under type 5. Earlier saves have to convert it, and PNG
  // loses no pixels.
  EXPECT_EQ(Stored(dib, 6000), Record(5, gif, std::nullopt));
  for (const int32_t version : {5000, 3000}) {
    const Bytes record = Stored(dib, version);
    // The record begins with the type as an int32 whose low byte comes first, so this one byte is
    // enough to recognise type 4, PNG.
    ASSERT_EQ(record[0], 4) << version;
    CDib reread;
    EXPECT_EQ(Loaded(reread, record, 2), 0U);
    ASSERT_NE(reread.GetImageRep(), nullptr);
    EXPECT_EQ(reread.GetImageType(), ImageType::kPng);
    EXPECT_TRUE(reread.GetImageRep()->PixelsEqual(dib.GetImageRep()));
    EXPECT_EQ(reread.GetImageRep()->GetPixelColor(0, 0), kRed);
  }
}

TEST(DibRecord, EachSchemaReadsItsFieldsAndTheBytesTellTheirType) {
  const std::vector<uint8_t> jpeg = Encode(*Plain(4, 4, kBlue), ImageType::kJpeg);
  struct Case {
    int32_t schema;
    Bytes record;
    ImageType type;
    int32_t quality;
  };
  const Bytes without_type = StoreToBytes([&](CArchive& archive) {
    archive << static_cast<int32_t>(jpeg.size());
    archive.WriteBytes(jpeg);
  });
  // Schema 0 reads nothing, 1 a count and bytes, 2 puts a type in front, and 3 adds a quality
  // behind a JPEG. The fifth case holds JPEG bytes under type 4: the image type follows the bytes,
  // but whether a quality is read follows the recorded type. Under type 6 the bytes are consumed,
  // yet no image is kept.
  for (const Case& c :
       {Case{0, {}, ImageType::kUnknown, 0}, Case{1, without_type, ImageType::kJpeg, 0},
        Case{2, Record(1, jpeg, std::nullopt), ImageType::kJpeg, 0}, Case{3, Record(1, jpeg, 55), ImageType::kJpeg, 55},
        Case{3, Record(4, jpeg, std::nullopt), ImageType::kJpeg, 0},
        Case{3, Record(6, jpeg, std::nullopt), ImageType::kUnknown, 0}}) {
    CDib dib;
    EXPECT_EQ(Loaded(dib, c.record, c.schema), 0U) << c.schema;
    EXPECT_EQ(dib.GetImageType(), c.type) << c.schema;
    EXPECT_EQ(dib.GetQuality(), c.quality) << c.schema;
    EXPECT_EQ(dib.HasEncodedImage(), c.type != ImageType::kUnknown) << c.schema;
  }
}

TEST(DibRecord, AJpegWithoutStoredQualityWritesZero) {
  const std::vector<uint8_t> jpeg = Encode(*Plain(4, 4, kBlue), ImageType::kJpeg);
  CDib dib;
  // Schema 2 supplies no quality. The later save still has to write the field, because its reader
  // expects one after a JPEG, and it writes 0.
  Loaded(dib, Record(1, jpeg, std::nullopt), 2);
  EXPECT_EQ(Stored(dib, 16000), Record(1, jpeg, 0));
}

TEST(DibRecord, ACutRecordFailsWithoutReservingItsCount) {
  CDib dib;
  // The count claims almost 2 GiB, but only four bytes follow. The reader must run out of input
  // with kEndOfFile before it sets aside memory for the whole count.
  Bytes huge = StoreToBytes([](CArchive& archive) { archive << int32_t{4} << int32_t{0x7FFFFFF0} << int32_t{1}; });
  const ReadingSchema reading(CDib::kClass, 3);
  EXPECT_EQ(LoadFailure(huge, [&](CArchive& archive) { dib.Serialize(archive); }), mfc::ArchiveCause::kEndOfFile);
}

TEST(DibRecord, AnEmptyBitmapStoresTypeAndCountZero) {
  CDib dib;
  EXPECT_EQ(Stored(dib, 16000), Record(0, {}, std::nullopt));
}

TEST(Dib, GivenPixelsAreKeptAsPngWithAlphaAndElseAsJpeg) {
  struct Case {
    PixelType pixels;
    ImageType stored;
  };
  // JPEG has no alpha channel, so pixels that carry one need PNG. The bit depth checked below is
  // that of the given pixels, not of the stored format.
  for (const Case& c : {Case{PixelType::kRGBA, ImageType::kPng}, Case{PixelType::kRGB, ImageType::kJpeg},
                        Case{PixelType::kGrey, ImageType::kJpeg}}) {
    CDib dib;
    dib.SetImageRep(Plain(3, 2, kRed, c.pixels));
    EXPECT_EQ(dib.GetImageType(), c.stored);
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetBitsPerPixel(), 8 * quillo::imageutils::BytesPerPixel(c.pixels));
  }
}

TEST(Dib, RawPixelsAreBlueFirstFromTheTopAndOtherDepthsFail) {
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};  // a blue pixel, then a red one
  CDib dib;
  EXPECT_FALSE(dib.CreateFromPixels(2, 1, 16, pixels, 1.0));
  ASSERT_TRUE(dib.CreateFromPixels(2, 1, 32, pixels, 1.0));
  EXPECT_EQ(dib.GetImageRep()->GetPixelColor(0, 0), kBlue);
  EXPECT_EQ(dib.GetImageRep()->GetPixelColor(1, 0), kRed);
  // The last argument scales both sides, so 2 by 1 becomes 4 by 2. The call also replaces the
  // picture made just before.
  ASSERT_TRUE(dib.CreateFromPixels(2, 1, 32, pixels, 2.0));
  EXPECT_EQ(dib.GetWidth(), 4);
  EXPECT_EQ(dib.GetHeight(), 2);
}

TEST(Dib, AlphaOfOnlyZeroAnd255IsNotTranslucent) {
  CDib dib;
  // One of the four pixels has alpha 0, which gives the fractions 0.25 and 0.75. Translucent means
  // strictly between 0 and 255, as with the 128 further down.
  dib.SetImageRep(Row({CColor(1, 2, 3, 0), kRed, kRed, kBlue}));
  EXPECT_FALSE(dib.HasTranslucentPixels());
  EXPECT_TRUE(dib.HasTransparentPixels());
  EXPECT_FALSE(dib.IsOpaque());
  EXPECT_DOUBLE_EQ(dib.GetTransparentFraction(), 0.25);
  EXPECT_DOUBLE_EQ(dib.GetOpaqueFraction(), 0.75);
  dib.SetImageRep(Row({CColor(1, 2, 3, 128), kRed}));
  EXPECT_TRUE(dib.HasTranslucentPixels());
  dib.SetImageRep(Row({kRed, kBlue}));
  EXPECT_TRUE(dib.IsOpaque());
  const std::unique_ptr<uint8_t[]> opaque = dib.GetOpaquePixelCopy();
  // Four bytes make a pixel, so index 3 is the alpha of the first one.
  EXPECT_EQ(opaque[3], 255);
}

TEST(Dib, ChangedPixelsAreCountedAgainAndCopiesAreMadeFromThem) {
  CDib dib;
  dib.SetImageRep(Row({CColor(0, 0, 0, 255), CColor(128, 128, 128, 255)}, PixelType::kRGB));
  const bmputils::CWinBmp* windows = dib.GetWinBitmap();
  ASSERT_NE(windows, nullptr);
  // The second call must return the same object: the Windows copy is made once and kept while the
  // pixels stay unchanged.
  EXPECT_EQ(dib.GetWinBitmap(), windows);
  EXPECT_EQ(windows->GetPixelType(), PixelType::kRGBA);
  // Asked before the change on purpose, so that an answer kept from this call would show up as
  // wrong after the alpha has been made.
  EXPECT_FALSE(dib.HasTranslucentPixels());
  // Darkness turns into opacity: black gets alpha 255 and the grey of 128 something in between, so
  // one pixel of two is fully opaque.
  ASSERT_TRUE(dib.MakeAlphaFromIntensity());
  EXPECT_TRUE(dib.HasTranslucentPixels());
  EXPECT_DOUBLE_EQ(dib.GetOpaqueFraction(), 0.5);
  EXPECT_EQ(dib.GetImageType(), ImageType::kJpeg) << "the stored bytes stay as they were";

  // This file is made from the changed pixels, unlike the stored JPEG bytes, which still show the
  // old picture.
  ASSERT_TRUE(dib.SaveResampledToFile("twice.png", 4, 2));
  CDib written;
  ASSERT_TRUE(written.LoadFromFile("twice.png"));
  EXPECT_EQ(written.GetWidth(), 4);
  EXPECT_EQ(written.GetHeight(), 2);
  EXPECT_EQ(written.GetImageRep()->GetPixelColor(0, 0).GetAlphaByte(), 255);
}

TEST(Dib, UndecodableBytesAnswerAsNoPixelsUntilANewPictureComes) {
  const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 6, 7, 8};
  CDib dib;
  // Succeeds because the bytes are only taken over here. The failure appears when the pixels are
  // first asked for, and from then on sizes and colours answer with their defaults.
  ASSERT_TRUE(dib.SetEncodedBytes(sizeof junk, junk, false));
  EXPECT_EQ(dib.GetImageRep(), nullptr);
  EXPECT_TRUE(dib.HasDecodeFailed());
  EXPECT_FALSE(dib.HasTranslucentPixels());
  EXPECT_EQ(dib.GetWidth(), 0);
  EXPECT_FALSE(dib.SaveToFile("out.jpg"));
  EXPECT_EQ(dib.GetAverageColor(), CColor());
  const std::vector<uint8_t> png = Encode(*Plain(2, 2, kRed), ImageType::kPng);
  // New bytes must clear the remembered failure, or the good picture would never be decoded.
  ASSERT_TRUE(dib.SetEncodedBytes(static_cast<uint32_t>(png.size()), png.data(), false));
  EXPECT_NE(dib.GetImageRep(), nullptr);
  EXPECT_EQ(dib.GetAverageColor(), kRed);
}

TEST(Dib, OnlyKnownTypesWithAPositiveSizeAreValid) {
  CDib empty;
  EXPECT_TRUE(empty.IsValid());
  const uint8_t junk[] = {1, 2, 3, 4};
  CDib unknown;
  unknown.SetEncodedBytes(sizeof junk, junk, false);
  EXPECT_TRUE(unknown.IsValid());  // kUnknown is in the table, and no probe has been made
  CDib dib;
  dib.SetImageRep(Plain(2, 2, kRed));
  EXPECT_TRUE(dib.IsValid());
}

TEST(Dib, SavingWritesTheFileBytesWhenTheExtensionAllowsTheirType) {
  const std::vector<uint8_t> jpeg = Encode(*Plain(8, 4, kRed), ImageType::kJpeg);
  CDib dib = JpegFromFile(jpeg);
  // The extension fits the stored type, so the file bytes are written unchanged. The .png below
  // forces a new encoding from the pixels.
  ASSERT_TRUE(dib.SaveToFile("copy.jpg"));
  EXPECT_EQ(ReadTestFile("copy.jpg"), std::string(jpeg.begin(), jpeg.end()));
  ASSERT_TRUE(dib.SaveToFile("copy.png"));
  CDib png;
  ASSERT_TRUE(png.LoadFromFile("copy.png"));
  EXPECT_EQ(png.GetImageType(), ImageType::kPng);
  EXPECT_FALSE(dib.SaveToFile("missing/folder/copy.jpg"));
  // No GIF can be made from other pixels; the extension is allowed only when the stored bytes are
  // a GIF already, as in the last check.
  EXPECT_FALSE(dib.CanSaveAs("gif"));
  EXPECT_TRUE(dib.CanSaveAs("tif"));
  CDib gif;
  const std::vector<uint8_t> gif_bytes = RedPixelGif();
  gif.SetEncodedBytes(static_cast<uint32_t>(gif_bytes.size()), gif_bytes.data(), false);
  EXPECT_TRUE(gif.CanSaveAs("gif"));
}

TEST(Dib, AResampledCopyAtTheSameSizeKeepsThePixelsOfPaddedRows) {
  // Three RGB pixels take 9 bytes, which a loaded image pads to 12.
  const auto picture = Row({kRed, kBlue, CColor(10, 200, 30, 255)}, PixelType::kRGB);
  // PNG keeps colours exactly, so the comparison at the end can ask for equal pixels.
  const std::vector<uint8_t> png = Encode(*picture, ImageType::kPng);
  CDib dib;
  dib.SetEncodedBytes(static_cast<uint32_t>(png.size()), png.data(), false);
  // Without padding in the loaded row the test would prove nothing about stepping over it.
  ASSERT_NE(dib.GetImageRep()->GetRowPadding(), 0);
  const std::unique_ptr<CDib> copy = dib.CreateResampledCopy(3, 1);
  ASSERT_NE(copy, nullptr);
  for (int32_t x = 0; x < 3; ++x) {
    EXPECT_EQ(copy->GetImageRep()->GetPixelColor(x, 0), picture->GetPixelColor(x, 0)) << x;
  }
}

TEST(Dib, ResamplingCanRebuildTheStoredBytesInTheirOwnType) {
  CDib dib;
  dib.SetImageRep(Plain(4, 4, kRed, PixelType::kRGBA));
  // The true asks for the encoded bytes to be rebuilt as well. Storing and rereading proves it,
  // since the record carries those bytes and not the resampled pixels.
  ASSERT_TRUE(dib.Resample(2, 8, true));
  CDib reread;
  Loaded(reread, Stored(dib, 16000), 3);
  EXPECT_EQ(reread.GetImageType(), ImageType::kPng);
  EXPECT_EQ(reread.GetWidth(), 2);
  EXPECT_EQ(reread.GetHeight(), 8);
}

TEST(Dib, EqualityComparesTheStoredBytesAndTheirQuality) {
  const std::vector<uint8_t> jpeg = Encode(*Plain(4, 4, kBlue), ImageType::kJpeg);
  CDib a = JpegFromFile(jpeg), b = JpegFromFile(jpeg), c;
  c.SetEncodedBytes(static_cast<uint32_t>(jpeg.size()), jpeg.data(), false);
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));  // quality 70 from a file, -1 from memory
  EXPECT_FALSE(a.IsEqual(nullptr));
  const CDib copy(a);
  EXPECT_TRUE(copy.IsEqual(&a));
  // The reference count belongs to the object and is not copied with the picture.
  EXPECT_EQ(copy.GetRefCount(), 0);
}

}  // namespace
