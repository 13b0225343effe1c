/*
 * Turns runner records and the selected and latest odds sides into the race card grid. runnerTexts
 * decodes a record's texts for columns 0 to 3 and runnerPlacing takes its bracket, popularity and
 * finish numbers. raceCardRow joins these with one betTypeBlock per bet type, and betTypeCell
 * turns each block into a cell. buildRaceCard adds the column widths, the heading cells and one
 * row per record. oddsMark and rankMark grade the move between the two snapshots, and cardCellText
 * and colourName flatten cells and colours to plain text. No state is kept between calls.
 */
#include "presentation/racecard.h"

#include "vocabulary/codetables.h"
#include "vocabulary/colors.h"
#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace quorvex {
namespace {

// Top of lines 1..3 in the bet-type columns.
constexpr int kBetLineTop[] = {1, 12, 24};

// Record bytes are CP932; every field shown on the card passes through here before it becomes a
// QString.
QString text(QByteArrayView cp932) { return fromCp932(cp932); }


// Numbers are printed with the C library, as the model prints its rank keys,
// so two values that look alike on the card also rank alike.
template<typename T>
QString format(const char *fmt, T value)
{
    // A 32-byte buffer is enough for the "%6.1f" and "%2d" formats used here; snprintf cuts longer
    // output rather than overrunning. For example, 12.3 with "%6.1f" gives "  12.3".
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, value);
    return QString::fromLatin1(buf);
}

// Only ranks 1 to 4 get their own colour; any other rank, including 5 to 8, falls back to silver.
BgrColor letterBackground(int rank)
{
    switch (rank) {
    case 1: return bgr::Red;
    case 2: return bgr::Aqua;
    case 3: return bgr::Lime;
    case 4: return bgr::Yellow;
    default: return bgr::Silver;
    }
}

CardText line(QString s, int lineNo, int offset, int size, bool bold = false,
              BgrColor colour = bgr::Black, bool fromRight = false)
{
    CardText t;
    t.text = std::move(s);
    t.line = lineNo;
    t.offset = offset;
    t.size = size;
    t.bold = bold;
    t.color = colour;
    t.fromRight = fromRight;
    return t;
}

CardText betLine(QString s, int lineNo, int offset, bool bold = false, BgrColor colour = bgr::Black)
{
    CardText t = line(std::move(s), lineNo, offset, 8, bold, colour);
    // lineNo must be 1..3 because it indexes kBetLineTop directly, which fixes each bet line at a
    // set pixel top instead of stacking by text height.
    t.top = kBetLineTop[lineNo - 1];
    return t;
}

// "人:%2d" / "着:%2d" of a two-character field; one blank for blank or 0.
CardText placingLine(const char *fmt, int v, int lineNo)
{
    // A blank field and 0 both give a single blank with no placing colour, so column 3 keeps its
    // line without a number.
    if (v == 0)
        return line(QStringLiteral(" "), lineNo, 0, 0, true);
    // arg(v, 2) pads the number to two characters, so 3 becomes " 3" after the prefix, matching
    // the "%2d" of the other rank texts.
    return line(QString::fromUtf8(fmt).arg(v, 2), lineNo, 0, 0, true, placingColour(v));
}

