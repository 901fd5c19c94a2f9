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
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <new>

#include "base/base_adding.h"
#include "reader/freed_memory.h"
#include "reader/reader.h"
#include "reader/reading_session.h"
#include "ui/about_window.h"
#include "ui/every_base_search.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/search_dialog.h"
#include "ui/search_hits_window.h"
#include "ui/web_module.h"
#include "widgets/enter_key.h"
#include "widgets/quit_key.h"
#include "widgets/soft_key_bar.h"
#include "widgets/web_windows.h"
#include "widgets/window_style.h"

namespace tarvik::ui {

namespace {

// A row's base is its index in the catalogue, kept in the row; the favourites' row holds none.
constexpr int kBaseRole = Qt::UserRole;
constexpr int kFavouritesRow = -1;

}  // namespace

CatalogueWindow::CatalogueWindow(ReadingSession& session, const QUrl& site, QWidget* parent)
    : QWidget(parent),
      session_(session),
      site_(site),
      web_(std::make_unique<WebModule>(WebModuleFile())),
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
    // Enter on the list opens the selected base; other keys move through the list as usual.
    widgets::OpenOnEnter(baseList_, [this] { OpenSelectedBase(); });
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
        AboutWindow window(site_, this);
        ShowModally(window);
    });
    menu_->addSeparator();
    connect(add(QStringLiteral("&Проверка обновлений"), UpdateTag), &QAction::triggered, this,
            [this] { ShowWebWindow(&widgets::WebWindows::NewUpdateWindow); });
    connect(add(QStringLiteral("&Тарвик.онлайн"), OnlineTag), &QAction::triggered, this,
            [this] { ShowWebWindow(&widgets::WebWindows::NewOnlineWindow); });
    addBase_ = add(QStringLiteral("&Добавить базу…"), AddBaseTag);
    addBase_->setEnabled(false);
    connect(addBase_, &QAction::triggered, this, &CatalogueWindow::ChooseBaseToAdd);
    connect(add(QStringLiteral("Сохранить как &книгу…"), SaveBookTag), &QAction::triggered, this,
            &CatalogueWindow::SaveSelectedAsBook);
    menu_->addSeparator();
    QAction* readOn = add(QStringLiteral("Продолжать с &места"), ReadOnTag);
    readOn->setCheckable(true);
    readOn->setChecked(session_.ReadsOn());
    connect(readOn, &QAction::toggled, this, [this](bool on) { session_.SetReadsOn(on); });
    QAction* searchAll = add(QStringLiteral("&Найти во всех базах…"), SearchAllTag);
    searchAll->setShortcut(QKeySequence::Find);
    addAction(searchAll);  // Ctrl+F works with the menu closed
    connect(searchAll, &QAction::triggered, this, &CatalogueWindow::SearchAllBases);
    menu_->addSeparator();
    QAction* exit = add(QStringLiteral("В&ыход"), ExitTag);
    widgets::ShowShortcut(exit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(exit, &QAction::triggered, this, &QWidget::close);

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

CatalogueWindow::~CatalogueWindow() = default;

bool CatalogueWindow::ShowCatalogue(const BaseCatalogue& catalogue) {
    if (catalogue.Bases.empty()) {
        QtMessageBox(this).Show(u"Ошибка: не найдено ни одной базы!", MessageIcon::Error);
        return false;
    }
    session_.SetCatalogue(catalogue);
    baseList_->clear();
    for (int index = 0; index < catalogue.Count(); ++index) {
        auto* row = new QListWidgetItem(ToQString(session_.BaseName(index)), baseList_);
        row->setData(kBaseRole, index);
    }
    ShowFavouritesRow();
    baseList_->setCurrentRow(0);
    baseList_->setFocus();
    return true;
}

void CatalogueWindow::OpenSelectedBase() {
    const QListWidgetItem* row = baseList_->currentItem();
    if (!row) return;
    const int index = row->data(kBaseRole).toInt();
    const bool opened = ShowReader(nullptr, [index](ReaderWindow& reader) {
        return index == kFavouritesRow ? reader.OpenFavourites() : reader.Open(index);
    });
    if (!opened) close();
}

bool CatalogueWindow::ShowReader(QDialog* over, const std::function<bool(ReaderWindow&)>& open) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ReaderWindow reader(session_, over ? static_cast<QWidget*>(over) : this);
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
    if (session_.Catalogue().Bases.empty() || shownOver_) return;
    QtSearchDialog dialog(this);
    ShowModally(dialog);
    if (dialog.Result() != DialogResult::Find) return;
    std::optional<EveryBaseHits> found;
    try {
        found = SearchEveryBaseWithProgress(session_, dialog.Text(), this,
                                            [this](QDialog& progress) { ShowModally(progress); });
    } catch (const std::bad_alloc&) {
        QtMessageBox(this).Show(Reader::kSearchFailed, MessageIcon::Error);
        return;
    }
    if (!found) return;  // cancelled
    if (found->Hits.empty()) {
        QtMessageBox(this).Show(u"Ничего не найдено.", MessageIcon::Exclamation);
        return;
    }
    bool failed = false;
    SearchHitsWindow* shown = nullptr;
    SearchHitsWindow window(
        session_, std::move(*found),
        [this, &failed, &shown](const CatalogueHit& hit) {
            failed = !ShowReader(
                shown, [&hit](ReaderWindow& reader) { return reader.OpenAt(hit.BaseIndex, hit.Item); });
            if (failed) shown->reject();
        },
        this);
    shown = &window;
    ShowModally(window);
    // Once the list and its hits are gone, what they took goes back to the system.
    QTimer::singleShot(0, [] { ReturnFreedMemory(); });
    // As from the list, a base that fails to load ends the program.
    if (failed) close();
}

