#pragma once

class QCoreApplication;

namespace tarvik::ui {

// Makes the toolkit and the web engine speak Russian, as the program does: the locale, and
// Qt's own translations of its texts (edit menus, dialog buttons, the engine's menus), where
// the system has them. Call once the application object exists, before the first window.
void SpeakRussian(QCoreApplication& app);

}  // namespace tarvik::ui