BetTypeBlock betTypeBlock(BetType type, int horse, const OddsSide &selected, const OddsSide &latest)
{
    BetTypeBlock b;
    const double s = horseValue(selected, type, horse);
    const double t = horseValue(latest, type, horse);
    // HorseRank is indexed [type][horse - 1], while BetTypeRank below is indexed [horse -
    // 1][type]. Keep each order as written when editing.
    const int sr = selected.HorseRank[size_t(type)][size_t(horse - 1)];
    const int lr = latest.HorseRank[size_t(type)][size_t(horse - 1)];
    // A side whose value is 0 or less leaves its value and rank texts empty, and betTypeCell then
    // draws nothing on that side's line.
    if (s > 0) {
        b.selectedValue = format("%6.1f", s);
        b.selectedRank = format("%2d", sr) + QStringLiteral("人");
        b.selectedRankColor = placingColour(sr);
        b.selectedRankNumber = sr;
    }
    if (t > 0) {
        b.latestValue = format("%6.1f", t);
        b.latestRank = format("%2d", lr) + QStringLiteral("人");
        b.latestRankColor = placingColour(lr);
        b.latestRankNumber = lr;
    }
    // Marks need both values above 0. This also keeps oddsMark from dividing by a zero latest
    // value.
    if (s > 0 && t > 0) {
        const Mark om = oddsMark(s, t);
        const Mark rm = rankMark(sr, lr);
        b.oddsMark = om.text;
        b.oddsMarkColor = om.color;
        b.rankMark = rm.text;
        b.rankMarkColor = rm.color;
    }
    const int typeRank = latest.BetTypeRank[size_t(horse - 1)][size_t(type)];
    // Ranks 1..8 map to letters, so rank 3 gives 'C'. Any other rank leaves the corner empty.
    if (typeRank >= 1 && typeRank <= 8) {
        b.letter = QString(QChar(u'A' + typeRank - 1));
        b.letterBackground = letterBackground(typeRank);
    }
    return b;
}

CardCell betTypeCell(const BetTypeBlock &b)
{
    CardCell c;
    c.background = bgr::White;
    if (!b.selectedValue.isEmpty()) {
        c.texts << betLine(b.selectedValue, 1, 2)
                << betLine(b.selectedRank, 1, 45, true, b.selectedRankColor);
    }
    if (!b.latestValue.isEmpty()) {
        c.texts << betLine(b.latestValue, 2, 2)
                << betLine(b.latestRank, 2, 45, true, b.latestRankColor);
    }
    if (!b.oddsMark.isEmpty()) {
        c.texts << betLine(b.oddsMark, 3, 15, false, b.oddsMarkColor)
                << betLine(b.rankMark, 3, 55, false, b.rankMarkColor);
    }
    if (!b.letter.isEmpty())
        c.corner = CardCorner{b.letter, b.letterBackground};
    return c;
}

} // namespace

Mark oddsMark(double selected, double latest)
{
    // d < 0 means the latest odds are shorter. With selected 10.0 and latest 5.0, d = -5 and the
    // ratio is 1.0, giving a red △. With 4.0 and 5.0 the ratio is exactly 0.2, which is not below
    // 0.2, so the mark is magenta.
    const double d = latest - selected;
    Mark m;
    m.text = d < 0 ? QStringLiteral("△") : d > 0 ? QStringLiteral("▼") : QStringLiteral("－");
    const double ratio = std::abs(d) / latest;
    m.color = ratio >= 0.5 ? bgr::Red : ratio < 0.2 ? bgr::Black : bgr::Magenta;
    return m;
}

Mark rankMark(int selectedRank, int latestRank)
{
    // With selected rank 3 and latest 8, k = 5, giving a red ▼. With 4 and then 2, k = -2, giving
    // a magenta △.
    const int k = latestRank - selectedRank;
    Mark m;
    m.text = k < 0 ? QStringLiteral("△") : k > 0 ? QStringLiteral("▼") : QStringLiteral("－");
    const int a = std::abs(k);
    m.color = a >= 5 ? bgr::Red : a >= 2 ? bgr::Magenta : bgr::Black;
    return m;
}

QByteArray carriedWeightText(QByteArrayView venue, QByteArrayView field)
{
    if (isBaneiVenue(venue)) {
        bool ok = false;
        // Heavy-horse venues store kilograms as hexadecimal, so "2EE" is read as 750. If parsing
        // fails the value becomes 0, which prints as "   0".
        const int kg = field.trimmed().toInt(&ok, 16);
        return QByteArray::number(ok ? kg : 0).rightJustified(4, ' ');
    }
    // Every other venue delegates the field unchanged to TenthsText.
    return TenthsText(field);
}

