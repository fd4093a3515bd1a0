/*
 * Places models on the globe and checks what is stored for it: a dictionary on the root component
 * with the grid position, heights and angles, and the matching place in the shadow info. Lengths
 * are kept in inches and negated, because the dictionary holds the translation of the model rather
 * than the position of its reference point. The tests set a location, then move, copy, reload or
 * drop the model onto terrain, and read the keys back through the fixture. A missing key often
 * carries as much meaning as a value, so absence is checked too.
 */
#include "model/document/geo_reference.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_codes.h"
#include "model/entity/undo_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/geo_location.h"
#include "quillo/geometry/geo_point2d.h"
#include "quillo/geometry/transformation.h"
#include "tests/support/model/model_test.h"
#include "tests/support/model/sketch.h"

namespace {

using quillo::geoutils::CGeoLocation;

/// Metres to stored translation: inches, negated.
constexpr double kPerMetre = -39.37007874015750275;

class GeoReference : public ModelTest {
 protected:
  // Call this only once a dictionary exists, that is after a location was set or the dictionary
  // was created explicitly.
  CAttributeNamed& Dictionary() {
    CAttributeNamed* dictionary = model.GetGeoReferenceDictionary();
    EXPECT_NE(dictionary, nullptr);
    return *dictionary;
  }
  // Gives no value both for an absent key and for one of another type, so comparing with an empty
  // optional also proves that a key was removed.
  std::optional<double> Double(const char16_t* key) {
    const CTypedValue value = Dictionary().GetValue(key);
    if (value.GetType() != utils::ValueType::kDouble) return std::nullopt;
    return value.GetDouble();
  }
  bool Has(const char16_t* key) { return !Dictionary().GetValue(key).IsEmpty(); }
  quillo_ustring Text(const char16_t* key) { return Dictionary().GetValue(key).GetString(); }
};

TEST_F(GeoReference, TheFirstSetAttachesTheDictionaryToTheRootAndStoresTheGridPositionInNegatedInches) {
  ASSERT_EQ(model.GetGeoReferenceDictionary(), nullptr);
  // The location takes latitude first, then longitude. Longitude 3 is the central meridian of UTM
  // zone 31, where the easting is 500,000 m by definition: 500,000 times -39.37007874 gives the X
  // below.
  SetGeoReference(&model, CGeoLocation(0, 3, true), 10, /*z_centred=*/false);

  EXPECT_EQ(FindGeoReference(model.GetRootComponent()), model.GetGeoReferenceDictionary());
  EXPECT_TRUE(model.UsesGeoReferencing());
  EXPECT_EQ(Text(u"LocationSource"), quillo_ustring(u"Terravue"));
  EXPECT_DOUBLE_EQ(*Double(u"ModelTranslationX"), -19685039.37007875);
  EXPECT_NEAR(*Double(u"ModelTranslationY"), 0, 1e-6);
  // The height is already in inches, so it is only negated, not scaled.
  EXPECT_EQ(*Double(u"ModelTranslationZ"), -10);
  // Grid north and true north coincide on the central meridian, hence no angle.
  EXPECT_NEAR(*Double(u"GeoReferenceNorthAngle"), 0, 1e-9);
  EXPECT_EQ(*Double(u"Latitude"), 0);
  EXPECT_EQ(*Double(u"Longitude"), 3);
  EXPECT_EQ(Dictionary().GetValue(u"TimeStamp").GetType(), utils::ValueType::kInt);
  EXPECT_FALSE(Has(u"ZValueCentered"));

  const CShadowInfo& shadow = *model.GetShadowInfo();
  EXPECT_EQ(shadow.GetLatitude(), 0);
  EXPECT_EQ(shadow.GetLongitude(), 3);
  // This call is given no place names, and the shadow info gets a placeholder text for them.
  EXPECT_EQ(shadow.GetCity(), quillo_ustring(u"N/A"));
  EXPECT_EQ(shadow.GetCountry(), quillo_ustring(u"N/A"));

  // A southern place counts its northing from 10,000 km below the equator.
  SetGeoReference(&model, CGeoLocation(-0.5, 3, true), 0, false);
  // Half a degree south is roughly 55 km, so the northing is about 9,945 km. As stored values are
  // negated, a larger northing is a smaller number, hence "less than".
  EXPECT_LT(*Double(u"ModelTranslationY"), 9e6 * kPerMetre);
}

TEST_F(GeoReference, EachCallKeepsOnlyTheHeightKeysOfItsOwnFlags) {
  // The first two members go into the call; the other two tell which key must remain. With both
  // flags set, centring wins and the ocean floor key is left out.
  struct Case {
    bool z_centred;
    bool on_ocean_floor;
    bool centred_key;
    bool ocean_key;
  };
  const CGeoLocation location(46, 7, true);
  // Every case follows one that wrote both keys and the globe view's zoom and state.
  for (const Case& c : {Case{false, false, false, false}, Case{false, true, false, true}, Case{true, true, true, false},
                        Case{true, false, true, false}}) {
    SetGeoReferenceWithOceanFloor(&model, location, 3, /*z_centred=*/false, /*on_ocean_floor=*/true);
    SetGeoReferenceWithView(&model, location, 3, true, false, 12, u"Bern", u"Switzerland");
    // A call keeps only the keys of its own flags, and the one before this was centred, so the
    // second height key has to be put in by hand.
    Dictionary().SetValue(u"onOceanFloor", CTypedValue(-3.0));
    ASSERT_TRUE(SetModelHereState(&model, u"state"));

    SetGeoReferenceWithOceanFloor(&model, location, 10, c.z_centred, c.on_ocean_floor);
    SCOPED_TRACE(testing::Message() << "z-centred " << c.z_centred << ", ocean floor " << c.on_ocean_floor);
    // Both sides are optionals: the key must hold the new -10, not the -3 of the setup, or must be
    // gone.
    EXPECT_EQ(Double(u"ZValueCentered"), c.centred_key ? std::optional(-10.0) : std::nullopt);
    EXPECT_EQ(Double(u"onOceanFloor"), c.ocean_key ? std::optional(-10.0) : std::nullopt);
    EXPECT_EQ(*Double(u"ModelTranslationZ"), -10);
    EXPECT_FALSE(Has(u"ModelHereZoom"));
    EXPECT_EQ(GetModelHereState(&model), quillo_ustring());
  }
  SetGeoReferenceWithView(&model, location, 3, true, false, 12, u"Bern", u"Switzerland");
  // The zoom is stored only by the variant that is given a view; the plain calls in the loop
  // removed it.
  EXPECT_EQ(Dictionary().GetValue(u"ModelHereZoom").GetInt(), 12);
  EXPECT_EQ(model.GetShadowInfo()->GetCity(), quillo_ustring(u"Bern"));
}

TEST_F(GeoReference, TheHeightAndTheGlobeStateAnswerOnlyForAGeoReferencedModel) {
  double height = 99;
  EXPECT_FALSE(GetHeightOffset(&model, height));
  EXPECT_FALSE(SetModelHereState(&model, u"state"));
  EXPECT_FALSE(GetHeightOffset(nullptr, height));

  SetGeoReference(&model, CGeoLocation(46, 7, true), 10, /*z_centred=*/false);
  // The return value tells whether the height is centred, not whether it was found: here the
  // result is false and yet the height is filled in, as -(-10) = 10.
  EXPECT_FALSE(GetHeightOffset(&model, height));
  EXPECT_EQ(height, 10);
  SetGeoReference(&model, CGeoLocation(46, 7, true), 4, /*z_centred=*/true);
  EXPECT_TRUE(GetHeightOffset(&model, height));
  EXPECT_EQ(height, 4);
  EXPECT_TRUE(SetModelHereState(&model, u"state"));
  EXPECT_EQ(GetModelHereState(&model), quillo_ustring(u"state"));

  // The dictionary stays but is switched off. The model then counts as not geo-referenced, so the
  // height keeps its 99 and the stored state is no longer given out.
  Dictionary().SetValue(u"UsesGeoReferencing", CTypedValue(false));
  height = 99;
  EXPECT_FALSE(GetHeightOffset(&model, height));
  EXPECT_EQ(height, 99);
  EXPECT_EQ(GetModelHereState(&model), quillo_ustring());
}

TEST_F(GeoReference, ALoadCompletesADictionaryThatNamesNeitherSourceNorLongitude) {
  // This longitude is the fallback: the dictionary saved below has a latitude only, and the load
  // takes the missing angle from the shadow info.
  model.GetShadowInfo()->SetLongitude(-71.25);
  GetOrCreateGeoReference(&model)->SetValue(u"Latitude", CTypedValue(46.5));
  const ModelPtr reloaded = SaveAndReload(model);
  const CAttributeNamed* dictionary = reloaded->GetGeoReferenceDictionary();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_TRUE(reloaded->UsesGeoReferencing());
  EXPECT_EQ(dictionary->GetValue(u"LocationSource").GetString(), quillo_ustring(u"Terravue"));
  EXPECT_EQ(dictionary->GetValue(u"Longitude").GetDouble(), -71.25);
  // The angle that was present is kept as it was.
  EXPECT_EQ(dictionary->GetValue(u"Latitude").GetDouble(), 46.5);
}

TEST_F(GeoReference, AGeoPointIsReadOnlyWhenBothAnglesAreDoubles) {
  // Starts from recognisable values, so that a refused read can be seen to leave the location
  // alone.
  CGeoLocation location(10, 20, true);
  EXPECT_FALSE(ReadGeoPoint(nullptr, location));
  CAttributeNamed& dictionary = *GetOrCreateGeoReference(&model);
  dictionary.SetValue(u"Latitude", CTypedValue(46.5));
  // An integer is not converted: the read is refused, and the valid latitude is not taken over by
  // itself.
  dictionary.SetValue(u"Longitude", CTypedValue(int32_t{7}));
  EXPECT_FALSE(ReadGeoPoint(&dictionary, location));
  EXPECT_EQ(location.GetLatitude(), 10);
  dictionary.SetValue(u"Longitude", CTypedValue(7.25));
  EXPECT_TRUE(ReadGeoPoint(&dictionary, location));
  EXPECT_EQ(location.GetLatitude(), 46.5);
  EXPECT_EQ(location.GetLongitude(), 7.25);

  // The order of arguments is the reverse of the location's: longitude comes first, as x.
  const quillo::geoutils::GeoPoint2d point(location.GetLongitude(), location.GetLatitude());
  EXPECT_EQ(point.x, 7.25);
  EXPECT_EQ(point.GetLatitude(), 46.5);
}

TEST_F(GeoReference, AManualCopyKeepsTheReferencingStateAndMovesOnlyACentredHeight) {
  CAttributeNamed& dictionary = *GetOrCreateGeoReference(&model);
  dictionary.SetValue(u"ModelTranslationZ", CTypedValue(-7.0));
  dictionary.SetValue(u"ModelHereState", CTypedValue(u"state"));
  // Without a location the copy writes no source.
  CopyGeoReferenceAsManual(&dictionary, nullptr, 5);
  EXPECT_FALSE(Has(u"LocationSource"));

  const CGeoLocation location(0, 3, true);
  CopyGeoReferenceAsManual(&dictionary, &location, 5);
  EXPECT_EQ(Text(u"LocationSource"), quillo_ustring(u"Manual"));
  EXPECT_EQ(Dictionary().GetValue(u"UsesGeoReferencing").GetType(), utils::ValueType::kBool);
  EXPECT_FALSE(model.UsesGeoReferencing());
  EXPECT_DOUBLE_EQ(*Double(u"ModelTranslationX"), -19685039.37007875);
  // No centred height is stored, so the given 5 is ignored and the former -7 stays.
  EXPECT_EQ(*Double(u"ModelTranslationZ"), -7);
  EXPECT_FALSE(Has(u"ModelHereState"));

  dictionary.SetValue(u"UsesGeoReferencing", CTypedValue(true));
  // Any centred height will do: its presence makes the next copy write -5 to both height keys.
  dictionary.SetValue(u"ZValueCentered", CTypedValue(-1.0));
  CopyGeoReferenceAsManual(&dictionary, &location, 5);
  EXPECT_TRUE(model.UsesGeoReferencing());
  EXPECT_EQ(*Double(u"ZValueCentered"), -5);
  EXPECT_EQ(*Double(u"ModelTranslationZ"), -5);
}

TEST_F(GeoReference, AGridPositionIsSetAsTheGlobeViewerWould) {
  // An easting of 500,000 m in zone 31 is longitude 3 exactly, and a northing of 1,000 m lies just
  // north of the equator.
  SetGeoReferenceFromUTM(&model, "31N", 500000, 1000);
  EXPECT_NEAR(model.GetShadowInfo()->GetLongitude(), 3, 1e-9);
  // A degree of latitude is about 110,574 m at the equator, so the expected value is some 0.009
  // degrees.
  EXPECT_NEAR(model.GetShadowInfo()->GetLatitude(), 1000 / 110574.0, 1e-5);
  EXPECT_EQ(model.GetShadowInfo()->GetTZOffset(), 0);
  EXPECT_EQ(Text(u"LocationSource"), quillo_ustring(u"Terravue"));
  EXPECT_TRUE(model.UsesGeoReferencing());
  EXPECT_NEAR(*Double(u"ModelTranslationX"), 500000 * kPerMetre, 1e-3);
  EXPECT_NEAR(*Double(u"ModelTranslationY"), 1000 * kPerMetre, 1e-3);
}

TEST_F(GeoReference, MovingTheModelMovesItsReferencePointTheOtherWay) {
  const CTransformation up = CTransformation::Translation(CVector3d(0, 0, 4));
  model.TransformWithGeoLocation(up);
  // Moving a model that has no location must not give it one.
  EXPECT_EQ(model.GetGeoReferenceDictionary(), nullptr);
  EXPECT_FALSE(MakeModelOriginOnTerrain(&model));

  SetGeoReferenceWithOceanFloor(&model, CGeoLocation(0, 3, true), 10, false, true);
  model.TransformWithGeoLocation(up);
  // The stored height is a negated offset, so raising the model by 4 gives -10 + 4 = -6. The ocean
  // floor key moves along with it.
  EXPECT_EQ(*Double(u"ModelTranslationZ"), -6);
  EXPECT_EQ(*Double(u"onOceanFloor"), -6);

  // A kilometre east: the reference that now lies at the origin is a kilometre west of the former one.
  model.TransformWithGeoLocation(CTransformation::Translation(CVector3d(1000 * -kPerMetre, 0, 0)));
  // The reference loses one kilometre of easting: 500,000 - 1,000 = 499,000 m.
  EXPECT_NEAR(*Double(u"ModelTranslationX"), 499000 * kPerMetre, 1e-2);
  EXPECT_NEAR(*Double(u"ModelTranslationY"), 0, 1e-2);
  // The longitude in the shadow info is worked out anew from the moved reference, so it falls
  // below that of the central meridian.
  EXPECT_LT(model.GetShadowInfo()->GetLongitude(), 3);
  EXPECT_EQ(*Double(u"ModelTranslationZ"), -6);
}

/// A snapshot of the site: a group on the layer, marked as such, holding a level square over the origin.
CComponentInstance* SiteSnapshot(CBrixelonModel& model, CLayer* layer, double height) {
  CComponentDefinition* definition = model.CreateComponentDefinition(u"Site", DefinitionKind::kGroup);
  std::vector<CPoint3d> corners = Square(-10, -10, 20);
  // The height goes into the corners and not into the group's transformation, which stays free to
  // show a later move.
  for (CPoint3d& corner : corners) corner.z = height;
  Sketch(*definition).Face(corners);
  CComponentInstance* group = definition->CreateInstance();
  group->SetLayer(layer);
  auto* source = new CAttributeNamed(u"Source");
  source->SetValue(u"Location Snapshot", CTypedValue(true));
  group->AddAttribute(source);
  model.GetRootComponent()->AddElement(group);
  return group;
}

TEST_F(GeoReference, TheOldestTerrainSnapshotAboveTheOriginLiftsTheModelOntoIt) {
  CLayerManager& layers = *model.GetRootComponent()->GetLayerManager();
  // The group on this layer carries the same mark as the real terrain, but the layer's name
  // differs, so its height of 2 is not found and the answer is 0.
  CLayer* elsewhere = layers.AddLayer(u"Location Snapshot");
  SiteSnapshot(model, elsewhere, 2);
  EXPECT_EQ(FindTerrainHeight(&model), 0);

  CLayer* terrain = layers.AddLayer(u"Location Terrain");
  const CComponentInstance* ground = SiteSnapshot(model, terrain, 5);
  // Added later and higher. The answer stays 5, so the order of creation decides and not the
  // height.
  SiteSnapshot(model, terrain, 8);
  EXPECT_DOUBLE_EQ(FindTerrainHeight(&model), 5);

  SetGeoReference(&model, CGeoLocation(46, 7, true), 0, /*z_centred=*/false);
  {
    // The operation code checked below exists only if the operation is recorded, so recording is
    // on for just this step.
    const ScopedUndoRecording recording(true);
    EXPECT_TRUE(MakeModelOriginOnTerrain(&model));
  }
  EXPECT_EQ(model.GetUndoManager()->GetUndoOperationCode(), OperationCode::kMakeModelOrigin);
  EXPECT_DOUBLE_EQ(*Double(u"ModelTranslationZ"), -5);
  // The ground is moved along with the model: its face at 5 now lies at 0, where the origin is.
  EXPECT_EQ(ground->GetTransformation().GetTranslation(), CVector3d(0, 0, -5));
}

/// A host view that keeps the camera it is given and counts its redraws.
class CameraView : public ITavikView {
 public:
  explicit CameraView(bool has_camera) : has_camera_(has_camera) {}
  // Null stands for a host view that has no camera to move.
  const CViewDefinition* GetCamera() override { return has_camera_ ? &camera_ : nullptr; }
  void SetCamera(const CViewDefinition& camera) override {
    camera_ = camera;
    ++cameras_set_;
  }
  void Invalidate() override { ++redraws_; }

