#pragma once

// The desktop program over a base folder of its own, for the GUI tests: a
// temporary base folder (or a given one), a fixed clock, a prompter that
// answers every box and remembers it, and the program's windows built as the
// program builds them at start.
//
//   MainWindowFixture app{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};
//   FixtureDay day(app.base(), "20150605");   // ... the stored data
//   app.open();
//   app.chooseDay(0);
//   QCOMPARE(app.child<QLabel>("RaceLabel")->text(), ...);

#include "app/recordingprompter.h"

#include "appenvironment.h"
#include "startup.h"
#include "tmainform.h"

#include "shell/clock.h"
#include "shell/tinigt.h"

#include <QComboBox>
#include <QDateTime>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QtGlobal>

#include <memory>

namespace quorvex::testing {

class MainWindowFixture
{
public:
    // The clock stands at `now`; the base folder is a fresh temporary folder
    // unless `baseFolder` names one.
    explicit MainWindowFixture(const QDateTime &now, const QString &baseFolder = {})
        : clock(now), m_base(baseFolder.isEmpty() ? home.path() : baseFolder)
    {
    }
    Q_DISABLE_COPY_MOVE(MainWindowFixture)

    QTemporaryDir home;
    FixedClock clock;
    RecordingPrompter prompter;
    // The data service the windows are given; none unless a test sets one.
    NvLink *nvlink = nullptr;
    // The documents and web addresses the program asked to open (nothing is
    // opened for real).
    QList<QUrl> opened;
    std::unique_ptr<app::ProgramWindows> windows;

    QString base() const { return m_base; }
    QString iniPath() const { return TIniGT::pathIn(m_base); }
    TIniGT ini() const { return TIniGT(iniPath()); }

    app::AppEnvironment env()
    {
        app::AppEnvironment e;
        e.baseFolder = m_base;
        e.clock = &clock;
        e.prompter = &prompter;
        e.nvlink = nvlink;
        e.openUrl = [this](const QUrl &url) {
            opened << url;
            return true;
        };
        return e;
    }

    // Builds the program's windows afresh (the old ones are closed first).
    void open()
    {
        windows.reset();
        windows = std::make_unique<app::ProgramWindows>(env());
    }
    // The same, and forgets what the start said: the prompter's record then
    // holds only what the test's own steps bring.
    void openQuiet()
    {
        open();
        prompter.said.clear();
    }
    void close() { windows.reset(); }

    app::TMainForm *form() const { return windows->mainForm(); }

    // A control of the main window by its objectName; ends the test run when
    // there is none.
    template <typename T>
    T *child(const QString &name) const
    {
        T *w = form()->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    template <typename T>
    T *child(const char *name) const
    {
        return child<T>(QString::fromLatin1(name));
    }

    // What the user does in the left panel: a day in the day selector, a race
    // in the race list, a time in the snapshot list.
    void chooseDay(int index)
    {
        auto *combo = child<QComboBox>("DateCombo");
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void clickRace(int index)
    {
        auto *list = child<QListWidget>("DatList");
        Q_EMIT list->itemClicked(list->item(index));
    }
    void clickTime(int index)
    {
        auto *list = child<QListWidget>("JikokuList");
        list->setCurrentRow(index);
        Q_EMIT list->itemClicked(list->item(index));
    }

private:
    QString m_base;
};

} // namespace quorvex::testing
