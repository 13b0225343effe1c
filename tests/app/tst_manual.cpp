// Help → 使用解説書 without a system PDF viewer: the program's own viewer
// shows the whole manual (the system viewer and the missing manual are
// covered with the main window).

#include "manualviewer.h"
#include "tmainform.h"

#include "recordingprompter.h"

#include "shell/clock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

class TstManual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opens_data()
    {
        QTest::addColumn<bool>("manualThere");
        QTest::addColumn<bool>("systemViewerOpens");
        QTest::addColumn<bool>("ownViewer");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no system viewer: own viewer") << true << false << true << QStringList();
        QTest::newRow("system viewer: no own viewer") << true << true << false << QStringList();
    }

    void opens()
    {
        QFETCH(bool, manualThere);
        QFETCH(bool, systemViewerOpens);
        QFETCH(bool, ownViewer);
        QFETCH(QStringList, said);
        QTemporaryDir home;
        // The manual the build wrote from docs/guide.
        if (manualThere)
            QVERIFY(QFile::copy(QStringLiteral(QUORVEX_BINARY_DIR "/src/app/Quorvex.pdf"), home.filePath(QStringLiteral("Quorvex.pdf"))));
        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(10, 0)));
        RecordingPrompter prompter;
        QList<QUrl> asked;
        AppEnvironment env;
        env.baseFolder = home.path();
        env.clock = &clock;
        env.prompter = &prompter;
        env.openUrl = [&](const QUrl &url) {
            asked << url;
            return systemViewerOpens;
        };
        TMainForm form(env);
        form.HelpManualClick();
        QCOMPARE(prompter.said, said);
        QCOMPARE(asked.size(), manualThere ? 1 : 0);
        auto *viewer = form.findChild<ManualViewer *>(QStringLiteral("ManualViewer"));
        QCOMPARE(viewer && viewer->isVisible(), ownViewer);
        if (ownViewer)
            QVERIFY(viewer->pageCount() >= 3); // the whole manual, not an empty window
    }
};

QTEST_MAIN(TstManual)
#include "tst_manual.moc"
