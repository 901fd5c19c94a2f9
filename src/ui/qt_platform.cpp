/*
 * Adapts the reader's platform interfaces to Qt. Message boxes go through a replaceable service
 * that by default shows a modal QMessageBox. Integer settings are read and written through
 * QSettings in native format under "Tarvik". Plain text goes to the system clipboard. The service
 * pointer is process-wide state, and passing nullptr to UseMessageBoxService puts the screen
 * service back.
 */
#include "ui/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QSettings>
#include <limits>

namespace tarvik::ui {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

class ScreenMessageBoxes final : public MessageBoxService {
public:
    void Show(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override {
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.setObjectName("messageBox");
        box.exec();
    }
};

ScreenMessageBoxes screenMessageBoxes;
MessageBoxService* messageBoxes = &screenMessageBoxes;

}  // namespace

MessageBoxService& MessageBoxes() { return *messageBoxes; }

void UseMessageBoxService(MessageBoxService* service) {
    // A null service falls back to the screen's boxes, so MessageBoxes() never dereferences null.
    messageBoxes = service ? service : &screenMessageBoxes;
}

void QtMessageBox::Show(std::u16string_view text, MessageIcon icon) {
    // Error becomes Critical, and every other icon becomes Warning.
    MessageBoxes().Show(parent_, QStringLiteral("tarvik"), ToQString(text),
                        icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Warning);
}

namespace {

// A fresh QSettings is built for each call, with the organisation name only and no application
// name.
QSettings Settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvik"));
}

QString Key(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

StoredValue QtSettingsStore::Read(std::string_view name) const {
    const QVariant value = Settings().value(Key(name));
    // An absent key returns a default-built StoredValue, which is distinct from NotANumber.
    if (!value.isValid()) return {};
    // A hand-edited file may hold anything: only a whole number that fits 32 bits, as signed
    // or as the unsigned form the registry stores, is a number.
    bool ok = false;
    // Going through text treats stored integers and strings alike and allows surrounding spaces.
    // For example, "4294967295" is in range, and as uint32 0xFFFFFFFF it becomes int32 -1, the
    // same result as "-1".
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::uint32_t>::max()) {
        return {StoredValue::Kind::NotANumber, 0};
    }
    return {StoredValue::Kind::Number, static_cast<std::int32_t>(static_cast<std::uint32_t>(number))};
}

void QtSettingsStore::Write(std::string_view name, std::int32_t value) {
    // The value is written as a signed 32-bit number.
    Settings().setValue(Key(name), value);
}

// An absent key gives an invalid QVariant, whose text is empty.
QString StoredText(std::string_view name) { return Settings().value(Key(name)).toString(); }

bool QtClipboard::PutText(std::u16string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    // Empty text clears the clipboard rather than setting an empty string.
    if (text.empty()) {
        clipboard->clear();
    } else {
        clipboard->setText(ToQString(text));
    }
    return true;
}

}  // namespace tarvik::ui
