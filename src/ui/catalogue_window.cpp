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
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <new>
#include <optional>

#include "reader/freed_memory.h"
#include "reader/reader.h"
#include "reader/reading_session.h"
#include "ui/about_window.h"
#include "ui/every_base_search.h"
#include "ui/qt_platform.h"
#include "ui/reader_window.h"
#include "ui/search_dialog.h"
#include "ui/search_hits_window.h"
#include "ui/web_window_process.h"
#include "ui/work_progress.h"
#include "widgets/enter_key.h"
#include "widgets/quit_key.h"
#include "widgets/soft_key_bar.h"
#include "widgets/web_window_request.h"
#include "widgets/window_style.h"

namespace tarvik::ui {

namespace {

// The rows are the catalogue's bases in order, after the favourites' row while it shows; that
// row alone is marked, with kFavouritesRow in kRowRole.
constexpr int kRowRole = Qt::UserRole;
constexpr int kFavouritesRow = -1;

constexpr QSize kWindowSize(420, 560);
constexpr int kTitlePanelHeight = 57;
// Rows a pointer can hit easily on a desktop screen.
constexpr qreal kListFontScale = 1.2;

constexpr char16_t kCommandFailed[] = u"Не удалось выполнить команду: не хватает памяти или файл недоступен.";

// The wait cursor while an object of this lives, however its scope is left.
class WaitCursor final {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(WaitCursor)
};

// Runs work on a thread of its own while the window's loop goes on, so that a large file read
// or copied holds no window; the user's input waits for it, under the wait cursor.
template <typename Result>
Result OffTheWindowsThread(const std::function<Result()>& work) {
    const WaitCursor wait;
    Result result{};
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            result = work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    if (failure) std::rethrow_exception(failure);
    return result;
}

// Books go to the user's documents folder, or home where there is none.
QString BookFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// The file dialogs ask for more room than a small or magnified screen has: they are shrunk to
// the screen's free area, frame included, over the catalogue.
void FitOnScreen(QDialog& dialog) {
    dialog.resize(dialog.sizeHint());
    widgets::CentreOnParent(&dialog);
}

}  // namespace

CatalogueWindow::CatalogueWindow(ReadingSession& session, const QUrl& site, QWidget* parent)
    : QWidget(parent),
      session_(session),
      site_(site),
      webProgram_(WebProgramFile()),
      baseList_(new QListWidget(this)),
      menu_(new QMenu(this)),
      keys_(new widgets::SoftKeyBar(this)) {
    setObjectName("CatalogueWindow");
    setWindowTitle(QStringLiteral("Тарвик"));
    setFont(widgets::WindowFont());
    SetUpList();
    BuildMenu();
    BuildShortcuts();

    keys_->SetMenuKey(QStringLiteral("Меню"), MenuTag, menu_);
    keys_->SetRightKey(QStringLiteral("Открыть"), OpenTag);
    connect(keys_, &widgets::SoftKeyBar::rightPressed, this, Guarded(&CatalogueWindow::OpenSelectedBase));

    auto* layout = widgets::EdgeToEdgeColumn(this);
    layout->addWidget(widgets::MakeTitlePanel(QStringLiteral(":/FORM1_IMAGELIST1"),
                                              QStringLiteral("Цитатники"), QStringLiteral("SubtitleLabel"),
                                              kTitlePanelHeight, this));
    layout->addWidget(baseList_, 1);
    layout->addWidget(keys_);
    resize(kWindowSize);
    widgets::CentreOnScreen(this);
    // Every quit request of the program, Qt's own included, ends it the one way.
    QCoreApplication::instance()->installEventFilter(this);
}

void CatalogueWindow::SetUpList() {
    baseList_->setObjectName("BaseList");
    baseList_->setAccessibleName(QStringLiteral("Базы"));
    baseList_->setSelectionMode(QAbstractItemView::SingleSelection);
    baseList_->setSortingEnabled(false);
    // Every row is one line of the same font: the view lays out ten thousand bases by the first
    // row's size instead of shaping every name.
    baseList_->setUniformItemSizes(true);
    // Enter on the list opens the selected base; other keys move through the list as usual.
    widgets::OpenOnEnter(baseList_, Guarded(&CatalogueWindow::OpenSelectedBase));
    QFont listFont = widgets::WindowFont();
    listFont.setPointSizeF(listFont.pointSizeF() * kListFontScale);
    baseList_->setFont(listFont);
    baseList_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 5px 8px; }"));
    connect(baseList_, &QListWidget::itemDoubleClicked, this, Guarded(&CatalogueWindow::OpenSelectedBase));
}