std::array<int, kRaceCardColumns> raceCardColumnWidths(bool trifectaVisible)
{
    std::array<int, kRaceCardColumns> w{20, 20, 140, 45};
    // Columns 0..3 keep their fixed widths from the initializer; every bet-type column starts at
    // 80.
    for (int c = kRaceCardFirstBetColumn; c < kRaceCardColumns; ++c)
        w[size_t(c)] = 80;
    if (!trifectaVisible)
        w[kRaceCardTrifectaColumn] = kRaceCardHiddenWidth;
    return w;
}

CardCell raceCardHeadingCell(int column)
{
    CardCell c;
    c.background = bgr::Silver;
    switch (column) {
    case 0:
        c.texts << line(QStringLiteral("枠"), 1, 0, 10);
        break;
    case 1:
        c.texts << line(QStringLiteral("馬"), 1, 0, 10);
        break;
    case 2:
        c.texts << line(QStringLiteral("馬名"), 1, 0, 10)
                << line(QStringLiteral("騎手/斤量"), 2, 10, 8)
                << line(QStringLiteral("性別/馬齢"), 2, 55, 8, false, bgr::Black, true)
                << line(QStringLiteral("調教師　　　ﾌﾞﾘﾝｶ"), 3, 10, 8);
        break;
    case 3:
        c.texts << line(QStringLiteral("人気"), 1, 0, 0) << line(QStringLiteral("着順"), 2, 0, 0);
        break;
    default:
        // A column outside 0..12 gets a silver cell with no texts.
        if (column < kRaceCardFirstBetColumn || column >= kRaceCardColumns)
            break;
        // The column minus kRaceCardFirstBetColumn picks the bet type, so column 4 is the first
        // entry of kBetTypes.
        c.texts << betLine(raceCardHeading(kBetTypes[size_t(column - kRaceCardFirstBetColumn)]), 1, 0,
                           false, bgr::Blue)
                << betLine(QStringLiteral("選択時刻"), 1, 30, false, bgr::Red)
                << betLine(QStringLiteral("最新時刻"), 2, 30, false, bgr::Azure)
                << betLine(QStringLiteral("人気変動"), 3, 30);
        break;
    }
    return c;
}

RunnerTexts runnerTexts(QByteArrayView runner, QByteArrayView venue)
{
    RunnerTexts r;
    const int number = fieldInt(runner, se::kHorse);
    const int age = fieldInt(runner, se::kAge);
    r.bracket = text(field(runner, se::kBracket));
    // A positive number is padded to two characters, so 7 becomes " 7"; 0 gives one blank.
    r.horse = number > 0 ? format("%2d", number) : QStringLiteral(" ");
    r.name = text(StripWideSpaces(field(runner, se::kHorseName))).trimmed();
    r.jockey = text(field(runner, se::kJockey));
    r.weight = text(carriedWeightText(venue, field(runner, se::kCarriedWeight)));
    // An age of 0 gives two blanks in place of "%2d", so the sex-and-age text keeps its width.
    r.sexAge = text(sexName(field(runner, se::kSex)))
             + (age > 0 ? format("%2d", age) : QStringLiteral("  "));
    r.trainer = text(field(runner, se::kTrainer));
    r.blinker = text(blinkerName(field(runner, se::kBlinker)));
    return r;
}

