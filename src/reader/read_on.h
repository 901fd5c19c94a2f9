#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "base/catalogue.h"
#include "base/item_loading.h"

namespace tarvik {

class SettingsStore;

// Where the reader of one base stood when it last closed: the seed of that opening's reading
// order, the Position in it, and the base's item count, which tells a rebuilt base.
struct ReadOnPlace {
    std::uint32_t Seed = 0;
    std::int32_t Position = 0;
    std::int32_t Count = 0;
};

// Whether opening a base goes on from its kept place: the setting "ReadOn", off when absent.
bool ReadOnEnabled(const SettingsStore& store);
void SetReadOn(SettingsStore& store, bool on);

// The place kept for the base with id, if the store holds all of it.
std::optional<ReadOnPlace> LoadReadOnPlace(const SettingsStore& store, std::string_view baseId);
void SaveReadOnPlace(SettingsStore& store, std::string_view baseId, const ReadOnPlace& place);

// An opening that can go on later: its order comes from a seed of its own.
struct ReadOnOpening {
    bool Loaded = false;
    std::uint32_t Seed = 0;
    // The Position to show at once; none when the base opens afresh, on its first page.
    std::optional<std::int32_t> KeptPosition;
};

// Opens catalogue entry index in the order of its kept place, standing on it, when the base
// still holds as many items as then; otherwise afresh, in the order of a new seed drawn from
// random, at Position 1.
ReadOnOpening OpenBaseReadOn(const BaseCatalogue& catalogue, int index, const SettingsStore& store,
                             std::mt19937& random, ReaderState& state);

// The place to keep for state, opened with seed, when its reader shows the stored item shown;
// none when it shows no item (the description page).
std::optional<ReadOnPlace> ReadOnPlaceOf(const ReaderState& state, std::uint32_t seed, std::int32_t shown);

// The index into state.DisplayOrder of the stored item, or -1.
std::int32_t PositionOf(const ReaderState& state, std::int32_t item);

}  // namespace tarvik
