/*
 * Turns a race's stored odds snapshots into per-unit grids and chart points for each bet type.
 * compute reads the win/place file first, feeding each record to three TypeBuilders (win, place,
 * bracket quinella), then every other odds file in a fixed order. For each record a builder's
 * begin sets the time and vote total, winPlaceRow or aggregatedRow fills the unit odds, share and
 * rank, and end paints four rows. combinationRow adds raw odds rows for the three types with a
 * combination grid, and a BusyFlag keeps busy() true throughout.
 */
#include "timeseries/timeseries.h"

#include "raceview/oddsmodel.h"
#include "vocabulary/oddsfields.h"
#include "raceview/raceview.h"
#include "raceview/ranklist.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "store/datafolder.h"
#include "store/recordfile.h"
#include "store/storeerror.h"
#include "vocabulary/codetables.h"
#include "vocabulary/colors.h"
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quorvex {

const Table &BetTypeSeries::table(SeriesTable which) const
{
    switch (which) {
    case SeriesTable::Odds: return odds;
    case SeriesTable::Share: return share;
    case SeriesTable::Votes: return votes;
    case SeriesTable::Rank: return rank;
    case SeriesTable::Combinations: return combinations;
    }
    return odds;
}

namespace {

constexpr int kWinPlaceKind = 0;  // "O1"

QString format(const char *fmt, double value)
{
    char buf[64];
    // snprintf returns the length it would have written, or a negative number on error; the clamp
    // keeps the copy inside the buffer, so an error gives an empty string and an overlong result
    // is cut at the buffer's last byte.
    const int n = std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1));
}

QString format(const char *fmt, int value)
{
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1));
}

QString format(const char *fmt, qint64 value)
{
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, fmt, static_cast<long long>(value));
    return QString::fromLatin1(buf, std::clamp(n, 0, int(sizeof buf) - 1));
}

// An integer number of tenths as printf's "%<width>.1f" prints value / 10
// (the nearest double of value / 10 rounds back to the same decimal), without
// going through a floating-point conversion: the combination grids print
// thousands of these.
QString tenthsText(int value, int width)
{
    char buf[24];
    char *end = buf + sizeof buf;
    // Characters are written backwards from the end of the buffer, last digit and point first: 123
    // with width 6 gives '  12.3', 5 gives '0.5' and -7 gives '-0.7'.
    char *p = end;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic takes the magnitude without signed overflow, so even the
    // most negative int works.
    unsigned v = negative ? 0u - unsigned(value) : unsigned(value);
    *--p = char('0' + v % 10);
    *--p = '.';
    v /= 10;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--p = '-';
    // Pads on the left only; a text wider than `width` is kept whole.
    while (end - p < width)
        *--p = ' ';
    return QString::fromLatin1(p, end - p);
}

QString hhColonMm(QByteArrayView record)
{
    return hhmmText(field(record, odds::kAnnouncedTime));
}

// The integer a cell's text reads as (blanks around it allowed); 0 for
// anything else, such as a decimal.
int integerValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    int value = 0;
    qsizetype digits = 0;
    // At most nine digits are read so the value fits an int; a tenth digit, a sign or a point
    // leaves i short of n and gives 0, so ' 12 ' reads 12 but '1.5' and '-3' read 0.
    for (; i < n && text[i].isDigit() && digits < 9; ++i, ++digits)
        value = value * 10 + text[i].digitValue();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    return i == n ? value : 0;
}

bool hasText(const QString &text)
{
    for (QChar c : text)
        if (!c.isSpace())
            return true;
    return false;
}

Cell headerCell(const QString &text)
{
    return Cell{text, bgr::Silver, {}, false, CellAlign::Center};
}

// The cells of one data row of an odds, share, rank or votes grid as plain
// texts; painted once the row is complete (the votes grid takes its text
// colours from the rank grid's row).
struct RowTexts {
    QString time;
    QString total;           // votes grid only
    std::array<QString, kMaxHorses> units;
};

