#pragma once

// Reads a generated feed folder back into records, for the checks of the
// simulator tests. It knows the record layouts on its own (from the published
// formats), not from the simulator's code, so that a wrong position in the
// generator shows up as a mismatch here.

#include "vocabulary/bettypes.h"
#include "vocabulary/record.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <map>
#include <vector>

namespace quorvex::testing {

struct FeedRecord {
    QString file;        // relative to the feed folder
    int line = 0;        // 1-based
    QByteArray bytes;    // with CR LF

    QByteArray kind() const { return bytes.left(2); }
    char dataKind() const { return bytes.at(2); }
    QByteArray key() const { return bytes.mid(11, 16); }
    QByteArray at(int position, int width) const { return field(bytes, position, width).toByteArray(); }
    // Digits only, else -1 (blank, "-", "*" and anything else).
    qint64 number(int position, int width) const
    {
        const QByteArray f = at(position, width);
        if (f.size() != width)
            return -1;
        for (char c : f)
            if (c < '0' || c > '9')
                return -1;
        return f.toLongLong();
    }
    QString where() const { return file + QLatin1Char(':') + QString::number(line); }
};

struct FeedFile {
    QString name;        // relative path
    QByteArray bytes;
};

inline std::vector<FeedFile> readFeedFiles(const QString &folder)
{
    std::vector<FeedFile> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.push_back({QDir(folder).relativeFilePath(path), file.readAll()});
    }
    std::sort(files.begin(), files.end(), [](const FeedFile &a, const FeedFile &b) { return a.name < b.name; });
    return files;
}

// Splits on CR LF; `bad` receives a note for a stray CR or LF or a missing
// final CR LF.
inline std::vector<FeedRecord> splitRecords(const FeedFile &file, QStringList &bad)
{
    std::vector<FeedRecord> records;
    if (!file.bytes.endsWith("\r\n"))
        bad << file.name + QStringLiteral(": no CR LF at the end");
    qsizetype start = 0;
    int line = 0;
    while (start < file.bytes.size()) {
        const qsizetype end = file.bytes.indexOf("\r\n", start);
        const qsizetype stop = end < 0 ? file.bytes.size() : end + 2;
        const QByteArray rec = file.bytes.mid(start, stop - start);
        ++line;
        const QByteArray body = rec.left(rec.size() - 2);
        if (body.contains('\r') || body.contains('\n'))
            bad << file.name + QStringLiteral(":%1 stray line break").arg(line);
        records.push_back({file.name, line, rec});
        start = stop;
    }
    return records;
}

inline int recordSize(const QByteArray &kind)
{
    static const std::map<QByteArray, int> sizes = {
        {"RA", 1272}, {"SE", 555}, {"HR", 719}, {"TC", 45}, {"O1", 962}, {"O2", 2042},
        {"O3", 2654}, {"O4", 4031}, {"O5", 12293}, {"O6", 83285}, {"OA", 693},
    };
    const auto it = sizes.find(kind);
    return it == sizes.end() ? 0 : it->second;
}

// Where each bet type stands in the odds records.
struct OddsLayout {
    BetType type;
    const char *kind;
    int first;           // first byte of entry 0
    int stride;
    int comboWidth;
    int oddsWidth;
    bool upper;          // a second odds field follows (place, wide)
    int popWidth;
    int totalAt;         // 11-digit total votes
    int entries;
};

inline const std::vector<OddsLayout> &oddsLayouts()
{
    static const std::vector<OddsLayout> layouts = {
        {BetType::Win, "O1", 44, 8, 2, 4, false, 2, 928, 28},
        {BetType::Place, "O1", 268, 12, 2, 4, true, 2, 939, 28},
        {BetType::BracketQuinella, "O1", 604, 9, 2, 5, false, 2, 950, 36},
        {BetType::Quinella, "O2", 41, 13, 4, 6, false, 3, 2030, 153},
        {BetType::Wide, "O3", 41, 17, 4, 5, true, 3, 2642, 153},
        {BetType::Exacta, "O4", 41, 13, 4, 6, false, 3, 4019, 306},
        {BetType::Trio, "O5", 41, 15, 6, 6, false, 3, 12281, 816},
        {BetType::Trifecta, "O6", 41, 17, 6, 7, false, 4, 83273, 4896},
        {BetType::BracketExacta, "OA", 41, 10, 2, 6, false, 2, 681, 64},
    };
    return layouts;
}

inline const OddsLayout &oddsLayout(BetType type)
{
    for (const OddsLayout &l : oddsLayouts())
        if (l.type == type)
            return l;
    return oddsLayouts().front();
}

// One odds entry as written.
struct OddsCell {
    QByteArray combo, odds, upper, popularity;
    bool blank = false;
};

inline OddsCell oddsCell(const FeedRecord &rec, const OddsLayout &l, int entry)
{
    int p = l.first + l.stride * entry;
    OddsCell c;
    c.blank = isBlank(rec.at(p, l.stride));
    c.combo = rec.at(p, l.comboWidth);
    p += l.comboWidth;
    c.odds = rec.at(p, l.oddsWidth);
    p += l.oddsWidth;
    if (l.upper) {
        c.upper = rec.at(p, l.oddsWidth);
        p += l.oddsWidth;
    }
    c.popularity = rec.at(p, l.popWidth);
    return c;
}

// The combination text the record should carry for an entry: two digits per
// horse, one per bracket; win and place the horse number.
inline QByteArray comboText(BetType type, int entry)
{
    if (membersOf(type) == 1)
        return QByteArray::number(entry + 1).rightJustified(2, '0');
    const Combination c = CombinationMembers(type, entry + 1);
    const int width = isBracketType(type) ? 1 : 2;
    QByteArray text = QByteArray::number(c.first).rightJustified(width, '0')
        + QByteArray::number(c.second).rightJustified(width, '0');
    if (membersOf(type) == 3)
        text += QByteArray::number(c.third).rightJustified(width, '0');
    return text;
}

inline bool allOf(const QByteArray &text, char c)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [c](char x) { return x == c; });
}

inline bool allDigits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char x) { return x >= '0' && x <= '9'; });
}

} // namespace quorvex::testing
