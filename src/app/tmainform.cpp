#include "tmainform.h"

#include "apptitle.h"
#include "guard.h"
#include "manualviewer.h"
#include "pages/racecardpage.h"
#include "print/tallprintform.h"
#include "taboutbox.h"
#include "tfirsttimeform.h"
#include "tgetdataform.h"

#include "acquisition/nvlink.h"
#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/errorlog.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "vocabulary/resultmessages.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace quorvex::app {

using namespace std::chrono_literals;

namespace {

constexpr auto kCountdownTick = 1s;

void ensureFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(
            QStringLiteral("フォルダ %1 を作成できません。").arg(QDir::toNativeSeparators(path)).toStdString());
}

} // namespace

TMainForm::TMainForm(const AppEnvironment &env, QWidget *parent)
    : QMainWindow(parent), m_env(env)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(applicationTitle());

    // Every path is built from the base folder, so the process's current
    // folder is never relied on.
    ensureFolder(m_env.baseFolder + QStringLiteral("/Data"));
    ensureFolder(m_env.baseFolder + QStringLiteral("/CHG"));

    // Hints go to the status bar, which stays hidden unless asked for.
    statusBar()->hide();

    m_view = new RaceView(m_env.baseFolder, *m_env.clock, this);
    buildLayout();
    buildCommands();
    buildMenus();
    connectRaceView();
    restorePlacement();

    m_raceCardPage->clearRace();
    m_pageControl3->hide();

    command(QStringLiteral("OzKankakuBtn"))->trigger();

    m_errorLog = std::make_unique<ErrorLog>(m_env.baseFolder, *m_env.clock);
    m_errorLog->writeStart();

    loadToggles();
    MakeDataListBtnClick();

    centralWidget()->show();
    m_pageControl1->setTabVisible(m_pageControl1->indexOf(m_pageControl3->parentWidget()), false);

    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("CountdownTimer"));
    m_countdownTimer->setInterval(kCountdownTick);
    connect(m_countdownTimer, &QTimer::timeout, this,
            [this] { runGuarded([this] { CountdownTimerTimer(); }); });
    m_countdownTimer->start();
    CountdownTimerTimer();
}

TMainForm::~TMainForm() = default;

const RaceCardModel &TMainForm::raceCard() const
{
    return m_raceCardPage->model();
}

void TMainForm::setSecondaryWindows(const SecondaryWindows &windows)
{
    m_windows = windows;
}

TIniGT TMainForm::settings() const
{
    return TIniGT(TIniGT::pathIn(m_env.baseFolder));
}

QAction *TMainForm::command(const QString &objectName) const
{
    return m_commands.value(objectName, nullptr);
}

QAction *TMainForm::addCommand(const QString &text, const QString &objectName)
{
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    m_commands.insert(objectName, action);
    return action;
}

void TMainForm::buildCommands()
{
    // The hidden action buttons: internal commands that one part of the
    // program runs by triggering another's. Those without an action here are
    // connected by the parts that own them.
    connect(addCommand(QStringLiteral("リスト作成"), QStringLiteral("MakeDataListBtn")),
            &QAction::triggered, this, [this] { runGuarded([this] { MakeDataListBtnClick(); }); });
    addCommand(QStringLiteral("初期化"), QStringLiteral("InitBtn"));
    addCommand(QStringLiteral("払戻取込"), QStringLiteral("HrReadBtn"));
    addCommand(QStringLiteral("オッズ取込"), QStringLiteral("OzReadBtn"));
    addCommand(QStringLiteral("ｵｯｽﾞ取得（自動）"), QStringLiteral("AutoOzBtn"));
    addCommand(QStringLiteral("指定時刻"), QStringLiteral("POzBtn"));
    addCommand(QStringLiteral("ｵｯｽﾞ取得間隔"), QStringLiteral("OzKankakuBtn"));
    addCommand(QStringLiteral("Sort"), QStringLiteral("SortBtn"));
    addCommand(QStringLiteral("変更情報"), QStringLiteral("HenkoJohoBtn"));
    addCommand(QStringLiteral("開催読込"), QStringLiteral("KaisaiReadBtn"));
    addCommand(QStringLiteral("出馬表作成"), QStringLiteral("sisushutubaBtn"));
    addCommand(QStringLiteral("出馬表作成2"), QStringLiteral("sisushutubaBtn2"));
}

