#include "ui/catalogue_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <new>

#include "base/base_adding.h"
#include "reader/reader.h"
#include "reader/reading_place.h"
#include "text/cp1251.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/search_dialog.h"
#include "ui/search_hits_window.h"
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
    connect(add(QStringLiteral("&О программе"), AboutTag), &QAction::triggered, this, [this] {
        web::AboutWindow window(site_, this);
        ShowModally(window);
    });
    menu_->addSeparator();
    connect(add(QStringLiteral("&Проверка обновлений"), UpdateTag), &QAction::triggered, this, [this] {
        web::UpdateWindow window(site_, this);
        ShowModally(window);
    });
    connect(add(QStringLiteral("&Тарвик.онлайн"), OnlineTag), &QAction::triggered, this, [this] {
        web::OnlineWindow window(site_, this);
        ShowModally(window);
    });
    addBase_ = add(QStringLiteral("&Добавить базу…"), AddBaseTag);
    addBase_->setEnabled(false);
    connect(addBase_, &QAction::triggered, this, &CatalogueWindow::ChooseBaseToAdd);
    menu_->addSeparator();
    QAction* readOn = add(QStringLiteral("Продолжать с &места"), ReadOnTag);
    readOn->setCheckable(true);
    readOn->setChecked(ReadOnEnabled(settings_));
    connect(readOn, &QAction::toggled, this, [this](bool on) { SetReadOn(settings_, on); });
    QAction* searchAll = add(QStringLiteral("&Найти во всех базах…"), SearchAllTag);
    searchAll->setShortcut(QKeySequence::Find);
    addAction(searchAll);  // Ctrl+F works with the menu closed
    connect(searchAll, &QAction::triggered, this, &CatalogueWindow::SearchAllBases);
    menu_->addSeparator();
    connect(add(QStringLiteral("В&ыход"), ExitTag), &QAction::triggered, this, &QWidget::close);

    keys_->SetMenuKey(QStringLiteral("Меню"), MenuTag, menu_);
    keys_->SetRightKey(QStringLiteral("Открыть"), OpenTag);
    connect(keys_, &widgets::SoftKeyBar::rightPressed, this, &CatalogueWindow::OpenSelectedBase);

    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(widgets::MakeTitlePanel(QStringLiteral(":/FORM1_IMAGELIST1"),
                                              QStringLiteral("Цитатники"), QStringLiteral("SubtitleLabel"),
                                              57, this));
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
    catalogue_ = catalogue;
    search_.reset();
    baseList_->clear();
    favouritesRow_ = false;
    for (const TOneBase& base : catalogue.Bases) baseList_->addItem(ToQString(DecodeBaseText(base.Name)));
    ShowFavouritesRow();
    baseList_->setCurrentRow(0);
    baseList_->setFocus();
    return true;
}

void CatalogueWindow::OpenSelectedBase() {
    const int row = baseList_->currentRow();
    if (row < 0) return;
    const int index = favouritesRow_ ? row - 1 : row;
    if (index >= catalogue_.Count()) return;
    const bool opened = ShowReader(nullptr, [index](ReaderWindow& reader) {
        if (index >= 0) return reader.Open(index);
        reader.OpenFavourites();
        return true;
    });
    if (!opened) close();
}

bool CatalogueWindow::ShowReader(QDialog* over, const std::function<bool(ReaderWindow&)>& open) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ReaderWindow reader(program_, catalogue_, settings_, over ? static_cast<QWidget*>(over) : this);
    const bool opened = open(reader);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        QtMessageBox(over ? static_cast<QWidget*>(over) : this)
            .Show(u"Ошибка загрузки базы!", MessageIcon::Error);
        return false;
    }
    if (over) {
        reader.exec();
    } else {
        ShowModally(reader);
    }
    return true;
}

