// The search over arbitrary items with arbitrary patterns, plain and masks, differential: every
// answer is checked against the search as the program has always defined it, item by item,
// with the recursive mask rule. Input: one byte of flags (bit 0: the typed pattern is UTF-16
// rather than code page 1251), the stored index Find next starts from, the pattern's length in
// bytes, the pattern, then the items text.

#include <cstdint>

#include "base/catalogue.h"
#include "fuzz_support.h"
#include "reader/item_search.h"
#include "reader/reader.h"
#include "reader/wildcard.h"
#include "reference_match.h"
#include "support/doubles.h"
#include "text/ansi.h"
#include "text/letter_case.h"

namespace tarvik::fuzz {
namespace {

constexpr std::size_t kBudget = 20'000'000;

std::u16string Lower(std::u16string text) {
    for (char16_t& c : text) c = SimpleLower(c);
    return text;
}

// The first stored index from `from` on whose item holds pattern, -1 for none, nothing when
// the reference gave up.
std::optional<std::int32_t> ReferenceFind(const BaseItems& items, const std::string& pattern,
                                          std::int32_t from) {
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < items.size(); ++i) {
        const std::string upper = UpperAnsi(items[i]);
        bool found = false;
        if (pattern.find('*') == std::string::npos) {
            found = !pattern.empty() && upper.find(pattern) != std::string::npos;
        } else {
            const std::u16string text = Lower(FromAnsi(upper));
            const std::u16string mask = Lower(FromAnsi(pattern));
            const std::optional<bool> matches = ReferenceMatch(text, mask, kBudget);
            if (!matches) return std::nullopt;
            found = *matches;
        }
        if (found) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Any pattern in the form the search stores it, upper case; masks need not come wrapped in
// stars here.
void CheckSearchText(const BaseItems& items, std::string_view pattern, std::int32_t from) {
    const std::string stored = UpperAnsi(pattern);
    const std::optional<std::int32_t> expected = ReferenceFind(items, stored, from);
    if (expected)
        Check(SearchText(items).FindItem(stored, from) == *expected,
              "SearchText differs from the item-by-item search");
}

// A search run by the reader as the user starts it, and what it must show.
void CheckSearch(const Reader& reader, const ProgramState& program, const test::RecordingMessages& messages,
                 const std::optional<std::int32_t>& expected, std::int32_t startedAt) {
    if (!expected) return;
    if (*expected < 0) {
        Check(!messages.Shown.empty() && program.SearchNext == startedAt,
              "a failed search must say so and stay put");
    } else {
        Check(program.SearchNext == *expected + 1, "the search showed another item than the rule finds");
    }
    Check(reader.State().Position == 1, "a search must not move the reader");
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik;
    using namespace tarvik::fuzz;
    if (size < 3) return 0;
    const bool utf16 = data[0] & 1;
    const std::int32_t from = data[1];
    const std::size_t patternSize = std::min<std::size_t>(data[2], size - 3);
    const std::string_view patternBytes = Bytes(data + 3, patternSize);
    const std::string_view itemsText = Bytes(data + 3 + patternSize, size - 3 - patternSize);

    BaseCatalogue catalogue;
    TOneBase base;
    base.Id = "x";
    base.HeaderText = "id=x\r\n";
    base.Name = "x";
    catalogue.Bases.push_back(base);
    ReaderState state;
    state.ItemList = test::MakeItems(itemsText);
    state.DisplayOrder.resize(state.ItemList.size());
    CheckSearchText(state.ItemList, patternBytes, from);

    ProgramState program;
    test::RecordingView view;
    test::RecordingMessages messages;
    test::ScriptedDialogs dialogs;
    // Find next asks again when the pattern came out empty.
    for (int i = 0; i < 2; ++i)
        dialogs.Answers.push_back({DialogResult::Find, TextFromBytes(patternBytes, !utf16)});
    Reader reader(program, catalogue, std::move(state), {view, messages, dialogs});
    reader.Find();
    CheckSearch(reader, program, messages, ReferenceFind(reader.State().ItemList, program.SearchPattern, 0),
                0);
    messages.Shown.clear();
    program.SearchNext = from;
    // With no pattern yet, Find next asks for one and starts over, as Find does.
    const std::int32_t start = program.SearchPattern.empty() ? 0 : from;
    reader.FindNext();
    CheckSearch(reader, program, messages,
                ReferenceFind(reader.State().ItemList, program.SearchPattern, start), start);

    // The UTF-16 matcher on its own, over any code units.
    const std::u16string text = TextFromBytes(itemsText, false);
    const std::u16string mask = TextFromBytes(patternBytes, !utf16);
    const std::optional<bool> matches = ReferenceMatch(Lower(text), Lower(mask), kBudget);
    if (matches)
        Check(WildcardMatch(text, mask) == *matches, "WildcardMatch differs from the recursive rule");
    return 0;
}
