/*
 * Keeps a reading place per base in the settings store and restores it when a base opens. A place
 * is the shuffle seed, the display position and the item count, under three escaped names.
 * OpenBaseReadOn seeds a generator of its own with the kept seed for OpenBase. It keeps the
 * position only while the count and range still fit; otherwise it rebuilds the order with a new
 * seed.
 */
#include "reader/read_on.h"

#include <algorithm>

#include "reader/platform.h"

namespace tarvik {
namespace {

// The names are those every earlier version kept places under, so that places kept then still
// read. Settings names are plain words: every byte of the id other than a letter, digit, '_', '-' or
// '.' is written as %XX, so that no id can reach into another name.
std::string PlaceName(std::string_view baseId, std::string_view field) {
    // For example, the id "a b" gives "ReadingPlace/a%20b/Seed". '%' is escaped too, so two
    // different ids never share a name.
    static const char kHex[] = "0123456789ABCDEF";
    std::string name = "ReadingPlace/";
    for (const char c : baseId) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '_' || c == '-' || c == '.') {
            name += c;
        } else {
            name += '%';
            name += kHex[byte >> 4];
            name += kHex[byte & 15];
        }
    }
    name += '/';
    name += field;
    return name;
}

}  // namespace

bool ReadOnEnabled(const SettingsStore& store) {
    const StoredValue value = store.Read("ReadOn");
    // An absent or non-numeric value reads as off.
    return value.State == StoredValue::Kind::Number && value.Number != 0;
}

void SetReadOn(SettingsStore& store, bool on) { store.Write("ReadOn", on ? 1 : 0); }

std::optional<ReadOnPlace> LoadReadOnPlace(const SettingsStore& store, std::string_view baseId) {
    const StoredValue seed = store.Read(PlaceName(baseId, "Seed"));
    const StoredValue position = store.Read(PlaceName(baseId, "Position"));
    const StoredValue count = store.Read(PlaceName(baseId, "Count"));
    // A place needs all three values as numbers; any one absent or not a number gives no place.
    for (const StoredValue* value : {&seed, &position, &count}) {
        if (value->State != StoredValue::Kind::Number) return std::nullopt;
    }
    // The seed is written as a signed 32-bit value and cast back here.
    return ReadOnPlace{static_cast<std::uint32_t>(seed.Number), position.Number, count.Number};
}

void SaveReadOnPlace(SettingsStore& store, std::string_view baseId, const ReadOnPlace& place) {
    store.Write(PlaceName(baseId, "Seed"), static_cast<std::int32_t>(place.Seed));
    store.Write(PlaceName(baseId, "Position"), place.Position);
    store.Write(PlaceName(baseId, "Count"), place.Count);
}

ReadOnOpening OpenBaseReadOn(const BaseCatalogue& catalogue, int index, const SettingsStore& store,
                             std::mt19937& random, ReaderState& state) {
    const std::optional<ReadOnPlace> place = LoadReadOnPlace(store, catalogue.Bases[index].Id);
    ReadOnOpening opening;
    // With no kept place, the program's generator gives a new seed, returned in opening.
    opening.Seed = place ? place->Seed : static_cast<std::uint32_t>(random());
    std::mt19937 own(opening.Seed);
    opening.Loaded = OpenBase(catalogue, index, own, state);
    const auto n = static_cast<std::int32_t>(state.ItemList.size());
    // The position is kept only when the count matches and it lies in 0..n-1. A place at 120 of
    // 500 items is dropped once the base has 501.
    if (place && place->Count == n && place->Position >= 0 && place->Position < n) {
        state.Position = place->Position;
        opening.KeptPosition = place->Position;
        return opening;
    }
    if (place) {
        // A rebuilt base starts afresh, in a new order.
        opening.Seed = static_cast<std::uint32_t>(random());
        std::mt19937 fresh(opening.Seed);
        state.DisplayOrder =
            BuildDisplayOrder(state.ItemList.size(), catalogue.Bases[index].HeaderText, fresh);
    }
    return opening;
}

std::optional<ReadOnPlace> ReadOnPlaceOf(const ReaderState& state, std::uint32_t seed, std::int32_t shown) {
    const std::int32_t position = PositionOf(state, shown);
    // A shown index absent from DisplayOrder gives no place.
    if (position < 0) return std::nullopt;
    return ReadOnPlace{seed, position, static_cast<std::int32_t>(state.ItemList.size())};
}

std::int32_t PositionOf(const ReaderState& state, std::int32_t item) {
    // A linear scan; the first occurrence gives the position, -1 when there is none.
    const auto it = std::find(state.DisplayOrder.begin(), state.DisplayOrder.end(), item);
    return it == state.DisplayOrder.end() ? -1 : static_cast<std::int32_t>(it - state.DisplayOrder.begin());
}

}  // namespace tarvik
