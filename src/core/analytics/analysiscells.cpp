#include "analytics/analysiscells.h"

#include "vocabulary/colors.h"
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <algorithm>
#include <cstdio>

namespace quorvex::analytics {

namespace {

constexpr int kShortNameWidth = 18;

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

BgrColor rankTextColour(const QString &text)
{
    return placingColour(text.trimmed().toInt());
}

int runnersOf(const RaceSlot &slot)
{
    return std::clamp(fieldInt(slot.race, ra::kRegistered), 0, kMaxHorses);
}

RunnerFields runnerFields(QByteArrayView runner)
{
    RunnerFields f;
    f.bracket = field(runner, se::kBracket).toByteArray();
    f.bracketNumber = toInt(f.bracket);
    f.horse = fieldInt(runner, se::kHorse);
    const QByteArrayView name = field(runner, se::kHorseName);
    f.name = fromCp932(name);
    f.shortName = fromCp932(leadingBytes(name, kShortNameWidth));
    f.finish = fieldInt(runner, se::kFinish);
    f.popularity = fieldInt(runner, se::kFinalPopularity);
    f.finalOdds = field(runner, se::kFinalWinOdds).toByteArray();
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
