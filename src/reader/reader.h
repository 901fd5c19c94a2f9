#pragma once

#include <memory>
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

// The reading engine of one reader window: the opened base, where the reader stands in it, and
// the commands that move and search. Shares program with every other window of the run. A page
// or a search that memory is short for is reported with a message; the view keeps the page it
// showed, and the commands throw nothing.
class Reader final {
public:
    // state is the base catalogue.Bases[state.BaseIndex] as OpenBase left it.
    Reader(ProgramState& program, const BaseCatalogue& catalogue, ReaderState state, ReaderServices services);
    Reader(ProgramState& program, ReaderState state, GatheredHeaders headers, ReaderServices services);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const ReaderState& State() const { return state_; }
    std::string_view HeaderText() const;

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

    // Switches night mode and shows the last page again, wrapped in the frame of the new mode.
    void SwitchNightMode(bool nightMode);

    // What the reader says when memory is short for a page or a search.
    static constexpr std::u16string_view kPageFailed = u"Не хватает памяти, чтобы показать эту страницу.";
    static constexpr std::u16string_view kSearchFailed = u"Не хватает памяти для поиска.";

private:
    void ShowPosition();
    // Runs step, and reports failure when memory is short for it.
    template <typename Step>
    void Guarded(std::u16string_view failure, Step step);
    void ShowStored(std::size_t index);

    ProgramState& program_;
    ReaderState state_;
    GatheredHeaders headers_;  // Items empty for a reading of one base
    std::int32_t shown_ = -1;
    ReaderServices services_;
    // Built by the first search of the opened base.
    std::unique_ptr<SearchText> searchText_;
};

}  // namespace tarvik