QList<Cell> paintedRow(const RowTexts &row, int units, bool votes, const RowTexts *ranks)
{
    QList<Cell> cells;
    cells.reserve(units + 2);
    cells << headerCell(row.time);
    if (votes)
        cells << Cell{row.total, kVotesTotalBk, bgr::Black, false, CellAlign::Center};
    for (int u = 0; u < units; ++u) {
        const QString &text = row.units[size_t(u)];
        const bool filled = hasText(text);
        // The text colour is rankColour of the unit's rank: the votes grid reads it from the rank
        // row passed in (0 without one), the other grids from their own text, so the decimal odds
        // and share texts read as 0 and only the rank grid colours by rank.
        const int value = votes ? (ranks ? integerValue(ranks->units[size_t(u)]) : 0)
                                : integerValue(text);
        cells << Cell{text, filled ? kInfoBk : bgr::Silver, rankColour(value), false,
                      CellAlign::Center};
    }
    return cells;
}

QStringList unitHeaders(int units, bool votes)
{
    // The first header stays empty over the time column; the votes grid adds one over its total
    // column, then units are numbered from 1, two wide.
    QStringList headers{QString()};
    if (votes)
        headers << QStringLiteral("票数");
    for (int u = 1; u <= units; ++u)
        headers << format("%2d", u);
    return headers;
}

// The grids of one bet type being filled, record by record.
class TypeBuilder
{
public:
    TypeBuilder(BetTypeSeries &out, BetType type, int units, int records)
        : m_out(out), m_type(type), m_units(units)
    {
        // Marked computed once its file is open, even when the file holds no records; the odds,
        // share and rank grids share one header list.
        out.computed = true;
        out.units = units;
        out.odds.headers = unitHeaders(units, false);
        out.share.headers = out.odds.headers;
        out.rank.headers = out.odds.headers;
        out.votes.headers = unitHeaders(units, true);
        for (Table *t : {&out.odds, &out.share, &out.votes, &out.rank})
            t->rows.reserve(records);
    }

    // Starts the row of a record: its time and total vote count.
    void begin(QByteArrayView record, int position)
    {
        // Each row starts empty, so units the record gives no value for stay blank and silver.
        m_odds = m_share = m_votes = m_rank = RowTexts{};
        m_position = position;
        m_time = hhColonMm(record);
        m_total = totalVotes(record, m_type);
        m_odds.time = m_share.time = m_votes.time = m_rank.time = m_time;
        m_votes.total = format("%8lld", m_total);
    }
    qint64 total() const { return m_total; }

    void setOdds(int unit, double odds) { m_odds.units[size_t(unit - 1)] = format("%6.1f", odds); }
    void setOddsTenths(int unit, int tenths) { m_odds.units[size_t(unit - 1)] = tenthsText(tenths, 6); }
    void setShare(int unit, double share)
    {
        m_share.units[size_t(unit - 1)] = format("%6.1f", share);
        // Estimated votes are the share of the record's total: a total of 10000 and a share of
        // 12.5 read '  1250'.
        m_votes.units[size_t(unit - 1)] = format("%6.0f", double(m_total) * share / 100.0);
        m_out.sharePoints[size_t(unit - 1)] << ChartPoint{double(m_position), share, m_time};
    }
    // rank > 0; `top` is N (B for the bracket types).
    void setRank(int unit, int rank, int top)
    {
        m_rank.units[size_t(unit - 1)] = format("%2d", rank);
        // The chart plots top - rank so the first in popularity is highest: with 12 units rank 1
        // gives 11 and rank 12 gives 0.
        m_out.rankPoints[size_t(unit - 1)] << ChartPoint{double(m_position), double(top - rank), m_time};
    }

    void end()
    {
        m_out.odds.rows << paintedRow(m_odds, m_units, false, nullptr);
        m_out.share.rows << paintedRow(m_share, m_units, false, nullptr);
        // The votes row is painted with this record's rank row, so every setRank of the record
        // must come before end.
        m_out.votes.rows << paintedRow(m_votes, m_units, true, &m_rank);
        m_out.rank.rows << paintedRow(m_rank, m_units, false, nullptr);
    }

private:
    BetTypeSeries &m_out;
    BetType m_type;
    int m_units;
    int m_position = 0;
    QString m_time;
    qint64 m_total = 0;
    RowTexts m_odds, m_share, m_votes, m_rank;
};

