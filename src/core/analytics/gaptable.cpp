/*
 * Builds the gap finder table by sorting the horses that have a popularity rank on the chosen side
 * and moment by a fixed-width text key. Each row after the first gets the ratio of its odds to the
 * odds of the row above, plus an arrow under every threshold that ratio reaches. The ratio is
 * written into the next row's texts while the current row is filled, so all texts are complete
 * before any cell is painted. Every row, including the blank ones, goes through gapRowCells, so a
 * cell's colours depend only on its column and text.
 */
#include "analytics/gaptable.h"

#include "analytics/analysiscells.h"

#include <QByteArray>

#include <algorithm>

namespace quorvex::analytics {

namespace {

struct GapEntry {
    QByteArray key;   // "%2d" popularity, "%5.1f" odds, "%2d" horse
    int horse = 0;
    double odds = 0;   // stored tenths: the value its text shows
    QString oddsText;
};

} // namespace

QStringList gapHeaders()
{
    return {QStringLiteral("人順"), QStringLiteral("枠"),     QStringLiteral("馬"),
            QStringLiteral("馬名"), QStringLiteral("オッズ"), QStringLiteral("断層"),
            QStringLiteral("1.5倍～"), QStringLiteral("2倍～"), QStringLiteral("3倍～"),
            QStringLiteral("4倍～"), QStringLiteral("5倍～"), QStringLiteral("着"),
            QStringLiteral("人"), QStringLiteral("確ｵｯｽﾞ")};
}

QList<Cell> gapRowCells(const QStringList &texts)
{
    QList<Cell> cells;
    cells.reserve(kGapColumns);
    for (int c = 0; c < kGapColumns; ++c) {
        // Columns past the end of texts become empty cells, so an empty list still gives a fully
        // coloured blank row.
        Cell cell = centred(c < texts.size() ? texts[c] : QString());
        cell.background = bgr::White;
        if (c == 0) {
            cell.background = kMoneyGreen;
            cell.bold = true;
        } else if (c == 1) {
            // The bracket colour comes from the trimmed number; an empty or non-numeric text gives
            // toInt 0.
            cell.background = bracketColour(cell.text.trimmed().toInt());
        } else if (c == 2) {
            cell.background = kInfoBackground;
            cell.align = CellAlign::Left;
        } else if (c >= 6 && c <= 10) {
            cell.foreground = bgr::Red;
            cell.bold = true;
        }
        // These columns are also caught by the test below, so they first get their rank colour and
        // then the result background.
        if (c == 11 || c == 12) {
            cell.foreground = rankTextColour(cell.text);
            cell.bold = true;
        }
        if (c >= 11)
            cell.background = kResultBackground;
        cells << cell;
    }
    return cells;
}

Table gapTable(const AnalysisInput &race, GapSide side, GapMoment moment, int previousDataRows)
{
    const OddsSide &odds = moment == GapMoment::Selected ? race.selected : race.latest;
    const BetType type = side == GapSide::Win ? BetType::Win : BetType::Place;
    const int n = race.runners;

    // Fixed-width keys, so byte order is popularity, then odds, then horse.
    QList<GapEntry> entries;
    for (int h = 1; h <= n; ++h) {
        // HorseRank is indexed by bet type and then by horse; a rank of 0 or below means not
        // ranked, and the horse is left out of the table.
        const int rank = odds.HorseRank[int(type)][size_t(h - 1)];
        if (rank <= 0)
            continue;
        const double value =
            side == GapSide::Win ? odds.winOdds[size_t(h - 1)] : odds.placeLow[size_t(h - 1)];
        GapEntry e;
        e.horse = h;
        e.odds = value;
        e.oddsText = format("%5.1f", value);
        // Every part is padded to a fixed width, so byte comparison orders the keys correctly. For
        // example, rank 3, odds 12.5 and horse 7 give " 3", " 12.5" and " 7", joined as " 3 12.5
        // 7", which sorts before rank 10 because a space is lower than '1'.
        e.key = (format("%2d", rank) + e.oddsText + format("%2d", h)).toLatin1();
        entries << e;
    }
    std::sort(entries.begin(), entries.end(),
              [](const GapEntry &a, const GapEntry &b) { return a.key < b.key; });

    Table table;
    table.headers = gapHeaders();
    // When nothing is ranked, the table keeps the grid's earlier row count instead of shrinking; a
    // previousDataRows of 0 still gives one blank row.
    if (entries.isEmpty()) {
        for (int r = 0; r < std::max(1, previousDataRows); ++r)
            table.rows << gapRowCells({});
        return table;
    }

    QList<QStringList> texts(entries.size(), QStringList(kGapColumns));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const GapEntry &e = entries[i];
        const AnalysisRunner &r = race.horse(e.horse);
        QStringList &row = texts[i];
        // This is the position in the sorted list, not the stored rank, so horses sharing a rank
        // get consecutive numbers.
        row[0] = format("%2d", int(i + 1));
        row[1] = r.bracketMark;
        row[2] = format("%2d", e.horse);
        row[3] = r.shortName;
        row[4] = e.oddsText;
        row[11] = r.finish >= 1 ? format("%2d", r.finish) : wideBlank();
        row[12] = r.popularity >= 1 ? format("%2d", r.popularity) : wideBlank();
        row[13] = finalOddsText(r.finalOddsTenths);
        // The gap is written on the following row, so the first row's columns 5 to 10 stay empty.
        // For example, odds 2.0 followed by 6.4 give a ratio of 3.2 on the second row, with arrows
        // under 1.5, 2 and 3 but not under 4.
        if (i + 1 < entries.size()) {
            const double a = e.odds;
            const double b = entries[i + 1].odds;
            // If either odds value is 0 or below, the next row's gap cells stay empty.
            if (a > 0 && b > 0) {
                const double ratio = b / a;
                QStringList &next = texts[i + 1];
                next[5] = format("%5.1f", ratio);
                for (int t = 0; t < 5; ++t) {
                    if (ratio >= kGapThresholds[t])
                        next[6 + t] = QStringLiteral("<-");
                }
            }
        }
    }
    for (const QStringList &row : texts)
        table.rows << gapRowCells(row);
    return table;
}

} // namespace quorvex::analytics
