#include "analytics/analysiscells.h"

#include "vocabulary/cp932.h"
#include "vocabulary/record.h"

#include <algorithm>
#include <cstdio>

namespace quorvex::analytics {

namespace {

constexpr int kRunnerCountPos = 882;
constexpr int kBracketPos = 28;
constexpr int kHorsePos = 29;
constexpr int kNamePos = 41, kNameWidth = 36, kShortNameWidth = 18;
constexpr int kFinishPos = 335;
constexpr int kFinalOddsPos = 360;
constexpr int kPopularityPos = 364;

bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The first `width` bytes of a CP932 text, without splitting a double-byte
// character.
QByteArrayView leadingBytes(QByteArrayView text, int width)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = isLeadByte(uchar(text[i])) ? 2 : 1;
        if (i + step > width)
            break;
        i += step;
    }
    return text.first(std::min(i, text.size()));
}

} // namespace

QString wideBlank()
{
    return QStringLiteral("\u3000");
}

QString oddsBlank()
{
    return QStringLiteral("     ");
}

QString format(const char *fmt, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf);
}

QString format(const char *fmt, int value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf);
}

BgrColor bracketColour(int bracket)
{
    static constexpr BgrColor colours[] = {bgr::White,  bgr::Gray, bgr::Red,    bgr::Blue,
                                           bgr::Yellow, bgr::Lime, bgr::Orange, bgr::Magenta};
    return bracket >= 1 && bracket <= 8 ? colours[bracket - 1] : bgr::White;
}

BgrColor rankTextColour(const QString &text)
{
    const int rank = text.trimmed().toInt();
    if (rank == 1)
        return bgr::Red;
    if (rank == 2 || rank == 3)
        return bgr::Blue;
    return bgr::Black;
}

int runnersOf(const RaceSlot &slot)
{
    return std::clamp(fieldInt(slot.race, kRunnerCountPos, 2), 0, kMaxHorses);
}

RunnerFields runnerFields(QByteArrayView runner)
{
    RunnerFields f;
    f.bracket = field(runner, kBracketPos, 1).toByteArray();
    f.bracketNumber = toInt(f.bracket);
    f.horse = fieldInt(runner, kHorsePos, 2);
    const QByteArrayView name = field(runner, kNamePos, kNameWidth);
    f.name = fromCp932(name);
    f.shortName = fromCp932(leadingBytes(name, kShortNameWidth));
    f.finish = fieldInt(runner, kFinishPos, 2);
    f.popularity = fieldInt(runner, kPopularityPos, 2);
    f.finalOdds = field(runner, kFinalOddsPos, 4).toByteArray();
    return f;
}

QString finalOddsText(const QByteArray &field)
{
    if (isBlank(field) || field == "0000")
        return oddsBlank();
    return format("%5.1f", toInt(field) / 10.0);
}

Cell centred(const QString &text)
{
    return Cell{text, {}, {}, false, CellAlign::Center};
}

Table withHeadingRow(const Table &table)
{
    Table grid;
    grid.headers = table.headers;
    QList<Cell> heading;
    for (const QString &h : table.headers)
        heading << Cell{h, bgr::Silver, {}, false, CellAlign::Center};
    grid.rows.reserve(table.rows.size() + 1);
    grid.rows << heading;
    grid.rows += table.rows;
    return grid;
}

} // namespace quorvex::analytics
