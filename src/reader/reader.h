#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "reader/item_search.h"
#include "reader/program_state.h"

namespace tarvik {

class HtmlView;
class MessageBox;
class SearchDialogFactory;

// The platform services of one reader window.
struct ReaderServices {
    HtmlView& View;
    MessageBox& Messages;
    SearchDialogFactory& Dialogs;
};

// A reading gathered from several bases: the header of its description page, whose options
// hold for the whole reading, and for each stored item the header of the base whose options it
// is shown with.
struct GatheredHeaders {
    std::string Page;
    std::vector<std::string> Items;
};

// How a reading was opened, which its first page and its closing go by.
struct ReadingOrigin {
    // With reading on: the seed of the reading order, whose place the closing keeps.
    std::optional<std::uint32_t> ReadOnSeed;
    // The position shown first instead of the first page: the kept place, or a search hit.
    std::optional<std::int32_t> FirstPosition;
    // A reading of the favourites: the id of each stored item's base.
    std::vector<std::string> ItemBaseIds;
};

// The reading engine of one reader window: the opened base, where the reader stands in it, and
// the commands that move and search. Shares program with every other window of the run. A page
// that memory is short for is reported with a message; the view keeps the page it showed, and
// the commands throw nothing.
class Reader final {
public:
    // state is the base catalogue.Bases[state.BaseIndex] as OpenBase left it.
    Reader(ProgramState& program, const BaseCatalogue& catalogue, ReaderState state, ReaderServices services,
           ReadingOrigin origin = {});
    Reader(ProgramState& program, ReaderState state, GatheredHeaders headers, ReaderServices services,
           ReadingOrigin origin = {});
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const ReaderState& State() const { return state_; }
    const ReadingOrigin& Origin() const { return origin_; }
    HtmlView& View() const { return services_.View; }
    std::string_view HeaderText() const;
    // The id of the base stored item index comes from.
    const std::string& BaseIdOf(std::size_t index) const;

    // The page the reading opens on: its FirstPosition, if any, else ShowFirstPage's.
    void ShowOpeningPage();
    // The only item when the base holds exactly one, else the description page.
    void ShowFirstPage();
    // Moves one place on or back in the reading order, wrapping at both ends, and shows the
    // item there. Offered only for bases of more than one item.
    void ShowNext();
    void ShowPrevious();
    // Stands on position in the reading order and shows the item there.
    void ShowAt(std::int32_t position);
    // The stored index of the item last shown, by moving or by a search; -1 while no item was.
    std::int32_t ShownItem() const { return shown_; }

    // Asks for a pattern and shows the first stored item that holds it, else says so.
    void Find();
    // Shows the next stored item that holds the pattern of the last search; asks as Find does
    // when there is none yet.
    void FindNext();
    // Shows the first stored item from program.SearchNext on that holds program.SearchPattern,
    // else says "nothing found". Never moves the reader's position.
    void SearchItems();

    // Show a page's document, as TextPage and HtmlPage build it, and keep it as LastPageHtml.
    void ShowTextPage(std::u16string_view text);
    void ShowHtmlPage(std::u16string_view html);

    // Switches night mode and shows the last page again, wrapped in the frame of the new mode.
    void SwitchNightMode(bool nightMode);

    // What the program says when memory is short for a page, or for the hits of a search.
    static constexpr std::u16string_view kPageFailed = u"Не хватает памяти, чтобы показать эту страницу.";
    static constexpr std::u16string_view kSearchFailed = u"Не хватает памяти для поиска.";

private:
    void ShowPosition();
    // Runs step, and reports failure when memory is short for it.
    template <typename Step>
    void Guarded(std::u16string_view failure, Step step);
    void ShowStored(std::size_t index);
    void Show(std::u16string page);

    ProgramState& program_;
    ReaderState state_;
    GatheredHeaders headers_;  // Items empty for a reading of one base
    std::string baseId_;       // of a reading of one base
    ReadingOrigin origin_;
    std::int32_t shown_ = -1;
    ReaderServices services_;
};

}  // namespace tarvik
