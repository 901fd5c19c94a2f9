#pragma once

#include <QString>

#include "reader/platform.h"

class QWidget;

namespace tarvik::ui {

// The program's message boxes: title "tarvik", one OK button, owned by parent.
class QtMessageBox final : public tarvik::MessageBox {
public:
    explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
    void Show(std::u16string_view text, MessageIcon icon) override;

private:
    QWidget* parent_;
};

// The reader's settings in QSettings, native format, organisation "Tarvik": the user's
// registry on Windows, ~/.config/Tarvik.conf here.
class QtSettingsStore final : public SettingsStore {
public:
    StoredValue Read(std::string_view name) const override;
    void Write(std::string_view name, std::int32_t value) override;
};

// The system clipboard, as plain text.
class QtClipboard final : public Clipboard {
public:
    bool PutText(std::u16string_view text) override;
};

QString ToQString(std::u16string_view text);

}  // namespace tarvik::ui
