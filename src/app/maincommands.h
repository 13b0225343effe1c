#pragma once

#include <QHash>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace quorvex {
struct BoolKey;
}

namespace quorvex::app {

class Prompter;

// The main window's menus, their check-mark options and the hidden commands
// that one part of the program runs by triggering another's. Each is a QAction
// whose objectName is its name ("MakeDataListBtn", "N33", "ExitItem", ...).
// The actions belong to the window; those that run a handler of the window
// are connected by the window, the others by the parts that own them.
class MainCommands final
{
public:
    MainCommands(QMainWindow &window, QString settingsPath, Prompter &prompter);
    Q_DISABLE_COPY_MOVE(MainCommands)

    // The command or menu item named `objectName`; null when there is none.
    QAction *command(const QString &objectName) const;

    // Sets the check marks of the options from the settings file. Only a
    // user's change writes a key, so this never pre-fills the file.
    void loadToggles() const;

private:
    void buildCommands();
    void buildMenus();
    QAction *addCommand(const QString &text, const QString &objectName);
    QAction *addItem(QMenu *menu, const QString &text, const QString &objectName);
    QAction *addToggle(QMenu *menu, const QString &text, const QString &objectName, const BoolKey &key);

    QMainWindow &m_window;
    QString m_settingsPath;
    Prompter &m_prompter;
    QHash<QString, QAction *> m_commands;
};

} // namespace quorvex::app
