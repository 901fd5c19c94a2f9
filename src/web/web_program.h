#pragma once

#include "widgets/web_window_request.h"

namespace tarvik::web {

// tarvik-web's work once its application object exists: shows the web window request asks
// for, modal over the opener's window, until it closes. Returns the status the program ends
// with: 0 when the window closed, kQuitStatus when the user asked in it to quit Tarvik.
int ShowWebWindow(const widgets::WebWindowRequest& request);

}  // namespace tarvik::web
