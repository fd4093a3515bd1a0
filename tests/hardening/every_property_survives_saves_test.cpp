// Every property that the interface can set, set to a value that is not its default, saved in each file version and
// read back twice: from the saved file, and from the file that the reloaded model saves in turn. What an older
// version has no room for is named in the table of allowances; anything else that changes is lost data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "brixelon/brixelon.h"
#include "fuzz/every_class_model.h"
#include "tests/hardening/host_calls.h"
#include "tests/support/outputs_of.h"
#include "tests/support/test_folder.h"

namespace {

using host_calls::ListOf;
using host_calls::NewString;
using host_calls::RootOf;
using host_calls::TextOf;

// ---- Values as text, so that a difference shows in full ----

std::string Number(double value) {
  // Seventeen significant digits are enough to tell two unequal doubles apart, so comparing the
  // texts compares the numbers themselves and no tolerance comes in. 0.1 reads
  // 0.10000000000000001. Negative zero prints as -0 and so differs from 0. The longest result,
  // such as -1.7976931348623157e+308, has 24 characters and fits the buffer with its terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Point(double x, double y, double z) { return "(" + Number(x) + ", " + Number(y) + ", " + Number(z) + ")"; }
std::string Point(const BXPoint3d& p) { return Point(p.x, p.y, p.z); }
std::string Point(const BXVector3d& v) { return Point(v.x, v.y, v.z); }

std::string Colour(const BXColor& c) {
  // std::to_string takes the byte-sized channels as integers, so they come out as decimal numbers.
  // Streaming them instead could print them as characters.
  return "rgba " + std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
         std::to_string(c.alpha);
}

std::string Transform(const BXTransformation& t) {
  // The values are written in the order in which the matrix stores them, without dividing by the
  // last one. Two matrices that place things alike but differ by a common factor therefore give
  // different texts and count as a change.
  std::string text = "[";
  for (const double value : t.values) text += Number(value) + " ";
  return text + "]";
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// Getters that fail give this text instead of stopping the test. A property that can be read
// before a save but not after it then shows up as a plain difference of texts, with the result's
// number in it. Nothing here tests that the result is a failure, and the row of the classification
// schema uses it to show success as well.
std::string Failed(BXResult result) { return "result " + std::to_string(result); }

/// The text that a getter of (object, string) gives.
template <typename Object, typename Getter>
std::string TextOf(Object object, Getter getter) {
  BXStringHandle string = NewString();
  // The result is kept until the text has been taken, and it decides which of the two is returned.
  // A failed getter gives its result's number, so that a failure cannot pass for a property that
  // is merely empty.
  const BXResult result = getter(object, &string);
  std::string text = TextOf(string);
  return result == BX_RESULT_SUCCESS ? text : Failed(result);
}

/// A typed value's type and content, items of arrays included.
std::string ValueText(BXTypedValueHandle value) {
  // The type is asked first because the getters below are specific to one type. Its name goes in
  // front of the content, so an int32 of 7 that came back as a double of 7 would read "double 7"
  // against "int32 7" and be reported, although the number is the same.
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
  BXTypedValueGetType(value, &type);
  switch (type) {
    case BX_TYPED_VALUE_TYPE_EMPTY:
      return "empty";
    case BX_TYPED_VALUE_TYPE_BYTE: {
      uint8_t byte = 0;
      BXTypedValueGetByte(value, &byte);
      return "byte " + std::to_string(byte);
    }
    case BX_TYPED_VALUE_TYPE_INT16: {
      int16_t number = 0;
      BXTypedValueGetInt16(value, &number);
      return "int16 " + std::to_string(number);
    }
    case BX_TYPED_VALUE_TYPE_INT32: {
      int32_t number = 0;
      BXTypedValueGetInt32(value, &number);
      return "int32 " + std::to_string(number);
    }
    case BX_TYPED_VALUE_TYPE_FLOAT: {
      float number = 0;
      BXTypedValueGetFloat(value, &number);
      // The float is widened to double, which is exact, and then printed with 17 digits. 1.1f
      // reads 1.1000000238418579, so a float that had been rounded on its way through the file
      // would show.
      return "float " + Number(number);
    }
    case BX_TYPED_VALUE_TYPE_DOUBLE: {
      double number = 0;
      BXTypedValueGetDouble(value, &number);
      return "double " + Number(number);
    }
    case BX_TYPED_VALUE_TYPE_BOOL: {
      bool flag = false;
      BXTypedValueGetBool(value, &flag);
      return "bool " + Flag(flag);
    }
    case BX_TYPED_VALUE_TYPE_COLOR: {
      BXColor colour{};
      BXTypedValueGetColor(value, &colour);
      return "colour " + Colour(colour);
    }
    case BX_TYPED_VALUE_TYPE_TIME: {
      BXTime time = 0;
      BXTypedValueGetTime(value, &time);
      return "time " + std::to_string(time);
    }
    case BX_TYPED_VALUE_TYPE_STRING:
      return "string " + TextOf(value, BXTypedValueGetString);
    case BX_TYPED_VALUE_TYPE_VECTOR3D: {
      BXVector3d vector{};
      BXTypedValueGetVector3d(value, &vector);
      return "vector " + Point(vector);
    }
    case BX_TYPED_VALUE_TYPE_ARRAY: {
      // Items are written by calling this function again, so nested arrays keep their shape. An
      // array of the int32 7 and the string "seven" gives "array [int32 7; string seven; ]". The
      // order of the items is part of the text, and so is their number.
      std::string text = "array [";
      for (BXTypedValueHandle item :
           ListOf<BXTypedValueHandle>(value, BXTypedValueGetNumArrayItems, BXTypedValueGetArrayItems)) {
        text += ValueText(item) + "; ";
      }
      return text + "]";
    }
  }
  // A type without a case above gives its number alone, without content. Two values of such a type
  // would compare equal whatever they hold, so a new type in the dictionaries' rows needs a case
  // here as well.
  return "type " + std::to_string(type);
}

/// A typed value of the caller's, released at the end of its scope.
class Value {
 public:
  // The value is created with the object and released with it, so the early returns of the ASSERT
  // macros leave none behind. That is also why copying is deleted: two objects with one handle
  // would release it twice.
  Value() { BXTypedValueCreate(&value_); }
  ~Value() { BXTypedValueRelease(&value_); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  BXTypedValueHandle get() const { return value_; }
  // The keyed getters take the address of a handle that already exists, and they write through it.
  // The handle stays this object's to release afterwards.
  BXTypedValueHandle* address() { return &value_; }

 private:
  BXTypedValueHandle value_ = nullptr;
};

/// The value that a keyed getter gives, as text.
template <typename Object, typename Getter>
std::string KeyedValue(Object object, const char* key, Getter getter) {
  Value value;
  // A key that the store does not know, or a store that is null because its object did not come
  // back, is expected to surface as the getter's result. That result becomes the text that is
  // compared.
  const BXResult result = getter(object, key, value.address());
  return result == BX_RESULT_SUCCESS ? ValueText(value.get()) : Failed(result);
}

/// A value unlike `value` of the same type: a flag turned, a number moved (a fraction stays one), a colour changed, a
/// text lengthened.
void ChangeValue(BXTypedValueHandle value) {
  BXTypedValueType type = BX_TYPED_VALUE_TYPE_EMPTY;
  BXTypedValueGetType(value, &type);
  // The type is left as it was and the content is derived from what is there, because the keys'
  // types and defaults are not written down in this test. A key added to one of the lists needs
  // nothing more, as long as its type has a case here.
  switch (type) {
    case BX_TYPED_VALUE_TYPE_BOOL: {
      bool flag = false;
      BXTypedValueGetBool(value, &flag);
      BXTypedValueSetBool(value, !flag);
      return;
    }
    case BX_TYPED_VALUE_TYPE_INT32: {
      int32_t number = 0;
      BXTypedValueGetInt32(value, &number);
      // Going down by one keeps a setting that stands at the top of its range inside it: 5 becomes
      // 4 and 1 becomes 0. Zero goes up to 1 instead, since several of the modes refuse -1, as the
      // test of refused settings shows.
      BXTypedValueSetInt32(value, number == 0 ? 1 : number - 1);
      return;
    }
    case BX_TYPED_VALUE_TYPE_DOUBLE: {
      double number = 0;
      BXTypedValueGetDouble(value, &number);
      // Halving and adding an eighth keeps a number from 0 to 1 within that range: 0 becomes 0.125
      // and 1 becomes 0.625. Fades depend on this, because values above 1 or below 0 are refused.
      // The numbers are exact in binary, so no rounding enters here.
      BXTypedValueSetDouble(value, number / 2 + 0.125);
      return;
    }
    case BX_TYPED_VALUE_TYPE_COLOR: {
      BXColor colour{};
      BXTypedValueGetColor(value, &colour);
      // Each of red, green and blue is moved by another rule, so channels that were swapped in a
      // file would show even for a grey. Black becomes 255, 85, 17 and white becomes 0, 170, 16,
      // where blue wraps round from 272. Alpha is set to 255 and plays no part in the change.
      colour = {uint8_t(255 - colour.red), uint8_t(colour.green ^ 0x55), uint8_t(colour.blue + 17), 255};
      BXTypedValueSetColor(value, &colour);
      return;
    }
    case BX_TYPED_VALUE_TYPE_STRING:
      BXTypedValueSetString(value, (TextOf(value, BXTypedValueGetString) + " changed").c_str());
      return;
    case BX_TYPED_VALUE_TYPE_TIME: {
      BXTime time = 0;
      BXTypedValueGetTime(value, &time);
      // The time moves by three hours and seventeen minutes, that is 11820 seconds. A whole number
      // of days would leave the time of day as it was, and a whole number of hours would leave the
      // minutes.
      BXTypedValueSetTime(value, time + 3 * 3600 + 17 * 60);
      return;
    }
    default:
      // The value is left alone here, and the failure names the type. The caller goes on to write
      // the unchanged value back.
      ADD_FAILURE() << "no change for a value of type " << type;
  }
}

/// Sets the key of the keyed store to a value unlike the one it has.
template <typename Object, typename Getter, typename Setter>
void ChangeKey(Object object, const char* key, Getter getter, Setter setter) {
  Value value;
  // A key that cannot be read ends this helper at once, since there is no value to derive a new
  // one from. The ASSERT returns from the helper alone: the test goes on with the rows that
  // follow, and has failed.
  ASSERT_EQ(getter(object, key, value.address()), BX_RESULT_SUCCESS) << key;
  ChangeValue(value.get());
  EXPECT_EQ(setter(object, key, value.get()), BX_RESULT_SUCCESS) << key;
}

// ---- Where each object of the model is found, in the model made and in those read back ----

template <typename Handle>
Handle Nth(const std::vector<Handle>& handles, size_t index) {
  // An index past the end gives null instead of reading beyond the vector. The finders below rest
  // on this: when an object is lost in a save, its finder gives null, and the row's getter turns
  // that into a text that can be compared.
  return index < handles.size() ? handles[index] : nullptr;
}

BXFaceHandle Slab(BXModelHandle model) { return Nth(host_calls::FacesOf(RootOf(model)), BX_RESULT_SUCCESS); }
/// The root's one edge that bounds no face and belongs to no curve.
BXEdgeHandle LooseEdge(BXModelHandle model) { return Nth(host_calls::EdgesOf(RootOf(model), true), BX_RESULT_SUCCESS); }
BXVertexHandle LooseEnd(BXModelHandle model) {
  BXVertexHandle end = nullptr;
  // With no loose edge the result stays null, so the rows of the vertex report a missing object
  // together with those of the edge.
  if (BXEdgeHandle edge = LooseEdge(model)) BXEdgeGetEndVertex(edge, &end);
  return end;
}

std::vector<BXComponentInstanceHandle> Instances(BXModelHandle model) {
  return ListOf<BXComponentInstanceHandle>(RootOf(model), BXEntitiesGetNumInstances, BXEntitiesGetInstances);
}

/// The instances of the root, in the order of the definitions that they place.
enum Placed : size_t { kDoor, kSign, kTurned, kFilled };

// The enumerator is used as an index into the root's list of instances. It holds only while the
// skeleton places the definitions in the order door, sign, turned, filled, and while the file
// gives the instances back in that order. A definition placed in between would shift those after
// it.
BXComponentInstanceHandle InstanceOf(BXModelHandle model, Placed which) { return Nth(Instances(model), which); }

BXComponentDefinitionHandle DefinitionOf(BXModelHandle model, Placed which) {
  BXComponentDefinitionHandle definition = nullptr;
  // The definition is reached through the instance that places it, not through the model's own
  // list of definitions. A lost instance therefore takes its definition's rows with it, and these
  // then read as missing.
  if (BXComponentInstanceHandle instance = InstanceOf(model, which)) {
    BXComponentInstanceGetDefinition(instance, &definition);
  }
  return definition;
}

BXFaceHandle FaceOf(BXModelHandle model, Placed which) {
  BXComponentDefinitionHandle definition = DefinitionOf(model, which);
  // The definition is tested first because its list of entities is asked of it before the first
  // face is picked. A definition without faces, as the filled one is before its row has run, gives
  // null from Nth.
  return definition ? Nth(host_calls::FacesOf(host_calls::ListOfDefinition(definition)), 0) : nullptr;
}

BXGroupHandle Group(BXModelHandle model) {
  return Nth(ListOf<BXGroupHandle>(RootOf(model), BXEntitiesGetNumGroups, BXEntitiesGetGroups), BX_RESULT_SUCCESS);
}
BXImageHandle Image(BXModelHandle model) {
  return Nth(ListOf<BXImageHandle>(RootOf(model), BXEntitiesGetNumImages, BXEntitiesGetImages), BX_RESULT_SUCCESS);
}
BXGuidePointHandle GuidePoint(BXModelHandle model) {
  return Nth(ListOf<BXGuidePointHandle>(RootOf(model), BXEntitiesGetNumGuidePoints, BXEntitiesGetGuidePoints),
             BX_RESULT_SUCCESS);
}
std::vector<BXGuideLineHandle> GuideLines(BXModelHandle model) {
  return ListOf<BXGuideLineHandle>(RootOf(model), BXEntitiesGetNumGuideLines, BXEntitiesGetGuideLines);
}
BXSectionPlaneHandle SectionPlane(BXModelHandle model) {
  return Nth(ListOf<BXSectionPlaneHandle>(RootOf(model), BXEntitiesGetNumSectionPlanes, BXEntitiesGetSectionPlanes),
             BX_RESULT_SUCCESS);
}
BXArcCurveHandle Arc(BXModelHandle model) {
  return Nth(ListOf<BXArcCurveHandle>(RootOf(model), BXEntitiesGetNumArcCurves, BXEntitiesGetArcCurves),
             BX_RESULT_SUCCESS);
}
BXSceneHandle SceneOf(BXModelHandle model, size_t index) { return Nth(host_calls::ScenesOf(model), index); }
BXRenderingOptionsHandle SceneRenderingOptions(BXSceneHandle scene) {
  BXRenderingOptionsHandle options = nullptr;
  if (scene) BXSceneGetRenderingOptions(scene, &options);
  return options;
}
BXShadowInfoHandle SceneShadowInfo(BXSceneHandle scene) {
  BXShadowInfoHandle shadow_info = nullptr;
  if (scene) BXSceneGetShadowInfo(scene, &shadow_info);
  return shadow_info;
}

std::vector<BXMaterialHandle> Materials(BXModelHandle model) {
  return ListOf<BXMaterialHandle>(model, BXModelGetNumMaterials, BXModelGetMaterials);
}
BXMaterialHandle MaterialNamed(BXModelHandle model, const std::string& name) {
  // The first material of that name is taken. Until the row of the material names has run this
  // gives null for Brick, Tile and Glass, which is why the rows that paint come after it.
  for (BXMaterialHandle material : Materials(model)) {
    if (TextOf(material, BXMaterialGetName) == name) return material;
  }
  return nullptr;
}
std::vector<BXLayerHandle> Layers(BXModelHandle model) {
  return ListOf<BXLayerHandle>(model, BXModelGetNumLayers, BXModelGetLayers);
}
/// The layer that the model was given, after its default layer.
BXLayerHandle Walls(BXModelHandle model) { return Nth(Layers(model), 1); }

BXRenderingOptionsHandle RenderingOptions(BXModelHandle model) {
  return ValueOf<BXRenderingOptionsHandle>(model, BXModelGetRenderingOptions);
}
BXShadowInfoHandle ShadowInfo(BXModelHandle model) { return ValueOf<BXShadowInfoHandle>(model, BXModelGetShadowInfo); }
BXLocationHandle Location(BXModelHandle model) { return ValueOf<BXLocationHandle>(model, BXModelGetLocation); }
BXAxesHandle ModelAxes(BXModelHandle model) { return ValueOf<BXAxesHandle>(model, BXModelGetAxes); }
BXOptionsProviderHandle Provider(BXModelHandle model, const std::string& name) {
  BXOptionsManagerHandle manager = nullptr;
  BXOptionsProviderHandle provider = nullptr;
  // The provider stays null when the manager cannot be had. The rows of the options call this
  // again for the model they are given, so that a handle of the original model is not used on a
  // loaded one.
  if (BXModelGetOptionsManager(model, &manager) == BX_RESULT_SUCCESS) {
    BXOptionsManagerGetOptionsProviderByName(manager, name.c_str(), &provider);
  }
  return provider;
}
BXClassificationsHandle Classifications(BXModelHandle model) {
  return ValueOf<BXClassificationsHandle>(model, BXModelGetClassifications);
}

// ---- What the getters read ----

constexpr const char* kMissing = "(missing)";

template <typename Handle>
std::string NameOf(Handle handle, BXResult (*getter)(Handle, BXStringHandle*)) {
  // The handle is tested before the getter is called. A lost object thus gives one fixed text,
  // which differs from an object that is there but has an empty name.
  return handle ? TextOf(handle, getter) : kMissing;
}

std::string MaterialName(BXMaterialHandle material) {
  // Null is a legitimate answer here: an element can be unpainted. It gets a text of its own, so
  // that "no material" is not mistaken for an element that did not come back.
  return material ? TextOf(material, BXMaterialGetName) : "(no material)";
}

std::string LayerName(BXLayerHandle layer) { return layer ? TextOf(layer, BXLayerGetName) : "(no layer)"; }

std::string ElementMaterial(BXDrawingElementHandle element) {
  // There are four outcomes to tell apart: the element is gone, the getter failed, the element has
  // no material, or it has one and its name is given. Each has a different text, and the
  // comparison after a load sees which of them changed.
  if (!element) return kMissing;
  BXMaterialHandle material = nullptr;
  const BXResult result = BXDrawingElementGetMaterial(element, &material);
  return result == BX_RESULT_SUCCESS ? MaterialName(material) : Failed(result);
}

std::string ElementLayer(BXDrawingElementHandle element) {
  if (!element) return kMissing;
  BXLayerHandle layer = nullptr;
  const BXResult result = BXDrawingElementGetLayer(element, &layer);
  return result == BX_RESULT_SUCCESS ? LayerName(layer) : Failed(result);
}

std::string ElementFlag(BXDrawingElementHandle element, BXResult (*getter)(BXDrawingElementHandle, bool*)) {
  if (!element) return kMissing;
  bool flag = false;
  const BXResult result = getter(element, &flag);
  return result == BX_RESULT_SUCCESS ? Flag(flag) : Failed(result);
}

template <typename Handle>
std::string FlagOf(Handle handle, BXResult (*getter)(Handle, bool*)) {
  if (!handle) return kMissing;
  bool flag = false;
  const BXResult result = getter(handle, &flag);
  return result == BX_RESULT_SUCCESS ? Flag(flag) : Failed(result);
}

// The record's type follows from the getter, and that type then picks the right overload of the
// function that shows it. With BXVertexGetPosition the record is a BXPoint3d, so the name Point,
// which has three overloads, settles on the one for points.
template <typename Handle, typename Record>
std::string RecordOf(Handle handle, BXResult (*getter)(Handle, Record*), std::string (*show)(const Record&)) {
  if (!handle) return kMissing;
  Record record{};
  const BXResult result = getter(handle, &record);
  return result == BX_RESULT_SUCCESS ? show(record) : Failed(result);
}

std::string MaterialText(BXMaterialHandle material) {
  if (!material) return kMissing;
  std::string text;
  BXColor colour{};
  // A material need not have a colour to give, so the result decides between the colour and the
  // words "no colour". Opacity, its use and the type follow in the same text. The rows that share
  // this getter therefore see one another's changes too.
  const BXResult coloured = BXMaterialGetColor(material, &colour);
  text += coloured == BX_RESULT_SUCCESS ? Colour(colour) : "no colour";
  double opacity = 0;
  BXMaterialGetOpacity(material, &opacity);
  bool use_opacity = false;
  BXMaterialGetUseOpacity(material, &use_opacity);
  int32_t type = -1;
  BXMaterialGetType(material, &type);
  return text + ", opacity " + Number(opacity) + (use_opacity ? " used" : " unused") + ", type " + std::to_string(type);
}

std::string TextureText(BXMaterialHandle material) {
  if (!material) return kMissing;
  BXTextureHandle texture = nullptr;
  // A material without a texture makes this call fail, and that is the state before the texture's
  // row has run. The text then differs from the one after the setter, as the test demands.
  if (BXMaterialGetTexture(material, &texture) != BX_RESULT_SUCCESS) return "no texture";
  uint32_t width = 0, height = 0, size = 0, bits = 0;
  double s = 0, t = 0;
  BXTextureGetDimensions(texture, &width, &height, &s, &t);
  // The size in bytes is asked before the pixels, because the buffer is the caller's and its
  // length has to be passed along. With a size of 0 the second call is skipped, as the empty
  // vector has no storage to hand over.
  BXTextureGetImageDataSize(texture, &size, &bits);
  std::vector<uint8_t> pixels(size);
  if (size > 0) BXTextureGetImageData(texture, size, pixels.data());
  std::string text = std::to_string(width) + " x " + std::to_string(height) + " pixels of " + std::to_string(bits) +
                     " bits, " + Number(s) + " x " + Number(t) + " per inch, " + TextOf(texture, BXTextureGetFileName) +
                     ", pixels";
  // The pixels are written out byte by byte, so a picture that was encoded again, reordered or
  // padded differently shows as a difference, even when its dimensions agree.
  for (const uint8_t byte : pixels) text += " " + std::to_string(byte);
  return text;
}

/// The names, keys and values of every dictionary of the entity.
std::string DictionariesOf(BXEntityHandle entity) {
  if (!entity) return kMissing;
  std::string text;
  uint32_t count = 0;
  BXEntityGetNumAttributeDictionaries(entity, &count);
  std::vector<BXAttributeDictionaryHandle> dictionaries(count);
  // The call may write fewer handles than the count that was asked before, and the count it
  // returns is what counts. Cutting the vector to it keeps unset handles out of the loop below.
  if (count > 0) BXEntityGetAttributeDictionaries(entity, count, dictionaries.data(), &count);
  dictionaries.resize(count);
  for (BXAttributeDictionaryHandle dictionary : dictionaries) {
    text += TextOf(dictionary, BXAttributeDictionaryGetName) + " {";
    uint32_t keys = 0;
    BXAttributeDictionaryGetNumKeys(dictionary, &keys);
    std::vector<BXStringHandle> names(keys);
    // The call that fetches the keys fills strings that the caller has made, so each place in the
    // vector needs a string of its own before the call. The length of the vector is the room that
    // is promised to the call.
    for (BXStringHandle& name : names) name = NewString();
    if (keys > 0) BXAttributeDictionaryGetKeys(dictionary, keys, names.data(), &keys);
    for (BXStringHandle& name : names) {
      const std::string key = TextOf(name);
      // Dictionaries and keys are written in the order in which the library lists them. A file
      // that brings them back in another order gives another text and is reported, although no
      // value was lost.
      text += key + ": " + KeyedValue(dictionary, key.c_str(), BXAttributeDictionaryGetValue) + "; ";
    }
    text += "} ";
  }
  return text;
}

/// A camera of the caller's that looks from the eye at the target, z up, in a perspective of the field of view.
BXCameraHandle NewPerspectiveCamera(const BXPoint3d& eye, const BXPoint3d& target, double field_of_view) {
  BXCameraHandle camera = nullptr;
  EXPECT_EQ(BXCameraCreate(&camera), BX_RESULT_SUCCESS);
  // The up direction is fixed, so the line from eye to target must not be vertical, or up would be
  // parallel to the view. The camera that looks straight down on the plan is therefore set by hand
  // in its own row.
  const BXVector3d up{0, 0, 1};
  EXPECT_EQ(BXCameraSetOrientation(camera, &eye, &target, &up), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXCameraSetPerspectiveFrustumFOV(camera, field_of_view), BX_RESULT_SUCCESS);
  // The camera belongs to the caller. The rows that give it to a scene release it afterwards,
  // while the model's row hands over the address of the handle and releases nothing.
  return camera;
}

std::string CameraText(BXCameraHandle camera) {
  if (!camera) return kMissing;
  BXPoint3d eye{}, target{};
  BXVector3d up{};
  BXCameraGetOrientation(camera, &eye, &target, &up);
  bool perspective = false;
  BXCameraGetPerspective(camera, &perspective);
  double fov = 0, height = 0, aspect = 0;
  // The field of view and the height are written only when their getters succeed, so the kind of
  // projection shows in the text by which of the two appears. A camera that came back with the
  // right eye and target but the other projection is still caught.
  const BXResult fov_result = BXCameraGetPerspectiveFrustumFOV(camera, &fov);
  const BXResult height_result = BXCameraGetOrthographicFrustumHeight(camera, &height);
  BXCameraGetAspectRatio(camera, &aspect);
  return "eye " + Point(eye) + " target " + Point(target) + " up " + Point(up) +
         (perspective ? " perspective" : " orthographic") +
         (fov_result == BX_RESULT_SUCCESS ? " fov " + Number(fov) : "") +
         (height_result == BX_RESULT_SUCCESS ? " height " + Number(height) : "") + " aspect " + Number(aspect);
}

std::string SceneCamera(BXSceneHandle scene) {
  if (!scene) return kMissing;
  BXCameraHandle camera = nullptr;
  // A scene that gives no camera leaves the handle null, and CameraText turns that into the same
  // text as a missing object.
  BXSceneGetCamera(scene, &camera);
  return CameraText(camera);
}

std::string FaceOutline(BXFaceHandle face) {
  if (!face) return kMissing;
  std::string text;
  // The positions are joined in the order of the face's vertices. An outline that starts at
  // another corner or runs the other way round therefore gives a different text, even though it
  // covers the same area.
  for (BXVertexHandle vertex : ListOf<BXVertexHandle>(face, BXFaceGetNumVertices, BXFaceGetVertices)) {
    BXPoint3d position{};
    BXVertexGetPosition(vertex, &position);
    text += Point(position);
  }
  uint32_t holes = 0;
  BXFaceGetNumInnerLoops(face, &holes);
  BXVector3d normal{};
  BXFaceGetNormal(face, &normal);
  return text + ", " + std::to_string(holes) + " holes, normal " + Point(normal);
}

std::string EdgeFlags(BXEdgeHandle edge) {
  bool soft = false, smooth = false, hidden = false;
  BXEdgeGetSoft(edge, &soft);
  BXEdgeGetSmooth(edge, &smooth);
  BXDrawingElementGetHidden(BXEdgeToDrawingElement(edge), &hidden);
  BXCurveHandle curve = nullptr;
  const bool curved = BXEdgeGetCurve(edge, &curve) == BX_RESULT_SUCCESS;
  // Four places stand for soft, smooth, hidden and belonging to a curve, with a dash where the
  // flag is off. A smooth edge with nothing else reads "-m--", and one that is soft and smooth
  // reads "sm--".
  return std::string(soft ? "s" : "-") + (smooth ? "m" : "-") + (hidden ? "h" : "-") + (curved ? "c" : "-");
}

std::string UVAt(BXFaceHandle face, bool front, const BXPoint3d& point) {
  if (!face) return kMissing;
  BXUVHelperHandle helper = nullptr;
  // The helper is asked for the one side that is wanted, the second flag being the opposite of the
  // first. It is released before the result is looked at, so that success and failure alike leave
  // no helper behind.
  if (BXFaceGetUVHelper(face, front, !front, nullptr, &helper) != BX_RESULT_SUCCESS) return "no helper";
  BXPoint3d uvq{};
  const BXResult result =
      front ? BXUVHelperGetFrontUVQ(helper, &point, &uvq) : BXUVHelperGetBackUVQ(helper, &point, &uvq);
  BXUVHelperRelease(&helper);
  return result == BX_RESULT_SUCCESS ? Point(uvq) : Failed(result);
}

// ---- The model before its properties are set ----

/// A picture file of 3 by 2 pixels.
void WritePicture(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = fuzzing::TinyBitmap(3, 2);
  // The string is built from the range of bytes and not from a pointer, so zero bytes inside the
  // picture do not cut it short.
  WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
}

/// The picture file of the running test.
std::filesystem::path Picture() { return TestFolder() / "picture.bmp"; }

BXFaceHandle SquareFace(double x, double y, double size, double z = 0) {
  // The corners run counter-clockwise seen from above. A size of 40 at the origin gives (0,0),
  // (40,0), (40,40), (0,40).
  const BXPoint3d corners[] = {{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}};
  BXFaceHandle face = nullptr;
  EXPECT_EQ(BXFaceCreateSimple(&face, corners, 4), BX_RESULT_SUCCESS);
  return face;
}

BXEdgeHandle AddEdge(BXEntitiesHandle list, const BXPoint3d& start, const BXPoint3d& end) {
  BXEdgeHandle edge = nullptr;
  EXPECT_EQ(BXEdgeCreate(&edge, &start, &end), BX_RESULT_SUCCESS);
  // The edge is put into the list before it is returned, and the curve of the skeleton is then
  // made from edges that are already in their list. A failure is recorded by EXPECT, since a
  // function that returns a value cannot use ASSERT.
  EXPECT_EQ(BXEntitiesAddEdges(list, 1, &edge), BX_RESULT_SUCCESS);
  return edge;
}

/// A definition of the model with a square face, placed once in the root by the identity.
void PlaceDefinition(BXModelHandle model, double x) {
  BXComponentDefinitionHandle definition = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&definition), BX_RESULT_SUCCESS);
  // The face starts at x inside the definition's own coordinates, while the instance stays at the
  // identity. The outlines of the definitions differ for that reason, and a definition that was
  // exchanged for another in the file would show in the outline.
  BXFaceHandle face = SquareFace(x, 0, 4);
  ASSERT_EQ(BXEntitiesAddFaces(host_calls::ListOfDefinition(definition), 1, &face), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &definition), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle instance = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(definition, &instance), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(RootOf(model), instance, nullptr), BX_RESULT_SUCCESS);
}

/// What the properties are set on: materials, a layer, a face with a hole, free edges, a curve and an arc, guides, a
/// section plane, four placed definitions, a group, an image and two scenes, all as they are made.
void BuildSkeleton(BXModelHandle model) {
  const BXEntitiesHandle root = RootOf(model);
  // The materials are told apart by their order alone at this point. The row of the material names
  // relies on there being three, and names them by position.
  for (int i = 0; i < 3; ++i) {
    BXMaterialHandle material = nullptr;
    ASSERT_EQ(BXMaterialCreate(&material), BX_RESULT_SUCCESS);
    ASSERT_EQ(BXModelAddMaterials(model, 1, &material), BX_RESULT_SUCCESS);
  }
  BXLayerHandle layer = nullptr;
  ASSERT_EQ(BXLayerCreate(&layer), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddLayers(model, 1, &layer), BX_RESULT_SUCCESS);

  BXFaceHandle slab = SquareFace(0, 0, 40);
  // The hole runs clockwise seen from above, against the direction of the outer corners, and lies
  // wholly inside the square of 40. The indices of the loop input count within this array of four
  // points, not within the corners of the slab.
  const BXPoint3d hole[] = {{10, 10, 0}, {10, 20, 0}, {20, 20, 0}, {20, 10, 0}};
  BXLoopInputHandle loop = nullptr;
  ASSERT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
  for (uint32_t index = 0; index < 4; ++index) BXLoopInputAddVertexIndex(loop, index);
  ASSERT_EQ(BXFaceAddInnerLoop(slab, hole, &loop), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddFaces(root, 1, &slab), BX_RESULT_SUCCESS);

  // This edge touches neither the slab nor the chain, so it stays free of faces and curves, which
  // is how LooseEdge finds it. An edge added later that is free in the same way would have to come
  // after it.
  AddEdge(root, {50, 0, 0}, {60, 0, 5});
  // The edges meet end to end, from (50,10,0) over two corners to (60,15,2), because a curve is
  // made from edges in one continuous run. The last one leaves the plane, so the curve is not
  // flat.
  BXEdgeHandle chain[3] = {AddEdge(root, {50, 10, 0}, {55, 10, 0}), AddEdge(root, {55, 10, 0}, {55, 15, 0}),
                           AddEdge(root, {55, 15, 0}, {60, 15, 2})};
  BXCurveHandle curve = nullptr;
  ASSERT_EQ(BXCurveCreateWithEdges(&curve, chain, 3), BX_RESULT_SUCCESS);
  BXArcCurveHandle arc = nullptr;
  // Start and end both lie 5 from the centre, at right angles to each other, so this is a quarter
  // circle of radius 5, divided into 6 segments. Neither a full circle nor a half one would tell a
  // mix-up of the start and end angles as clearly.
  const BXPoint3d centre{80, 0, 0}, start{85, 0, 0}, end{80, 5, 0};
  const BXVector3d normal{0, 0, 1};
  ASSERT_EQ(BXArcCurveCreate(&arc, &centre, &start, &end, &normal, 6), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddArcCurves(root, 1, &arc), BX_RESULT_SUCCESS);

  BXGuidePointHandle guide_point = nullptr;
  const BXPoint3d at{3.25, 4.5, 5.75};
  ASSERT_EQ(BXGuidePointCreate(&guide_point, &at), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGuidePoints(root, 1, &guide_point), BX_RESULT_SUCCESS);
  BXGuideLineHandle lines[2] = {};
  // The finite line spans (3, 4, 0) and so has length 5, and the direction of the infinite one,
  // (0, 3, 4), has length 5 too. Neither is a unit vector, so what the library does to a length
  // has to agree before and after the save.
  const BXPoint3d from{1, 2, 3}, to{4, 6, 3};
  const BXVector3d along{0, 3, 4};
  ASSERT_EQ(BXGuideLineCreateFinite(&lines[0], &from, &to), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXGuideLineCreateInfinite(&lines[1], &to, &along), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGuideLines(root, 2, lines), BX_RESULT_SUCCESS);
  BXSectionPlaneHandle section = nullptr;
  ASSERT_EQ(BXSectionPlaneCreate(&section), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddSectionPlanes(root, 1, &section), BX_RESULT_SUCCESS);

  // The order of this list is the order of the enumerators, and it fixes which instance InstanceOf
  // returns. The faces start at x = 100, 110 and 120.
  for (const Placed which : {kDoor, kSign, kTurned}) PlaceDefinition(model, 100 + 10.0 * static_cast<double>(which));
  // The fourth definition is placed while it is still empty. Its row fills it later through a
  // geometry input, so before that row the getter finds no face and reads as missing, and
  // afterwards it gives the whole description of the face.
  BXComponentDefinitionHandle filled = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreate(&filled), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddComponentDefinitions(model, 1, &filled), BX_RESULT_SUCCESS);
  BXComponentInstanceHandle instance = nullptr;
  ASSERT_EQ(BXComponentDefinitionCreateInstance(filled, &instance), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddInstance(root, instance, nullptr), BX_RESULT_SUCCESS);

