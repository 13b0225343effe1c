/*
 * Builds the main window's actions and registers each one in a single hash under its objectName,
 * so that command() can find any of them. The constructor runs buildCommands(), then buildMenus(),
 * then adds to the window's action list only the actions parented to the window itself.
 * addToggle() makes checkable menu items; each writes its settings key when the user changes it.
 * loadToggles() sets the initial check marks with signals blocked, so reading the file never
 * writes it back. Two actions with the same objectName leave only the later one in the hash.
 */
#include "maincommands.h"

#include "guard.h"

#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalBlocker>

namespace quorvex::app {

MainCommands::MainCommands(QMainWindow &window, QString settingsPath, Prompter &prompter)
    : m_window(window), m_settingsPath(std::move(settingsPath)), m_prompter(prompter)
{
    buildCommands();
    buildMenus();
    // addCommand() parents its actions to the window, while menu items belong to their menus. So
    // only the hidden commands pass this test.
    for (QAction *a : std::as_const(m_commands))
        if (a->parent() == &m_window)
            m_window.addAction(a);
}

QAction *MainCommands::command(const QString &objectName) const
{
    // An unknown name yields null. loadToggles() and the window's handlers dereference the result,
    // so they rely on every name they use being created here.
    return m_commands.value(objectName, nullptr);
}

QAction *MainCommands::addCommand(const QString &text, const QString &objectName)
{
    auto *action = new QAction(text, &m_window);
    action->setObjectName(objectName);
    // A second action of the same name replaces the first in the hash. The first still exists
    // under the window.
    m_commands.insert(objectName, action);
    return action;
}

QAction *MainCommands::addItem(QMenu *menu, const QString &text, const QString &objectName)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(objectName);
    m_commands.insert(objectName, action);
    return action;
}

QAction *MainCommands::addToggle(QMenu *menu, const QString &text, const QString &objectName, const BoolKey &key)
{
    QAction *action = addItem(menu, text, objectName);
    action->setCheckable(true);
    // The key's section and name are Latin-1 C strings. They are converted once, here, and copied
    // into the lambda.
    const QString section = QString::fromLatin1(key.section);
    const QString name = QString::fromLatin1(key.key);
    // Only a user's change writes the key: loadToggles() sets the check marks
    // with the signal blocked. The options act as the file says, so a change
    // that cannot be written is reported and its check mark put back.
    QObject::connect(action, &QAction::toggled, &m_window,
                     [window = &m_window, prompter = &m_prompter, path = m_settingsPath, section, name,
                      action](bool checked) {
                         // When TIniGT throws, guarded() has already shown the error box and
                         // returns before written is set, so the mark is reverted.
                         bool written = false;
                         guarded(*prompter, window, [&] {
                             TIniGT(path).WriteBool(section, name, checked);
                             written = true;
                         });
                         if (!written) {
                             // Blocking the signal keeps the revert from re-entering this lambda
                             // and trying a second write. For example, ticking N33 when the file
                             // cannot be written shows the error and leaves N33 unticked.
                             const QSignalBlocker blocker(action);
                             action->setChecked(!checked);
                         }
                     });
    return action;
}

void MainCommands::buildCommands()
{
    // These commands belong to no menu. Other parts of the program trigger them or connect them to
    // their own handlers.
    addCommand(QStringLiteral("リスト作成"), QStringLiteral("MakeDataListBtn"));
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

void MainCommands::buildMenus()
{
    QMenuBar *bar = m_window.menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addToggle(file, QStringLiteral("印刷時プレビューを表示(&V)"), QStringLiteral("PreviewItem"), kPrintPreview);
    addItem(file, QStringLiteral("ﾌﾟﾘﾝﾀの設定(&R)..."), QStringLiteral("PrinterSetupItem"));
    file->addSeparator();
    QAction *quit = addItem(file, QStringLiteral("終了(&X)"), QStringLiteral("ExitItem"));
    // Closing the window is the whole exit path from this menu.
    QObject::connect(quit, &QAction::triggered, &m_window, &QWidget::close);

    QMenu *options = bar->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    options->setObjectName(QStringLiteral("OptionMenu"));
    addToggle(options, QStringLiteral("3連単を無視する"), QStringLiteral("N33"), kIgnoreTrifecta);
    addToggle(options, QStringLiteral("3連単ｵｯｽﾞを取得しない(&E)"), QStringLiteral("NotGetOzItem"),
              kNotGetTrifectaOdds);
    addToggle(options, QStringLiteral("エラー音を出さないようにする"), QStringLiteral("ErrorSoundItem"),
              kPlaySoundError);

    QMenu *setup = bar->addMenu(QStringLiteral("諸設定(&U)"));
    setup->setObjectName(QStringLiteral("SetupMenu"));
    addItem(setup, QStringLiteral("諸設定"), QStringLiteral("SettingsItem"));

    QMenu *help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    addItem(help, QStringLiteral("使用解説書(&C)"), QStringLiteral("ManualItem"));
    addItem(help, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."), QStringLiteral("AboutItem"));

    // A menu that exists but is never shown.
    QMenu *hidden = bar->addMenu(QStringLiteral("ﾃﾞｰﾀ"));
    hidden->setObjectName(QStringLiteral("HiddenMenu"));
    // Only the menu's title in the bar is hidden. Its "hidelist" toggle still exists,
    // loadToggles() sets it, and DateComboChange() reads it.
    hidden->menuAction()->setVisible(false);
    addToggle(hidden, QStringLiteral("ﾃﾞｰﾀ読込後ﾘｽﾄを消す(&P)"), QStringLiteral("hidelist"), kDataListClose);
}

void MainCommands::loadToggles() const
{
    // The settings file is read once for all five options.
    const TIniGT ini(m_settingsPath);
    const auto load = [&](const char *name, const BoolKey &key) {
        // Each name must be one made by addToggle(); an unknown name gives a null action.
        QAction *action = command(QString::fromLatin1(name));
        // Without the blocker, the toggled handler would write each value straight back into the
        // file.
        const QSignalBlocker blocker(action);
        action->setChecked(ini.read(key));
    };
    load("hidelist", kDataListClose);
    load("N33", kIgnoreTrifecta);
    load("NotGetOzItem", kNotGetTrifectaOdds);
    load("PreviewItem", kPrintPreview);
    load("ErrorSoundItem", kPlaySoundError);
}

} // namespace quorvex::app
