/*
 * Turns race-card and odds-model structures into plain Tables of text cells for the command line's
 * show views. Two local helpers do the shared work: format prints numbers, and cells wraps texts
 * as left-aligned, uncoloured, non-bold cells. The two race-card views choose their visible
 * columns differently. raceCardTable uses the fixed runner fields plus a nine-column block for
 * each visible bet type, while raceCardGridTable copies the window grid's own heading and cells.
 * The odds and extremes tables clamp the runner count before they index per-horse arrays.
 */
#include "presentation/modelviews.h"

#include <algorithm>
#include <cstdio>

namespace quorvex {
namespace {

template<typename T>
QString format(const char *fmt, T value)
{
    // The 64-byte buffer suits the single numbers formatted here; snprintf truncates anything
    // longer instead of overrunning. For example format("%.1f", 12.34) gives "12.3".
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf);
}

QList<Cell> cells(const QStringList &texts)
{
    QList<Cell> row;
    row.reserve(texts.size());
    for (const QString &t : texts)
        row << Cell{t, {}, {}, false, CellAlign::Left};
    return row;
}

// The heading of a bet-type column as the card writes it.
QString cardName(BetType type)
{
    // value(0) yields an empty heading when the card's heading cell has no text.
    return raceCardHeadingCell(kRaceCardFirstBetColumn + int(type)).texts.value(0).text;
}

} // namespace

Table raceCardTable(const RaceCard &card)
{
    Table t;
    t.headers = QStringList{QStringLiteral("枠"),   QStringLiteral("馬"),     QStringLiteral("馬名"),
                            QStringLiteral("騎手"), QStringLiteral("斤量"),   QStringLiteral("性齢"),
                            QStringLiteral("調教師"), QStringLiteral("ﾌﾞﾘﾝｶ"), QStringLiteral("人"),
                            QStringLiteral("着")};
    QList<BetType> visible;
    for (BetType type : kBetTypes) {
        // Only a negative column width hides a bet type here; each visible type adds nine headers,
        // so seven visible types give 10 + 63 = 73 columns.
        if (card.columnWidths[size_t(kRaceCardFirstBetColumn + int(type))] < 0)
            continue;
        visible << type;
        const QString b = cardName(type);
        for (const char *suffix : {"選択", "選択人", "最新", "最新人", "印", "印色", "人印", "人印色", "記号"})
            t.headers << b + QString::fromUtf8(suffix);
    }
    for (const RaceCardRow &row : card.rows) {
        const RunnerTexts &r = row.runner;
        QStringList texts{r.bracket, r.horse,   r.name,    r.jockey,     r.weight,
                          r.sexAge,  r.trainer, r.blinker, r.popularity, r.finish};
        for (BetType type : visible) {
            const BetTypeBlock &b = row.blocks[size_t(type)];
            // Nine texts per block, in the same order as the nine header suffixes; a colour name
            // is written only when its mark is present.
            texts << b.selectedValue << b.selectedRank << b.latestValue << b.latestRank
                  << b.oddsMark << (b.oddsMark.isEmpty() ? QString() : colourName(b.oddsMarkColor))
                  << b.rankMark << (b.rankMark.isEmpty() ? QString() : colourName(b.rankMarkColor))
                  << b.letter;
        }
        t.rows << cells(texts);
    }
    return t;
}

Table raceCardGridTable(const RaceCard &card)
{
    QList<int> visible;
    for (int c = 0; c < kRaceCardColumns; ++c) {
        // Here a column is left out only when its width equals the hidden-width marker.
        if (card.columnWidths[size_t(c)] != kRaceCardHiddenWidth)
            visible << c;
    }
    const auto gridCell = [](const CardCell &c) {
        Cell out{cardCellText(c, QStringLiteral(" / ")), c.background, {}, false, CellAlign::Left};
        // A cell with no texts keeps the default foreground and weight and takes only its
        // background.
        if (!c.texts.isEmpty()) {
            out.foreground = c.texts.first().color;
            out.bold = c.texts.first().bold;
        }
        return out;
    };
    Table t;
    QList<Cell> heading;
    for (int c : visible) {
        heading << gridCell(card.heading[size_t(c)]);
        // The heading cells serve both as the table's headers and, with their colours, as row 0,
        // so runner record r - 1 lands in row r.
        t.headers << heading.last().text;
    }
    t.rows << heading;
    for (const RaceCardRow &row : card.rows) {
        QList<Cell> cells;
        for (int c : visible)
            cells << gridCell(row.cells[size_t(c)]);
        t.rows << cells;
    }
    return t;
}

