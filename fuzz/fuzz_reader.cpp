// A whole base file through the reader's page path, as a window takes it: the base opened,
// its first page, then each page of the reading order (at most kMaxPages), each page's plain
// text as Copy gives it, and a search for a piece of an item. Input: one byte of flags (bit 0
// night mode, bit 1 stars mode, bits 2-4 the length of the search pattern), then the base file.
// Whatever the file holds, every page stays within the page limit, every message is one the
// reader knows, and nothing is thrown.

#include <algorithm>
#include <cstdint>
#include <random>

#include "base/catalogue.h"
#include "base/item_loading.h"
#include "fuzz_support.h"
#include "reader/html_to_text.h"
#include "reader/page_renderer.h"
#include "reader/reader.h"
#include "support/doubles.h"
#include "text/ansi.h"
#include "text/cp1251.h"

namespace tarvik::fuzz {
namespace {

// A file of a few KB can inflate to millions of empty items; a run pages through this many.
constexpr std::size_t kMaxPages = 256;
// The longest page the frame, an item at the page limit and its mark can make: escaping turns
// one character into at most six (&quot;), and a night-mode switch adds a frame.
constexpr std::size_t kMaxPage = 6 * (kMaxPageItemBytes + kCutMark.size()) + 256;

void CheckPages(const test::RecordingView& view, std::size_t from) {
    for (std::size_t i = from; i < view.Pages.size(); ++i) {
        Check(view.Pages[i].size() <= kMaxPage, "a page longer than the page limit allows");
        test::CapturingClipboard clipboard;
        CopyPage(view.Pages[i], clipboard);
        Check(clipboard.Text.size() <= view.Pages[i].size(), "a page's text longer than the page");
    }
}

void ReadBase(std::uint8_t flags, std::string_view file) {
    const std::filesystem::path path = ScratchPath("reader.trv");
    WriteScratch(path, file);
    const BaseCatalogue catalogue = CatalogueFromFile(path);
    if (catalogue.Count() == 0) return;

    ProgramState program;
    program.Settings.NightMode = flags & 1;
    program.Settings.AntiMat = flags & 2 ? AntiMatMode::Stars : AntiMatMode::Off;
    program.Random.seed(flags);
    ReaderState state;
    if (!OpenBase(catalogue, 0, program.Random, state)) return;
    SetDisplayFlags(program, catalogue.Bases[0].HeaderText);

    // A piece of the longest of the first items, so that searches find something as often as not.
    std::string piece;
    for (std::size_t i = 0; i < state.ItemList.size() && i < 8; ++i) {
        if (state.ItemList[i].size() > piece.size()) piece = state.ItemList[i];
    }
    piece.resize(std::min<std::size_t>(piece.size(), (flags >> 2) & 7));

    test::RecordingView view;
    test::RecordingMessages messages;
    test::ScriptedDialogs dialogs;
    // Find next asks again when the pattern is empty.
    for (int i = 0; i < 2; ++i) dialogs.Answers.emplace_back(DialogResult::Find, FromAnsi(piece));
    Reader reader(program, catalogue, std::move(state), ReaderServices{view, messages, dialogs});
    reader.ShowFirstPage();
    const std::size_t pages = std::min(reader.State().ItemList.size(), kMaxPages);
    for (std::size_t i = 0; i < pages; ++i) reader.ShowNext();
    reader.SwitchNightMode(!program.Settings.NightMode);
    reader.Find();
    reader.FindNext();
    CheckPages(view, 0);
    for (const auto& [text, icon] : messages.Shown) {
        Check(text == u"Ничего не найдено." || text == Reader::kPageFailed || text == Reader::kSearchFailed,
              "a message the reader does not know");
    }
}

}  // namespace
}  // namespace tarvik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    tarvik::fuzz::ReadBase(data[0], tarvik::fuzz::Bytes(data + 1, size - 1));
    return 0;
}
