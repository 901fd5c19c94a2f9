#include "ui/catalogue_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#include "text/cp1251.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "web/about_window.h"
#include "web/online_window.h"
#include "web/update_window.h"
#include "widgets/soft_key_bar.h"
#include "widgets/window_style.h"

namespace tarvik::ui {

CatalogueWindow::CatalogueWindow(ProgramState& program, SettingsStore& settings, const QUrl& site,
                                 QWidget* parent)
    : QWidget(parent),
      program_(program),
      settings_(settings),
      site_(site),
      baseList_(new QListWidget(this)),
      menu_(new QMenu(this)),
      keys_(new widgets::SoftKeyBar(this)) {
    setObjectName("CatalogueWindow");
    setWindowTitle(QStringLiteral("Тарвик"));
    setFont(widgets::WindowFont());

    baseList_->setObjectName("BaseList");
    baseList_->setAccessibleName(QStringLiteral("Базы"));
    baseList_->setSelectionMode(QAbstractItemView::SingleSelection);
    baseList_->setSortingEnabled(false);
    baseList_->installEventFilter(this);
    // Rows a pointer can hit easily on a desktop screen.
    QFont listFont = widgets::WindowFont();
    listFont.setPointSizeF(listFont.pointSizeF() * 1.2);
    baseList_->setFont(listFont);
    baseList_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 5px 8px; }"));
    connect(baseList_, &QListWidget::itemDoubleClicked, this, &CatalogueWindow::OpenSelectedBase);

    menu_->setObjectName("catalogueMenu");
    const auto add = [this](const QString& text, int tag) {
        QAction* action = menu_->addAction(text);
        action->setData(tag);
        return action;
    };
    connect(add(QStringLiteral("&О программе"), AboutTag), &QAction::triggered, this,
            [this] {
                web::AboutWindow window(site_, this);
                ShowModally(window);
            });
    menu_->addSeparator();
    connect(add(QStringLiteral("&Проверка обновлений"), UpdateTag), &QAction::triggered, this,
            [this] {
                web::UpdateWindow window(site_, this);
                ShowModally(window);
            });
    connect(add(QStringLiteral("&Тарвик.онлайн"), OnlineTag), &QAction::triggered, this,
            [this] {
                web::OnlineWindow window(site_, this);
                ShowModally(window);
            });
    menu_->addSeparator();
    connect(add(QStringLiteral("В&ыход"), ExitTag), &QAction::triggered, this, &QWidget::close);

    keys_->SetMenuKey(QStringLiteral("Меню"), MenuTag, menu_);
    keys_->SetRightKey(QStringLiteral("Открыть"), OpenTag);
    connect(keys_, &widgets::SoftKeyBar::rightPressed, this, &CatalogueWindow::OpenSelectedBase);

    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(widgets::MakeTitlePanel(QStringLiteral(":/FORM1_IMAGELIST1"), QStringLiteral("Цитатники"),
                                              QStringLiteral("SubtitleLabel"), 57, this));
    layout->addWidget(baseList_, 1);
    layout->addWidget(keys_);
    resize(420, 560);
    widgets::CentreOnScreen(this);
}

bool CatalogueWindow::ShowCatalogue(const BaseCatalogue& catalogue) {
    if (catalogue.Bases.empty()) {
        QtMessageBox(this).Show(u"Ошибка: не найдено ни одной базы!", MessageIcon::Error);
        return false;
    }
    catalogue_ = &catalogue;
    baseList_->clear();
    for (const TOneBase& base : catalogue.Bases) baseList_->addItem(ToQString(DecodeBaseText(base.Name)));
    baseList_->setCurrentRow(0);
    baseList_->setFocus();
    return true;
}

void CatalogueWindow::OpenSelectedBase() {
    const int index = baseList_->currentRow();
    if (!catalogue_ || index < 0) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ReaderWindow reader(program_, *catalogue_, settings_, this);
    const bool opened = reader.Open(index);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        QtMessageBox(this).Show(u"Ошибка загрузки базы!", MessageIcon::Error);
        close();
        return;
    }
    ShowModally(reader);
}

// A web window holds a renderer of its own, so it lives only while it is shown.
// While a window is shown over the catalogue, the catalogue takes no input. Its list and keys
// are disabled as well as blocked: the engine's view makes the toolkit rebuild a window for
// its renderer, and the rebuilt window can lose its place as the modal one.
void CatalogueWindow::ShowModally(QDialog& window) {
    shownOver_ = &window;
    baseList_->setEnabled(false);
    keys_->setEnabled(false);
    window.exec();
    keys_->setEnabled(true);
    baseList_->setEnabled(true);
    shownOver_ = nullptr;
    baseList_->setFocus();
}

// The program ends with the catalogue, but not from under a window shown over it.
void CatalogueWindow::closeEvent(QCloseEvent* event) {
    if (shownOver_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CatalogueWindow::BringToFront() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = shownOver_ ? static_cast<QWidget*>(shownOver_) : this;
    front->show();
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->raise();
    front->activateWindow();
}

void CatalogueWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Quit)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Enter on the list opens the selected base; other keys move through the list as usual.
bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == baseList_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelectedBase();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tarvik::ui