RaceCardRow raceCardRow(const RunnerTexts &runner, const RunnerPlacing &placing, int horse,
                        const OddsSide &selected, const OddsSide &latest)
{
    RaceCardRow row;
    row.runner = runner;
    RunnerTexts &r = row.runner;
    auto &cells = row.cells;
    const BgrColor bracketBackground = bracketColour(placing.bracket);
    cells[0].background = bracketBackground;
    // The bracket number is black on white or yellow brackets and white on every other bracket
    // colour, for contrast.
    cells[0].texts << line(r.bracket, 1, 5, 10, true,
                           bracketBackground == bgr::White || bracketBackground == bgr::Yellow
                               ? bgr::Black : bgr::White);
    cells[1].texts << line(r.horse, 1, 0, 10, true);
    cells[2].texts << line(r.name, 1, 0, 10, true)
                   << line(r.jockey + QLatin1Char(' ') + r.weight, 2, 10, 8)
                   << line(r.sexAge, 2, 25, 8, false, bgr::Black, true)
                   << line(r.trainer + QStringLiteral("　　　") + r.blinker, 3, 10, 8);
    const CardText pop = placingLine("人:%1", placing.popularity, 1);
    const CardText fin = placingLine("着:%1", placing.finish, 2);
    // The placing texts are written back into the row's RunnerTexts, since runnerTexts leaves them
    // empty.
    r.popularity = pop.text;
    r.finish = fin.text;
    cells[3].background = bgr::White;
    cells[3].texts << pop << fin;

    // A horse slot outside 1..kMaxHorses keeps columns 4..12 as default cells and leaves the
    // blocks empty, because the slot indexes the odds arrays.
    if (horse < 1 || horse > kMaxHorses)
        return row;
    for (BetType type : kBetTypes) {
        const int t = int(type);
        // Blocks are stored by the bet type's value, and the cell for each goes to column 4 plus
        // that value.
        row.blocks[size_t(t)] = betTypeBlock(type, horse, selected, latest);
        cells[size_t(kRaceCardFirstBetColumn + t)] = betTypeCell(row.blocks[size_t(t)]);
    }
    return row;
}

RunnerPlacing runnerPlacing(QByteArrayView runner)
{
    // The values are listed in the field order of RunnerPlacing: bracket, popularity, finish.
    return {fieldInt(runner, se::kBracket), fieldInt(runner, se::kFinalPopularity), fieldInt(runner, se::kFinish)};
}

RaceCardRow raceCardRow(const QByteArray &runner, int horse, QByteArrayView venue,
                        const OddsSide &selected, const OddsSide &latest)
{
    return raceCardRow(runnerTexts(runner, venue), runnerPlacing(runner), horse, selected, latest);
}

RaceCard buildRaceCard(std::span<const QByteArray> runners, QByteArrayView venue,
                       const OddsSide &selected, const OddsSide &latest, bool trifectaVisible)
{
    RaceCard card;
    card.columnWidths = raceCardColumnWidths(trifectaVisible);
    for (int c = 0; c < kRaceCardColumns; ++c)
        card.heading[size_t(c)] = raceCardHeadingCell(c);
    // Records beyond kMaxHorses are dropped. Record r becomes horse slot r + 1.
    const int n = int(std::min<size_t>(runners.size(), kMaxHorses));
    card.rows.reserve(n);
    for (int r = 0; r < n; ++r)
        card.rows << raceCardRow(runners[size_t(r)], r + 1, venue, selected, latest);
    return card;
}

QString cardCellText(const CardCell &cell, const QString &lineBreak)
{
    std::map<int, QStringList> lines;
    for (const CardText &t : cell.texts)
        lines[t.line] << t.text;
    QStringList out;
    // An empty cell yields an empty string; the corner letter, when present, comes first.
    if (cell.corner)
        out << cell.corner->letter;
    for (const auto &[line, texts] : lines)
        out << texts.join(QLatin1Char(' '));
    return out.join(lineBreak);
}

QString colourName(BgrColor colour)
{
    switch (colour) {
    case bgr::White: return QStringLiteral("white");
    case bgr::Silver: return QStringLiteral("silver");
    case bgr::Gray: return QStringLiteral("gray");
    case bgr::Black: return QStringLiteral("black");
    case bgr::Red: return QStringLiteral("red");
    case bgr::Blue: return QStringLiteral("blue");
    case bgr::Yellow: return QStringLiteral("yellow");
    case bgr::Lime: return QStringLiteral("lime");
    case bgr::Green: return QStringLiteral("green");
    case bgr::Aqua: return QStringLiteral("aqua");
    case bgr::Magenta: return QStringLiteral("magenta");
    case bgr::Orange: return QStringLiteral("orange");
    case bgr::Azure: return QStringLiteral("azure");
    }
    // Any unnamed colour is printed as six lower-case hexadecimal digits with leading zeros.
    return QStringLiteral("0x%1").arg(colour, 6, 16, QLatin1Char('0'));
}

} // namespace quorvex