void CatalogueWindow::BuildMenu() {
    menu_->setObjectName("catalogueMenu");
    const auto add = [this](const QString& text, int tag, std::function<void()> command = {}) {
        QAction* action = menu_->addAction(text);
        action->setData(tag);
        if (command) connect(action, &QAction::triggered, this, [this, command] { Run(command); });
        return action;
    };
    add(QStringLiteral("&О программе"), AboutTag, [this] {
        AboutWindow window(site_, this);
        ShowModally(window);
    });
    menu_->addSeparator();
    add(QStringLiteral("&Проверка обновлений"), UpdateTag,
        [this] { ShowWebWindow(widgets::WebWindow::Update); });
    add(QStringLiteral("&Тарвик.онлайн"), OnlineTag, [this] { ShowWebWindow(widgets::WebWindow::Online); });
    addBase_ = add(QStringLiteral("&Добавить базу…"), AddBaseTag, [this] { ChooseBaseToAdd(); });
    addBase_->setEnabled(false);
    add(QStringLiteral("Сохранить как &книгу…"), SaveBookTag, [this] { SaveSelectedAsBook(); });
    menu_->addSeparator();
    QAction* readOn = add(QStringLiteral("Продолжать с &места"), ReadOnTag);
    readOn->setCheckable(true);
    readOn->setChecked(session_.ReadsOn());
    connect(readOn, &QAction::toggled, this,
            [this](bool on) { Run([this, on] { session_.SetReadsOn(on); }); });
    searchAll_ = add(QStringLiteral("&Найти во всех базах…"), SearchAllTag, [this] { SearchAllBases(); });
    menu_->addSeparator();
    QAction* exit = add(QStringLiteral("В&ыход"), ExitTag, [this] { Quit(); });
    widgets::ShowShortcut(exit, QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// The menu's keys work with the menu closed.
void CatalogueWindow::BuildShortcuts() {
    searchAll_->setShortcut(QKeySequence::Find);
    addAction(searchAll_);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, this,
            Guarded(&CatalogueWindow::Quit));
}

// The menu, the soft keys, the list and the shortcuts come here from the event loop, which no
// exception may reach: a command that fails is said, and the window goes on.
void CatalogueWindow::Run(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception&) {
        try {
            QtMessageBox(this).Show(kCommandFailed, MessageIcon::Error);
        } catch (const std::exception&) {
        }
    }
}

std::function<void()> CatalogueWindow::Guarded(void (CatalogueWindow::*command)()) {
    return [this, command] { Run([this, command] { (this->*command)(); }); };
}

CatalogueWindow::~CatalogueWindow() = default;

bool CatalogueWindow::ShowCatalogue(const BaseCatalogue& catalogue) {
    if (catalogue.Bases.empty()) {
        QtMessageBox(this).Show(u"Ошибка: не найдено ни одной базы!", MessageIcon::Error);
        return false;
    }
    session_.SetCatalogue(catalogue);
    baseList_->clear();
    QStringList names;
    names.reserve(catalogue.Count());
    for (int index = 0; index < catalogue.Count(); ++index)
        names.push_back(ToQString(session_.BaseName(index)));
    // The rows join the list at once, which its views hear of once.
    baseList_->addItems(names);
    ShowFavouritesRow();
    baseList_->setCurrentRow(0);
    baseList_->setFocus();
    return true;
}

bool CatalogueWindow::FavouritesShown() const {
    return baseList_->count() > 0 && baseList_->item(0)->data(kRowRole).toInt() == kFavouritesRow;
}