  // The eye is at height 3 and looks straight down at height 0, so a move along z shows in both
  // points.
  CViewDefinition camera_{CPoint3d(1, 2, 3), CPoint3d(1, 2, 0), CVector3d(0, 1, 0)};
  int cameras_set_ = 0;
  int redraws_ = 0;

 private:
  bool has_camera_;
};

TEST_F(GeoReference, AViewGivenToTheMoveMovesItsCameraAndIsDrawnAgain) {
  const CTransformation up = CTransformation::Translation(CVector3d(0, 0, 4));
  CameraView view(/*has_camera=*/true);
  model.TransformWithGeoLocation(up, &view);
  EXPECT_EQ(view.cameras_set_, 1);
  EXPECT_EQ(view.redraws_, 1);
  // Eye and target rise by the same 4, so the view of the model looks the same as before.
  EXPECT_EQ(view.camera_.GetCamera().GetEye(), CPoint3d(1, 2, 7));
  EXPECT_EQ(view.camera_.GetCamera().GetTarget(), CPoint3d(1, 2, 4));

  CameraView blind(/*has_camera=*/false);
  model.TransformWithGeoLocation(up, &blind);
  EXPECT_EQ(blind.cameras_set_, 0);
  // A redraw is due even without a camera, because the model itself has moved.
  EXPECT_EQ(blind.redraws_, 1);
}

}  // namespace
