#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvik {

// The services of the platform that the reading engine uses; the windows implement them. Each
// class that implements one on Qt carries the service's name after "Qt" (QtMessageBox,
// QtClipboard, QtSettingsStore, QtSearchDialog, QtSearchDialogFactory).

// The view that shows the reader's pages.
class HtmlView {
public:
    virtual ~HtmlView() = default;
    // Replaces the whole document shown with html.
    virtual void ShowHtml(std::u16string_view html) = 0;
    // Sets the text size, 0 smallest to 4 largest; other levels are passed on unchecked.
    virtual void SetZoomLevel(std::int32_t level) = 0;
};

enum class MessageIcon { Error = 0x10, Exclamation = 0x30 };

// Modal message boxes with the program's title and one OK button.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Returns once the user has dismissed the box.
    virtual void Show(std::u16string_view text, MessageIcon icon) = 0;
};

// How the search dialog ended: 0 while it is open.
enum class DialogResult { Open = 0, Find = 1, Cancel = 2 };

// The dialog that asks for a search pattern; a new one, with an empty edit box, for each search.
class SearchDialog {
public:
    virtual ~SearchDialog() = default;
    // Shows the dialog modally until the user chooses Find or Cancel.
    virtual DialogResult ShowModal() = 0;
    // The text of the edit box, read after ShowModal.
    virtual std::u16string Text() const = 0;
};

// Makes the search dialogs.
class SearchDialogFactory {
public:
    virtual ~SearchDialogFactory() = default;
    virtual std::unique_ptr<SearchDialog> NewSearchDialog() = 0;
};

// The system clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's contents with text (empties it for an empty text); false when
    // the clipboard could not be set.
    virtual bool PutText(std::u16string_view text) = 0;
};

// What a settings store holds under one name.
struct StoredValue {
    enum class Kind { Absent, NotANumber, Number };
    Kind State = Kind::Absent;
    std::int32_t Number = 0;  // when State is Number
};

// The per-user store of named 32-bit values.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual StoredValue Read(std::string_view name) const = 0;
    // Failures are silent.
    virtual void Write(std::string_view name, std::int32_t value) = 0;
};

}  // namespace tarvik
