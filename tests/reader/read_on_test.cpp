/*
 * Checks reading on: a stored on/off switch and, for each base id, a saved place of seed, position
 * and count that lets the next opening rebuild the same display order and stand on the saved
 * position. Each test builds a one-base catalogue in a temporary folder and keeps stored values in
 * an in-memory map. When no fitting place is stored, OpenBaseReadOn picks a new seed, and the
 * order is what BuildDisplayOrder gives from a generator seeded with it.
 */
#include "reader/read_on.h"

#include <gtest/gtest.h>

#include "support/doubles.h"
#include "support/fixtures.h"

namespace tarvik {
namespace {

class ReadOnTest : public testing::Test {
protected:
    // Writes a base "tales" with these items into the folder and reads the catalogue back, so
    // Bases[0] is that base.
    BaseCatalogue Build(const std::vector<std::string>& items) {
        test::WriteFile(dir_ / "tales.trv", test::MakeBase("tales", items));
        return CatalogueFromFolder(dir_.path());
    }

    test::TempDir dir_;
    test::MapStore store_;
    std::mt19937 random_{7};
};

TEST_F(ReadOnTest, ReadingOnIsOffUntilTheUserTurnsItOn) {
    EXPECT_FALSE(ReadOnEnabled(store_));
    SetReadOn(store_, true);
    EXPECT_TRUE(ReadOnEnabled(store_));
    // A stored value that is not a number reads as off.
    store_.Values["ReadOn"] = {StoredValue::Kind::NotANumber, 0};
    EXPECT_FALSE(ReadOnEnabled(store_));
}

// The reader closed on an item; the next opening has the same order and stands on it.
TEST_F(ReadOnTest, AnOpeningGoesOnWhereTheLastOneClosed) {
    const BaseCatalogue catalogue = Build({"a", "b", "c", "d", "e", "f", "g", "h"});
    ReaderState first;
    const ReadOnOpening fresh = OpenBaseReadOn(catalogue, 0, store_, random_, first);
    ASSERT_TRUE(fresh.Loaded);
    EXPECT_FALSE(fresh.KeptPosition);
    EXPECT_EQ(first.Position, 1);
    std::mt19937 own(fresh.Seed);
    // Rebuilding from the returned seed gives the same order, which is what lets a stored seed
    // restore it.
    EXPECT_EQ(first.DisplayOrder, BuildDisplayOrder(8, catalogue.Bases[0].HeaderText, own));

    EXPECT_FALSE(ReadOnPlaceOf(first, fresh.Seed, -1)) << "the description page is no place";
    // DisplayOrder[5] is the item shown at position 5, so its place is position 5 of 8.
    const std::optional<ReadOnPlace> place = ReadOnPlaceOf(first, fresh.Seed, first.DisplayOrder[5]);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->Position, 5);
    EXPECT_EQ(place->Count, 8);
    SaveReadOnPlace(store_, "tales", *place);

    ReaderState again;
    const ReadOnOpening resumed = OpenBaseReadOn(catalogue, 0, store_, random_, again);
    EXPECT_EQ(resumed.KeptPosition, 5);
    EXPECT_EQ(resumed.Seed, fresh.Seed);
    EXPECT_EQ(again.Position, 5);
    EXPECT_EQ(again.DisplayOrder, first.DisplayOrder);
}

// A base rebuilt with another count, or a place that lies outside the base, starts afresh.
TEST_F(ReadOnTest, APlaceThatNoLongerFitsStartsAfresh) {
    const BaseCatalogue catalogue = Build({"a", "b", "c"});
    // Each place misfits in its own way: a count of 4 for three items, a position equal to the
    // count, and a negative position.
    for (const ReadOnPlace& place : {ReadOnPlace{42, 1, 4}, ReadOnPlace{42, 3, 3}, ReadOnPlace{42, -1, 3}}) {
        SaveReadOnPlace(store_, "tales", place);
        ReaderState state;
        const ReadOnOpening opening = OpenBaseReadOn(catalogue, 0, store_, random_, state);
        EXPECT_TRUE(opening.Loaded);
        EXPECT_FALSE(opening.KeptPosition);
        EXPECT_NE(opening.Seed, 42u);
        EXPECT_EQ(state.Position, 1);
        std::mt19937 own(opening.Seed);
        EXPECT_EQ(state.DisplayOrder, BuildDisplayOrder(3, catalogue.Bases[0].HeaderText, own));
    }
}

// Every id gets names of its own, whatever bytes it holds; a seed keeps all 32 bits.
TEST_F(ReadOnTest, EachBaseKeepsItsOwnPlace) {
    // Both ids must keep places of their own: '%' and '/' are escaped in the names, so "a%2Fb" and
    // "a%252Fb" differ. The seed lies above the int32 range, so all 32 bits must survive a round
    // trip.
    SaveReadOnPlace(store_, "a/b", {0xFFFFFFF0u, 2, 9});
    SaveReadOnPlace(store_, "a%2Fb", {1, 3, 9});
    EXPECT_EQ(store_.Values.count("ReadingPlace/a%2Fb/Seed"), 1u);
    EXPECT_EQ(store_.Values.count("ReadingPlace/a%252Fb/Seed"), 1u);
    EXPECT_EQ(LoadReadOnPlace(store_, "a/b")->Seed, 0xFFFFFFF0u);
    EXPECT_EQ(LoadReadOnPlace(store_, "a%2Fb")->Position, 3);
    // An id with nothing stored gives no place.
    EXPECT_FALSE(LoadReadOnPlace(store_, "other"));
}

}  // namespace
}  // namespace tarvik
