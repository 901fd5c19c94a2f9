#pragma once

#include <QtPlugin>

class QDialog;
class QUrl;
class QWidget;

namespace tarvik::widgets {

// The windows that show the product's web site: the update check and the online pages. They
// live in a module of their own, with the browser engine, which the program loads when one of
// them first opens.
class WebWindows {
public:
    virtual ~WebWindows() = default;
    // A new window over parent, for the product's web site; the caller owns it.
    virtual QDialog* NewUpdateWindow(const QUrl& site, QWidget* parent) = 0;
    virtual QDialog* NewOnlineWindow(const QUrl& site, QWidget* parent) = 0;
};

}  // namespace tarvik::widgets

#define TARVIK_WEB_WINDOWS_IID "example.tarvik.WebWindows/1"
Q_DECLARE_INTERFACE(tarvik::widgets::WebWindows, TARVIK_WEB_WINDOWS_IID)
