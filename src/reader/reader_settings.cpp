/*
 * Loads the reader's four persisted settings from the settings store into a ReaderSettings and
 * writes them back. The store deals in int32 numbers, so the bool NightMode and the enum AntiMat
 * pass through number copies both ways. Loading also hands FontSize to the view as its zoom level.
 */
#include "reader/reader_settings.h"

#include "reader/platform.h"

namespace tarvik {
namespace {

// Sets value from the store's entry name unless the entry is absent.
void ReadInto(const SettingsStore& store, const char* name, std::int32_t& value) {
    const StoredValue stored = store.Read(name);
    switch (stored.State) {
        case StoredValue::Kind::Absent:
            return;
        case StoredValue::Kind::NotANumber:
            value = 0;
            return;
        case StoredValue::Kind::Number:
            value = stored.Number;
            return;
    }
}

}  // namespace

void LoadReaderSettings(ReaderSettings& settings, const SettingsStore& store, HtmlView& view) {
    // The copies start from the current values, so an absent entry leaves NightMode and AntiMat as
    // they were.
    std::int32_t nightMode = settings.NightMode ? 1 : 0;
    std::int32_t antiMat = static_cast<std::int32_t>(settings.AntiMat);
    ReadInto(store, "NightMode", nightMode);
    ReadInto(store, "FontSize", settings.FontSize);
    ReadInto(store, "AntiMat", antiMat);
    ReadInto(store, "SpeechRate", settings.SpeechRate);
    settings.NightMode = nightMode != 0;
    // Any stored number becomes an AntiMatMode, one outside the three named values included.
    settings.AntiMat = static_cast<AntiMatMode>(antiMat);
    // The zoom is sent even when no entry was read, so the view always matches FontSize after
    // loading.
    view.SetZoomLevel(settings.FontSize);
}

void SaveReaderSettings(const ReaderSettings& settings, SettingsStore& store) {
    store.Write("NightMode", settings.NightMode ? 1 : 0);
    store.Write("FontSize", settings.FontSize);
    store.Write("AntiMat", static_cast<std::int32_t>(settings.AntiMat));
    store.Write("SpeechRate", settings.SpeechRate);
}

}  // namespace tarvik