// Win and place: straight from the record's odds and popularity fields.
void winPlaceRow(TypeBuilder &b, QByteArrayView record, BetType type, int runners, double rateA)
{
    const bool win = type == BetType::Win;
    // Win reads the win odds field, place its low odds field; both hold odds in tenths, and a
    // value below 1 counts as no odds.
    const OddsFieldLayout &oddsField = win ? oddsfields::kWin : oddsfields::kPlaceLow;
    const OddsFieldLayout &popField = win ? oddsfields::kWinPopularity : oddsfields::kPlacePopularity;
    std::array<int, kMaxHorses> q{};
    double placeSum = 0;
    for (int e = 0; e < runners; ++e) {
        q[size_t(e)] = fieldInt(record, oddsField.positionOf(e), oddsField.width);
        // For place, each runner with odds adds 80 / q to one sum that the shares below are
        // divided by.
        if (!win && q[size_t(e)] >= 1)
            placeSum += 80.0 / q[size_t(e)];
    }
    for (int h = 1; h <= runners; ++h) {
        const int raw = q[size_t(h - 1)];
        if (raw >= 1) {
            double share = 0;
            if (win) {
                const double odds = raw / 10.0;
                // Win share is rateA over the decimal odds: a raw 25 is odds 2.5, so rateA 80
                // gives a share of 32.
                share = rateA / odds;
            } else {
                // Place share is this horse's rateA / raw against placeSum, times 100; placeSum is
                // nonzero here because this horse added to it.
                share = (rateA / raw) / placeSum * 100.0;
            }
            b.setOddsTenths(h, raw);
            b.setShare(h, share);
        }
        const int rank = fieldInt(record, popField.positionOf(h - 1), popField.width);
        if (rank > 0)
            b.setRank(h, rank, runners);
    }
}

// The distinct units each combination of a bet type names: horses, or
// brackets for the bracket types. A combination naming a unit twice names it
// once.
struct Members {
    // Up to three distinct units per combination, combination 1 at index 0; counts holds how many
    // of the three places are used.
    std::vector<std::array<quint8, 3>> units;
    std::vector<quint8> counts;
};

const Members &unitsNamed(BetType type)
{
    // Built once per bet type on first use and kept after; an empty counts vector marks a type not
    // built yet.
    static std::array<Members, kBetTypeCount> cache;
    Members &m = cache[size_t(type)];
    if (!m.counts.empty())
        return m;
    const int n = combinationCount(type);
    m.units.resize(size_t(n));
    m.counts.resize(size_t(n));
    for (int c = 0; c < n; ++c) {
        const Combination k = CombinationMembers(type, c + 1);
        auto &list = m.units[size_t(c)];
        quint8 count = 0;
        for (int x : {k.first, k.second, k.third}) {
            if (x < 1)
                continue;
            bool seen = false;
            // A linear check suffices for three places; a unit named twice is listed once, so it
            // receives one term, not two.
            for (quint8 i = 0; i < count; ++i)
                seen = seen || list[i] == x;
            if (!seen)
                list[count++] = quint8(x);
        }
        m.counts[size_t(c)] = count;
    }
    return m;
}