  BXGroupHandle group = nullptr;
  ASSERT_EQ(BXGroupCreate(&group), BX_RESULT_SUCCESS);
  BXFaceHandle inside = SquareFace(200, 0, 3);
  ASSERT_EQ(BXEntitiesAddFaces(host_calls::ListOfGroup(group), 1, &inside), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddGroup(root, group), BX_RESULT_SUCCESS);
  // The picture has to be on disk before the image is made from it. Two later rows, the scene
  // matched to a photo and the material texture, read the same file again, so it must stay in the
  // folder until they have run.
  WritePicture(Picture());
  BXImageHandle image = nullptr;
  ASSERT_EQ(BXImageCreateFromFile(&image, Picture().c_str()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXEntitiesAddImage(root, image), BX_RESULT_SUCCESS);

  BXSceneHandle scenes[2] = {};
  // Just two scenes are made here. The scene matched to a photo is added by its own row and then
  // found as the third, at index 2.
  for (BXSceneHandle& scene : scenes) ASSERT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddScenes(model, 2, scenes), BX_RESULT_SUCCESS);
}

/// Fills the definition with a face over a loop input whose edges carry every flag and a curve, on the layer, painted
/// with positioned materials on both sides, and reversed.
void FillTheFilledDefinition(BXModelHandle model) {
  BXGeometryInputHandle input = nullptr;
  ASSERT_EQ(BXGeometryInputCreate(&input), BX_RESULT_SUCCESS);
  // The outline is a rectangle of 8 by 6 with a peak at (4, 9), five corners in all. Edge 0 starts
  // at corner 0, and the flags below are set by these edge numbers.
  const BXPoint3d corners[] = {{0, 0, 0}, {8, 0, 0}, {8, 6, 0}, {4, 9, 0}, {0, 6, 0}};
  ASSERT_EQ(BXGeometryInputSetVertices(input, 5, corners), BX_RESULT_SUCCESS);
  BXLoopInputHandle loop = nullptr;
  ASSERT_EQ(BXLoopInputCreate(&loop), BX_RESULT_SUCCESS);
  for (uint32_t index = 0; index < 5; ++index) BXLoopInputAddVertexIndex(loop, index);
  // The flags are spread so that each can be seen apart: one edge is only hidden, one is soft and
  // smooth together, one is only smooth, and the curve takes in the edges that carry no flag.
  EXPECT_EQ(BXLoopInputEdgeSetHidden(loop, 0, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetSoft(loop, 1, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetSmooth(loop, 1, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputEdgeSetSmooth(loop, 4, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXLoopInputAddCurve(loop, 2, 3), BX_RESULT_SUCCESS);
  uint32_t face = 0;
  ASSERT_EQ(BXGeometryInputAddFace(input, &loop, &face), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGeometryInputFaceSetReverse(input, face, true), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGeometryInputFaceSetLayer(input, face, Walls(model)), BX_RESULT_SUCCESS);
  // Three corners carry a texture position: corner 0 is given (0, 0), corner 1 is given (2, 0) and
  // corner 2 is given (2, 1.5). Over the 8 by 6 rectangle that is a quarter of the coordinate in
  // both directions, 8 / 4 = 2 and 6 / 4 = 1.5. Both materials are looked up by name, so the names
  // must have been set.
  BXMaterialInput front{3, {{0, 0}, {2, 0}, {2, 1.5}}, {0, 1, 2}, MaterialNamed(model, "Tile")};
  // The back has no positions of its own: the count is 0 and both lists are empty. Front and back
  // thus cover a painted side with a placement and one without.
  BXMaterialInput back{0, {}, {}, MaterialNamed(model, "Brick")};
  EXPECT_EQ(BXGeometryInputFaceSetFrontMaterial(input, face, &front), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXGeometryInputFaceSetBackMaterial(input, face, &back), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXEntitiesFill(host_calls::ListOfDefinition(DefinitionOf(model, kFilled)), input, true), BX_RESULT_SUCCESS);
  BXGeometryInputRelease(&input);
}

// ---- The rows ----

/// One property: how it is set (nothing for what the model is made with), and what its getters give.
struct Property {
  std::string name;
  std::function<void(BXModelHandle)> set;
  std::function<std::string(BXModelHandle)> get;
};

BXTransformation Placement(double turn, double scale, const BXVector3d& move) {
  // The matrix turns about the z axis, scales by the same factor in all three directions and then
  // moves. The first four values are where the x axis goes. A turn of 0.3 and a scale of 1.25 give
  // c = 1.1942 and s = 0.3694. The movement stands in the last four values, after which the
  // closing 1 leaves the scale unaffected.
  const double c = std::cos(turn) * scale, s = std::sin(turn) * scale;
  return {{c, s, 0, 0, -s, c, 0, 0, 0, 0, scale, 0, move.x, move.y, move.z, 1}};
}

/// Rows for the drawing-element flags, layer and material of the element that `find` finds.
/// Rows for the flags of the element that `find` finds, which every drawing element keeps.
void AddFlagRows(std::vector<Property>& rows, const std::string& what,
                 const std::function<BXDrawingElementHandle(BXModelHandle)>& find) {
  struct FlagRow {
    const char* name;
    BXResult (*get)(BXDrawingElementHandle, bool*);
    BXResult (*set)(BXDrawingElementHandle, bool);
  };
  // The list lives only as long as the loop, while the rows are run much later. The lambdas
  // capture by value, so each row keeps its own copy of the flag's record and of the finder.
  for (const FlagRow& flag :
       {FlagRow{"hidden", BXDrawingElementGetHidden, BXDrawingElementSetHidden},
        FlagRow{"casts shadows", BXDrawingElementGetCastsShadows, BXDrawingElementSetCastsShadows},
        FlagRow{"receives shadows", BXDrawingElementGetReceivesShadows, BXDrawingElementSetReceivesShadows}}) {
    rows.push_back({what + " " + flag.name,
                    [=](BXModelHandle m) {
                      // The flag is read first and set to its opposite, because the defaults
                      // differ from flag to flag and from element to element. Writing a fixed
                      // value could leave one unchanged, and the row would then prove nothing.
                      bool value = false;
                      flag.get(find(m), &value);
                      EXPECT_EQ(flag.set(find(m), !value), BX_RESULT_SUCCESS);
                    },
                    [=](BXModelHandle m) { return ElementFlag(find(m), flag.get); }});
  }
}

/// Rows for the flags and the layer of the element that `find` finds, and its material when it is `painted`.
void AddElementRows(std::vector<Property>& rows, const std::string& what,
                    std::function<BXDrawingElementHandle(BXModelHandle)> find, bool painted) {
  AddFlagRows(rows, what, find);
  rows.push_back({what + " layer",
                  [=](BXModelHandle m) { EXPECT_EQ(BXDrawingElementSetLayer(find(m), Walls(m)), BX_RESULT_SUCCESS); },
                  [=](BXModelHandle m) { return ElementLayer(find(m)); }});
  // Elements whose material is covered elsewhere, such as the face with its two sides, or for
  // which no material is tested, pass false. Instance and group pass true, and their rows need the
  // material named Brick.
  if (painted) {
    rows.push_back({what + " material",
                    [=](BXModelHandle m) {
                      EXPECT_EQ(BXDrawingElementSetMaterial(find(m), MaterialNamed(m, "Brick")), BX_RESULT_SUCCESS);
                    },
                    [=](BXModelHandle m) { return ElementMaterial(find(m)); }});
  }
}

/// A row that puts one key into a dictionary of the entity that `find` finds.
Property DictionaryRow(const std::string& what, std::function<BXEntityHandle(BXModelHandle)> find) {
  return {"a dictionary of " + what,
          [=](BXModelHandle m) {
            BXAttributeDictionaryHandle dictionary = nullptr;
            // The setter asks for the dictionary by name on an entity that has been given none,
            // and goes on to write into what it gets. The getter does not use this call; it lists
            // what the entity has, and so sees when nothing came back.
            ASSERT_EQ(BXEntityGetAttributeDictionary(find(m), "Notes", &dictionary), BX_RESULT_SUCCESS);
            Value value;
            // The text names the kind of entity, as in "about a vertex". If two entities exchanged
            // their dictionaries in the file, both rows would show it.
            BXTypedValueSetString(value.get(), ("about " + what).c_str());
            EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "About", value.get()), BX_RESULT_SUCCESS);
          },
          [=](BXModelHandle m) { return DictionariesOf(find(m)); }};
}

/// What the name of a row of a scene's own settings ends in, after the name of the model's row.
constexpr const char* kOfAScene = ", of a scene";

/// Rows for the keys of a keyed store, each set to a value unlike the one it had, named "what key" and the suffix.
template <typename Store, typename Getter, typename Setter>
void AddKeyRows(std::vector<Property>& rows, const std::string& what, std::function<Store(BXModelHandle)> find,
                const std::vector<std::string>& keys, Getter getter, Setter setter, const std::string& suffix = "") {
  for (const std::string& key : keys) {
    // The name is put together from its parts, for example "rendering option FogColor, of a
    // scene". The table of allowances is searched by these names, so another wording here would
    // leave the entries there without effect.
    rows.push_back({what + " " + key + suffix,
                    [=](BXModelHandle m) { ChangeKey(find(m), key.c_str(), getter, setter); },
                    [=](BXModelHandle m) { return KeyedValue(find(m), key.c_str(), getter); }});
  }
}

/// The words of the text, split at its spaces.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (size_t start = 0; start < text.size();) {
    // At the last word find gives npos, and the minimum turns that into the length of the text.
    // For "a b" the first round takes 0 to 1 and starts again at 2; the second takes 2 to 3 and
    // starts at 4, which ends the loop. Two spaces in a row give an empty piece, which is skipped.
    const size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

/// The rendering-option keys, all of which can be written.
const std::vector<std::string> kRenderingKeys = Words(
    "RenderMode EdgeDisplayMode EdgeColorMode FaceColorMode EdgeType LineExtension SilhouetteWidth DepthQueWidth "
    "LineEndWidth TransparencySort GroundTransparency SectionCutWidth FogStartDist FogEndDist InactiveFade "
    "InstanceFade BackgroundColor ForegroundColor GroundColor SkyColor HorizonColor HighlightColor "
    "ConstructionColor FaceFrontColor FaceBackColor FogColor SectionActiveColor SectionInactiveColor "
    "SectionDefaultCutColor BandColor LockedColor DrawBackEdges SectionCutDrawEdges ModelTransparency "
    "MaterialTransparency Texture JitterEdges DisplayInstanceAxes DisplayColorByLayer DrawHorizon DrawGround "
    "DrawUnderground ExtendLines DrawSilhouettes DrawDepthQue DrawLineEnds DrawProfilesOnly DrawHidden "
    "InactiveHidden InstanceHidden DisplayWatermarks DisplayFog FogUseBkColor HideConstructionGeometry "
    "ShowViewName DisplayDims DisplayText DisplayTavikAxes DisplaySectionPlanes DisplaySectionCuts");

/// The shadow keys that can be written, but those of the location, which have rows of their own.
const std::vector<std::string> kShadowKeys = Words(
    "City Country Dark DaylightSavings DisplayNorth DisplayOnAllFaces DisplayOnGroundPlane DisplayShadows "
    "EdgesCastShadows Light ShadowTime TZOffset UseSunForAllShading");

/// Every key of the model's options providers, by provider.
std::vector<std::pair<std::string, std::vector<std::string>>> OptionKeys(BXModelHandle model) {
  BXOptionsManagerHandle manager = nullptr;
  EXPECT_EQ(BXModelGetOptionsManager(model, &manager), BX_RESULT_SUCCESS);
  uint32_t count = 0;
  BXOptionsManagerGetNumOptionsProviders(manager, &count);
  std::vector<BXStringHandle> names(count);
  // As with the keys of a dictionary, the strings that receive the names must exist before the
  // call that fills them.
  for (BXStringHandle& name : names) name = NewString();
  BXOptionsManagerGetOptionsProviderNames(manager, count, names.data(), &count);
  std::vector<std::pair<std::string, std::vector<std::string>>> providers;
  for (BXStringHandle& name : names) {
    const std::string provider_name = TextOf(name);
    // The keys are collected from the model as it was built, before the setters have run. Options
    // that the rows themselves add to a provider are therefore not among them, and have rows of
    // their own.
    BXOptionsProviderHandle provider = Provider(model, provider_name);
    uint32_t key_count = 0;
    BXOptionsProviderGetNumKeys(provider, &key_count);
    std::vector<BXStringHandle> keys(key_count);
    for (BXStringHandle& key : keys) key = NewString();
    BXOptionsProviderGetKeys(provider, key_count, keys.data(), &key_count);
    std::vector<std::string> key_names;
    for (BXStringHandle& key : keys) key_names.push_back(TextOf(key));
    providers.emplace_back(provider_name, key_names);
  }
  return providers;
}

/// The typed values that a dictionary can hold, one row each.
struct TypedRow {
  const char* name;
  void (*fill)(BXTypedValueHandle);
};

// The numbers are chosen so that a narrower or wrongly signed path shows. 201 read as a signed
// byte would be -55, and -2000000001 has more digits than a float can hold. 0.1 + 0.2 differs from
// 0.3 in its last place, and the string holds characters that take two and three bytes in UTF-8.
// The names become part of the rows' names.
const TypedRow kTypedRows[] = {
    {"byte", [](BXTypedValueHandle v) { BXTypedValueSetByte(v, 201); }},
    {"int16", [](BXTypedValueHandle v) { BXTypedValueSetInt16(v, -12345); }},
    {"int32", [](BXTypedValueHandle v) { BXTypedValueSetInt32(v, -2000000001); }},
    {"float", [](BXTypedValueHandle v) { BXTypedValueSetFloat(v, 1.1f); }},
    {"double", [](BXTypedValueHandle v) { BXTypedValueSetDouble(v, 0.1 + 0.2); }},
    {"bool", [](BXTypedValueHandle v) { BXTypedValueSetBool(v, true); }},
    {"colour",
     [](BXTypedValueHandle v) {
       const BXColor colour{12, 34, 56, 78};
       BXTypedValueSetColor(v, &colour);
     }},
    {"time", [](BXTypedValueHandle v) { BXTypedValueSetTime(v, 1700000123); }},
    {"string", [](BXTypedValueHandle v) { BXTypedValueSetString(v, "Grüße, 世界"); }},
    {"vector",
     [](BXTypedValueHandle v) {
       // One third has no finite binary form, and 1e-9 is far smaller than the other components. A
       // rounding to float or to a fixed number of decimals would change at least one of them.
       const BXVector3d vector{1.0 / 3, -2.5, 1e-9};
       BXTypedValueSetVector3d(v, &vector);
     }},
    {"array",
     [](BXTypedValueHandle v) {
       Value number, text, inner;
       BXTypedValueSetInt32(number.get(), 7);
       BXTypedValueSetString(text.get(), "seven");
       const BXTypedValueHandle pair[] = {number.get(), text.get()};
       BXTypedValueSetArrayItems(inner.get(), 2, pair);
       // The array holds an array and a number, so both nesting and mixed types are covered. In
       // the comparison it reads "array [array [int32 7; string seven; ]; int32 7; ]".
       const BXTypedValueHandle outer[] = {inner.get(), number.get()};
       BXTypedValueSetArrayItems(v, 2, outer);
     }},
};

BXAttributeDictionaryHandle Survey(BXModelHandle model) {
  BXAttributeDictionaryHandle dictionary = nullptr;
  // The dictionary is sought in the list of those that the model has, where the setter gets it by
  // name on a model that was given none. Null is returned when it is not in the list, and the row
  // then reads as missing.
  for (BXAttributeDictionaryHandle candidate : ListOf<BXAttributeDictionaryHandle>(
           model, BXModelGetNumAttributeDictionaries, BXModelGetAttributeDictionaries)) {
    if (TextOf(candidate, BXAttributeDictionaryGetName) == "Survey") dictionary = candidate;
  }
  return dictionary;
}

std::string PlaneText(const BXPlane3d& p) {
  return Number(p.a) + " " + Number(p.b) + " " + Number(p.c) + " " + Number(p.d);
}

std::string BehaviourText(const BXComponentBehavior& b) {
  // The flags appear only when they are set. A behaviour of {3, true, true, true} reads "snap 3
  // cuts faces camera extra", and one with nothing set reads just the number.
  return "snap " + std::to_string(b.snap_to) + (b.cuts_opening ? " cuts" : "") +
         (b.always_faces_camera ? " faces camera" : "") + (b.extra_flag ? " extra" : "");
}

std::string SceneFlags(BXSceneHandle scene) {
  if (!scene) return kMissing;
  bool camera = false, rendering = false, shadows = false, layers = false;
  // The four flags are given together, so a row that sets one of them also notices when a save
  // changes another.
  BXSceneGetUseCamera(scene, &camera);
  BXSceneGetUseRenderingOptions(scene, &rendering);
  BXSceneGetUseShadowInfo(scene, &shadows);
  BXSceneGetUseHiddenLayers(scene, &layers);
  return "camera " + Flag(camera) + ", rendering " + Flag(rendering) + ", shadows " + Flag(shadows) + ", layers " +
         Flag(layers);
}

// Builds the table of rows without running a setter; the model is asked here just for its option
// keys. The test runs the setters in the order of the rows, and several depend on earlier ones:
// names before painting, the schema before the classification, a material's texture before its
// type. The functions take the model as an argument, so that the same getters read the original
// and the loaded models.
std::vector<Property> Properties(BXModelHandle model) {
  std::vector<Property> rows;
  const auto add = [&](std::string name, std::function<void(BXModelHandle)> set,
                       std::function<std::string(BXModelHandle)> get) {
    rows.push_back({std::move(name), std::move(set), std::move(get)});
  };

  // The scenes' own settings first: they start as copies of the model's, which are then still the defaults; and the
  // scene matched to a photo, which sets some of the model's.
  add(
      "scene use of rendering options of its own",
      [](BXModelHandle m) { EXPECT_EQ(BXSceneSetUseRenderingOptions(SceneOf(m, 0), true), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return SceneFlags(SceneOf(m, 0)); });
  AddKeyRows<BXRenderingOptionsHandle>(
      rows, "rendering option", [](BXModelHandle m) { return SceneRenderingOptions(SceneOf(m, 0)); }, kRenderingKeys,
      BXRenderingOptionsGetValue, BXRenderingOptionsSetValue, kOfAScene);
  add(
      "scene use of shadow settings of its own",
      [](BXModelHandle m) { EXPECT_EQ(BXSceneSetUseShadowInfo(SceneOf(m, 1), true), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return SceneFlags(SceneOf(m, 1)); });
  // The three keys of the place are added for the scene, since the rows of latitude, longitude and
  // north angle further on work on the model alone.
  std::vector<std::string> scene_shadow_keys = kShadowKeys;
  for (const char* key : {"Latitude", "Longitude", "NorthAngle"}) scene_shadow_keys.push_back(key);
  AddKeyRows<BXShadowInfoHandle>(
      rows, "shadow setting", [](BXModelHandle m) { return SceneShadowInfo(SceneOf(m, 1)); }, scene_shadow_keys,
      BXShadowInfoGetValue, BXShadowInfoSetValue, kOfAScene);
  add(
      "scene matched to a photo",
      [](BXModelHandle m) {
        // The camera is given to the call and released afterwards, so it remains the caller's.
        // Before the row has run there is no third scene and the getter's parts all read as
        // missing; afterwards they give its name, its flags and its camera.
        BXCameraHandle camera = NewPerspectiveCamera({30, -40, 5.5}, {0, 0, 5.5}, 40);
        BXSceneHandle scene = nullptr;
        EXPECT_EQ(BXModelAddMatchPhotoScene(m, Picture().c_str(), camera, "Façade", &scene), BX_RESULT_SUCCESS);
        BXCameraRelease(&camera);
      },
      [](BXModelHandle m) {
        BXSceneHandle scene = SceneOf(m, 2);
        return NameOf(scene, BXSceneGetName) + ", " + SceneFlags(scene) + ", " + SceneCamera(scene);
      });

  // The model itself.
  add(
      "model name", [](BXModelHandle m) { EXPECT_EQ(BXModelSetName(m, "Haus am Hafen — Süd"), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return TextOf(m, BXModelGetName); });
  // Two rows share this getter. The expected text is taken after the setters have run, so both
  // compare the final, orthographic camera with the one loaded. What sets them apart is the check
  // that each setter changes the text. That is also why both need an allowance where version 3
  // falls short.
  const auto model_camera = [](BXModelHandle m) { return CameraText(ValueOf<BXCameraHandle>(m, BXModelGetCamera)); };
  add(
      "model camera",
      [](BXModelHandle m) {
        BXCameraHandle camera = NewPerspectiveCamera({120.5, -340.25, 75}, {10, 20, 5}, 47.5);
        EXPECT_EQ(BXModelSetCamera(m, &camera), BX_RESULT_SUCCESS);
      },
      model_camera);
  add(
      "model camera projection",
      [](BXModelHandle m) {
        BXCameraHandle camera = nullptr;
        ASSERT_EQ(BXModelGetCamera(m, &camera), BX_RESULT_SUCCESS);
        // The projection is changed on the camera that the model gives out, not on a new one set
        // into it. The row thus also tests that this handle reaches the model's own camera, as the
        // text would not change otherwise.
        EXPECT_EQ(BXCameraSetPerspective(camera, false), BX_RESULT_SUCCESS);
      },
      model_camera);
  const auto location = [](BXModelHandle m) {
    double latitude = 0, longitude = 0, correction = 0;
    BXLocationGetLatLong(Location(m), &latitude, &longitude);
    BXModelGetNorthCorrection(m, &correction);
    // Point serves here to write three numbers in a row: latitude, longitude and north correction.
    // The setter of the north angle has to show up in the third, because the first two are not
    // touched by it.
    return Point(latitude, longitude, correction);
  };
  add(
      "geographic reference",
      [](BXModelHandle m) { EXPECT_EQ(BXModelSetGeoReference(m, 47.25, 8.5, 12, false, false), BX_RESULT_SUCCESS); },
      location);
  add(
      "location",
      [](BXModelHandle m) { EXPECT_EQ(BXLocationSetLatLong(Location(m), -33.875, 151.25), BX_RESULT_SUCCESS); },
      location);
  add(
      "north angle", [](BXModelHandle m) { EXPECT_EQ(BXLocationSetNorthAngle(Location(m), 37.5), BX_RESULT_SUCCESS); },
      location);
  const auto axes = [](BXModelHandle m) {
    BXPoint3d origin{};
    BXVector3d x{}, y{}, z{};
    BXAxesHandle a = ModelAxes(m);
    BXAxesGetOrigin(a, &origin);
    BXAxesGetXAxis(a, &x);
    BXAxesGetYAxis(a, &y);
    BXAxesGetZAxis(a, &z);
    return Point(origin) + Point(x) + Point(y) + Point(z);
  };
  add(
      "drawing axes origin",
      [](BXModelHandle m) {
        const BXPoint3d origin{12.5, -7.25, 3};
        EXPECT_EQ(BXAxesSetOrigin(ModelAxes(m), &origin), BX_RESULT_SUCCESS);
      },
      axes);
  add(
      "drawing axes",
      [](BXModelHandle m) {
        // The axes are turned about z by the angle whose cosine is 0.6 and sine 0.8. They are of
        // unit length, as 0.36 + 0.64 = 1, and at right angles to each other, as -0.48 + 0.48 = 0.
        const BXVector3d x{0.6, 0.8, 0}, y{-0.8, 0.6, 0}, z{0, 0, 1};
        EXPECT_EQ(BXAxesSetAxesVecs(ModelAxes(m), &x, &y, &z), BX_RESULT_SUCCESS);
      },
      axes);
  // The axes carry no material and keep only the default layer; their flags are their own.
  AddFlagRows(rows, "drawing axes", [](BXModelHandle m) { return BXAxesToDrawingElement(ModelAxes(m)); });
  AddKeyRows<BXRenderingOptionsHandle>(rows, "rendering option", RenderingOptions, kRenderingKeys,
                                       BXRenderingOptionsGetValue, BXRenderingOptionsSetValue);
  AddKeyRows<BXShadowInfoHandle>(rows, "shadow setting", ShadowInfo, kShadowKeys, BXShadowInfoGetValue,
                                 BXShadowInfoSetValue);
  for (const auto& provider_keys : OptionKeys(model)) {
    // The name is copied into a string of its own, and the finder captures that copy. The list
    // returned by OptionKeys is gone after the loop, while the finder is used until the end of the
    // test.
    const std::string provider = provider_keys.first;
    AddKeyRows<BXOptionsProviderHandle>(
        rows, "option " + provider, [provider](BXModelHandle m) { return Provider(m, provider); }, provider_keys.second,
        BXOptionsProviderGetValue, BXOptionsProviderSetValue);
  }
  add(
      "classification schema",
      [](BXModelHandle m) {
        const std::filesystem::path schema = TestFolder() / "walls.xsd";
        // The schema is written to a file first because it is loaded by path. The rows look it up
        // later under the name "walls", the file's name without its extension.
        WriteTestFile(schema, fuzzing::kWallsSchema);
        EXPECT_EQ(BXClassificationsLoadSchema(Classifications(m), schema.c_str()), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        BXSchemaHandle schema = nullptr;
        // The text is the result of looking the schema up, whether that succeeds or not. It
        // changes from one number to another when the schema is loaded, and a version that drops
        // the schemas brings the first number back.
        return Failed(BXClassificationsGetSchema(Classifications(m), "walls", &schema));
      });
  for (const TypedRow& typed : kTypedRows) {
    // The key follows from the type's name without regard to grammar, so there are rows called "a
    // int16" and "a array". The table of allowances has to spell them the same way.
    const std::string key = std::string("a ") + typed.name;
    add(
        "a dictionary value of the root: " + key,
        [typed, key](BXModelHandle m) {
          BXAttributeDictionaryHandle dictionary = nullptr;
          ASSERT_EQ(BXModelGetAttributeDictionary(m, "Survey", &dictionary), BX_RESULT_SUCCESS);
          Value value;
          typed.fill(value.get());
          EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, key.c_str(), value.get()), BX_RESULT_SUCCESS);
        },
        [key](BXModelHandle m) {
          BXAttributeDictionaryHandle survey = Survey(m);
          return survey ? KeyedValue(survey, key.c_str(), BXAttributeDictionaryGetValue) : kMissing;
        });
    add(
        "a named option of the host's: " + key,
        [typed, key](BXModelHandle m) {
          Value value;
          typed.fill(value.get());
          EXPECT_EQ(BXOptionsProviderSetValue(Provider(m, "NamedOptions"), key.c_str(), value.get()),
                    BX_RESULT_SUCCESS);
        },
        [key](BXModelHandle m) {
          // The same values go into the provider of named options as into the dictionary. Their
          // rows have no allowance, unlike those of the dictionary, so they are expected to
          // survive in version 3 as well.
          return KeyedValue(Provider(m, "NamedOptions"), key.c_str(), BXOptionsProviderGetValue);
        });
  }

  // Materials and layers, named first, since the rows after them find them by name.
  add(
      "material names",
      [](BXModelHandle m) {
        const auto materials = Materials(m);
        // The count is checked before the materials are taken by position. Were one more or one
        // fewer in the model, the names would fall on others than the later rows expect.
        ASSERT_EQ(materials.size(), 3u);
        EXPECT_EQ(BXMaterialSetName(materials[0], "Brick"), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXMaterialSetName(materials[1], "Tile"), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXMaterialSetName(materials[2], "Glass"), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        std::string names;
        for (BXMaterialHandle material : Materials(m)) names += MaterialName(material) + "; ";
        return names;
      });
  add(
      "material colour",
      [](BXModelHandle m) {
        const BXColor colour{181, 92, 43, 255};
        EXPECT_EQ(BXMaterialSetColor(MaterialNamed(m, "Brick"), &colour), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return MaterialText(MaterialNamed(m, "Brick")); });
  add(
      "material opacity",
      [](BXModelHandle m) { EXPECT_EQ(BXMaterialSetOpacity(MaterialNamed(m, "Brick"), 0.25), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return MaterialText(MaterialNamed(m, "Brick")); });
  add(
      "material use of opacity",
      [](BXModelHandle m) {
        // The flag is turned from whatever it is at this moment, since the row before it has set
        // the opacity. Setting it to true outright would change nothing if it were on already.
        bool used = false;
        BXMaterialGetUseOpacity(MaterialNamed(m, "Brick"), &used);
        EXPECT_EQ(BXMaterialSetUseOpacity(MaterialNamed(m, "Brick"), !used), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return MaterialText(MaterialNamed(m, "Brick")); });
  add(
      "material texture",
      [](BXModelHandle m) {
        BXTextureHandle texture = nullptr;
        // The picture is 3 by 2 pixels and its size is given as 2.5 by 4. The two pairs are
        // unrelated on purpose of the comparison: width and height that were exchanged, in pixels
        // or in size, give another text.
        ASSERT_EQ(BXTextureCreateFromFile(&texture, Picture().c_str(), 2.5, 4), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXMaterialSetTexture(MaterialNamed(m, "Tile"), texture), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return TextureText(MaterialNamed(m, "Tile")); });
  add(
      "material texture from pixels",
      [](BXModelHandle m) {
        // Two by two pixels of 32 bits make 16 bytes. The fourth bytes are 40, 255, 0 and 128, so
        // both ends of the range and two values between them have to survive, and a pixel whose
        // fourth byte is 0 must still keep the other three.
        const uint8_t pixels[] = {10, 20, 30, 40, 50, 60, 70, 255, 90, 100, 110, 0, 130, 140, 150, 128};
        BXTextureHandle texture = nullptr;
        ASSERT_EQ(BXTextureCreateFromImageData(&texture, 2, 2, 32, pixels), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXMaterialSetTexture(MaterialNamed(m, "Glass"), texture), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        return TextureText(MaterialNamed(m, "Glass")) + ", " + MaterialText(MaterialNamed(m, "Glass"));
      });
  add(
      "translucent material colour",
      [](BXModelHandle m) {
        const BXColor tint{40, 80, 160, 100};
        EXPECT_EQ(BXMaterialSetColor(MaterialNamed(m, "Glass"), &tint), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return MaterialText(MaterialNamed(m, "Glass")); });
  add(
      "material type",
      [](BXModelHandle m) {
        // The type is changed after the texture has been set. The getter gives the type along with
        // colour and opacity, and the texture itself is compared in its own row.
        EXPECT_EQ(BXMaterialSetType(MaterialNamed(m, "Tile"), BX_MATERIAL_TYPE_COLORIZED_TEXTURED), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return MaterialText(MaterialNamed(m, "Tile")); });
  // The layer is found by its position after the default layer and not by name, so renaming it
  // does not hide it from the rows that follow.
  add(
      "layer name", [](BXModelHandle m) { EXPECT_EQ(BXLayerSetName(Walls(m), "Wände"), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return LayerName(Walls(m)); });
  add(
      "layer visibility", [](BXModelHandle m) { EXPECT_EQ(BXLayerSetVisibility(Walls(m), false), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return FlagOf(Walls(m), BXLayerGetVisibility); });
  add(
      "layer colour",
      [](BXModelHandle m) {
        BXMaterialHandle colour = nullptr;
        ASSERT_EQ(BXLayerGetMaterial(Walls(m), &colour), BX_RESULT_SUCCESS);
        const BXColor red{230, 20, 10, 255};
        EXPECT_EQ(BXMaterialSetColor(colour, &red), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        BXMaterialHandle colour = nullptr;
        // The layer and its material are tested before they are read. The conversion to
        // std::string gives the lambda one return type for both of its returns.
        if (!Walls(m) || BXLayerGetMaterial(Walls(m), &colour) != BX_RESULT_SUCCESS) return std::string(kMissing);
        return MaterialName(colour) + ", " + MaterialText(colour);
      });

  // Faces, edges, vertices and curves of the root.
  add("face outline and holes", nullptr, [](BXModelHandle m) { return FaceOutline(Slab(m)); });
  add(
      "face front material",
      [](BXModelHandle m) { EXPECT_EQ(BXFaceSetFrontMaterial(Slab(m), MaterialNamed(m, "Brick")), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) {
        BXMaterialHandle material = nullptr;
        return Slab(m) && BXFaceGetFrontMaterial(Slab(m), &material) == BX_RESULT_SUCCESS ? MaterialName(material)
                                                                                          : "none";
      });
  add(
      "face back material",
      [](BXModelHandle m) { EXPECT_EQ(BXFaceSetBackMaterial(Slab(m), MaterialNamed(m, "Tile")), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) {
        BXMaterialHandle material = nullptr;
        return Slab(m) && BXFaceGetBackMaterial(Slab(m), &material) == BX_RESULT_SUCCESS ? MaterialName(material)
                                                                                         : "none";
      });
  AddElementRows(
      rows, "face", [](BXModelHandle m) { return BXFaceToDrawingElement(Slab(m)); }, false);
  // This row and those after it work on the loose edge, which has no faces beside it. The edges of
  // a face are covered by the filled definition, with their flags set through the loop input.
  add(
      "edge soft", [](BXModelHandle m) { EXPECT_EQ(BXEdgeSetSoft(LooseEdge(m), true), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return FlagOf(LooseEdge(m), BXEdgeGetSoft); });
  add(
      "edge smooth", [](BXModelHandle m) { EXPECT_EQ(BXEdgeSetSmooth(LooseEdge(m), true), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return FlagOf(LooseEdge(m), BXEdgeGetSmooth); });
  add(
      "edge colour",
      [](BXModelHandle m) {
        const BXColor green{10, 200, 30, 255};
        EXPECT_EQ(BXEdgeSetColor(LooseEdge(m), &green), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return RecordOf(LooseEdge(m), BXEdgeGetColor, Colour); });
  AddElementRows(
      rows, "edge", [](BXModelHandle m) { return BXEdgeToDrawingElement(LooseEdge(m)); }, false);
  add(
      "vertex position",
      [](BXModelHandle m) {
        // The end of the loose edge is moved, so its position differs from the one the edge was
        // made with. The fractions are exact in binary, and x, y and z differ from one another.
        const BXPoint3d moved{61.25, -3.5, 7.125};
        EXPECT_EQ(BXVertexSetPosition(LooseEnd(m), &moved), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return RecordOf(LooseEnd(m), BXVertexGetPosition, Point); });
  add("curves", nullptr, [](BXModelHandle m) {
    std::string text;
    for (BXCurveHandle curve : ListOf<BXCurveHandle>(RootOf(m), BXEntitiesGetNumCurves, BXEntitiesGetCurves)) {
      BXCurveType type = BX_CURVE_TYPE_SIMPLE;
      uint32_t edges = 0;
      BXCurveGetType(curve, &type);
      BXCurveGetNumEdges(curve, &edges);
      // The type is given for each curve with the number of its edges. An arc that came back as a
      // plain chain of edges would be caught here even if its shape were right.
      text += (type == BX_CURVE_TYPE_ARC ? "arc of " : "curve of ") + std::to_string(edges) + " edges; ";
    }
    return text;
  });
  add("arc", nullptr, [](BXModelHandle m) {
    BXArcCurveHandle arc = Arc(m);
    if (!arc) return std::string(kMissing);
    double radius = 0, start = 0, end = 0;
    BXPoint3d centre{};
    BXVector3d normal{}, x{};
    BXArcCurveGetRadius(arc, &radius);
    BXArcCurveGetStartAngle(arc, &start);
    BXArcCurveGetEndAngle(arc, &end);
    BXArcCurveGetCenter(arc, &centre);
    BXArcCurveGetNormal(arc, &normal);
    BXArcCurveGetXAxis(arc, &x);
    // The angles mean something only together with the x axis from which they are measured, so
    // centre, normal and x axis belong to the same text.
    return Number(radius) + " " + Number(start) + " " + Number(end) + Point(centre) + Point(normal) + Point(x);
  });

  // Guides and the section plane.
  add("guide point", nullptr, [](BXModelHandle m) {
    BXGuidePointHandle point = GuidePoint(m);
    if (!point) return std::string(kMissing);
    BXPoint3d position{}, from{};
    bool line = false;
    BXGuidePointGetPosition(point, &position);
    BXGuidePointGetFromPosition(point, &from);
    BXGuidePointGetDisplayAsLine(point, &line);
    return Point(position) + Point(from) + Flag(line);
  });
  add("guide lines", nullptr, [](BXModelHandle m) {
    std::string text;
    for (BXGuideLineHandle line : GuideLines(m)) {
      BXPoint3d start{};
      BXVector3d direction{};
      bool infinite = false;
      BXGuideLineGetData(line, &start, &direction, &infinite);
      text += Point(start) + Point(direction) + Flag(infinite) + "; ";
    }
    return text;
  });
  AddElementRows(
      rows, "guide line", [](BXModelHandle m) { return BXGuideLineToDrawingElement(Nth(GuideLines(m), 1)); }, false);
  AddElementRows(
      rows, "guide point", [](BXModelHandle m) { return BXGuidePointToDrawingElement(GuidePoint(m)); }, false);
  add(
      "section plane",
      [](BXModelHandle m) {
        // The normal (0, 3, 4) has length 5, so this is the plane with the unit normal (0, 0.6,
        // 0.8) and the last value -2. Whether the setter scales it or not does not matter: the
        // expected text is read from the model after the setter.
        const BXPlane3d plane{0, 3, 4, -10};
        EXPECT_EQ(BXSectionPlaneSetPlane(SectionPlane(m), &plane), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        return RecordOf(SectionPlane(m), BXSectionPlaneGetPlane, PlaneText) + " active " +
               FlagOf(SectionPlane(m), BXSectionPlaneIsActive);
      });
  AddElementRows(
      rows, "section plane", [](BXModelHandle m) { return BXSectionPlaneToDrawingElement(SectionPlane(m)); }, false);

  // Definitions. They keep no material or layer of their own; their instances carry those.
  AddFlagRows(rows, "definition",
              [](BXModelHandle m) { return BXComponentDefinitionToDrawingElement(DefinitionOf(m, kDoor)); });
  add(
      "definition name",
      [](BXModelHandle m) {
        EXPECT_EQ(BXComponentDefinitionSetName(DefinitionOf(m, kDoor), "Tür"), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return NameOf(DefinitionOf(m, kDoor), BXComponentDefinitionGetName); });
  add(
      "definition description",
      [](BXModelHandle m) {
        EXPECT_EQ(BXComponentDefinitionSetDescription(DefinitionOf(m, kDoor), "Eiche, zwei Füllungen ✓"),
                  BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return NameOf(DefinitionOf(m, kDoor), BXComponentDefinitionGetDescription); });
  add(
      "definition behaviour",
      [](BXModelHandle m) {
        // With a number and three flags that are all set, a version that holds just a part of the
        // behaviour gives a shorter text. Such versions have an allowance.
        const BXComponentBehavior behaviour{3, true, true, true};
        EXPECT_EQ(BXComponentDefinitionSetBehavior(DefinitionOf(m, kDoor), &behaviour), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        return RecordOf(DefinitionOf(m, kDoor), BXComponentDefinitionGetBehavior, BehaviourText);
      });
  add(
      "definition classification",
      [](BXModelHandle m) {
        BXSchemaHandle schema = nullptr;
        BXSchemaTypeHandle type = nullptr;
        // The schema must have been loaded by its earlier row, or this ends the setter. The getter
        // lists the dictionaries of the door's definition, among them the dynamic attributes that
        // a later row adds. The general row for a definition's dictionary therefore uses the sign,
        // whose dictionaries are expected from version 4 on.
        ASSERT_EQ(BXClassificationsGetSchema(Classifications(m), "walls", &schema), BX_RESULT_SUCCESS);
        ASSERT_EQ(BXSchemaGetSchemaType(schema, "Wall", &type), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXComponentDefinitionApplySchemaType(DefinitionOf(m, kDoor), schema, type), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return DictionariesOf(BXComponentDefinitionToEntity(DefinitionOf(m, kDoor))); });
  add(
      "a face of a definition, painted and on a layer",
      [](BXModelHandle m) {
        EXPECT_EQ(BXFaceSetFrontMaterial(FaceOf(m, kDoor), MaterialNamed(m, "Tile")), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXFaceSetBackMaterial(FaceOf(m, kDoor), MaterialNamed(m, "Glass")), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXDrawingElementSetLayer(BXFaceToDrawingElement(FaceOf(m, kDoor)), Walls(m)), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        BXFaceHandle face = FaceOf(m, kDoor);
        if (!face) return std::string(kMissing);
        BXMaterialHandle front = nullptr, back = nullptr;
        BXFaceGetFrontMaterial(face, &front);
        BXFaceGetBackMaterial(face, &back);
        // Front, back and layer are taken together, because the face lies inside a definition and
        // is reached by the same path for all three.
        return MaterialName(front) + ", " + MaterialName(back) + ", " + ElementLayer(BXFaceToDrawingElement(face));
      });
  add(
      "dynamic attributes",
      [](BXModelHandle m) {
        BXAttributeDictionaryHandle dictionary = nullptr;
        ASSERT_EQ(BXEntityGetAttributeDictionary(BXComponentDefinitionToEntity(DefinitionOf(m, kDoor)),
                                                 "dynamic_attributes", &dictionary),
                  BX_RESULT_SUCCESS);
        Value value;
        BXTypedValueSetString(value.get(), "Hinge side");
        EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "_hinge_label", value.get()), BX_RESULT_SUCCESS);
        BXTypedValueSetString(value.get(), "left");
        EXPECT_EQ(BXAttributeDictionarySetValue(dictionary, "hinge", value.get()), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) {
        BXDynamicComponentInfoHandle info = nullptr;
        if (!InstanceOf(m, kDoor)) return std::string(kMissing);
        const BXResult result = BXComponentInstanceCreateDCInfo(InstanceOf(m, kDoor), &info);
        // No information has been made when the call fails, so this return has nothing to release.
        // On the other path the release comes after the loop, since the attributes are read from
        // the information.
        if (result != BX_RESULT_SUCCESS) return Failed(result);
        std::string text;
        for (BXDynamicComponentAttributeHandle attribute : ListOf<BXDynamicComponentAttributeHandle>(
                 info, BXDynamicComponentInfoGetNumDCAttributes, BXDynamicComponentInfoGetDCAttributes)) {
          text += TextOf(attribute, BXDynamicComponentAttributeGetName) + " \"" +
                  TextOf(attribute, BXDynamicComponentAttributeGetDisplayName) + "\" " +
                  TextOf(attribute, BXDynamicComponentAttributeGetDisplayValue) + "; ";
        }
        BXDynamicComponentInfoRelease(&info);
        return text;
      });
  add(
      "definition insert point",
      [](BXModelHandle m) {
        const BXPoint3d point{1.5, 2.5, 3.5};
        EXPECT_EQ(BXComponentDefinitionSetInsertPoint(DefinitionOf(m, kSign), &point), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return RecordOf(DefinitionOf(m, kSign), BXComponentDefinitionGetInsertPoint, Point); });
  add(
      "definition axes",
      [](BXModelHandle m) {
        BXAxesHandle axes = nullptr;
        const BXPoint3d origin{5, 1, 0};
        // The axes are a quarter turn about z with their origin at (5, 1, 0). A point at (5, 2, 0)
        // lies at (1, 0, 0) as seen from them.
        const BXVector3d x{0, 1, 0}, y{-1, 0, 0}, z{0, 0, 1};
        ASSERT_EQ(BXAxesCreateCustom(&axes, &origin, &x, &y, &z), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXComponentDefinitionSetAxes(DefinitionOf(m, kTurned), axes), BX_RESULT_SUCCESS);
        BXAxesRelease(&axes);
      },
      [](BXModelHandle m) {
        // The outline of the face and the placement of the instance are given together. Changing
        // the axes can show in either of the two, and they have to come back as a pair that fits.
        // The definition has no other row, so its numbers come from this change alone.
        return FaceOutline(FaceOf(m, kTurned)) + ", placed by " +
               RecordOf(InstanceOf(m, kTurned), BXComponentInstanceGetTransform, Transform);
      });
  add(
      "filled face", [](BXModelHandle m) { FillTheFilledDefinition(m); },
      [](BXModelHandle m) {
        BXFaceHandle face = FaceOf(m, kFilled);
        if (!face) return std::string(kMissing);
        BXMaterialHandle front = nullptr, back = nullptr;
        BXFaceGetFrontMaterial(face, &front);
        BXFaceGetBackMaterial(face, &back);
        std::string text = FaceOutline(face) + ", front " + MaterialName(front) + ", back " + MaterialName(back) +
                           ", layer " + ElementLayer(BXFaceToDrawingElement(face)) + ", edges";
        for (BXEdgeHandle edge : ListOf<BXEdgeHandle>(face, BXFaceGetNumEdges, BXFaceGetEdges)) {
          text += " " + EdgeFlags(edge);
        }
        return text;
      });
  add("filled face's texture placement", nullptr, [](BXModelHandle m) {
    bool affine = false;
    BXFaceIsFrontMaterialAffine(FaceOf(m, kFilled), &affine);
    // The point (8, 6, 0) is the third corner, which was given the position (2, 1.5) on the front.
    // The back is asked at the same point although it was given no positions, so that a placement
    // that strays to the other side is noticed.
    return UVAt(FaceOf(m, kFilled), true, {8, 6, 0}) + " " + UVAt(FaceOf(m, kFilled), false, {8, 6, 0}) +
           (affine ? " affine" : " projective");
  });

  // Instances, the group and the image.
  const auto door = [](BXModelHandle m) { return InstanceOf(m, kDoor); };
  add(
      "instance name",
      [=](BXModelHandle m) { EXPECT_EQ(BXComponentInstanceSetName(door(m), "Vordertür"), BX_RESULT_SUCCESS); },
      [=](BXModelHandle m) { return NameOf(door(m), BXComponentInstanceGetName); });
  add(
      "instance GUID",
      [=](BXModelHandle m) {
        EXPECT_EQ(BXComponentInstanceSetGuid(door(m), "6F9619FF-8B86-D011-B42D-00C04FC964FF"), BX_RESULT_SUCCESS);
      },
      [=](BXModelHandle m) { return NameOf(door(m), BXComponentInstanceGetGuid); });
  add(
      "instance transformation",
      [=](BXModelHandle m) {
        // The turn is an angle without exact sine and cosine, so the matrix has values with all
        // their digits in use. A transformation kept as floats would come back different.
        const BXTransformation placement = Placement(0.3, 1.25, {17.5, -4.25, 2});
        EXPECT_EQ(BXComponentInstanceSetTransform(door(m), &placement), BX_RESULT_SUCCESS);
      },
      [=](BXModelHandle m) { return RecordOf(door(m), BXComponentInstanceGetTransform, Transform); });
  add(
      "a sheared and scaled instance transformation",
      [](BXModelHandle m) {
        // The first two axes are not at right angles, since 1.5 * 0.5 + 0.25 * 2 = 1.25, and the
        // three differ in length. The last value is 0.8 and not 1. A file that kept just a turn, a
        // scale and a position could not give these 16 values back.
        const BXTransformation sheared{{1.5, 0.25, 0, 0, 0.5, 2, -0.125, 0, 0, 0.75, 3, 0, -7, 8.5, 1e-3, 0.8}};
        EXPECT_EQ(BXComponentInstanceSetTransform(InstanceOf(m, kSign), &sheared), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return RecordOf(InstanceOf(m, kSign), BXComponentInstanceGetTransform, Transform); });
  add(
      "instance lock",
      [=](BXModelHandle m) { EXPECT_EQ(BXComponentInstanceSetLocked(door(m), true), BX_RESULT_SUCCESS); },
      [=](BXModelHandle m) { return FlagOf(door(m), BXComponentInstanceIsLocked); });
  AddElementRows(
      rows, "instance", [=](BXModelHandle m) { return BXComponentInstanceToDrawingElement(door(m)); }, true);

  add(
      "group name", [](BXModelHandle m) { EXPECT_EQ(BXGroupSetName(Group(m), "Schuppen"), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return NameOf(Group(m), BXGroupGetName); });
  add(
      "group GUID",
      [](BXModelHandle m) {
        EXPECT_EQ(BXGroupSetGuid(Group(m), "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}"), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return NameOf(Group(m), BXGroupGetGuid); });
  add(
      "group transformation",
      [](BXModelHandle m) {
        const BXTransformation placement = Placement(-1.1, 0.5, {-30, 12.5, 0.75});
        EXPECT_EQ(BXGroupSetTransform(Group(m), &placement), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return RecordOf(Group(m), BXGroupGetTransform, Transform); });
  add(
      "group lock",
      [](BXModelHandle m) {
        // The lock is reached through the group's component instance; set and read take the same
        // way.
        EXPECT_EQ(BXComponentInstanceSetLocked(BXGroupToComponentInstance(Group(m)), true), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return FlagOf(BXGroupToComponentInstance(Group(m)), BXComponentInstanceIsLocked); });
  add("group contents", nullptr, [](BXModelHandle m) {
    // A missing group is answered before its list is asked for. The face inside starts at x = 200,
    // apart from those of the definitions.
    return Group(m) ? FaceOutline(Nth(host_calls::FacesOf(host_calls::ListOfGroup(Group(m))), 0)) : kMissing;
  });
  AddElementRows(
      rows, "group", [](BXModelHandle m) { return BXGroupToDrawingElement(Group(m)); }, true);

  add(
      "image name", [](BXModelHandle m) { EXPECT_EQ(BXImageSetName(Image(m), "Foto ☀"), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) { return NameOf(Image(m), BXImageGetName); });
  add(
      "image transformation",
      [](BXModelHandle m) {
        const BXTransformation placement = Placement(0.5, 2, {3, 4, 5});
        EXPECT_EQ(BXImageSetTransform(Image(m), &placement), BX_RESULT_SUCCESS);
      },
      [](BXModelHandle m) { return RecordOf(Image(m), BXImageGetTransform, Transform); });
  add("image picture", nullptr, [](BXModelHandle m) {
    BXImageHandle image = Image(m);
    if (!image) return std::string(kMissing);
    uint32_t width = 0, height = 0, size = 0, bits = 0;
    BXImageGetPixelDimensions(image, &width, &height);
    BXImageGetDataSize(image, &size, &bits);
    std::vector<uint8_t> pixels(size);
    if (size > 0) BXImageGetData(image, size, pixels.data());
    // Just the last part of the file name is compared, because the folder belongs to the running
    // test and says nothing about the model.
    std::string text = std::filesystem::path(TextOf(image, BXImageGetFileName)).filename().string() + " " +
                       std::to_string(width) + " x " + std::to_string(height) + ":";
    for (const uint8_t byte : pixels) text += " " + std::to_string(byte);
    return text;
  });
  AddElementRows(
      rows, "image", [](BXModelHandle m) { return BXImageToDrawingElement(Image(m)); }, false);

  // Scenes.
  const auto front = [](BXModelHandle m) { return SceneOf(m, 0); };
  const auto plan = [](BXModelHandle m) { return SceneOf(m, 1); };
  add(
      "scene names",
      [=](BXModelHandle m) {
        EXPECT_EQ(BXSceneSetName(front(m), "Vorderansicht"), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXSceneSetName(plan(m), "Plan"), BX_RESULT_SUCCESS);
      },
      [=](BXModelHandle m) { return NameOf(front(m), BXSceneGetName) + ", " + NameOf(plan(m), BXSceneGetName); });
  add(
      "camera of a scene that uses it",
      [=](BXModelHandle m) {
        // This camera and the one of the plan differ in kind: here a new camera is set into the
        // scene and released, there the scene's own camera is changed in place. The scene has to
        // be using its camera by the time the model is saved, which the row of the camera's use
        // sees to.
        BXCameraHandle camera = NewPerspectiveCamera({-50, -60, 70}, {5, 6, 0}, 62.5);
        EXPECT_EQ(BXSceneSetCamera(front(m), camera), BX_RESULT_SUCCESS);
        BXCameraRelease(&camera);
      },
      [=](BXModelHandle m) { return SceneCamera(front(m)); });
  add(
      "camera of a scene that does not use it",
      [=](BXModelHandle m) {
        BXCameraHandle camera = nullptr;
        BXSceneGetCamera(plan(m), &camera);
        const BXPoint3d eye{10, 20, 500}, target{10, 20, 0};
        // The eye stands 500 above the plan and looks straight down, so up lies along y. With z as
        // up it would be parallel to the view.
        const BXVector3d up{0, 1, 0};
        EXPECT_EQ(BXCameraSetOrientation(camera, &eye, &target, &up), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXCameraSetOrthographicFrustumHeight(camera, 275.5), BX_RESULT_SUCCESS);
      },
      [=](BXModelHandle m) { return SceneCamera(plan(m)); });
  add(
      "scene use of camera",
      [=](BXModelHandle m) {
        bool used = false;
        BXSceneGetUseCamera(front(m), &used);
        EXPECT_EQ(BXSceneSetUseCamera(front(m), !used), BX_RESULT_SUCCESS);
      },
      [=](BXModelHandle m) { return SceneFlags(front(m)); });
  add(
      "scene hidden layers",
      [=](BXModelHandle m) {
        EXPECT_EQ(BXSceneSetUseHiddenLayers(plan(m), true), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXSceneAddLayer(plan(m), Walls(m)), BX_RESULT_SUCCESS);
        EXPECT_EQ(BXSceneAddLayer(plan(m), Nth(Layers(m), 0)), BX_RESULT_SUCCESS);
        // The same layer is added a second time, after another one. The getter writes the layers
        // in the order of the scene's list, so both that order and the way the repeated layer is
        // treated have to be the same after a load.
        EXPECT_EQ(BXSceneAddLayer(plan(m), Walls(m)), BX_RESULT_SUCCESS);
      },
      [=](BXModelHandle m) {
        if (!plan(m)) return std::string(kMissing);
        uint32_t count = 0;
        BXSceneGetNumLayers(plan(m), &count);
        std::vector<BXLayerHandle> layers(count, nullptr);
        if (count > 0) BXSceneGetLayers(plan(m), count, layers.data(), &count);
        std::string text = SceneFlags(plan(m)) + ", hides";
        for (BXLayerHandle layer : layers) text += " " + LayerName(layer);
        return text;
      });
  // The second scene is selected rather than the first, so falling back to the first scene would
  // be noticed. The scene is compared by its name, which an earlier row has set.
  add(
      "active scene", [=](BXModelHandle m) { EXPECT_EQ(BXModelSetActiveScene(m, plan(m)), BX_RESULT_SUCCESS); },
      [](BXModelHandle m) {
        BXSceneHandle scene = nullptr;
        const BXResult result = BXModelGetActiveScene(m, &scene);
        return result == BX_RESULT_SUCCESS ? NameOf(scene, BXSceneGetName) : Failed(result);
      });
  // A dictionary on each kind of entity that carries one.
  rows.push_back(DictionaryRow("a face", [](BXModelHandle m) { return BXFaceToEntity(Slab(m)); }));
  rows.push_back(DictionaryRow("an edge", [](BXModelHandle m) { return BXEdgeToEntity(LooseEdge(m)); }));
  rows.push_back(DictionaryRow("a vertex", [](BXModelHandle m) { return BXVertexToEntity(LooseEnd(m)); }));
  rows.push_back(DictionaryRow("a definition",
                               [](BXModelHandle m) { return BXComponentDefinitionToEntity(DefinitionOf(m, kSign)); }));
  rows.push_back(DictionaryRow("an instance", [=](BXModelHandle m) { return BXComponentInstanceToEntity(door(m)); }));
  rows.push_back(DictionaryRow("a group", [](BXModelHandle m) { return BXGroupToEntity(Group(m)); }));
  rows.push_back(DictionaryRow("an image", [](BXModelHandle m) { return BXImageToEntity(Image(m)); }));
  rows.push_back(
      DictionaryRow("a material", [](BXModelHandle m) { return BXMaterialToEntity(MaterialNamed(m, "Brick")); }));
  rows.push_back(DictionaryRow("a layer", [](BXModelHandle m) { return BXLayerToEntity(Walls(m)); }));
  rows.push_back(DictionaryRow("a scene", [=](BXModelHandle m) { return BXSceneToEntity(front(m)); }));
  rows.push_back(DictionaryRow("a guide point", [](BXModelHandle m) { return BXGuidePointToEntity(GuidePoint(m)); }));
  // The dictionary goes on the finite guide line, while the flags and the layer were set on the
  // infinite one. Both kinds of line thus carry something beyond their geometry.
  rows.push_back(
      DictionaryRow("a guide line", [](BXModelHandle m) { return BXGuideLineToEntity(Nth(GuideLines(m), 0)); }));
  rows.push_back(
      DictionaryRow("a section plane", [](BXModelHandle m) { return BXSectionPlaneToEntity(SectionPlane(m)); }));
  return rows;
}

// ---- The versions and what the older ones cannot hold ----

struct FileVersion {
  // The selector is what the save is given and what the allowances are compared with. The name
  // appears in messages and in the names of the tests.
  uint32_t selector;
  const char* name;
};

const FileVersion kVersions[] = {
    {BX_MODEL_VERSION_3, "3"},   {BX_MODEL_VERSION_4, "4"},   {BX_MODEL_VERSION_5, "5"},   {BX_MODEL_VERSION_6, "6"},
    {BX_MODEL_VERSION_7, "7"},   {BX_MODEL_VERSION_8, "8"},   {BX_MODEL_VERSION_13, "13"}, {BX_MODEL_VERSION_14, "14"},
    {BX_MODEL_VERSION_15, "15"}, {BX_MODEL_VERSION_16, "16"},
};

/// A property that the versions before `kept_from` (a BXModelVersion) have no room for, and why.
struct Allowance {
  const char* property;
  // The first version that keeps the property. For lower selectors the comparison must differ, and
  // from this one on it must agree. The selectors have to rise with the versions, since they are
  // compared with a plain less-than.
  uint32_t kept_from;
  const char* reason;
};

/// Kept by no version: the record has no field for it.
constexpr uint32_t kNoVersion = BX_MODEL_VERSION_16 + 1;

// The names must match those of the rows letter by letter. An entry applies to the model's row and
// to the scene's row of the same setting, so the rendering options are listed once. An entry for a
// property that does come back makes the test fail, which keeps the table from growing stale.
const Allowance kAllowances[] = {
    // What no version holds.
    {"rendering option SectionCutDrawEdges", kNoVersion, "the rendering options' record has no field for it"},
    {"rendering option ShowViewName", kNoVersion, "the rendering options' record has no field for it"},
    {"rendering option BandColor", kNoVersion, "the rendering options' record has no field for it"},
    {"camera of a scene that does not use it", kNoVersion,
     "a scene's record holds its camera only while the scene uses it"},
    // Version 3.
    {"model camera", BX_MODEL_VERSION_4,
     "version 3 keeps a camera's eye and direction of view, not the distance to its target"},
    {"model camera projection", BX_MODEL_VERSION_4,
     "version 3 keeps a camera's eye and direction of view, not the distance to its target"},
    {"camera of a scene that uses it", BX_MODEL_VERSION_4,
     "version 3 keeps a camera's eye and direction of view, not the distance to its target"},
    {"rendering option HorizonColor", BX_MODEL_VERSION_4, "the horizon colour is written from version 4"},
    {"guide lines", BX_MODEL_VERSION_4,
     "version 3 keeps a guide line's point and direction alone: a finite one comes back unbounded"},
    {"filled face's texture placement", BX_MODEL_VERSION_4,
     "a face's texture placement is one of its attributes, which version 3 does not write"},
    {"scene hidden layers", BX_MODEL_VERSION_4,
     "version 3 lists only the layers that a scene shows against their default"},
    {"active scene", BX_MODEL_VERSION_4, "version 3 lists the scenes without the selected one"},
    {"a dictionary value of the root: a byte", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a int16", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a int32", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a float", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a double", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a bool", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a colour", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a time", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a string", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a vector", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary value of the root: a array", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a face", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of an edge", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a vertex", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a definition", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of an instance", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a group", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of an image", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a material", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a layer", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a scene", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a guide point", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a guide line", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    {"a dictionary of a section plane", BX_MODEL_VERSION_4, "version 3 writes no dictionaries"},
    // Versions 3 and 4.
    {"definition behaviour", BX_MODEL_VERSION_5,
     "the behaviour holds the flag of facing the camera from version 4, and the turn towards a direction from 5"},
    {"instance name", BX_MODEL_VERSION_5, "an instance's name is written from version 5"},
    {"group name", BX_MODEL_VERSION_5, "a group is an instance, whose name is written from version 5"},
    {"image name", BX_MODEL_VERSION_5, "an image is an instance, whose name is written from version 5"},
    {"instance lock", BX_MODEL_VERSION_5, "a drawing element's lock flag is written from version 5"},
    {"group lock", BX_MODEL_VERSION_5, "a drawing element's lock flag is written from version 5"},
    {"rendering option DrawDepthQue", BX_MODEL_VERSION_5, "the depth cue is written from version 5"},
    {"rendering option DepthQueWidth", BX_MODEL_VERSION_5, "the depth cue is written from version 5"},
    {"rendering option DrawLineEnds", BX_MODEL_VERSION_5, "the line ends are written from version 5"},
    {"rendering option LineEndWidth", BX_MODEL_VERSION_5, "the line ends are written from version 5"},
    {"rendering option DrawProfilesOnly", BX_MODEL_VERSION_5, "drawing profiles alone is written from version 5"},
    {"rendering option LockedColor", BX_MODEL_VERSION_5, "the colour of locked elements is written from version 5"},
    // Versions 3 to 5.
    {"scene matched to a photo", BX_MODEL_VERSION_6,
     "the camera of a scene matched to a photo is a 2-D view, which the versions before 6 do not know: they keep no "
     "aspect ratio for it, and version 3 not the distance to its target either"},
    {"rendering option DisplayFog", BX_MODEL_VERSION_6, "the fog is written from version 6"},
    {"rendering option FogColor", BX_MODEL_VERSION_6, "the fog is written from version 6"},
    {"rendering option FogUseBkColor", BX_MODEL_VERSION_6, "the fog is written from version 6"},
    {"rendering option FogStartDist", BX_MODEL_VERSION_6, "the fog is written from version 6"},
    {"rendering option FogEndDist", BX_MODEL_VERSION_6, "the fog is written from version 6"},
    {"rendering option EdgeType", BX_MODEL_VERSION_6, "the edge type is written from version 6"},
    {"rendering option DisplayTavikAxes", BX_MODEL_VERSION_6, "showing the drawing axes is written from version 6"},
    {"rendering option DisplayText", BX_MODEL_VERSION_6, "showing texts is written from version 6"},
    {"rendering option DisplayDims", BX_MODEL_VERSION_6, "showing dimensions is written from version 6"},
    {"rendering option HideConstructionGeometry", BX_MODEL_VERSION_6, "hiding the guides is written from version 6"},
    {"rendering option DisplayWatermarks", BX_MODEL_VERSION_6, "showing watermarks is written from version 6"},
    // Versions 3 to 6, 7 and 13.
    {"model name", BX_MODEL_VERSION_7, "the model's own properties, its name among them, are written from version 7"},
    {"dynamic attributes", BX_MODEL_VERSION_7, "the dictionary of dynamic attributes is written from version 7"},
    {"rendering option DrawBackEdges", BX_MODEL_VERSION_8, "drawing back edges is written from version 8"},
    {"instance GUID", BX_MODEL_VERSION_14, "an instance's GUID is written from version 14"},
    {"group GUID", BX_MODEL_VERSION_14, "a group is an instance, whose GUID is written from version 14"},
    {"classification schema", BX_MODEL_VERSION_14, "the classification schemas are written from version 14"},
    {"definition classification", BX_MODEL_VERSION_14,
     "the dictionaries of a classification are withheld from the versions that know no schemas, before 14"},
};

/// The allowance of the row in the version, if any; a row of a scene's own settings has that of the model's row.
const Allowance* AllowanceFor(const std::string& property, uint32_t version) {
  // The suffix is cut off where it is found; otherwise rfind gives npos and the whole name
  // remains. "rendering option FogColor, of a scene" becomes "rendering option FogColor". The
  // suffix starts with a comma, so "camera of a scene that uses it" and "a dictionary of a scene"
  // are left whole.
  const std::string_view name = std::string_view(property).substr(0, property.rfind(kOfAScene));
  for (const Allowance& allowance : kAllowances) {
    // The version named by kept_from does not match any more. The fog, kept from version 6, has an
    // allowance in version 5 and none in version 6. The pointer returned goes into the static
    // table and stays valid.
    if (name == allowance.property && version < allowance.kept_from) return &allowance;
  }
  return nullptr;
}

class EveryProperty : public testing::TestWithParam<FileVersion> {
 protected:
  // The library is started and ended around each version's test. The models are released in the
  // test's body, before the library is ended.
  void SetUp() override { BXInitialize(); }
  void TearDown() override { BXTerminate(); }
};

/// Saves the model in the version and loads what was saved.
BXModelHandle SaveAndLoad(BXModelHandle model, uint32_t version, const std::string& file) {
  const std::string path = (TestFolder() / file).string();
  // The checks are EXPECT because the function returns a handle, which ASSERT does not allow. The
  // handle starts as null, and the callers test it before they read from it. A different file name
  // for each save keeps the first file from being overwritten by the second.
  EXPECT_EQ(BXModelSaveToFileWithVersion(model, path.c_str(), version), BX_RESULT_SUCCESS);
  BXModelHandle loaded = nullptr;
  EXPECT_EQ(BXModelCreateFromFile(&loaded, path.c_str()), BX_RESULT_SUCCESS);
  return loaded;
}

// Builds the model, runs the setters, notes what the getters then give, and compares that with two
// loads. The second load reads what the first loaded model saved, so it finds values that a load
// accepts but does not pass on to the next save.
TEST_P(EveryProperty, ComesBackFromASaveAndFromTheSaveOfWhatWasLoaded) {
  const FileVersion version = GetParam();
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  BuildSkeleton(model);
  // An ASSERT that fails in BuildSkeleton returns from that function alone. Without this check the
  // test would go on with a model that was built in part.
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<Property> rows = Properties(model);
  for (const Property& row : rows) {
    if (!row.set) continue;
    SCOPED_TRACE(row.name);
    const std::string before = row.get(model);
    row.set(model);
    // A setter that leaves the text as it was would make the comparison after the load
    // meaningless, as a default would pass for a value that was kept.
    EXPECT_NE(row.get(model), before) << "the setter changes what the getters give";
  }
  std::vector<std::string> expected;
  // This is a loop of its own, after the last setter, because later rows change what earlier ones
  // read: the location row replaces the geographic reference, for one. Taking the text from the
  // getters also means that a setter may adjust what it is given without being counted as a loss.
  for (const Property& row : rows) expected.push_back(row.get(model));

  BXModelHandle loaded = SaveAndLoad(model, version.selector, "saved.bxm");
  ASSERT_NE(loaded, nullptr);
  BXModelHandle again = SaveAndLoad(loaded, version.selector, "saved_again.bxm");
  // The second file is written in the same version as the first, so a property with an allowance
  // is absent from both.
  ASSERT_NE(again, nullptr);
  int held = 0, allowed = 0, lost = 0;
  for (size_t index = 0; index < rows.size(); ++index) {
    const Property& row = rows[index];
    const Allowance* allowance = AllowanceFor(row.name, version.selector);
    // Each row is compared twice, so held, allowed and lost add up to twice the number of rows.
    for (const auto& [read, which] : {std::pair{loaded, "the first load"}, std::pair{again, "the second load"}}) {
      const std::string value = row.get(read);
      if (allowance) {
        ++allowed;
        // An allowed loss has to be a loss in fact, after both loads. When a version does keep the
        // property, this fails and points to the allowance that is no longer true.
        EXPECT_NE(value, expected[index]) << row.name << " is kept in version " << version.name << ", after " << which
                                          << ", though the allowance says " << allowance->reason;
      } else if (value == expected[index]) {
        ++held;
      } else {
        ++lost;
        // The loss is reported without ending the loop, so one run lists what a version fails to
        // keep, with the saved and the loaded text below each other.
        ADD_FAILURE() << row.name << " in version " << version.name << ", after " << which << ":\n  saved "
                      << expected[index] << "\n  loaded " << value;
      }
    }
  }
  std::cout << "version " << version.name << ": " << rows.size() << " properties, " << held << " comparisons held, "
            << allowed << " allowed losses, " << lost << " lost\n";
  BXModelRelease(&again);
  BXModelRelease(&loaded);
  BXModelRelease(&model);
}

struct SettingValue {
  const char* key;
  double value;
};

// The rendering options that the load's check repairs are refused when they are given, and nothing changes; the ends
// of their ranges are accepted, and come back from the file.
TEST(SettingsThatAFileKeeps, ARenderingOptionThatTheLoadWouldRepairIsRefused) {
  // This test stands outside the fixture above and needs one version alone, so it starts and ends
  // the library itself.
  BXInitialize();
  BXModelHandle model = nullptr;
  ASSERT_EQ(BXModelCreate(&model), BX_RESULT_SUCCESS);
  // The refused values lie just beyond the ends that are accepted further down: 6 against 5 for
  // RenderMode, 3 against 2 for EdgeDisplayMode, 2 against 1 for EdgeType. The fades are tried
  // above 1, below 0 and with no number at all, and the distances of the fog with infinity and no
  // number.
  const SettingValue refused[] = {
      {"RenderMode", 6},      {"RenderMode", -1},    {"EdgeDisplayMode", 3},     {"EdgeColorMode", -1},
      {"EdgeType", 2},        {"FaceColorMode", 2},  {"TransparencySort", 3},    {"InactiveFade", 1.125},
      {"InstanceFade", -0.5}, {"InstanceFade", NAN}, {"FogStartDist", INFINITY}, {"FogEndDist", NAN},
  };
  for (const SettingValue& setting : refused) {
    SCOPED_TRACE(std::string(setting.key) + " " + Number(setting.value));
    // The value is noted before the attempt, so the test shows that a refusal leaves the old one
    // in place and does not set it to a limit or to a default.
    const std::string before = KeyedValue(RenderingOptions(model), setting.key, BXRenderingOptionsGetValue);
    Value value;
    // The values are given as doubles for the modes as well, so one table serves for whole numbers
    // and fractions.
    BXTypedValueSetDouble(value.get(), setting.value);
    EXPECT_EQ(BXRenderingOptionsSetValue(RenderingOptions(model), setting.key, value.get()), BX_RESULT_NO_VALUE);
    EXPECT_EQ(KeyedValue(RenderingOptions(model), setting.key, BXRenderingOptionsGetValue), before);
  }
  // These are the ends of the ranges, where a comparison that is too strict by one step would
  // refuse them. 1e300 shows that a distance only has to be finite, not small.
  const SettingValue kept[] = {{"RenderMode", 5},   {"EdgeDisplayMode", 2}, {"EdgeType", 1},
                               {"InactiveFade", 1}, {"InstanceFade", 0},    {"FogStartDist", 1e300}};
  std::vector<std::string> expected;
  for (const SettingValue& setting : kept) {
    Value value;
    BXTypedValueSetDouble(value.get(), setting.value);
    EXPECT_EQ(BXRenderingOptionsSetValue(RenderingOptions(model), setting.key, value.get()), BX_RESULT_SUCCESS)
        << setting.key;
    // The expected text is read back from the option, so its type is the option's own and not the
    // double that was passed in.
    expected.push_back(KeyedValue(RenderingOptions(model), setting.key, BXRenderingOptionsGetValue));
  }
  // The newest version in the table is used because the edge type and the fog are not written
  // before version 6. In an older file their loss would be mistaken for a repair.
  BXModelHandle loaded = SaveAndLoad(model, BX_MODEL_VERSION_16, "kept_settings.bxm");
  ASSERT_NE(loaded, nullptr);
  for (size_t index = 0; index < std::size(kept); ++index) {
    EXPECT_EQ(KeyedValue(RenderingOptions(loaded), kept[index].key, BXRenderingOptionsGetValue), expected[index])
        << kept[index].key;
  }
  BXModelRelease(&loaded);
  BXModelRelease(&model);
  BXTerminate();
}

INSTANTIATE_TEST_SUITE_P(InEachFileVersion, EveryProperty, testing::ValuesIn(kVersions),
                         [](const testing::TestParamInfo<FileVersion>& info) {
                           // GoogleTest accepts only letters, digits and underscores in such a
                           // name and wants them distinct. The names of the versions are plain
                           // numbers, which gives Version3 to Version16.
                           return std::string("Version") + info.param.name;
                         });

}  // namespace