QAction *TMainForm::addToggle(QMenu *menu, const QString &text, const QString &objectName,
                              const char *section, const char *key)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(objectName);
    action->setCheckable(true);
    m_commands.insert(objectName, action);
    const QString s = QString::fromLatin1(section);
    const QString k = QString::fromLatin1(key);
    // Only a user's change writes the key: loading the check marks at start
    // happens with the signal blocked, so the file is never pre-filled.
    connect(action, &QAction::toggled, this,
            [this, s, k](bool checked) { runGuarded([&] { settings().WriteBool(s, k, checked); }); });
    return action;
}

void TMainForm::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addToggle(file, QStringLiteral("印刷時プレビューを表示(&V)"), QStringLiteral("PreviewItem"),
              kPrintPreview.section, kPrintPreview.key);
    QAction *printerSetup = file->addAction(QStringLiteral("ﾌﾟﾘﾝﾀの設定(&R)..."));
    printerSetup->setObjectName(QStringLiteral("PrinterSetupItem"));
    m_commands.insert(printerSetup->objectName(), printerSetup);
    connect(printerSetup, &QAction::triggered, this,
            [this] { runGuarded([this] { PrinterSetupClick(); }); });
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("終了(&X)"));
    quit->setObjectName(QStringLiteral("ExitItem"));
    m_commands.insert(quit->objectName(), quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *options = menuBar()->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    options->setObjectName(QStringLiteral("OptionMenu"));
    addToggle(options, QStringLiteral("3連単を無視する"), QStringLiteral("N33"),
              kIgnoreTrifecta.section, kIgnoreTrifecta.key);
    addToggle(options, QStringLiteral("3連単ｵｯｽﾞを取得しない(&E)"), QStringLiteral("NotGetOzItem"),
              kNotGetTrifectaOdds.section, kNotGetTrifectaOdds.key);
    addToggle(options, QStringLiteral("エラー音を出さないようにする"), QStringLiteral("ErrorSoundItem"),
              kPlaySoundError.section, kPlaySoundError.key);

    QMenu *setup = menuBar()->addMenu(QStringLiteral("諸設定(&U)"));
    setup->setObjectName(QStringLiteral("SetupMenu"));
    QAction *settingsItem = setup->addAction(QStringLiteral("諸設定"));
    settingsItem->setObjectName(QStringLiteral("SettingsItem"));
    m_commands.insert(settingsItem->objectName(), settingsItem);
    connect(settingsItem, &QAction::triggered, this,
            [this] { runGuarded([this] { OpenSettingsClick(); }); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    QAction *manual = help->addAction(QStringLiteral("使用解説書(&C)"));
    manual->setObjectName(QStringLiteral("ManualItem"));
    m_commands.insert(manual->objectName(), manual);
    connect(manual, &QAction::triggered, this, [this] { runGuarded([this] { HelpManualClick(); }); });
    QAction *about = help->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    about->setObjectName(QStringLiteral("AboutItem"));
    m_commands.insert(about->objectName(), about);
    connect(about, &QAction::triggered, this, [this] { runGuarded([this] { AboutClick(); }); });

    // A menu that exists but is never shown.
    QMenu *hidden = menuBar()->addMenu(QStringLiteral("ﾃﾞｰﾀ"));
    hidden->setObjectName(QStringLiteral("HiddenMenu"));
    hidden->menuAction()->setVisible(false);
    addToggle(hidden, QStringLiteral("ﾃﾞｰﾀ読込後ﾘｽﾄを消す(&P)"), QStringLiteral("hidelist"),
              kDataListClose.section, kDataListClose.key);

    for (QAction *a : std::as_const(m_commands))
        if (a->parent() == this)
            addAction(a);

    QPushButton *dataGet = findChild<QPushButton *>(QStringLiteral("DataGetBtn"));
    connect(dataGet, &QPushButton::clicked, this, [this] { runGuarded([this] { DataGetBtnClick(); }); });
    // Printing belongs to the print window.
    const auto toPrintForm = [this](const char *button, void (TAllPrintForm::*handler)()) {
        connect(findChild<QPushButton *>(QString::fromLatin1(button)), &QPushButton::clicked, this, [=, this] {
            if (m_windows.allPrint)
                runGuarded([&] { (m_windows.allPrint->*handler)(); });
        });
    };
    toPrintForm("PrintBtn", &TAllPrintForm::PrintBtnClick);
    toPrintForm("PdfBtn", &TAllPrintForm::PdfBtnClick);
}

void TMainForm::loadToggles()
{
    const TIniGT ini = settings();
    const auto load = [&](const char *name, const BoolKey &key) {
        QAction *action = command(QString::fromLatin1(name));
        const QSignalBlocker blocker(action);
        action->setChecked(ini.read(key));
    };
    load("hidelist", kDataListClose);
    load("N33", kIgnoreTrifecta);
    load("NotGetOzItem", kNotGetTrifectaOdds);
    load("PreviewItem", kPrintPreview);
    load("ErrorSoundItem", kPlaySoundError);
}

void TMainForm::restorePlacement()
{
    const TIniGT ini = settings();
    move(ini.read(kLocateLeft), ini.read(kLocateTop));
    resize(ini.read(kLocateWidth), ini.read(kLocateHeight));
}

void TMainForm::savePlacement()
{
    const TIniGT ini = settings();
    ini.write(kLocateTop, y());
    ini.write(kLocateLeft, x());
    ini.write(kLocateWidth, width());
    ini.write(kLocateHeight, height());
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Initialise the data service once the window is on screen, so that an
    // error box has a window to sit on.
    QTimer::singleShot(0, this, [this] { runGuarded([this] { initDataService(); }); });
}

void TMainForm::initDataService()
{
    if (!m_env.nvlink)
        return;
    const int code = m_env.nvlink->NVInit(settings().read(kDataServiceSoftwareId));
    if (code != 0) {
        m_env.prompter->beep();
        m_env.prompter->information(this, QStringLiteral("NVInitエラー：")
                                              + nvResultMessage(QStringLiteral("NVInit"), code));
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    runGuarded([this] { savePlacement(); });
    event->accept();
}

void TMainForm::HelpManualClick()
{
    const QString manual = m_env.manualPath();
    if (QFileInfo::exists(manual)) {
        // The system's PDF viewer when there is one; else the program's own.
        const QUrl url = QUrl::fromLocalFile(manual);
        const bool opened = m_env.openUrl ? m_env.openUrl(url)
                                          : systemPdfViewerAvailable() && QDesktopServices::openUrl(url);
        if (opened)
            return;
        auto *viewer = findChild<ManualViewer *>(QStringLiteral("ManualViewer"), Qt::FindDirectChildrenOnly);
        if (!viewer)
            viewer = new ManualViewer(this);
        if (viewer->open(manual)) {
            viewer->show();
            viewer->raise();
            viewer->activateWindow();
            return;
        }
        m_env.prompter->beep();
        m_env.prompter->information(this, QStringLiteral("使用解説書[Quorvex.pdf]を開けませんでした。"));
        return;
    }
    m_env.prompter->beep();
    m_env.prompter->information(this, QStringLiteral("使用解説書[Quorvex.pdf]が見つかりません。"));
}

void TMainForm::OpenSettingsClick()
{
    if (!m_windows.firstTime)
        return;
    m_windows.firstTime->Load();
    m_windows.firstTime->exec();
}

void TMainForm::AboutClick()
{
    if (m_windows.about)
        m_windows.about->exec();
}

void TMainForm::PrinterSetupClick()
{
    if (m_windows.allPrint)
        m_windows.allPrint->PrinterSetupClick();
}

void TMainForm::DataGetBtnClick()
{
    if (!m_windows.getData)
        return;
    // Where the user was: the day, the race and the chosen time.
    const QString day = m_view->isDayLoaded() ? m_view->dayName() : QString();
    const int race = m_view->currentRace();
    const QByteArray raceKey = race >= 0 ? m_view->raceKey(race) : QByteArray();
    const int item = m_view->selectedItem();
    const QString time = item >= 0 ? m_view->snapshotList().value(item) : QString();

    m_windows.getData->exec();
    // Closing the import window shows the race days as they are now. The day
    // shown is loaded again (the import may have changed it) with the same
    // race and time; a day no longer listed leaves no race shown.
    MakeDataListBtnClick();
    const int dayIndex = day.isEmpty() ? -1 : m_dateCombo->findText(day);
    if (dayIndex < 0) {
        m_datList->clear();
        m_pageControl1->hide();
        return;
    }
    m_dateCombo->setCurrentIndex(dayIndex);
    DateComboChange();
    for (int i = 0; i < m_view->raceList().size(); ++i) {
        if (!raceKey.isEmpty() && m_view->raceKey(i) == raceKey) {
            if (i != m_view->currentRace())
                DatListClick(i);
            break;
        }
    }
    if (m_view->currentRace() >= 0 && !raceKey.isEmpty() && m_view->raceKey(m_view->currentRace()) == raceKey) {
        const int again = int(m_view->snapshotList().indexOf(time));
        if (again >= 0 && again != m_view->selectedItem())
            JikokuListClick(again);
    }
}

} // namespace quorvex::app
