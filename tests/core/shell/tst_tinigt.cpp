/*
 * Checks TIniGT, which reads and writes a CP932, INI-style settings file at a path (pathIn builds
 * that path inside a folder). Values are reached either by section and key strings with a default
 * supplied by the caller, or by declared keys that carry their own type, default and range. The
 * tests write raw bytes to the file and compare bytes or values read back. Reads may reuse an
 * earlier parse, but they must still notice every change on disk. Writes keep every other line and
 * throw SettingsError on failure without touching the file. A callback set with
 * setOutOfRangeReport receives messages about out-of-range values and about a file that cannot be
 * read.
 */
#include "shell/safefile.h"
#include "shell/tinigt.h"
#include "vocabulary/cp932.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;

class TestTIniGT : public QObject
{
    Q_OBJECT

private:
    QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a missing file compares like an
        // empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void readsStoredValues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");  // ReadString with default "dflt"
        QTest::addColumn<int>("integer");   // ReadInteger with default -7
        QTest::addColumn<bool>("flag");     // ReadBool with default true

        // A null array means no file is written at all; readsStoredValues tests isNull, so this is
        // different from an empty file.
        QTest::newRow("absent file") << QByteArray() << "dflt" << -7 << true;
        QTest::newRow("other section only")
            << QByteArray("[Other]\r\nFirst=0930\r\n") << "dflt" << -7 << true;
        // The integer read takes the whole value, so 0930 gives 930.
        QTest::newRow("plain") << QByteArray("[Time]\r\nFirst=0930\r\n") << "0930" << 930 << true;
        QTest::newRow("double quotes")
            << QByteArray("[Time]\r\nFirst=\"0930\"\r\n") << "0930" << 930 << true;
        // Bytes 0xA2 and 0xA3 around a value are stripped as a pair, as double quotes are. A pair
        // with nothing inside leaves an empty string, which reads as the integer default.
        QTest::newRow("corner brackets")
            << QByteArray("[Time]\r\nFirst=\xA2" "0930\xA3\r\n") << "0930" << 930 << true;
        QTest::newRow("corner brackets alone")
            << QByteArray("[Time]\r\nFirst=\xA2\xA3\r\n") << "" << -7 << true;
        QTest::newRow("quotes alone") << QByteArray("[Time]\r\nFirst=\"\"\r\n") << "" << -7 << true;
        // Only a matched pair is stripped: a lone opening quote stays in the text, and the value
        // is then not an integer.
        QTest::newRow("one quote kept") << QByteArray("[Time]\r\nFirst=\"09\r\n") << "\"09" << -7 << true;
        // 0 is the one stored value among these rows that reads as false. Every other row, the
        // empty value included, leaves the default true.
        QTest::newRow("zero is false") << QByteArray("[Time]\r\nFirst=0\r\n") << "0" << 0 << false;
        QTest::newRow("not an integer")
            << QByteArray("[Time]\r\nFirst=9a\r\n") << "9a" << -7 << true;
        // A minus sign is accepted in integers.
        QTest::newRow("negative") << QByteArray("[Time]\r\nFirst=-3\r\n") << "-3" << -3 << true;
        QTest::newRow("empty value") << QByteArray("[Time]\r\nFirst=\r\n") << "" << -7 << true;
        // Section and key names match regardless of case and surrounding blanks. A line starting
        // with a semicolon is a comment, and a bare LF ends a line just as CR LF does.
        QTest::newRow("case-insensitive names, blanks, LF only")
            << QByteArray("; comment\n[ time ]\n  FIRST = 12 \n") << "12" << 12 << true;
        // A key counts only inside its own section, so First under [X] is not read for [Time].
        QTest::newRow("key of a later section not taken")
            << QByteArray("[Time]\r\nSecond=5\r\n[X]\r\nFirst=1\r\n") << "dflt" << -7 << true;
        // "ぅ" is 0x82 0xA3: its trail byte is not a closing bracket.
        QTest::newRow("trail byte 0xA3")
            << QByteArray("[Time]\r\nFirst=\xA2\x82\xA3\r\n") << QStringLiteral("｢ぅ") << -7 << true;
        // Text that is not ASCII is decoded from CP932.
        QTest::newRow("CP932 text")
            << QByteArray("[Time]\r\nFirst=") + toCp932(QStringLiteral("大井競馬")) + "\r\n"
            << QStringLiteral("大井競馬") << -7 << true;
    }
    void readsStoredValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(bool, flag);
        QTemporaryDir dir;
        const TIniGT ini(TIniGT::pathIn(dir.path()));
        // Only rows that have a file write one; the absent-file row reads from a path that does
        // not exist.
        if (!file.isNull())
            writeBytes(ini.path(), file);
        QCOMPARE(ini.ReadString(QStringLiteral("Time"), QStringLiteral("First"), QStringLiteral("dflt")),
                 text);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("First"), -7), integer);
        QCOMPARE(ini.ReadBool(QStringLiteral("Time"), QStringLiteral("First"), true), flag);
    }

    void declaredKeysUseTheirDefaultsUntilWritten()
    {
        QTemporaryDir dir;
        const TIniGT ini(TIniGT::pathIn(dir.path()));
        // A declared key carries its own type and default, so read() returns a bool, an int or a
        // string without the caller passing a default.
        QCOMPARE(ini.read(kIgnoreTrifecta), true);
        QCOMPARE(ini.read(kSelectTimeHour), 9);
        QCOMPARE(ini.read(kTimeFirstSchedule), QStringLiteral("0915"));
        QCOMPARE(ini.read(kAutoRdataGet2Schedule), 2);
        QVERIFY(!QFile::exists(ini.path())); // reading never creates the file

        // A write through a declared key creates the file holding only that section and key, ended
        // with CR LF.
        ini.write(kSelectTimeHour, 11);
        QCOMPARE(ini.read(kSelectTimeHour), 11);
        // clamp raises 8 to 9 for this key.
        QCOMPARE(kSelectTimeHour.clamp(8), 9);
        QCOMPARE(fileBytes(ini.path()), QByteArray("[SelectTime]\r\nHour=11\r\n"));
    }

    void writesKeepEverythingElse()
    {
        QTemporaryDir dir;
        const TIniGT ini(TIniGT::pathIn(dir.path()));
        writeBytes(ini.path(), QByteArray("; keep me\r\n[locate]\r\ntop=5\r\nleft=6\r\n\r\n"
                                          "[Time]\r\nFirst=\"0930\"\r\n"));
        ini.WriteInteger(QStringLiteral("LOCATE"), QStringLiteral("Left"), 42);  // replaced in place
        ini.WriteInteger(QStringLiteral("locate"), QStringLiteral("width"), 800); // appended to section
        ini.WriteBool(QStringLiteral("Ignore"), QStringLiteral("srt"), false);    // new section
        ini.WriteString(QStringLiteral("JvDataGet"), QStringLiteral("LastTime"), QStringLiteral("｢今日｣"));
        // The replaced line takes the caller's spelling, Left. The new key goes after the
        // section's last key and before its blank line. New sections go at the end of the file in
        // call order. String values are written as given, bracket bytes included.
        QCOMPARE(fileBytes(ini.path()),
                 QByteArray("; keep me\r\n[locate]\r\ntop=5\r\nLeft=42\r\nwidth=800\r\n\r\n"
                            "[Time]\r\nFirst=\"0930\"\r\n[Ignore]\r\nsrt=0\r\n[JvDataGet]\r\nLastTime=")
                     + toCp932(QStringLiteral("｢今日｣")) + "\r\n");
        // Reading back strips the bracket pair written above, and the quoted First still reads
        // 0930.
        QCOMPARE(ini.ReadBool(QStringLiteral("Ignore"), QStringLiteral("srt"), true), false);
        QCOMPARE(ini.ReadString(QStringLiteral("JvDataGet"), QStringLiteral("LastTime"), {}),
                 QStringLiteral("今日"));
        QCOMPARE(ini.ReadString(QStringLiteral("Time"), QStringLiteral("First"), {}),
                 QStringLiteral("0930"));
    }

    // Reads may reuse what they read while the file is unchanged; any change
    // by another writer is still seen, even one that keeps the file's size and
    // modification time.
    void changesByOtherWritersAreSeen()
    {
        QTemporaryDir dir;
        const TIniGT ini(TIniGT::pathIn(dir.path()));
        // age() sets the modification time an hour back after each write, so size and time alone
        // cannot tell the versions of the file apart.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        const auto age = [&] {
            QFile f(ini.path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        };
        writeBytes(ini.path(), "[Time]\r\nSecond=11\r\n");
        age();
        QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("Second"), 0), 11);
        // A second read of the unchanged file must give the same value; this is the case a cached
        // parse may serve.
        QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("Second"), 0), 11);

        // A separate TIniGT on the same path does the write, so ini can learn of it only from the
        // file.
        TIniGT(ini.path()).WriteInteger(QStringLiteral("Time"), QStringLiteral("Second"), 22); // a new file
        QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("Second"), 0), 22);

        age();
        QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("Second"), 0), 22);
        // Second=22 and Second=33 have the same length, and age() then restores the old time, so
        // only the content differs.
        writeBytes(ini.path(), "[Time]\r\nSecond=33\r\n"); // in place, same size
        age();
        QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("Second"), 0), 33);
    }

    // A settings file that is there but cannot be read (a folder in its
    // place) is not the defaults: the settings read last stay in force, and
    // that is said once; the file reads again once it is readable.
    void unreadableFileKeepsTheLastSettings()
    {
        QTemporaryDir dir;
        TIniGT ini(TIniGT::pathIn(dir.path()));
        QStringList said;
        // The callback collects every message. Here it is expected to get exactly one, about the
        // file that cannot be read.
        ini.setOutOfRangeReport([&said](const QString &text) { said << text; });
        writeBytes(ini.path(), "[Ignore]\r\nsrt=0\r\n[Time]\r\nSecond=12\r\n");
        QCOMPARE(ini.read(kIgnoreTrifecta), false);
        QCOMPARE(ini.read(kTimeSecond), QStringLiteral("12"));

        QVERIFY(QFile::remove(ini.path()));
        // With a folder at the settings path, the file exists but cannot be read.
        QVERIFY(QDir().mkdir(ini.path()));
        QCOMPARE(ini.read(kIgnoreTrifecta), false);
        QCOMPARE(ini.read(kTimeSecond), QStringLiteral("12"));
        // Two reads while the file is unreadable produce one message, and that message names the
        // path.
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(ini.path()), qPrintable(said.first()));

        QVERIFY(QDir().rmdir(ini.path()));
        writeBytes(ini.path(), "[Time]\r\nSecond=13\r\n");
        QCOMPARE(ini.read(kTimeSecond), QStringLiteral("13"));
        // The new file has no [Ignore] section, so kIgnoreTrifecta is back to its default. Nothing
        // of the last settings is kept once the file reads again.
        QCOMPARE(ini.read(kIgnoreTrifecta), true);
    }

    // A read is a look-up of what the file said when read: a long line
    // does not cost every read again; the first line of a key counts.
    void longLinesAndRepeatedKeys()
    {
        QTemporaryDir dir;
        const TIniGT ini(TIniGT::pathIn(dir.path()));
        // A line of 16 MB, a blank first and no "=" in it.
        writeBytes(ini.path(), "[time]\r\n " + QByteArray(16 * 1024 * 1024, 'x')
                                   + "\r\n SECOND = 14 \r\nSecond=15\r\n[Other]\r\nSecond=16\r\n");
        QFile f(ini.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The time is set an hour back so that a parse made once can serve the 1000 reads.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(ini.ReadInteger(QStringLiteral("Time"), QStringLiteral("Second"), 0), 14);
        // Each read used to walk the long line again (seconds for these 1000).
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        // Second in [Other] is a separate key, and lower-case names still find it.
        QCOMPARE(ini.ReadInteger(QStringLiteral("other"), QStringLiteral("second"), 0), 16);
    }

    void unwritableFileThrows()
    {
        QTemporaryDir dir;
        // The parent folders of this path do not exist, so the write cannot succeed and must throw
        // SettingsError.
        const TIniGT ini(dir.filePath(QStringLiteral("missing/folder/Quorvex.ini")));
        QVERIFY_THROWS_EXCEPTION(SettingsError, ini.WriteBool(QStringLiteral("Print"),
                                                              QStringLiteral("Preview"), true));
    }

    // A full disk, or a file that exists but cannot be read: the settings
    // stay as they were.
    void failedWriteKeepsTheFile()
    {
        QTemporaryDir dir;
        const TIniGT ini(TIniGT::pathIn(dir.path()));
        ini.write(kAutoRdataGet, 20);
        const QByteArray before = [&] {
            QFile f(ini.path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A budget of 3 bytes makes the write fail part way. Both branches lift it again before
        // QFAIL or any check can return.
        safefile::setWriteBudgetForTesting(3);
        try {
            ini.write(kJvDataGetLastTime, QStringLiteral("2015/06/05 18:00:00"));
            safefile::setWriteBudgetForTesting(-1);
            QFAIL("the write did not fail");
        } catch (const SettingsError &e) {
            safefile::setWriteBudgetForTesting(-1);
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("ディスクの空き容量が不足しています")), e.what());
        }
        QFile f(ini.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Only Quorvex.ini is in the folder, so no temporary file remains.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("Quorvex.ini")}));

        // The path handed to this TIniGT is the temporary folder itself.
        const TIniGT folder(dir.path()); // a folder where the file should be: exists, cannot be read
        QVERIFY_THROWS_EXCEPTION(SettingsError, folder.write(kAutoRdataGet, 20));
    }

    void rangedIntegersReadTheDefaultOutsideTheirRange_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("reports");
        // The stored value of AutoRdataGet2hasso: 1 and 60 are accepted, while 0, 61, -5 and the
        // largest int all read as 15. The reports column is the number of messages that two reads
        // produce.
        QTest::newRow("within") << QByteArray("30") << 30 << 0;
        QTest::newRow("lowest") << QByteArray("1") << 1 << 0;
        QTest::newRow("highest") << QByteArray("60") << 60 << 0;
        QTest::newRow("zero") << QByteArray("0") << 15 << 1;
        QTest::newRow("above") << QByteArray("61") << 15 << 1;
        QTest::newRow("negative") << QByteArray("-5") << 15 << 1;
        QTest::newRow("near the integer limit") << QByteArray("2147483647") << 15 << 1;
    }

    void rangedIntegersReadTheDefaultOutsideTheirRange()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, value);
        QFETCH(int, reports);
        QTemporaryDir dir;
        writeBytes(TIniGT::pathIn(dir.path()), "[Time]\r\nAutoRdataGet2hasso=" + stored + "\r\n");
        TIniGT ini(TIniGT::pathIn(dir.path()));
        QStringList reported;
        ini.setOutOfRangeReport([&](const QString &text) { reported << text; });
        // readInRange returns the default for a stored value outside the key's range and reports
        // it through the callback. The second read adds no further message.
        QCOMPARE(ini.readInRange(kAutoRdataGet2hasso), value);
        QCOMPARE(ini.readInRange(kAutoRdataGet2hasso), value); // reported once
        QCOMPARE(reported.size(), reports);
        if (reports)
            QVERIFY(reported.first().contains(QStringLiteral("Time/AutoRdataGet2hasso")));
    }
};

QTEST_GUILESS_MAIN(TestTIniGT)
#include "tst_tinigt.moc"
