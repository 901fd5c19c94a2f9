#pragma once

namespace tarvik::ui {

// Makes the toolkit speak Russian, as the program does: the locale, and Qt's own translations
// of its texts (edit menus, dialog buttons), where the system has them. Call once the
// application object exists, before the first window.
void SpeakRussian();

// The same for the browser engine's texts (its menus), in tarvik-web.
void SpeakRussianOnTheWeb();

}  // namespace tarvik::ui