// The seven bet types pooled on combinations: each combination with odds
// adds rate / members / odds (odds in tenths) to every unit it names, in
// combination order, so each unit's score sums its terms in the order of a
// per-unit scan over the combinations.
void aggregatedRow(TypeBuilder &b, QByteArrayView record, BetType type, int units,
                   const TimeSeriesInput &in, double rate)
{
    const bool brackets = isBracketType(type);
    // The divisor follows the bet type's member count, not the distinct units, so a combination
    // naming a unit twice still divides by two and gives that unit a single term.
    const int divisor = membersOf(type) == 3 ? 3 : 2;
    const OddsFieldLayout &layout = oddsFieldOf(type);
    const Members &members = unitsNamed(type);
    std::array<double, kMaxHorses + 1> score{};
    for (int c = 0; c < layout.entries; ++c) {
        const int q = fieldInt(record, layout.positionOf(c), layout.width);
        if (q < 1)
            continue;
        // Rate 75 and odds of 150 tenths give w = 75 / 2 / 150 = 0.25, added to each unit named.
        const double w = rate / divisor / q;
        const auto &list = members.units[size_t(c)];
        for (quint8 i = 0; i < members.counts[size_t(c)]; ++i)
            score[list[i]] += w;
    }
    // The total runs over every possible unit, not only the first `units`, so any score beyond the
    // shown columns still counts in the denominator.
    const int all = brackets ? kMaxBrackets : kMaxHorses;
    double total = 0;
    for (int u = 1; u <= all; ++u)
        if (score[size_t(u)] > 0)
            total += score[size_t(u)];
    // Written as !(total > 0) so a NaN total also returns; the row then keeps only its time and
    // vote total.
    if (!(total > 0))
        return;

    // Ranked by implied odds ("%10.2f"), then (horses) the latest win rank
    // ("%2d"), then the number.
    RankList keys;
    for (int u = 1; u <= units; ++u) {
        if (!(score[size_t(u)] > 0))
            continue;
        const double share = score[size_t(u)] / total * 100.0;
        // Implied odds are the rate over the share: rate 75 and share 25 give 3.00.
        const double implied = rate / share;
        b.setOdds(u, implied);
        b.setShare(u, share);
        if (brackets)
            keys.add({{implied, 10, 2}}, u);
        else
            keys.add({{implied, 10, 2}, {double(in.latestWinRank[size_t(u - 1)]), 2, 0}}, u);
    }
    keys.finish();
    // Ranks follow the RankList order from 1 with top = units, so the rank chart spans 0 to units
    // - 1.
    for (int p = 0; p < keys.size(); ++p)
        b.setRank(keys.idAt(p), p + 1, units);
}

bool hasCombinationGrid(BetType type)
{
    return type == BetType::BracketQuinella || type == BetType::Quinella
           || type == BetType::BracketExacta;
}

QStringList combinationHeaders(BetType type)
{
    QStringList headers{QString(), QString()};
    const int n = combinationCount(type);
    const QString lead = type == BetType::Quinella ? QStringLiteral(" ") : QString();
    for (int c = 1; c <= n; ++c)
        headers << lead + QString::fromLatin1(CombinationLabel(type, c));
    return headers;
}

Cell combinationCell(const QString &text)
{
    static const QString before = QStringLiteral("発売前取消");
    static const QString after = QStringLiteral("発売後取消");
    // Empty cells and the two cancellation texts keep the silver background; only a number gets
    // the info background.
    const bool value = !text.isEmpty() && text != before && text != after;
    return Cell{text, value ? kInfoBk : bgr::Silver, bgr::Black, false, CellAlign::Right};
}

QList<Cell> combinationRow(QByteArrayView record, BetType type)
{
    const OddsFieldLayout &layout = oddsFieldOf(type);
    const int width = type == BetType::BracketExacta ? 6 : 5;
    QList<Cell> cells;
    cells.reserve(layout.entries + 2);
    cells << headerCell(hhColonMm(record));
    cells << Cell{QString::fromLatin1(NumberText(field(record, totalVotesField(type)))),
                  kCombinationTotalBk, bgr::Black, false, CellAlign::Right};
    for (int c = 0; c < layout.entries; ++c) {
        const QByteArrayView f = field(record, layout.positionOf(c), layout.width);
        const QByteArrayView t = f.trimmed();
        QString text;
        // A field of all '-' or all '*' across its full width becomes one of the two cancellation
        // texts; otherwise a nonzero value prints as tenths, and anything toInt reads as 0 leaves
        // the cell empty.
        if (t.size() == layout.width && t.count('-') == layout.width)
            text = QStringLiteral("発売前取消");
        else if (t.size() == layout.width && t.count('*') == layout.width)
            text = QStringLiteral("発売後取消");
        else if (const int v = toInt(t); v != 0)
            text = tenthsText(v, width);
        cells << combinationCell(text);
    }
    return cells;
}

