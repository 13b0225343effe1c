/*
 * Builds every path of the record files beneath the base folder, each only after checking its
 * parts, and converts between day keys ("20150605") and day names ("2015年06月05日"). The builders of
 * day-named files call dayKey() purely as a check that throws StoreError, then join dataDir() or
 * changeDir() with the name and an extension. Odds paths go through raceDayFolder(), so the date
 * is checked before the race key and the kind. storedDayNames() filters the files of Data back
 * through the same dayKey() check.
 */
#include "store/datafolder.h"

#include "store/storeerror.h"
#include "vocabulary/codetables.h"
#include "vocabulary/recordlayout.h"

#include <QDir>

#include <algorithm>

namespace quorvex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiAlnum(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Shows a rejected field in a message without letting control bytes through.
QString shown(QByteArrayView text)
{
    // Each byte outside printable ASCII, high bytes included, becomes '?': the bytes '2', '0',
    // 0x01 show as "20?" with its quotes.
    QString out;
    for (char c : text)
        out += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return QStringLiteral("\"") + out + QStringLiteral("\"");
}

} // namespace

DataFolder::DataFolder(QString baseFolder) : m_base(std::move(baseFolder)) {}

QString DataFolder::dataDir() const { return QDir(m_base).filePath(QStringLiteral("Data")); }

QString DataFolder::changeDir() const { return QDir(m_base).filePath(QStringLiteral("CHG")); }

void DataFolder::ensureFolders() const
{
    for (const QString &dir : {dataDir(), changeDir()}) {
        if (!QDir().mkpath(dir))
            throw StoreError(QStringLiteral("フォルダを作成できません"), dir);
    }
}

bool DataFolder::isRaceDay(QByteArrayView text)
{
    // Only the shape is checked, so a date such as "20151399" passes.
    return text.size() == 8 && std::all_of(text.begin(), text.end(), isDigit);
}

bool DataFolder::isAlphanumeric(QByteArrayView text, int length)
{
    return text.size() == length && std::all_of(text.begin(), text.end(), isAsciiAlnum);
}

QString DataFolder::dayName(QByteArrayView yyyymmdd)
{
    if (!isRaceDay(yyyymmdd))
        throw StoreError(QStringLiteral("開催日が不正です（8桁の数字ではありません）: ")
                         + shown(yyyymmdd));
    // "20150605": left(4) "2015", mid(4,2) "06", mid(6,2) "05" give "2015年06月05日".
    const QString digits = QString::fromLatin1(yyyymmdd);
    return digits.left(4) + QStringLiteral("年") + digits.mid(4, 2) + QStringLiteral("月")
           + digits.mid(6, 2) + QStringLiteral("日");
}

QByteArray DataFolder::dayKey(const QString &dayName)
{
    const QStringView name(dayName);
    // Eleven UTF-16 units: year at 0 to 3, 年 at 4, month at 5 and 6, 月 at 7, day at 8 and 9, 日 at
    // 10; each kanji is a single unit.
    const bool wellFormed = name.size() == 11 && allDigits(name.sliced(0, 4))
                            && name[4] == u'年' && allDigits(name.sliced(5, 2))
                            && name[7] == u'月' && allDigits(name.sliced(8, 2))
                            && name[10] == u'日';
    if (!wellFormed)
        throw StoreError(QStringLiteral("開催日名が不正です: \"") + dayName + QStringLiteral("\""));
    // The checked digits convert to Latin-1 unchanged, so "2015年06月05日" yields "20150605".
    return name.sliced(0, 4).toLatin1() + name.sliced(5, 2).toLatin1() + name.sliced(8, 2).toLatin1();
}

QString DataFolder::raceDayFile(const QString &dayName) const
{
    // The key is discarded; the call only throws on a malformed name, so no separator or ".."
    // reaches the path.
    dayKey(dayName);
    return QDir(dataDir()).filePath(dayName + QStringLiteral(".nvRA"));
}

QString DataFolder::runnerFile(const QString &dayName, QByteArrayView venueCode) const
{
    dayKey(dayName);
    if (!isAlphanumeric(venueCode, 2))
        throw StoreError(QStringLiteral("競馬場コードが不正です: ") + shown(venueCode));
    // The code is checked as two ASCII letters or digits before it is turned into the venue text.
    return QDir(dataDir()).filePath(dayName + venueText(venueCode) + QStringLiteral(".nvSEr"));
}

QString DataFolder::payoutFile(const QString &dayName) const
{
    dayKey(dayName);
    return QDir(dataDir()).filePath(dayName + QStringLiteral(".nvHR"));
}

QString DataFolder::raceDayFolder(QByteArrayView yyyymmdd) const
{
    if (!isRaceDay(yyyymmdd))
        throw StoreError(QStringLiteral("開催日が不正です（8桁の数字ではありません）: ")
                         + shown(yyyymmdd));
    // The odds folder is named by the raw 8 digits, not by the day name.
    return QDir(dataDir()).filePath(QString::fromLatin1(yyyymmdd));
}

QString DataFolder::oddsFile(QByteArrayView yyyymmdd, QByteArrayView shortKey8,
                             QByteArrayView kind) const
{
    const QString folder = raceDayFolder(yyyymmdd);
    if (!isAlphanumeric(shortKey8, 8))
        throw StoreError(QStringLiteral("レースキーが不正です: ") + shown(shortKey8));
    if (!isOddsKind(kind))
        throw StoreError(QStringLiteral("オッズの種類が不正です: ") + shown(kind));
    // "20150605", "44070311", "O2" give <base>/Data/20150605/44070311.nvO2.
    return QDir(folder).filePath(QString::fromLatin1(shortKey8) + QStringLiteral(".nv")
                                 + QString::fromLatin1(kind));
}

QString DataFolder::changeFile(const QString &dayName) const
{
    dayKey(dayName);
    return QDir(changeDir()).filePath(dayName + QStringLiteral(".TC"));
}

QString DataFolder::thresholdFile(const QString &dayName) const
{
    dayKey(dayName);
    return QDir(changeDir()).filePath(dayName + QStringLiteral(".NEW"));
}

QStringList DataFolder::storedDayNames() const
{
    const QString extension = QStringLiteral(".nvRA");
    QStringList names;
    const QStringList files = QDir(dataDir()).entryList({QStringLiteral("*") + extension},
                                                        QDir::Files | QDir::CaseSensitive);
    for (const QString &file : files) {
        // Only names that raceDayFile() builds: a day name and the extension.
        const QString name = file.left(11);
        // The wildcard also matches names such as "x.nvRA", so only a 16-character name, 11 for
        // the day and 5 for ".nvRA", goes on.
        if (file.size() != 11 + extension.size() || !file.endsWith(extension))
            continue;
        try {
            dayKey(name);
        } catch (const StoreError &) {
            // A file with a malformed day name is skipped, not reported, so one stray file does
            // not stop the listing.
            continue;
        }
        names.append(name);
    }
    // Day names are fixed-width and zero-padded, so descending string order is newest first.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

} // namespace quorvex