// While there are favourites the first row reads them; the selection stays on its base.
void CatalogueWindow::ShowFavouritesRow() {
    const bool wanted = session_.HasFavourites();
    const bool shown =
        baseList_->count() > 0 && baseList_->item(0)->data(kBaseRole).toInt() == kFavouritesRow;
    if (wanted == shown) return;
    const QListWidgetItem* current = baseList_->currentItem();
    const int selected = current ? current->data(kBaseRole).toInt() : 0;
    if (wanted) {
        auto* favourites = new QListWidgetItem(QStringLiteral("Избранное"));
        favourites->setData(kBaseRole, kFavouritesRow);
        baseList_->insertItem(0, favourites);
    } else {
        delete baseList_->takeItem(0);
    }
    if (current) SelectBase(selected == kFavouritesRow && !wanted ? 0 : selected);
}

void CatalogueWindow::SelectBase(int index) {
    for (int row = 0; row < baseList_->count(); ++row) {
        if (baseList_->item(row)->data(kBaseRole).toInt() == index) {
            baseList_->setCurrentRow(row);
            return;
        }
    }
}

void CatalogueWindow::SaveSelectedAsBook() {
    const QListWidgetItem* row = baseList_->currentItem();
    if (!row || shownOver_) return;
    const int index = row->data(kBaseRole).toInt();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(this, QStringLiteral("Сохранить как книгу"),
                       QDir(folder).filePath(QString::fromStdString(session_.BookFileName(index))),
                       QStringLiteral("Книги EPUB (*.epub)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("epub"));
    ShowModally(dialog);
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = session_.SaveBook(index, QFile::encodeName(file).toStdString(), error);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        QtMessageBox(this).Show(QStringLiteral("Не удалось сохранить книгу «%1»: %2")
                                    .arg(QFileInfo(file).fileName(), QString::fromStdString(error))
                                    .toStdU16String(),
                                MessageIcon::Error);
    }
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
    const BaseCatalogue& catalogue = session_.Catalogue();
    for (int index = 0; index < catalogue.Count(); ++index) {
        if (catalogue.Bases[index].Id == added.Id) SelectBase(index);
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

void CatalogueWindow::UseWebModule(const QString& file) { web_ = std::make_unique<WebModule>(file); }

// A web window holds a renderer of its own, so it lives only while it is shown. A module that
// cannot be loaded is said, and the rest of the program goes on without its windows.
void CatalogueWindow::ShowWebWindow(QDialog* (widgets::WebWindows::*make)(const QUrl&, QWidget*)) {
    widgets::WebWindows* windows = web_->Windows();
    if (!windows) {
        QtMessageBox(this).Show(
            QStringLiteral("Не удалось загрузить модуль веб-окон: %1").arg(web_->Error()).toStdU16String(),
            MessageIcon::Error);
        return;
    }
    const std::unique_ptr<QDialog> window((windows->*make)(site_, this));
    ShowModally(*window);
}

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

}  // namespace tarvik::ui
