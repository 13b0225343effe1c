/*
 * Builds what the main window and the command line show for the race shown, from a RaceView.
 * isShown checks that the current race index lies within the race list. Functions that need a race
 * fall back to an empty card, empty odds sides or empty extremes with zero runners. The race card
 * is built from an AnalysisInput, whose runners are already decoded, using the row builders of
 * racecard.cpp. The list, header, snapshot and payout tables copy view data into left-aligned
 * plain cells.
 */
#include "presentation/shownrace.h"

#include "presentation/modelviews.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <algorithm>
#include <span>

namespace quorvex {

namespace {

Cell cell(const QString &text)
{
    // Plain cell: left-aligned, no colours, not bold.
    return Cell{text, {}, {}, false, CellAlign::Left};
}

QString flag(bool on)
{
    // An empty string rather than "0", so unset flags show as empty TSV fields.
    return on ? QStringLiteral("1") : QString();
}

bool isShown(const RaceView &view)
{
    const int race = view.currentRace();
    // currentRace can be negative or past the list, and both mean no race is shown.
    return race >= 0 && race < view.raceList().size();
}

} // namespace

QString postTimeText(const RaceView &view, int index)
{
    const QByteArray post = view.postTime(index);
    if (isBlank(post))
        return {};
    return QStringLiteral("発走 ") + hhmmText(post);
}

int runnersOf(const RaceView &view, int index)
{
    if (index < 0 || index >= kRaceSlots)
        return 0;
    // The registered count is clamped to 0..kRunnerSlots, so a count read above kRunnerSlots is
    // capped at it and never gives more rows than there are slots.
    return std::clamp(fieldInt(view.slot(index).race, ra::kRegistered), 0, kRunnerSlots);
}

RaceCard shownRaceCard(const RaceView &view)
{
    if (!isShown(view))
        return {};
    return shownRaceCard(analysisInput(view, view.currentRace()));
}

RaceCard shownRaceCard(const AnalysisInput &race)
{
    RaceCard card;
    card.columnWidths = raceCardColumnWidths(race.trifectaVisible);
    for (int c = 0; c < kRaceCardColumns; ++c)
        card.heading[size_t(c)] = raceCardHeadingCell(c);
    card.rows.reserve(race.runners);
    // Horses are numbered from 1, and the same number is the horse slot of the odds sides passed
    // to raceCardRow.
    for (int h = 1; h <= race.runners; ++h) {
        const AnalysisRunner &r = race.horse(h);
        card.rows << raceCardRow(r.card, {r.bracket, r.popularity, r.finish}, h, race.selected, race.latest);
    }
    return card;
}

Table raceListTable(const RaceView &view)
{
    Table table{{QStringLiteral("index"), QStringLiteral("item"), QStringLiteral("racekey"),
                 QStringLiteral("post")},
                {}};
    for (int i = 0; i < view.raceList().size(); ++i) {
        table.rows.append({cell(QString::number(i)), cell(view.raceList()[i]),
                           cell(QString::fromLatin1(view.raceKey(i))),
                           cell(QString::fromLatin1(view.postTime(i)))});
    }
    return table;
}

Table headerTable(const RaceView &view)
{
    const RaceHeader &h = view.header();
    const QString colour =
        h.trackColour ? QStringLiteral("0x") + QString::number(*h.trackColour, 16).toUpper().rightJustified(6, QLatin1Char('0'))
                      : QString();
    Table table{{QStringLiteral("field"), QStringLiteral("text")}, {}};
    const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("dateAndConditions"), h.dateAndConditions},
        {QStringLiteral("raceName"), h.raceName},
        {QStringLiteral("fieldAndDistance"), h.fieldAndDistance},
        {QStringLiteral("classAndRestrictions"), h.classAndRestrictions},
        {QStringLiteral("venue"), h.venue},
        {QStringLiteral("raceNumber"), h.raceNumber},
        {QStringLiteral("trackColour"), colour},
        {QStringLiteral("resultsRecorded"), h.resultsRecorded},
    };
    for (const auto &[name, text] : rows)
        table.rows.append({cell(name), cell(text)});
    return table;
}

Table snapshotTable(const RaceView &view)
{
    Table table{{QStringLiteral("index"), QStringLiteral("item"), QStringLiteral("latest"),
                 QStringLiteral("selected")},
                {}};
    for (int i = 0; i < view.snapshotList().size(); ++i) {
        table.rows.append({cell(QString::number(i)), cell(view.snapshotList()[i]),
                           cell(flag(i == view.latestItem())), cell(flag(i == view.selectedItem()))});
    }
    return table;
}

Table payoutTable(const RaceView &view)
{
    Table table{{QStringLiteral("bet"), QStringLiteral("entry"), QStringLiteral("result"),
                 QStringLiteral("popularity"), QStringLiteral("payout")},
                {}};
    for (const ResultRow &row : view.shownResults()) {
        table.rows.append({cell(resultHeading(row.type)), cell(QString::number(row.entry)), cell(row.result),
                           cell(row.popularity), cell(row.payout)});
    }
    return table;
}

Table raceCardTable(const RaceView &view)
{
    return raceCardTable(shownRaceCard(view));
}

Table oddsModelTable(const RaceView &view)
{
    if (!isShown(view))
        return oddsModelTable(OddsSide{}, OddsSide{}, 0);
    const RaceSlot &slot = view.slot(view.currentRace());
    return oddsModelTable(slot.selected, slot.latest, runnersOf(view, view.currentRace()));
}

Table seriesExtremesTable(const RaceView &view)
{
    if (!isShown(view))
        return seriesExtremesTable(RaceExtremes{}, 0);
    const RaceSlot &slot = view.slot(view.currentRace());
    // The runner count comes from runnersOf, so it is clamped in the same way as the card.
    return seriesExtremesTable(slot.extremes, runnersOf(view, view.currentRace()));
}

} // namespace quorvex
