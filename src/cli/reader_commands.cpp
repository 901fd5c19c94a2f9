#include "cli/reader_commands.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>

#include "base/item_loading.h"
#include "cli/catalogue_path.h"
#include "cli/cli_error.h"
#include "reader/description_page.h"
#include "reader/html_to_text.h"
#include "reader/page_renderer.h"
#include "reader/platform.h"
#include "reader/reader.h"
#include "text/utf8.h"

namespace tarvik {
namespace {

// More night-mode switches nest more frames than anyone reads; the document grows with each.
constexpr std::int64_t kMaxNightSwitches = 1000;

class DiscardingView final : public HtmlView {
public:
    void ShowHtml(std::u16string_view) override {}
    void SetZoomLevel(std::int32_t) override {}
};

class CountingMessages final : public MessageBox {
public:
    void Show(std::u16string_view, MessageIcon) override { ++Count; }
    int Count = 0;
};

// The dialog as a user who types pattern and chooses "Найти".
class TypedPattern final : public SearchDialogFactory {
public:
    std::unique_ptr<SearchDialog> NewSearchDialog() override { return std::make_unique<Dialog>(Pattern); }
    std::u16string Pattern;

private:
    class Dialog final : public SearchDialog {
    public:
        explicit Dialog(std::u16string text) : text_(std::move(text)) {}
        DialogResult ShowModal() override { return DialogResult::Find; }
        std::u16string Text() const override { return text_; }

    private:
        std::u16string text_;
    };
};

BaseItems LoadItems(const BaseCatalogue& catalogue, int index) {
    std::optional<BaseItems> items = LoadBaseText(catalogue, index);
    if (!items) throw CliError("base " + std::to_string(index) + " fails to load");
    return std::move(*items);
}

std::size_t PickItem(const BaseItems& items, int index, const CommandLine& line) {
    if (items.empty()) throw CliError("base " + std::to_string(index) + " holds no items");
    return static_cast<std::size_t>(
        ParseNumber(line.Value("--item"), "--item", 0, static_cast<std::int64_t>(items.size()) - 1));
}

// The document the reader shows for the page that line names, with the settings it gives.
std::u16string ReaderPage(const CommandLine& line) {
    const bool description = line.Flags.count("--description") > 0;
    if (description == line.Has("--item"))
        throw CliError(line.Command + " needs either --description or --item");
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    const int index = PickBase(catalogue, line);
    const std::string& header = catalogue.Bases[index].HeaderText;
    // The reader shows no page of a base that fails to load.
    const BaseItems items = LoadItems(catalogue, index);

    ProgramState program;
    program.Settings.NightMode = line.Flags.count("--night") > 0;
    program.Settings.AntiMat = line.Flags.count("--stars") > 0 ? AntiMatMode::Stars : AntiMatMode::Off;
    SetDisplayFlags(program, header);
    DiscardingView view;
    if (description) {
        ShowHtmlPage(program, view, BuildDescriptionPage(header, program.DigitGroupSeparator));
    } else {
        ShowItem(program, view, items[PickItem(items, index, line)]);
    }
    const std::int64_t switches = ParseNumber(line.Value("--after-night-switches", "0"),
                                              "--after-night-switches", 0, kMaxNightSwitches);
    for (std::int64_t i = 0; i < switches; ++i) {
        program.Settings.NightMode = !program.Settings.NightMode;
        ShowTextPage(program, view, u"");
    }
    return program.LastPageHtml;
}

std::uint32_t Seed(const CommandLine& line) {
    if (line.Has("--seed"))
        return static_cast<std::uint32_t>(ParseNumber(line.Value("--seed"), "--seed", 0, UINT32_MAX));
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace

void PageCommand(const CommandLine& line, std::ostream& out) { out << Utf16ToUtf8(ReaderPage(line)); }

void TextCommand(const CommandLine& line, std::ostream& out) {
    out << Utf16ToUtf8(HtmlToPlainText(ReaderPage(line)));
}

void FindCommand(const CommandLine& line, std::ostream& out) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    ReaderState state;
    state.BaseIndex = PickBase(catalogue, line);
    state.ItemList = LoadItems(catalogue, state.BaseIndex);
    // The search walks the stored order; the reading order plays no part.
    state.DisplayOrder.resize(state.ItemList.size());
    std::iota(state.DisplayOrder.begin(), state.DisplayOrder.end(), 0);

    ProgramState program;
    SetDisplayFlags(program, catalogue.Bases[state.BaseIndex].HeaderText);
    DiscardingView view;
    CountingMessages messages;
    TypedPattern dialogs;
    Reader reader(program, catalogue, std::move(state), {view, messages, dialogs});
    for (auto pattern = line.Positional.begin() + 1; pattern != line.Positional.end(); ++pattern) {
        const std::optional<std::u16string> typed = Utf8ToUtf16(*pattern);
        if (!typed) throw CliError("PATTERN \"" + *pattern + "\" is not UTF-8");
        dialogs.Pattern = *typed;
        const int notFound = messages.Count;
        reader.Find();
        // Each page the search shows is the item before SearchNext; the message ends the run.
        while (messages.Count == notFound) {
            out << program.SearchNext - 1 << '\n';
            reader.FindNext();
        }
    }
}

void RandomCommand(const CommandLine& line, std::ostream& out) {
    const BaseCatalogue catalogue = OpenCatalogue(line.Positional[0]);
    const int index = PickBase(catalogue, line);
    ProgramState program;
    program.Random.seed(Seed(line));
    program.Settings.AntiMat = line.Flags.count("--stars") > 0 ? AntiMatMode::Stars : AntiMatMode::Off;
    ReaderState state;
    if (!OpenBase(catalogue, index, program.Random, state))
        throw CliError("base " + std::to_string(index) + " fails to load");
    if (state.ItemList.empty()) throw CliError("base " + std::to_string(index) + " holds no items");
    const bool oneItem = state.ItemList.size() == 1;

    SetDisplayFlags(program, catalogue.Bases[index].HeaderText);
    DiscardingView view;
    CountingMessages messages;
    TypedPattern dialogs;
    Reader reader(program, catalogue, std::move(state), {view, messages, dialogs});
    // A base of one item opens on it; any other opens on its description page.
    reader.ShowFirstPage();
    if (!oneItem) reader.ShowNext();

    std::string text = Utf16ToUtf8(HtmlToPlainText(program.LastPageHtml));
    for (std::size_t cr = text.find("\r\n"); cr != std::string::npos; cr = text.find("\r\n", cr))
        text.erase(cr, 1);
    out << text << '\n';
}

}  // namespace tarvik