std::optional<int> CatalogueWindow::SelectedIndex() const {
    const int row = baseList_->currentRow();
    if (row < 0) return std::nullopt;
    const int first = FavouritesShown() ? 1 : 0;
    return row < first ? kFavouritesRow : row - first;
}

void CatalogueWindow::OpenSelectedBase() {
    const std::optional<int> selected = SelectedIndex();
    if (!selected) return;
    const int index = *selected;
    const bool opened = ShowReader(nullptr, [index](ReaderWindow& reader) {
        return index == kFavouritesRow ? reader.OpenFavourites() : reader.Open(index);
    });
    if (!opened) close();
}

bool CatalogueWindow::ShowReader(QDialog* over, const std::function<bool(ReaderWindow&)>& open) {
    QWidget* const parent = over ? static_cast<QWidget*>(over) : this;
    std::optional<WaitCursor> wait(std::in_place);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ReaderWindow reader(session_, parent);
    const bool opened = open(reader);
    wait.reset();
    if (!opened) {
        QtMessageBox(parent).Show(u"Ошибка загрузки базы!", MessageIcon::Error);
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
            Run([this, &failed, &shown, &hit] {
                failed = !ShowReader(
                    shown, [&hit](ReaderWindow& reader) { return reader.OpenAt(hit.BaseIndex, hit.Item); });
                if (failed) shown->reject();
            });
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
    if (wanted == FavouritesShown()) return;
    const std::optional<int> selected = SelectedIndex();
    if (wanted) {
        auto* favourites = new QListWidgetItem(QStringLiteral("Избранное"));
        favourites->setData(kRowRole, kFavouritesRow);
        baseList_->insertItem(0, favourites);
    } else {
        delete baseList_->takeItem(0);
    }
    if (selected) SelectBase(*selected == kFavouritesRow && !wanted ? 0 : *selected);
}

void CatalogueWindow::SelectBase(int index) {
    const bool favourites = FavouritesShown();
    const int row = index == kFavouritesRow ? (favourites ? 0 : -1) : index + (favourites ? 1 : 0);
    if (index >= kFavouritesRow && row >= 0 && row < baseList_->count()) baseList_->setCurrentRow(row);
}

void CatalogueWindow::SaveSelectedAsBook() {
    const std::optional<int> selected = SelectedIndex();
    if (!selected || shownOver_) return;
    const int index = *selected;
    QFileDialog dialog(this, QStringLiteral("Сохранить как книгу"),
                       QDir(BookFolder()).filePath(QString::fromStdString(session_.BookFileName(index))),
                       QStringLiteral("Книги EPUB (*.epub)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("epub"));
    FitOnScreen(dialog);
    ShowModally(dialog);
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    std::string error;
    SavedBook saved = SavedBook::Stopped;
    const WorkLook look{QStringLiteral("BookProgress"), 0, [](int done) {
                            return QStringLiteral("Сохранение книги: готово текстов: %1").arg(done);
                        }};
    const bool ended = RunWithProgress(
        [&](const WorkStep& step) {
            saved = session_.SaveBook(index, QFile::encodeName(file).toStdString(), error,
                                      [&step](std::size_t done) { return step(static_cast<int>(done)); });
        },
        look, this, [this](QDialog& progress) { ShowModally(progress); });
    if (!ended || saved == SavedBook::Saved || saved == SavedBook::Stopped) return;
    const QString why = saved == SavedBook::Refused
                            ? QStringLiteral("это файл, из которого читаются базы или избранное")
                            : QString::fromStdString(error);
    QtMessageBox(this).Show(QStringLiteral("Не удалось сохранить книгу «%1»: %2")
                                .arg(QFileInfo(file).fileName(), why)
                                .toStdU16String(),
                            MessageIcon::Error);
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
    FitOnScreen(dialog);
    ShowModally(dialog);
    if (dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        AddBase(dialog.selectedFiles()[0]);
}

bool CatalogueWindow::AddBase(const QString& file) {
    if (!rebuild_) return false;
    const std::filesystem::path path = QFile::encodeName(file).toStdString();
    const QString name = QFileInfo(file).fileName();
    const BaseOffer offer = OffTheWindowsThread<BaseOffer>([&] { return ReadBaseOffer(path, userFolder_); });
    if (offer.Result != BaseOffer::Loads) {
        const QString text =
            offer.Result == BaseOffer::UnusableId
                ? QStringLiteral("Имя базы в файле «%1» не может быть именем файла.").arg(name)
                : QStringLiteral("Файл «%1» не является базой или повреждён.").arg(name);
        QtMessageBox(this).Show(text.toStdU16String(), MessageIcon::Error);
        return false;
    }
    if (offer.Replaces && !AskToReplace(offer.Name.empty() ? name : ToQString(offer.Name))) return false;
    const AddedBase added = OffTheWindowsThread<AddedBase>([&] { return AddBaseFile(offer, userFolder_); });
    if (added.Result != AddedBase::Added) {
        QtMessageBox(this).Show(QStringLiteral("Не удалось скопировать «%1» в папку %2.")
                                    .arg(name, QString::fromStdString(userFolder_.string()))
                                    .toStdU16String(),
                                MessageIcon::Error);
        return false;
    }
    ShowCatalogue(rebuild_());
    const BaseCatalogue& catalogue = session_.Catalogue();
    for (int index = 0; index < catalogue.Count(); ++index) {
        if (catalogue.Bases[index].Id == added.Id) SelectBase(index);
    }
    return true;
}

// "Нет" is the answer Enter and Esc give: a base the user reads is not lost by a slip.
bool CatalogueWindow::AskToReplace(const QString& baseName) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("tarvik"),
                    QStringLiteral("Заменить базу «%1»?").arg(baseName), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName("replaceBox");
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    ShowModally(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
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
    Run([this, files] {
        for (const QString& file : files) AddBase(file);
    });
}

void CatalogueWindow::UseWebProgram(const QString& file) { webProgram_ = file; }

// A web window holds a browser engine, so it lives in a process of its own while it is shown:
// the engine leaves with it. The catalogue is disabled until it ends; Ctrl+Q there ends the
// program through the one quit path. A program that is missing or breaks down is said, and the
// rest goes on.
void CatalogueWindow::ShowWebWindow(widgets::WebWindow window) {
    const widgets::WebWindowRequest request{window, site_, widgets::OurUpdateCheck(), winId(), geometry()};
    webWindowShown_ = true;
    setEnabled(false);
    const WebWindowEnd end = RunWebWindowProcess(webProgram_, widgets::WebProgramArguments(request));
    setEnabled(true);
    webWindowShown_ = false;
    baseList_->setFocus();
    if (end.way == WebWindowEnd::Failed)
        QtMessageBox(this).Show(end.failure.toStdU16String(), MessageIcon::Error);
    if (end.way == WebWindowEnd::QuitAsked) Quit();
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

// The program ends with the catalogue, but not from under a window shown over it, unless it
// quits.
void CatalogueWindow::closeEvent(QCloseEvent* event) {
    if ((shownOver_ || webWindowShown_) && !quitting_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CatalogueWindow::Quit() {
    quitting_ = true;
    // A window that declines the close request but hides, as the page windows do, is done with
    // all the same; one that stays is left to the end of the loops.
    while (const QPointer<QWidget> front = QApplication::activeModalWidget()) {
        front->close();
        if (front && front->isVisible()) break;
    }
    close();
    // Ends every event loop, the modal windows' and the program's; outside the program's loop
    // it does nothing, so a later loop still runs.
    QCoreApplication::quit();
}

// Ctrl+Q in a window over the catalogue asks the application to quit, as the desktop may.
bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && !quitting_) {
        Quit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CatalogueWindow::BringToFront() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = shownOver_ ? static_cast<QWidget*>(shownOver_) : this;
    front->show();
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->raise();
    front->activateWindow();
}

}  // namespace tarvik::ui