void CatalogueWindow::SearchAllBases() {
    if (catalogue_.Bases.empty() || shownOver_) return;
    SearchDialog dialog(this);
    ShowModally(dialog);
    if (dialog.Result() != DialogResult::Find) return;
    std::optional<std::vector<CatalogueHit>> found = FindInEveryBase(SearchPattern(dialog.Text()));
    if (!found) return;
    std::vector<CatalogueHit> hits = std::move(*found);
    if (hits.empty()) {
        QtMessageBox(this).Show(u"Ничего не найдено.", MessageIcon::Exclamation);
        return;
    }
    // The filter mode as the next reader would load it.
    const StoredValue antiMat = settings_.Read("AntiMat");
    const bool stars = antiMat.State == StoredValue::Kind::Absent
                           ? program_.Settings.AntiMat == AntiMatMode::Stars
                           : antiMat.Number == 1;
    bool failed = false;
    SearchHitsWindow* shown = nullptr;
    SearchHitsWindow window(
        catalogue_, *search_, std::move(hits), stars,
        [this, &failed, &shown](const CatalogueHit& hit) {
            failed = !ShowReader(
                shown, [&hit](ReaderWindow& reader) { return reader.OpenAt(hit.BaseIndex, hit.Item); });
            if (failed) shown->reject();
        },
        this);
    shown = &window;
    ShowModally(window);
    // As from the list, a base that fails to load ends the program.
    if (failed) close();
}

// The bases are loaded for the first search and kept for the next ones. Memory short for them
// is said, and the next search loads them afresh.
std::optional<std::vector<CatalogueHit>> CatalogueWindow::FindInEveryBase(const std::string& pattern) {
    try {
        if (!search_) search_ = std::make_unique<CatalogueSearch>(catalogue_);
        if (!search_->Loaded()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            search_->LoadAll();
        }
        return search_->FindAll(pattern);
    } catch (const std::bad_alloc&) {
        search_.reset();
        QtMessageBox(this).Show(Reader::kSearchFailed, MessageIcon::Error);
        return std::nullopt;
    }
}

// While there are favourites the first row reads them; the selection stays on its base.
void CatalogueWindow::ShowFavouritesRow() {
    const bool wanted = !program_.Favourites.List().empty();
    if (wanted == favouritesRow_) return;
    const int row = baseList_->currentRow();
    if (wanted) {
        baseList_->insertItem(0, QStringLiteral("Избранное"));
    } else {
        delete baseList_->takeItem(0);
    }
    favouritesRow_ = wanted;
    if (row >= 0) baseList_->setCurrentRow(wanted ? row + 1 : std::max(row - 1, 0));
}

void CatalogueWindow::AllowAddingBases(std::filesystem::path userFolder,
                                       std::function<BaseCatalogue()> rebuild) {
    userFolder_ = std::move(userFolder);
    rebuild_ = std::move(rebuild);
    addBase_->setEnabled(true);
    setAcceptDrops(true);
}

void CatalogueWindow::ChooseBaseToAdd() {
    QFileDialog dialog(this, QStringLiteral("Добавить базу"), QDir::homePath(),
                       QStringLiteral("Базы (*.trv)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    ShowModally(dialog);
    if (dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        AddBase(dialog.selectedFiles()[0]);
}

bool CatalogueWindow::AddBase(const QString& file) {
    if (!rebuild_) return false;
    const QString name = QFileInfo(file).fileName();
    const AddedBase added = AddBaseFile(QFile::encodeName(file).toStdString(), userFolder_);
    if (added.Result != AddedBase::Added) {
        const QString text = added.Result == AddedBase::DoesNotLoad
                                 ? QStringLiteral("Файл «%1» не является базой или повреждён.").arg(name)
                                 : QStringLiteral("Не удалось скопировать «%1» в папку %2.")
                                       .arg(name, QString::fromStdString(userFolder_.string()));
        QtMessageBox(this).Show(text.toStdU16String(), MessageIcon::Error);
        return false;
    }
    ShowCatalogue(rebuild_());
    for (int i = 0; i < catalogue_.Count(); ++i) {
        if (catalogue_.Bases[i].Id == added.Id) {
            baseList_->setCurrentRow(favouritesRow_ ? i + 1 : i);
            break;
        }
    }
    return true;
}

namespace {

// The local base files among what is dragged.
QStringList DraggedBaseFiles(const QMimeData* data) {
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".trv"), Qt::CaseInsensitive)) {
            files << url.toLocalFile();
        }
    }
    return files;
}

}  // namespace

void CatalogueWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (rebuild_ && !shownOver_ && !DraggedBaseFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CatalogueWindow::dropEvent(QDropEvent* event) {
    const QStringList files = DraggedBaseFiles(event->mimeData());
    if (!rebuild_ || shownOver_ || files.isEmpty()) return;
    event->acceptProposedAction();
    for (const QString& file : files) AddBase(file);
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
    ShowFavouritesRow();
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
