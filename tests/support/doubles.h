#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/item_loading.h"
#include "reader/platform.h"

namespace tarvik::test {

// Keeps every document and zoom level it was handed.
class RecordingView final : public HtmlView {
public:
    void ShowHtml(std::u16string_view html) override { Pages.emplace_back(html); }
    void SetZoomLevel(std::int32_t level) override { ZoomLevels.push_back(level); }

    std::vector<std::u16string> Pages;
    std::vector<std::int32_t> ZoomLevels;
};

class RecordingMessages final : public MessageBox {
public:
    void Show(std::u16string_view text, MessageIcon icon) override { Shown.emplace_back(text, icon); }

    std::vector<std::pair<std::u16string, MessageIcon>> Shown;
};

// Dialogs that end as scripted, in order: each answer is a result and the edit box's text.
class ScriptedDialogs final : public SearchDialogFactory {
public:
    using Answer = std::pair<DialogResult, std::u16string>;

    std::unique_ptr<SearchDialog> NewSearchDialog() override {
        Answer answer = Answers.front();
        Answers.pop_front();
        ++Opened;
        return std::make_unique<Dialog>(std::move(answer));
    }

    std::deque<Answer> Answers;
    int Opened = 0;

private:
    class Dialog final : public SearchDialog {
    public:
        explicit Dialog(Answer answer) : answer_(std::move(answer)) {}
        DialogResult ShowModal() override { return answer_.first; }
        std::u16string Text() const override { return answer_.second; }

    private:
        Answer answer_;
    };
};

class CapturingClipboard final : public Clipboard {
public:
    bool PutText(std::u16string_view text) override {
        Text = text;
        ++Puts;
        return true;
    }

    std::u16string Text;
    int Puts = 0;
};

// A store over a map; a name that is not in it is absent.
class MapStore final : public SettingsStore {
public:
    StoredValue Read(std::string_view name) const override {
        const auto it = Values.find(std::string(name));
        return it == Values.end() ? StoredValue{} : it->second;
    }
    void Write(std::string_view name, std::int32_t value) override {
        Values[std::string(name)] = {StoredValue::Kind::Number, value};
        Written.emplace_back(name);
    }

    std::map<std::string, StoredValue> Values;
    std::vector<std::string> Written;
};

// The items of an items text (code page 1251, CR LF line ends), as a loaded base holds them.
inline BaseItems MakeItems(std::string_view text) {
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.data(), text.size());
    return BaseItems(std::move(buffer), text.size());
}

}  // namespace tarvik::test
