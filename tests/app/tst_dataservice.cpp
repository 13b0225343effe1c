// Choosing the data service: the data-service window (OK writes, Cancel
// discards, a folder that is no feed is refused, a simulated race day is
// written and selected), the start-up that offers it instead of ending, and
// the switch of a running program to the feed confirmed there.

#include "dataserviceform.h"
#include "servicelink.h"
#include "startup.h"

#include "fakenvlink.h"
#include "recordingprompter.h"

#include "service/feedservice.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using namespace quorvex::app;
using namespace quorvex::testing;

class TstDataService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okWritesCancelDiscards_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void okWritesCancelDiscards()
    {
        QFETCH(bool, confirm);
        QTemporaryDir home;
        const QString feed = home.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(feed + QStringLiteral("/realtime")));
        RecordingPrompter prompter;
        DataServiceForm form(home.path(), prompter);
        QCOMPARE(form.feedFolder(), home.filePath(QStringLiteral("Feed")));
        form.setFeedFolder(feed);
        form.findChild<QLineEdit *>(QStringLiteral("SoftwareIdEdit"))->setText(QStringLiteral("MYID"));
        form.findChild<QLineEdit *>(QStringLiteral("DownloadPageEdit"))->setText(QStringLiteral("https://provider.example/"));
        if (confirm)
            form.Confirm();
        else
            form.findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        QCOMPARE(form.result(), confirm ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const TIniGT settings(TIniGT::pathIn(home.path()));
        QCOMPARE(settings.read(kDataServiceFeed), confirm ? feed : QString());
        QCOMPARE(settings.read(kDataServiceSoftwareId), confirm ? QStringLiteral("MYID") : QStringLiteral("QUORVEX1"));
        QCOMPARE(settings.read(kDataServiceDownloadPage), confirm ? QStringLiteral("https://provider.example/") : QString());
        QCOMPARE(feedFolderOf(home.path()), confirm ? feed : home.filePath(QStringLiteral("Feed")));
        QVERIFY(prompter.said.isEmpty());
    }

    void notAFeedIsRefused()
    {
        QTemporaryDir home;
        RecordingPrompter prompter;
        DataServiceForm form(home.path(), prompter);
        form.setFeedFolder(home.path()); // exists, but neither setup/ nor realtime/
        form.Confirm();
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(prompter.said.size(), 2);
        QCOMPARE(prompter.said.first(), QStringLiteral("beep"));
        QVERIFY(prompter.said.last().contains(QStringLiteral("データ提供フォルダではありません")));
        QVERIFY(!QFile::exists(TIniGT::pathIn(home.path())));
    }

    // The day is written through the simulator into the feed folder, selected,
    // and is then a feed the service serves.
    void simulatedRaceDay()
    {
        QTemporaryDir home;
        RecordingPrompter prompter;
        DataServiceForm form(home.path(), prompter);
        const QString feed = home.filePath(QStringLiteral("Sim"));
        form.setFeedFolder(feed);
        form.setSimulationDate(QDate(2015, 6, 5));
        QSignalSpy finished(&form, &DataServiceForm::simulationFinished);
        form.SimulateClick();
        QVERIFY(form.simulating());
        QVERIFY(finished.wait(300000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(form.madeSimulatedDay());
        QVERIFY(isFeedFolder(feed));
        QVERIFY(QFileInfo::exists(feed + QStringLiteral("/setup/20150605073000-cards-20150605.txt")));
        QVERIFY(QFileInfo(feed + QStringLiteral("/realtime/20150605")).isDir());
        form.Confirm();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(8, 0)));
        QString whyNot;
        QVERIFY2(openFeedService(feedFolderOf(home.path()), clock, &whyNot), qPrintable(whyNot));

        // A second time the same day is made again only when the user agrees.
        prompter.confirmAnswer = false;
        form.SimulateClick();
        QVERIFY(!form.simulating());
        QCOMPARE(prompter.said.last(), QStringLiteral("confirm:2015/06/05 の模擬開催日は既にあります。作り直しますか？"));
    }

    // Without a service the program beeps, says so, and offers the window
    // again until a feed is chosen; it ends only when the user quits there.
    void startUpOffersTheWindow_data()
    {
        QTest::addColumn<int>("quitAfter"); // windows shown before the user quits; 0: never quits
        QTest::newRow("feed chosen at the second window") << 0;
        QTest::newRow("user quits at the first window") << 1;
    }

    void startUpOffersTheWindow()
    {
        QFETCH(int, quitAfter);
        QTemporaryDir home;
        FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(10, 0)));
        RecordingPrompter prompter;
        AppEnvironment env;
        env.baseFolder = home.path();
        env.clock = &clock;
        env.prompter = &prompter;
        QList<QUrl> urls;
        env.openUrl = [&](const QUrl &url) {
            urls << url;
            return true;
        };
        int shown = 0;
        const std::unique_ptr<NvLink> service = openDataService(env, [&] {
            ++shown;
            if (shown == quitAfter)
                return false;
            // The first confirmation leaves the feed missing; the second makes it.
            if (shown == 2)
                QDir(home.path()).mkpath(QStringLiteral("Feed/setup"));
            return true;
        });
        const QString message = QStringLiteral("info:地方競馬VANのホームページより【UmaConn】を入手し、"
                                               "インストールしてください。");
        if (quitAfter == 1) {
            QVERIFY(!service);
            QCOMPARE(shown, 1);
            QCOMPARE(prompter.said, QStringList({QStringLiteral("beep"), message}));
        } else {
            QVERIFY(service);
            QCOMPARE(shown, 2);
            QCOMPARE(prompter.said, QStringList({QStringLiteral("beep"), message, QStringLiteral("beep"), message}));
        }
        QVERIFY(urls.isEmpty()); // no download page is set: nothing is opened
    }

    // A feed confirmed in "UmaConn設定" serves the calls after the read cycle
    // open at that moment has ended.
    void switchesAfterTheOpenCycle()
    {
        auto first = std::make_unique<FakeNvLink>();
        auto second = std::make_unique<FakeNvLink>();
        FakeNvLink *firstLink = first.get();
        FakeNvLink *secondLink = second.get();
        ServiceLink link(std::move(first), [&] { return std::move(second); });
        link.NVRTOpen(QStringLiteral("0B12"), QStringLiteral("20150605"));
        QCOMPARE(link.NVSetUIProperties(), 0);
        QCOMPARE(&link.current(), static_cast<NvLink *>(firstLink));
        link.NVClose();
        QCOMPARE(&link.current(), static_cast<NvLink *>(secondLink));
        link.NVInit(QStringLiteral("ID"));
        QCOMPARE(secondLink->calls, QStringList{QStringLiteral("NVInit ID")});
    }
};

QTEST_MAIN(TstDataService)
#include "tst_dataservice.moc"