const char *progressText(BetType type)
{
    switch (type) {
    case BetType::Win: return "単勝・複勝の諸計算をしています。";
    case BetType::Quinella: return "馬連の諸計算をしています。";
    case BetType::Exacta: return "馬単の諸計算をしています。";
    case BetType::Wide: return "ﾜｲﾄﾞの諸計算をしています。";
    case BetType::Trio: return "3連複の諸計算をしています。：";
    case BetType::Trifecta: return "3連単の諸計算をしています。：";
    case BetType::BracketExacta: return "枠単の諸計算をしています。";
    default: return "";
    }
}

// Lowers the busy flag however the computation ends.
class BusyFlag
{
public:
    explicit BusyFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    Q_DISABLE_COPY_MOVE(BusyFlag)

private:
    bool &m_flag;
};

} // namespace

QString timeSeriesCaption(const QByteArray &race)
{
    // Assembled as CP932 bytes, since venueName and NumberText yield bytes, and decoded once at
    // the end.
    const QByteArray bytes = toCp932(u"\u3000") + field(race, rec::kYear).toByteArray() + toCp932(u"年")
                             + field(race, rec::kMonth).toByteArray() + toCp932(u"月")
                             + field(race, rec::kDay).toByteArray() + toCp932(u"日")
                             + venueName(field(race, rec::kVenue)) + field(race, rec::kMeeting).toByteArray()
                             + toCp932(u"回") + field(race, rec::kMeetingDay).toByteArray() + toCp932(u"日")
                             + field(race, rec::kRaceNumber).toByteArray() + "R  "
                             + NumberText(field(race, ra::kRegistered)) + toCp932(u"頭\u3000")
                             + field(race, ra::kPostHour).toByteArray() + "."
                             + field(race, ra::kPostMinute).toByteArray() + toCp932(u"発走 ");
    return fromCp932(bytes);
}

TimeSeriesInput timeSeriesInput(RaceView &view, int race)
{
    TimeSeriesInput in;
    // An out-of-range item gives a default input whose file paths are all empty, so compute opens
    // no file.
    if (race < 0 || race >= kRaceSlots)
        return in;
    // Refreshed before the slot is read, so latestWinRank comes from the current latest side.
    view.refreshLatest(race);
    const RaceSlot &slot = view.slot(race);
    in.race = slot.race;
    in.dayKey = view.dayKey();
    for (int h = 0; h < kMaxHorses; ++h)
        in.latestWinRank[size_t(h)] = slot.latest.HorseRank[size_t(BetType::Win)][size_t(h)];
    const DataFolder folder(view.baseFolder());
    for (int k = 0; k < kOddsKindCount; ++k) {
        // Each kind is tried on its own; a kind whose path cannot be built keeps an empty path.
        try {
            in.files[size_t(k)] = folder.oddsFile(field(slot.race, rec::kDate), field(slot.race, rec::kRaceOfDay),
                                                  oddsKindName(k));
        } catch (const StoreError &) {
            // A race key that cannot name a file: the race has no odds files.
        }
    }
    in.ignoreTrifecta = TIniGT(TIniGT::pathIn(view.baseFolder())).read(kIgnoreTrifecta);
    return in;
}

