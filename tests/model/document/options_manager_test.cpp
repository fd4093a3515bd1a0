/*
 * Checks how an options manager stores, reads and copies its providers, and how a model takes them
 * over from the global prototype. The probe provider holds keys and values in the open, so a test
 * decides what is listed, readable or cloneable. Record writes the expected stream by hand, to be
 * compared with the manager's own output or fed back through ReadRecord. A number behind each such
 * record shows whether the reader stopped exactly at its end.
 */
#include "model/document/options_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/scenes/options_provider.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/units_options.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/typed_value.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/model/model_test.h"

using testing::ElementsAre;

namespace {

/// A provider with fixed keys, which can be told to refuse cloning and to name an empty key.
class ProbeProvider : public COptionsProvider {
 public:
  explicit ProbeProvider(quillo_ustring name, bool clones = true) : name_(std::move(name)), clones_(clones) {}

  quillo_ustring GetName() const override { return name_; }
  int32_t GetKeyCount() const override { return static_cast<int32_t>(keys_.size()); }
  quillo_ustring GetKeyName(int32_t index) const override {
    // An index outside the list gives an empty name instead of reaching past the vector.
    return index >= 0 && index < GetKeyCount() ? keys_[index] : quillo_ustring();
  }
  // Stores the value but does not add the key to keys_. A value that was read in is therefore
  // found by GetValue even when the provider lists no keys, though a later save would not write
  // it.
  bool SetValue(const quillo_ustring& key, const CTypedValue& value) override {
    values_[key] = value;
    return true;
  }
  CTypedValue GetValue(const quillo_ustring& key) const override {
    const auto found = values_.find(key);
    return found == values_.end() ? CTypedValue() : found->second;
  }
  // The one key that is refused for reading; a test expects it to be missing from the saved record
  // although it has a value.
  bool IsKeyReadable(const quillo_ustring& key) const override { return key != u"Hidden"; }
  bool IsKeyWritable(const quillo_ustring& /*key*/) const override { return true; }
  void ResetToDefaults() override { values_.clear(); }
  std::unique_ptr<COptionsProvider> Clone() const override {
    // The copy takes keys, values and name along. A null stands for a provider that cannot be
    // cloned, which the copying manager has to leave out.
    return clones_ ? std::make_unique<ProbeProvider>(*this) : nullptr;
  }
  void RegisterAsCurrent() override {}

  std::vector<quillo_ustring> keys_;
  std::map<quillo_ustring, CTypedValue> values_;

