/*
 * Builds the odds simulation of one horse: six labels for its own win and place odds, and one grid
 * per bet type of kSimulationTypes. Each grid lists every combination that holds the horse, or the
 * horse's bracket for bracket types. A grid row shows the combination's odds at the selected and
 * at the latest time, each coloured by oddsLadder against the other. A combination label found
 * among the paid labels of the results is painted red. simulateHorse fills the labels first and
 * then calls buildGrid once per type in kSimulationTypes order.
 */
#include "analytics/oddssimulation.h"

#include "analytics/analysiscells.h"
#include "vocabulary/bettypes.h"

namespace quorvex::analytics {

namespace {

struct GridFormat {
    int oddsWidth;    // "%<width>.1f"
    int numberWidth;  // "%<width>d"
    int winners;      // payout labels of the results tab compared with column 1
};

// Gives per bet type the widths of the odds and row-number texts, and how many payout entries are
// read for winning labels. Any type not named here uses the default.
GridFormat gridFormat(BetType type)
{
    switch (type) {
    case BetType::Wide:
        return {6, 2, 7};
    case BetType::Exacta:
        return {7, 2, 6};
    case BetType::Trio:
        return {7, 3, 3};
    case BetType::Trifecta:
        return {8, 3, 3};
    default:
        return {6, 2, 3};
    }
}

QStringList simulationHeaders()
{
    return {QStringLiteral("No."), QStringLiteral("馬券"), QStringLiteral("選択時刻"),
            QStringLiteral("最新時刻")};
}

// A grid row: its number, the combination's label and its odds at the
// selected and the latest time. Odds at or below 0 (none, cancelled) are
// written as 0; the odds are stored tenths, so the colours compare the
// values the cells show.
QList<Cell> gridRow(const GridFormat &f, int number, const QString &label, double selected, double latest,
                    const QStringList &winners)
{
    // Odds of 0 or below, NaN included, are shown as 0.0, and the test below then leaves both odds
    // cells uncoloured.
    selected = selected > 0 ? selected : 0.0;
    latest = latest > 0 ? latest : 0.0;
    QList<Cell> cells;
    cells.reserve(4);
    cells << centred(integer(number, f.numberWidth)) << centred(label)
          << centred(fixed(selected, f.oddsWidth, 1)) << centred(fixed(latest, f.oddsWidth, 1));
    cells[0].background = bgr::Aqua;
    // A row is marked only when its label text equals a payout label exactly; an empty label is
    // never marked.
    cells[1].background = !label.isEmpty() && winners.contains(label) ? bgr::Red : bgr::White;
    if (selected > 0 && latest > 0) {
        // Each moment is coloured against the other, so a large move paints the two cells from
        // opposite ends of the ladder.
        cells[2].background = oddsLadder(selected, latest);
        cells[3].background = oddsLadder(latest, selected);
    }
    return cells;
}

// The one row of a grid that lists nothing.
QList<Cell> emptyRow()
{
    QList<Cell> cells;
    for (int c = 0; c < 4; ++c)
        cells << centred(QString());
    // Only the number and label columns get a background, matching the first two columns of a real
    // row.
    cells[0].background = bgr::Aqua;
    cells[1].background = bgr::White;
    return cells;
}

Table buildGrid(const AnalysisInput &race, BetType type, int horse, int bracket)
{
    const GridFormat f = gridFormat(type);
    QStringList winners;
    for (int e = 0; e < f.winners; ++e) {
        const QByteArray &label = race.payouts.at(type, e).label;
        // Payout entries with a blank label are skipped, so unused payout slots never mark a row.
        if (!label.trimmed().isEmpty())
            winners << QString::fromLatin1(label);
    }

    // Bracket bet types match on the horse's bracket; the other types match on the horse number.
    const int unit = isBracketType(type) ? bracket : horse;
    const auto selected = race.selected.combinationOdds(type);
    const auto latest = race.latest.combinationOdds(type);
    Table table;
    table.headers = simulationHeaders();
    const int count = combinationCount(type);
    for (int c = 1; c <= count; ++c) {
        // Only combinations with odds above 0 at the latest time are listed; a NaN value also
        // fails this test.
        if (!(latest[size_t(c - 1)] > 0))
            continue;
        // The members are the numbers the label shows.
        const Combination m = CombinationMembers(type, c);
        if (m.first != unit && m.second != unit && m.third != unit)
            continue;
        // The row number is the count of rows already listed plus one, so numbers run 1, 2, 3 with
        // no gaps where combinations were skipped.
        table.rows << gridRow(f, int(table.rows.size() + 1), QString::fromLatin1(CombinationLabel(type, c)),
                              selected[size_t(c - 1)], latest[size_t(c - 1)], winners);
    }
    // A grid that lists nothing still gets one blank row.
    if (table.rows.isEmpty())
        table.rows << emptyRow();
    return table;
}

QStringList winnerHorses(const AnalysisInput &race, BetType type)
{
    QStringList out;
    for (int e = 0; e < kPayoutEntries[size_t(type)]; ++e) {
        const int h = race.payouts.at(type, e).horse;
        // Winning horses are formatted as "%2d", the same way simulateHorse writes the label text,
        // so the two can be compared as strings.
        if (h != 0)
            out << format("%2d", h);
    }
    return out;
}

} // namespace

BgrColor oddsLadder(double value, double other)
{
    // The ratios are tested from the strongest rise down to the strongest fall. For example, value
    // 12 against 5 gives 2.4 and takes the first colour, while value 5 against 12 fails both rises
    // and takes the third colour, since 12 / 5 = 2.4. Callers pass only values above 0.
    if (value / other >= 2)
        return 0xCF17FD;
    if (value / other >= 1.5)
        return 0xECA3FE;
    if (other / value >= 2)
        return 0xFFFF00;
    if (other / value >= 1.5)
        return 0xFFFFA2;
    return bgr::White;
}

OddsSimulation simulateHorse(const AnalysisInput &race, int horse)
{
    OddsSimulation out;
    // The horse number is clamped only for indexing the odds arrays; the label text still shows
    // the number as given.
    const size_t i = size_t(std::clamp(horse, 1, kMaxHorses) - 1);
    const int n = race.runners;

    SimulationLabel &tan = out.labels[0];
    SimulationLabel &fuk = out.labels[1];
    tan.text = format("%2d", horse);
    tan.background = winnerHorses(race, BetType::Win).contains(tan.text) ? bgr::Red : bgr::White;
    fuk.text = tan.text;
    fuk.background = winnerHorses(race, BetType::Place).contains(fuk.text) ? bgr::Red : bgr::White;

    SimulationLabel &tanP = out.labels[2];
    SimulationLabel &tanN = out.labels[3];
    const double ws = race.selected.winOdds[i];
    const double wl = race.latest.winOdds[i];
    // Text is written only for odds above 0; otherwise the label stays empty while keeping the
    // white background.
    if (wl > 0)
        tanN.text = format("%6.1f", wl);
    if (ws > 0)
        tanP.text = format("%6.1f", ws);
    tanP.background = tanN.background = bgr::White;
    if (ws > 0 && wl > 0) {
        tanP.background = oddsLadder(ws, wl);
        tanN.background = oddsLadder(wl, ws);
    }

    SimulationLabel &fukP = out.labels[4];
    SimulationLabel &fukN = out.labels[5];
    const double ps = race.selected.placeLow[i], psHigh = race.selected.placeHigh[i];
    const double pl = race.latest.placeLow[i], plHigh = race.latest.placeHigh[i];
    // Place text needs both the low and the high odds above 0, but the colour compares only the
    // low odds of the two moments.
    if (pl > 0 && plHigh > 0)
        fukN.text = format("%5.1f", pl) + QStringLiteral("～") + format("%5.1f", plHigh);
    if (ps > 0 && psHigh > 0)
        fukP.text = format("%5.1f", ps) + QStringLiteral("～") + format("%5.1f", psHigh);
    fukP.background = fukN.background = bgr::White;
    if (ps > 0 && pl > 0) {
        fukP.background = oddsLadder(ps, pl);
        fukN.background = oddsLadder(pl, ps);
    }

    // The bracket is worked out only for a horse within the runners; otherwise 0 is passed to
    // buildGrid.
    const int bracket = n >= 1 && horse <= n ? BracketOfHorse(n, horse) : 0;
    for (int g = 0; g < kSimulationGrids; ++g)
        out.grids[size_t(g)] = buildGrid(race, kSimulationTypes[size_t(g)], horse, bracket);
    return out;
}

} // namespace quorvex::analytics
