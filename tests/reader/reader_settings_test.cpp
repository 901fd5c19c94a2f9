/*
 * Checks that LoadReaderSettings reads NightMode, FontSize, AntiMat and SpeechRate from a value
 * store into ReaderSettings and sends the font size to the view as its zoom level, and that
 * SaveReaderSettings writes the four back in that order. An absent value keeps what the settings
 * already held, a value stored as not-a-number reads as zero, and numbers are taken without range
 * checks, so out-of-range sizes and modes make the round trip unchanged.
 */
#include "reader/reader_settings.h"

#include <gtest/gtest.h>

#include "support/doubles.h"

namespace tarvik {
namespace {

using Kind = StoredValue::Kind;

// The store's content, the settings expected after loading over kEarlier, and the numbers written
// back.
struct LoadCase {
    const char* Name;
    std::map<std::string, StoredValue> Stored;
    ReaderSettings Loaded;
    // What closing the reader writes back: NightMode, FontSize, AntiMat.
    std::int32_t Written[3];
};

class LoadReaderSettingsTest : public testing::TestWithParam<LoadCase> {};

// Each case starts from settings that an earlier reader window left.
constexpr ReaderSettings kEarlier{true, 3, AntiMatMode::Stars};

TEST_P(LoadReaderSettingsTest, ReadsWhatIsStoredAndKeepsWhatIsAbsent) {
    const LoadCase& c = GetParam();
    // Starting from kEarlier rather than the defaults is what shows that absent values are kept.
    ReaderSettings settings = kEarlier;
    test::MapStore store;
    store.Values = c.Stored;
    test::RecordingView view;
    LoadReaderSettings(settings, store, view);
    EXPECT_EQ(settings.NightMode, c.Loaded.NightMode);
    EXPECT_EQ(settings.FontSize, c.Loaded.FontSize);
    EXPECT_EQ(settings.AntiMat, c.Loaded.AntiMat);
    // The zoom level is sent whether or not anything was read, and unchecked.
    EXPECT_EQ(view.ZoomLevels, std::vector<std::int32_t>{c.Loaded.FontSize});

    SaveReaderSettings(settings, store);
    // Written records the names in write order; SpeechRate is written though no case here stores
    // one.
    EXPECT_EQ(store.Written, (std::vector<std::string>{"NightMode", "FontSize", "AntiMat", "SpeechRate"}));
    EXPECT_EQ(store.Values["NightMode"].Number, c.Written[0]);
    EXPECT_EQ(store.Values["FontSize"].Number, c.Written[1]);
    EXPECT_EQ(store.Values["AntiMat"].Number, c.Written[2]);
}

// NightModeFive shows that any nonzero number turns night mode on and is written back as 1;
// OutOfRangeKept and ExcludeKept show that sizes and modes pass through as read.
INSTANTIATE_TEST_SUITE_P(
    Stores, LoadReaderSettingsTest,
    testing::Values(
        LoadCase{"Empty", {}, kEarlier, {1, 3, 1}},
        LoadCase{"OnlyFontSize", {{"FontSize", {Kind::Number, 4}}}, {true, 4, AntiMatMode::Stars}, {1, 4, 1}},
        LoadCase{"NotNumbersReadAsZero",
                 {{"NightMode", {Kind::NotANumber, 0}},
                  {"FontSize", {Kind::NotANumber, 0}},
                  {"AntiMat", {Kind::NotANumber, 0}}},
                 {false, 0, AntiMatMode::Off},
                 {0, 0, 0}},
        LoadCase{
            "NightModeFive", {{"NightMode", {Kind::Number, 5}}}, {true, 3, AntiMatMode::Stars}, {1, 3, 1}},
        LoadCase{
            "NightModeZero", {{"NightMode", {Kind::Number, 0}}}, {false, 3, AntiMatMode::Stars}, {0, 3, 1}},
        LoadCase{"OutOfRangeKept",
                 {{"FontSize", {Kind::Number, 9}}, {"AntiMat", {Kind::Number, -1}}},
                 {true, 9, static_cast<AntiMatMode>(-1)},
                 {1, 9, -1}},
        LoadCase{
            "ExcludeKept", {{"AntiMat", {Kind::Number, 2}}}, {true, 3, AntiMatMode::Exclude}, {1, 3, 2}}),
    [](const testing::TestParamInfo<LoadCase>& param) { return param.param.Name; });

TEST(ReaderSettings, FirstRunWritesTheDefaults) {
    ReaderSettings settings;
    test::MapStore store;
    test::RecordingView view;
    LoadReaderSettings(settings, store, view);
    SaveReaderSettings(settings, store);
    // An empty store leaves the defaults: FontSize 2, so zoom 2, with night mode, AntiMat and
    // SpeechRate at 0.
    EXPECT_EQ(view.ZoomLevels, std::vector<std::int32_t>{2});
    EXPECT_EQ(store.Values["NightMode"].Number, 0);
    EXPECT_EQ(store.Values["FontSize"].Number, 2);
    EXPECT_EQ(store.Values["AntiMat"].Number, 0);
    EXPECT_EQ(store.Values["SpeechRate"].Number, 0);
}

// The speech rate is read and written back like the others: kept when absent, unchecked.
TEST(ReaderSettings, SpeechRateIsKeptUnchecked) {
    ReaderSettings settings;
    settings.SpeechRate = 1;
    test::MapStore store;
    test::RecordingView view;
    LoadReaderSettings(settings, store, view);
    EXPECT_EQ(settings.SpeechRate, 1);
    // 7 is taken as it stands, with no range check.
    store.Values["SpeechRate"] = {Kind::Number, 7};
    LoadReaderSettings(settings, store, view);
    EXPECT_EQ(settings.SpeechRate, 7);
    SaveReaderSettings(settings, store);
    EXPECT_EQ(store.Values["SpeechRate"].Number, 7);
}

}  // namespace
}  // namespace tarvik
