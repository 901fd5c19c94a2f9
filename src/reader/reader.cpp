#include "reader/reader.h"

#include <new>

#include "reader/description_page.h"
#include "reader/page_renderer.h"
#include "reader/platform.h"
#include "text/ansi.h"

namespace tarvik {

Reader::Reader(ProgramState& program, const BaseCatalogue& catalogue, ReaderState state,
               ReaderServices services, ReadingOrigin origin)
    : program_(program),
      state_(std::move(state)),
      headers_{catalogue.Bases[state_.BaseIndex].HeaderText, {}},
      baseId_(catalogue.Bases[state_.BaseIndex].Id),
      origin_(std::move(origin)),
      services_(services) {}

Reader::Reader(ProgramState& program, ReaderState state, GatheredHeaders headers, ReaderServices services,
               ReadingOrigin origin)
    : program_(program),
      state_(std::move(state)),
      headers_(std::move(headers)),
      origin_(std::move(origin)),
      services_(services) {}

std::string_view Reader::HeaderText() const { return headers_.Page; }

const std::string& Reader::BaseIdOf(std::size_t index) const {
    return origin_.ItemBaseIds.empty() ? baseId_ : origin_.ItemBaseIds[index];
}

void Reader::Show(std::u16string page) {
    program_.LastPageHtml = std::move(page);
    services_.View.ShowHtml(program_.LastPageHtml);
}

void Reader::ShowTextPage(std::u16string_view text) { Show(TextPage(program_, text)); }

void Reader::ShowHtmlPage(std::u16string_view html) { Show(HtmlPage(program_, html)); }

void Reader::ShowOpeningPage() {
    if (origin_.FirstPosition) {
        ShowAt(*origin_.FirstPosition);
    } else {
        ShowFirstPage();
    }
}

template <typename Step>
void Reader::Guarded(std::u16string_view failure, Step step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        services_.Messages.Show(failure, MessageIcon::Error);
    }
}

void Reader::ShowFirstPage() {
    // A base of one item opens on that item: Position goes from 1 past the end, to 0.
    if (state_.ItemList.size() == 1) {
        ShowNext();
        return;
    }
    Guarded(kPageFailed,
            [this] { ShowHtmlPage(BuildDescriptionPage(HeaderText(), program_.DigitGroupSeparator)); });
}

void Reader::ShowNext() {
    const auto n = static_cast<std::int32_t>(state_.ItemList.size());
    if (++state_.Position >= n) state_.Position = 0;
    ShowPosition();
}

void Reader::ShowPrevious() {
    const auto n = static_cast<std::int32_t>(state_.ItemList.size());
    if (--state_.Position < 0) state_.Position = n - 1;
    ShowPosition();
}

void Reader::ShowPosition() {
    // The window offers no moving in an empty base; a stray command shows nothing.
    if (state_.Position < 0 || static_cast<std::size_t>(state_.Position) >= state_.DisplayOrder.size())
        return;
    // The position moves even when its page fails, so that the next command goes past it.
    Guarded(kPageFailed,
            [this] { ShowStored(static_cast<std::size_t>(state_.DisplayOrder[state_.Position])); });
}

void Reader::ShowAt(std::int32_t position) {
    state_.Position = position;
    ShowPosition();
}

// An item counts as shown once its page is in the view.
void Reader::ShowStored(std::size_t index) {
    if (!headers_.Items.empty()) SetDisplayFlags(program_, headers_.Items[index]);
    Show(ItemPage(program_, state_.ItemList[index]));
    shown_ = static_cast<std::int32_t>(index);
}

void Reader::Find() {
    // The dialog lives until the search and its message are over.
    const std::unique_ptr<SearchDialog> dialog = services_.Dialogs.NewSearchDialog();
    if (dialog->ShowModal() != DialogResult::Find) return;
    program_.SearchNext = 0;
    program_.SearchPattern = SearchPattern(dialog->Text());
    SearchItems();
}

void Reader::FindNext() {
    if (program_.SearchPattern.empty()) {
        Find();
    } else {
        SearchItems();
    }
}

void Reader::SearchItems() {
    // The search folds case as it reads: it keeps no copy of the items and needs no memory.
    const std::int32_t found =
        SearchText(state_.ItemList).FindItem(program_.SearchPattern, program_.SearchNext);
    if (found < 0) {
        services_.Messages.Show(u"Ничего не найдено.", MessageIcon::Exclamation);
        return;
    }
    program_.SearchNext = found + 1;
    Guarded(kPageFailed, [&] { ShowStored(static_cast<std::size_t>(found)); });
}

void Reader::SwitchNightMode(bool nightMode) {
    program_.Settings.NightMode = nightMode;
    Guarded(kPageFailed, [this] { ShowTextPage(u""); });
}

}  // namespace tarvik
