#pragma once

#include <QString>
#include <QUrl>

namespace tarvik::widgets {

// The program's version as digits, the major digit first: "084" is version 0.84.
inline constexpr char kProgramVersionDigits[] = TARVIK_VERSION_DIGITS;

// The page at path (starting with "/") of the product's web site, under the site's own path.
QUrl SitePage(const QUrl& site, const QString& path);

// The site as the windows write it for the user: its URL without a trailing slash.
QString SiteAddress(const QUrl& site);

}  // namespace tarvik::widgets
