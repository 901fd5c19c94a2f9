#pragma once

#include <QMessageBox>
#include <QString>

#include "reader/platform.h"

class QWidget;

namespace tarvik::ui {

// Where the windows' message boxes go. The program shows them on the screen; a test puts in a
// service that reads and answers them at once.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Returns once the box, with one OK button, is answered.
    virtual void Show(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) = 0;
};

// The service in use: the screen's, unless UseMessageBoxService put another in its place.
MessageBoxService& MessageBoxes();
// service must outlive its use; nullptr puts the screen's back.
void UseMessageBoxService(MessageBoxService* service);

// The program's message boxes: title "tarvik", one OK button, owned by parent, shown through
// MessageBoxes().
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

// A text the user may put in the settings store by hand, such as the voice that reads aloud;
// empty when there is none.
QString StoredText(std::string_view name);

// The system clipboard, as plain text.
class QtClipboard final : public Clipboard {
public:
    bool PutText(std::u16string_view text) override;
};

QString ToQString(std::u16string_view text);

}  // namespace tarvik::ui