TimeSeriesResult TimeSeries::compute(const TimeSeriesInput &in, const TimeSeriesHooks &hooks)
{
    const BusyFlag busy(m_busy);
    // Each progress report is followed by the yield hook; the closing empty report at the end
    // calls progress alone.
    const auto progress = [&](const QString &text) {
        if (hooks.progress)
            hooks.progress(text);
        if (hooks.yield)
            hooks.yield();
    };

    TimeSeriesResult out;
    const QByteArrayView venue = field(in.race, rec::kVenue);
    // Clamped to 0..kMaxHorses so a malformed registered count cannot index past the per-unit
    // arrays.
    out.runners = std::clamp(fieldInt(in.race, ra::kRegistered), 0, kMaxHorses);
    out.brackets = std::min(kMaxBrackets, out.runners);
    out.caption = timeSeriesCaption(in.race);
    const QString &trifectaFile = in.files[size_t(oddsKindSlot(BetType::Trifecta))];
    // The trifecta tab needs the setting off, a path, and a file that exists now.
    out.trifectaTab = !in.ignoreTrifecta && !trifectaFile.isEmpty() && QFileInfo::exists(trifectaFile);

    // Win, place and bracket quinella share one file; the others follow in
    // the order the user sees the progress.
    static constexpr BetType order[] = {BetType::Quinella, BetType::Exacta, BetType::Wide,
                                        BetType::Trio, BetType::Trifecta, BetType::BracketExacta};
    const double rateA = payoutRate(BetType::Win, venue, in.dayKey);

    // Skipped when open yields nothing; the win, place and bracket quinella series then keep
    // computed false.
    if (const auto file = RecordFile::open(in.files[kWinPlaceKind], recordSizeOf("O1"))) {
        progress(QString::fromUtf8(progressText(BetType::Win)));
        const int k = file->count();
        TypeBuilder win(out.types[size_t(BetType::Win)], BetType::Win, out.runners, k);
        TypeBuilder place(out.types[size_t(BetType::Place)], BetType::Place, out.runners, k);
        BetTypeSeries &bq = out.types[size_t(BetType::BracketQuinella)];
        TypeBuilder bracket(bq, BetType::BracketQuinella, out.brackets, k);
        bq.combinations.headers = combinationHeaders(BetType::BracketQuinella);
        const double bqRate = payoutRate(BetType::BracketQuinella, venue, in.dayKey);
        for (int r = 0; r < k; ++r) {
            const QByteArray record = file->record(r);
            for (auto [b, type] : {std::pair{&win, BetType::Win}, std::pair{&place, BetType::Place}}) {
                b->begin(record, r);
                winPlaceRow(*b, record, type, out.runners, rateA);
                b->end();
            }
            bracket.begin(record, r);
            // The bracket quinella row uses B units and its own payout rate.
            aggregatedRow(bracket, record, BetType::BracketQuinella, out.brackets, in, bqRate);
            bracket.end();
            bq.combinations.rows << combinationRow(record, BetType::BracketQuinella);
        }
    }

    for (BetType type : order) {
        // With the setting on, the trifecta file is not even opened.
        if (type == BetType::Trifecta && in.ignoreTrifecta)
            continue;
        const int kind = oddsKindSlot(type);
        const auto file = RecordFile::open(in.files[size_t(kind)], recordSizeOf(oddsKindName(kind)));
        if (!file)
            continue;
        const bool perRecord = type == BetType::Trio || type == BetType::Trifecta;
        // Trio and trifecta report progress per record with its snapshot time; the other types
        // once per file.
        if (!perRecord)
            progress(QString::fromUtf8(progressText(type)));
        const int units = isBracketType(type) ? out.brackets : out.runners;
        BetTypeSeries &series = out.types[size_t(type)];
        TypeBuilder b(series, type, units, file->count());
        if (hasCombinationGrid(type))
            series.combinations.headers = combinationHeaders(type);
        const double rate = payoutRate(type, venue, in.dayKey);
        for (int r = 0; r < file->count(); ++r) {
            const QByteArray record = file->record(r);
            b.begin(record, r);
            if (perRecord)
                progress(QString::fromUtf8(progressText(type)) + hhColonMm(record));
            aggregatedRow(b, record, type, units, in, rate);
            b.end();
            if (hasCombinationGrid(type))
                series.combinations.rows << combinationRow(record, type);
        }
    }
    // An empty text tells the progress hook the computation is over.
    if (hooks.progress)
        hooks.progress(QString());
    return out;
}

} // namespace quorvex
