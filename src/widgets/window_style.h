#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>

class QRect;
class QVBoxLayout;
class QWidget;

namespace tarvik::widgets {

// The font of the program's windows: the desktop's own, face and size.
QFont WindowFont();

// The bold italic 28-pixel font of the "Тарвик" title.
QFont TitleFont();

// A 40 x 55 logo from the compiled-in resources (":/FORM1_IMAGELIST1" and the like), with
// white made transparent.
QPixmap LogoPixmap(const QString& resource);

// The panel along a window's top: the logo, the shadowed yellow title and a second line
// below it, a label named secondLineName; height is the panel's.
QWidget* MakeTitlePanel(const QString& logoResource, const QString& secondLine, const QString& secondLineName,
                        int height, QWidget* parent);

// Moves window to the middle of the screen it is on, shrunk first where it would not fit the
// screen's free area.
void CentreOnScreen(QWidget* window);

// Moves window over the middle of its parent, shrunk to fit and kept on the parent's screen.
void CentreOnParent(QWidget* window);
// The same over a window of another program, whose geometry on the screen is opener.
void CentreOver(QWidget* window, const QRect& opener);

// The window's controls stacked top to bottom, touching each other and the window's edges.
QVBoxLayout* EdgeToEdgeColumn(QWidget* window);

}  // namespace tarvik::widgets