Table oddsModelTable(const OddsSide &selected, const OddsSide &latest, int runners)
{
    Table t;
    t.headers = QStringList{QStringLiteral("side"),  QStringLiteral("bet"),  QStringLiteral("horse"),
                            QStringLiteral("odds"),  QStringLiteral("upper"), QStringLiteral("share"),
                            QStringLiteral("synth"), QStringLiteral("rank"), QStringLiteral("btrank")};
    // Clamping keeps h - 1 inside the per-horse arrays whatever runner count is passed; a negative
    // count yields no rows.
    const int n = std::clamp(runners, 0, kMaxHorses);
    // Rows come in side, then bet type, then horse order, giving 2 x bet types x n rows.
    for (const bool latestSide : {false, true}) {
        const OddsSide &s = latestSide ? latest : selected;
        const QString side = latestSide ? QStringLiteral("最新") : QStringLiteral("選択");
        for (BetType type : kBetTypes) {
            const auto ti = size_t(type);
            for (int h = 1; h <= n; ++h) {
                const auto e = size_t(h - 1);
                QString odds, upper, share, synth;
                if (type == BetType::Win) {
                    odds = format("%.1f", s.winOdds[e]);
                    share = format("%.6f", s.HorseShare[ti][e]);
                } else if (type == BetType::Place) {
                    odds = format("%.1f", s.placeLow[e]);
                    upper = format("%.1f", s.placeHigh[e]);
                    // The place share is filled only on the latest side; the selected side leaves
                    // it empty.
                    if (latestSide)
                        share = format("%.6f", s.placeShare[e]);
                } else {
                    share = format("%.6f", s.HorseShare[ti][e]);
                    synth = format("%.6f", s.HorseOdds[ti][e]);
                }
                // BetTypeRank is indexed horse first, unlike HorseRank, which is indexed bet type
                // first.
                const QString btrank = latestSide ? QString::number(s.BetTypeRank[e][ti]) : QString();
                t.rows << cells({side, betTypeName(type), QString::number(h), odds, upper, share,
                                 synth, QString::number(s.HorseRank[ti][e]), btrank});
            }
        }
    }
    return t;
}

Table seriesExtremesTable(const RaceExtremes &extremes, int runners)
{
    Table t;
    t.headers = QStringList{
        QStringLiteral("horse"),
        QStringLiteral("maximum win odds"),
        QStringLiteral("maximum place odds (lower)"),
        QStringLiteral("worst win popularity (largest rank number)"),
        QStringLiteral("worst place popularity"),
        QStringLiteral("minimum win odds"),
        QStringLiteral("minimum place odds"),
        QStringLiteral("best win popularity (smallest rank number)"),
        QStringLiteral("best place popularity"),
        QStringLiteral("win change ratio (max ÷ min)"),
        QStringLiteral("place change ratio"),
        QStringLiteral("win rank spread (worst − best)"),
        QStringLiteral("place rank spread"),
        QStringLiteral("rank of the win change ratio"),
        QStringLiteral("rank of the place change ratio"),
        QStringLiteral("rank of the win rank spread"),
        QStringLiteral("rank of the place rank spread")};
    // Same clamp as the odds table, so extremes is never read past kMaxHorses entries.
    const int n = std::clamp(runners, 0, kMaxHorses);
    // Odds and ratios print with four decimals; popularities, spreads and ranks print as integers.
    const auto real = [](double v) { return format("%.4f", v); };
    for (int h = 1; h <= n; ++h) {
        const SeriesExtremes &x = extremes[size_t(h - 1)];
        t.rows << cells({QString::number(h), real(x.maxWinOdds), real(x.maxPlaceOdds),
                         QString::number(x.worstWinPopularity), QString::number(x.worstPlacePopularity),
                         real(x.minWinOdds), real(x.minPlaceOdds), QString::number(x.bestWinPopularity),
                         QString::number(x.bestPlacePopularity), real(x.winChangeRatio),
                         real(x.placeChangeRatio), QString::number(x.winRankSpread),
                         QString::number(x.placeRankSpread), QString::number(x.winChangeRatioRank),
                         QString::number(x.placeChangeRatioRank), QString::number(x.winRankSpreadRank),
                         QString::number(x.placeRankSpreadRank)});
    }
    return t;
}

} // namespace quorvex