 private:
  quillo_ustring name_;
  bool clones_;
};

/// An options record, written field by field.
Bytes Record(
    int32_t format,
    const std::vector<std::pair<quillo_ustring, std::vector<std::pair<quillo_ustring, CTypedValue>>>>& providers) {
  return StoreToBytes([&](CArchive& archive) {
    archive << format << static_cast<int32_t>(providers.size());
    for (const auto& [name, keys] : providers) {
      archive << name;
      for (const auto& [key, value] : keys) {
        archive << key;
        mfc::WriteTypedValue(archive, value);
      }
      archive << quillo_ustring();
    }
    archive << int32_t{0x5EA1};  // what follows the record
  });
}

/// Reads the record into the manager, then the number that follows it.
int32_t ReadRecord(COptionsManager& manager, const Bytes& record) {
  int32_t after = 0;
  LoadFromBytes(record, [&](CArchive& archive) {
    manager.Serialize(archive);
    // If the manager reads too little or too much, this picks up other bytes and the comparison
    // with the number written fails.
    archive >> after;
  });
  return after;
}

using OptionsManager = ModelTest;

std::unique_ptr<ProbeProvider> Probe(const char16_t* name, std::vector<quillo_ustring> keys = {}) {
  auto provider = std::make_unique<ProbeProvider>(name);
  provider->keys_ = std::move(keys);
  return provider;
}

TEST_F(OptionsManager, AnEmptyManagerWritesFormatTwoAndNoProviders) {
  COptionsManager empty;
  // Two int32 values with the low byte first: format 2, then a provider count of 0.
  EXPECT_EQ(StoreToHex([&](CArchive& archive) { empty.Serialize(archive); }), "02 00 00 00 00 00 00 00");
}

TEST_F(OptionsManager, WritesTheStoredKeysOfEachProviderWithoutEmptyOnes) {
  COptionsManager manager;
  // Of the four keys two are written. The empty one is dropped, Hidden is not readable, and Shown
  // and Count follow in the order of this list, not in that of the map, where Count would come
  // first.
  auto probe = Probe(u"Probe", {u"", u"Shown", u"Hidden", u"Count"});
  probe->SetValue(u"", CTypedValue(int32_t{1}));
  probe->SetValue(u"Shown", CTypedValue(true));
  probe->SetValue(u"Hidden", CTypedValue(1.5));
  probe->SetValue(u"Count", CTypedValue(int32_t{7}));
  manager.AddProvider(std::move(probe));
  const Bytes written = StoreToBytes([&](CArchive& archive) {
    manager.Serialize(archive);
    archive << int32_t{0x5EA1};
  });
  const Bytes expected = Record(2, {{u"Probe", {{u"Shown", CTypedValue(true)}, {u"Count", CTypedValue(int32_t{7})}}}});
  EXPECT_EQ(ToHex(written), ToHex(expected));

  COptionsManager reader;
  // The reader's provider lists no keys, yet it must receive Count with the value 7: the stream
  // decides which values are set.
  reader.AddProvider(Probe(u"Probe"));
  EXPECT_EQ(ReadRecord(reader, written), 0x5EA1);
  EXPECT_EQ(reader.FindProvider(u"Probe")->GetValue(u"Count").GetInt(), 7);
}

TEST_F(OptionsManager, UnknownProvidersAreReadPastAndTheOldAxisOptionReachesTheRenderingOptions) {
  COptionsManager manager;
  manager.AddProvider(Probe(u"Probe"));
  // The axis names are spelled in another case than in the newer record below, and are still
  // expected to match. The unknown provider comes first, so its value has to be read past before
  // the axis option and the known provider can be reached.
  const auto axes_off = Record(1, {{u"Elsewhere", {{u"Key", CTypedValue(2.5)}}},
                                   {u"axisoptions", {{u"DISPLAYAXES", CTypedValue(false)}}},
                                   {u"Probe", {{u"Kept", CTypedValue(u"text")}}}});
  // Set to the opposite of the stored value, so that the false afterwards can only come from the
  // record.
  model.GetRenderingOptions()->SetDisplayTavikAxes(true);
  EXPECT_EQ(ReadRecord(manager, axes_off), 0x5EA1);
  EXPECT_FALSE(model.GetRenderingOptions()->GetDisplayTavikAxes());
  EXPECT_EQ(manager.FindProvider(u"Probe")->GetValue(u"Kept").GetString(), u"text");
  // Reading past an unknown provider must not add one to the manager.
  EXPECT_EQ(manager.GetProviderCount(), 1);

  model.GetRenderingOptions()->SetDisplayTavikAxes(true);
  // The same option under format 2 is an unknown provider like any other, so the display set to
  // true before stays.
  const auto newer = Record(2, {{u"AxisOptions", {{u"DisplayAxes", CTypedValue(false)}}}});
  EXPECT_EQ(ReadRecord(manager, newer), 0x5EA1);
  EXPECT_TRUE(model.GetRenderingOptions()->GetDisplayTavikAxes()) << "only old records hold the axis option";
}

// A value of the old axis option that is not on or off is dropped like an unknown one: the display stays as it was,
// and the rest of the record is read.
TEST_F(OptionsManager, AnOldAxisOptionThatIsNotOnOrOffLeavesTheDisplayAndTheRestOfTheRecordIsRead) {
  // One value for each way of not being a bool. The texts matter most, since "false" or "on" could
  // be taken for a switch, and so could an array that holds a bool.
  const CTypedValue refused[] = {
      CTypedValue(CLocalTime(1'700'000'000)),
      CTypedValue(std::vector<CTypedValue>{CTypedValue(false)}),
      CTypedValue(CVector3d(0, 0, 1)),
      CTypedValue(u"false"),
      CTypedValue(u"on"),
  };
  // Both states are tried, because a value wrongly turned into false would go unnoticed if the
  // display were already off.
  for (const bool display : {true, false}) {
    for (const CTypedValue& value : refused) {
      SCOPED_TRACE(testing::Message() << "display " << display << ", type " << static_cast<int>(value.GetType()));
      COptionsManager manager;
      manager.AddProvider(Probe(u"Probe"));
      model.GetRenderingOptions()->SetDisplayTavikAxes(display);
      const auto record =
          Record(1, {{u"AxisOptions", {{u"DisplayAxes", value}}}, {u"Probe", {{u"Kept", CTypedValue(int32_t{3})}}}});
      EXPECT_EQ(ReadRecord(manager, record), 0x5EA1);
      EXPECT_EQ(model.GetRenderingOptions()->GetDisplayTavikAxes(), display);
      EXPECT_EQ(manager.FindProvider(u"Probe")->GetValue(u"Kept").GetInt(), 3);
    }
  }
}

TEST_F(OptionsManager, ACopyKeepsTheOrderAndLeavesOutProvidersThatDoNotClone) {
  COptionsManager manager;
  manager.AddProvider(Probe(u"First"));
  manager.AddProvider(std::make_unique<ProbeProvider>(u"Stubborn", /*clones=*/false));
  manager.AddProvider(Probe(u"Last"));
  const COptionsManager copy(manager);
  // Three providers go in and two come out. Last moves up to index 1 without a gap, and an index
  // outside the range on either side gives null.
  ASSERT_EQ(copy.GetProviderCount(), 2);
  EXPECT_EQ(copy.GetProviderAt(0)->GetName(), u"First");
  EXPECT_EQ(copy.GetProviderAt(1)->GetName(), u"Last");
  EXPECT_EQ(copy.GetProviderAt(2), nullptr);
  EXPECT_EQ(copy.GetProviderAt(-1), nullptr);
}

TEST_F(OptionsManager, AModelStartsWithThePrototypesInTheirOrderAndKeepsItsValuesInEveryVersion) {
  const COptionsManager* prototype = COptionsManager::GetGlobal();
  ASSERT_NE(prototype, nullptr);
  std::vector<quillo_ustring> names;
  for (int index = 0; index < model.GetOptionsManager()->GetProviderCount(); ++index) {
    names.push_back(model.GetOptionsManager()->GetProviderAt(index)->GetName());
  }
  EXPECT_THAT(names, ElementsAre(u"PageOptions", u"UnitsOptions", u"NamedOptions", u"SlideshowOptions"));
  ASSERT_NE(model.GetUnitsOptions(), nullptr);
  // Differs from the 4 that the prototype holds, so each reload shows that the value came from the
  // file and not from the defaults.
  model.GetUnitsOptions()->SetLengthPrecision(2);
  for (const int32_t version : {16000, 7000, 6000, 5000}) {
    const ModelPtr reloaded = SaveAndReload(model, version);
    EXPECT_EQ(reloaded->GetUnitsOptions()->GetLengthPrecision(), 2) << version;
  }
  // Setting the precision in the model must not reach the prototype, or every model started later
  // would begin with 2.
  EXPECT_EQ(prototype->FindProvider(u"UnitsOptions")->GetValue(u"LengthPrecision").GetInt(), 4)
      << "the prototype keeps its defaults";
}

}  // namespace
