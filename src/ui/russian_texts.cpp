/*
 * Switches the toolkit to Russian. SpeakRussian sets the default locale and loads Qt's own base
 * catalogue, and SpeakRussianOnTheWeb loads the browser engine's catalogue. Both go through one
 * helper that keeps a translator only when its file loads.
 */
#include "ui/russian_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvik::ui {
namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

void InstallTranslation(const QString& catalogue) {
    // Parented to the application object, so the translator lives as long as the application does.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(kRussian, catalogue, QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace

void SpeakRussian() {
    QLocale::setDefault(kRussian);
    InstallTranslation(QStringLiteral("qtbase"));
}

void SpeakRussianOnTheWeb() { InstallTranslation(QStringLiteral("qtwebengine")); }

}  // namespace tarvik::ui
