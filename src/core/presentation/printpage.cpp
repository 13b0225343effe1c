/*
 * Composes the printed race card as a list of drawing operations from the current race's record,
 * runner records and odds blocks. PageWriter appends each text, line, frame or fill to the page's
 * op list in call order, so later ops are drawn over earlier ones. composeRaceCardPage writes the
 * venue badge, header lines, prize block and odds times first. It then writes each runner row's
 * fills and texts, and last the table frame, rules and column headings. raceCardPrintRefusal gives
 * the notice that stops printing, or an empty notice when a page can be composed.
 */
#include "presentation/printpage.h"

#include "presentation/racecard.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/codetables.h"
#include "vocabulary/colors.h"
#include "vocabulary/cp932.h"
#include "vocabulary/texthelpers.h"

#include <algorithm>
#include <span>

namespace quorvex {
namespace {

// Table geometry: the heading box and each runner row are 126 high; the bet
// type blocks are 180 wide from x 550.
constexpr int kTableLeft = 50;
// The heading box spans y 280 to 406, exactly one row height of 126.
constexpr int kTableTop = 280;
constexpr int kHeadingBottom = 406;
constexpr int kRowHeight = 126;
constexpr int kBlockLeft = 550;
constexpr int kBlockWidth = 180;
constexpr int kPrintedBetTypes = 8;   // win .. trifecta; no bracket exacta block

// The blocks printed for the race shown: the trifecta, the last one, is left
// out as the race card leaves out its column (ignored, or no trifecta file),
// and the table ends at the right edge of the last block printed.
int printedBetTypes(const RaceView &view)
{
    return view.trifectaColumnVisible() ? kPrintedBetTypes : kPrintedBetTypes - 1;
}

int tableRight(int blocks)
{
    // With 8 blocks the table ends at x 550 + 180 x 8 = 1990, and with 7 at 1810.
    return kBlockLeft + kBlockWidth * blocks;
}

struct PaperBracket {
    BgrColor fill;
    BgrColor text;
    const char16_t *name;
};

// Indexed by bracket number minus one; each entry gives the bracket cell's fill, the colour for
// its text and its name.
constexpr PaperBracket kPaperBrackets[kMaxBrackets] = {
    {bgr::White, bgr::Black, u"白"},   {bgr::Black, bgr::White, u"黒"},
    {bgr::Red, bgr::White, u"赤"},     {bgr::Blue, bgr::White, u"青"},
    {bgr::Yellow, bgr::Black, u"黄"},  {bgr::Lime, bgr::Black, u"緑"},
    {bgr::Orange, bgr::Black, u"橙"},  {bgr::Pink, bgr::Black, u"桃"},
};

// Read in parallel with ra::kAgeConditions, so this array must have at least as many entries as
// that one.
constexpr const char16_t *kAgePrefixes[] = {u"2歳:", u"3歳:", u"4歳:", u"5歳以上:"};

QByteArray bytes(QByteArrayView record, RecordField f) { return field(record, f).toByteArray(); }
// Literals are converted to CP932 bytes so they can be concatenated with raw record fields and the
// whole line decoded once.
QByteArray cp932(const char16_t *s) { return toCp932(QStringView(s)); }

QString rightAligned(int value, int width)
{
    // Pads on the left with spaces to the given width; for example rightAligned(7, 2) gives " 7",
    // while longer numbers are not cut.
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

class PageWriter
{
public:
    explicit PageWriter(QList<PrintOp> &ops) : m_ops(ops) {}

    PrintOp &text(int x, int y, QString s, int size, bool bold = false,
                  BgrColor colour = bgr::Black, PrintFace face = PrintFace::Gothic)
    {
        PrintOp op;
        op.kind = PrintOp::Kind::Text;
        op.x = x;
        op.y = y;
        op.text = std::move(s);
        op.size = size;
        op.bold = bold;
        op.color = colour;
        op.face = face;
        m_ops << op;
        // Returns the op just appended so a caller can set further fields such as a background.
        // Use it before the next write, since appending may move the list's elements.
        return m_ops.last();
    }
    void line(int x, int y, int x2, int y2, int pen, BgrColor colour = bgr::Black)
    {
        m_ops << shape(PrintOp::Kind::Line, x, y, x2, y2, pen, colour);
    }
    void frame(int x, int y, int x2, int y2, int pen, BgrColor colour = bgr::Black)
    {
        m_ops << shape(PrintOp::Kind::Frame, x, y, x2, y2, pen, colour);
    }
    void fill(int x, int y, int x2, int y2, BgrColor colour)
    {
        m_ops << shape(PrintOp::Kind::Fill, x, y, x2, y2, 0, colour);
    }

private:
    static PrintOp shape(PrintOp::Kind kind, int x, int y, int x2, int y2, int pen, BgrColor colour)
    {
        PrintOp op;
        op.kind = kind;
        op.x = x;
        op.y = y;
        op.x2 = x2;
        op.y2 = y2;
        op.pen = pen;
        op.color = colour;
        return op;
    }

    QList<PrintOp> &m_ops;
};

void writeVenueBadge(PageWriter &w, const QByteArray &race)
{
    w.text(160, 230, QStringLiteral("ﾚｰｽ"), 10, true);
    w.text(50, 105, venueText(field(race, rec::kVenue)), 20);
    w.fill(50, 180, 130, 260, bgr::Black);
    const int number = toInt(field(race, rec::kRaceNumber));
    // A two-digit race number starts further left so it fits in the black box from x 50 to 130.
    w.text(number >= 10 ? 55 : 70, 185, QString::number(number), 20, true, bgr::White);
}

void writeHeaderLines(PageWriter &w, const QByteArray &race)
{
    // Built as CP932 bytes because the record fields and the name lookups are CP932.
    const QByteArray date = bytes(race, rec::kYear) + cp932(u"年") + bytes(race, rec::kMonth)
                            + cp932(u"月") + bytes(race, rec::kDay) + cp932(u"日(")
                            + weekdayName(field(race, ra::kWeekday)) + ")"
                            + venueName(field(race, rec::kVenue)) + " "
                            + bytes(race, rec::kMeeting) + cp932(u"回")
                            + bytes(race, rec::kMeetingDay) + cp932(u"日")
                            + bytes(race, rec::kRaceNumber) + "R";
    w.text(250, 100, fromCp932(date), 11, true);
    const QByteArray post = bytes(race, ra::kPostHour) + cp932(u"時")
                            + bytes(race, ra::kPostMinute) + cp932(u"分発走　");
    w.text(980, 100, fromCp932(post), 11, true);

    const int running = toInt(field(race, ra::kRunningNumber));
    // A running number of 0 prints no ordinal prefix, only the trimmed race name.
    w.text(250, 155,
           (running != 0 ? QStringLiteral("第%1回 ").arg(running) : QString())
               + fromCp932(field(race, ra::kRaceName)).trimmed(),
           10);

    // The registered count is padded to 2 and the distance to 4, so 8 runners print as " 8".
    const QByteArray course =
        rightAligned(toInt(field(race, ra::kRegistered)), 2).toLatin1() + cp932(u"頭  ")
        + rightAligned(toInt(field(race, ra::kDistance)), 4).toLatin1() + cp932(u"ﾒｰﾄﾙ ")
        + trackName(field(race, ra::kTrack)) + " " + gradeName(field(race, ra::kGrade))
        + " " + printRaceTypeName(field(race, ra::kRaceType)) + " "
        + nationalRestrictionName(field(race, ra::kRestriction));
    w.text(250, 190, fromCp932(course), 10);

    // The weight rule always comes first; each age condition is added only when its name is not
    // blank.
    QStringList conditions{fromCp932(weightKindName(field(race, ra::kWeightRule)))};
    for (size_t g = 0; g < std::size(ra::kAgeConditions); ++g) {
        const QByteArray condition = raceConditionName(field(race, ra::kAgeConditions[g]));
        if (!isBlank(condition))
            conditions << QString::fromUtf16(kAgePrefixes[g]) + fromCp932(condition);
    }
    w.text(250, 225, conditions.join(QLatin1Char(' ')), 10);
}

// Row k (from 1) of a prize column: the circled k and the prize in thousands
// of yen, seven characters wide, blanks for none.
void writePrizes(PageWriter &w, const QByteArray &race, RecordField first, int count, int x)
{
    for (int k = 1; k <= count; ++k) {
        const QByteArrayView prize = field(race, repeatedField(first, k - 1));
        // Row k sits at y 100 + 20k, so the first prize line is at 120, below the column headings
        // at 80 and 100.
        w.text(x, 100 + 20 * k, horseGlyph(k) + fromCp932(TenthsIntText(prize)), 6);
    }
}

void writePrizeBlock(PageWriter &w, const QByteArray &race)
{
    w.line(250, 145, 1600, 145, kThinPen);
    w.text(1650, 80, QStringLiteral("　　　　　　単位（千円）"), 6);
    w.text(1650, 100, QStringLiteral("　　本賞金　　　付加賞金"), 6);
    writePrizes(w, race, ra::kMainPrize, ra::kMainPrizeCount, 1650);
    writePrizes(w, race, ra::kAddedPrize, ra::kAddedPrizeCount, 1800);
}

QString clockText(const QByteArray &hhmm)
{
    // A blank time prints as nothing instead of going through hhmmText.
    return isBlank(hhmm) ? QString() : hhmmText(hhmm);
}

void writeTableHeadings(PageWriter &w, int blocks)
{
    // Called after the rows and rules, so the heading box and texts are drawn over them.
    w.frame(kTableLeft, kTableTop, tableRight(blocks), kHeadingBottom, kThickPen);
    w.text(55, 300, QStringLiteral("枠"), 11);
    w.text(105, 300, QStringLiteral("馬"), 11);
    w.text(105, 340, QStringLiteral("番"), 11);
    w.text(155, 285, QStringLiteral("馬名"), 9);
    w.text(155, 315, QStringLiteral("性齢・ﾌﾞﾘﾝｶ"), 7);
    w.text(155, 340, QStringLiteral("騎手　名"), 6);
    w.text(155, 360, QStringLiteral("負担重量・見習区分"), 6);
    w.text(155, 380, QStringLiteral("調教師名"), 6);
    w.text(445, 305, QStringLiteral("着順"), 9);
    w.text(445, 347, QStringLiteral("人気"), 9);
    for (int k = 0; k < blocks; ++k) {
        const int x = kBlockLeft + 5 + kBlockWidth * k;
        // Block k takes its heading from kBetTypes[k], the same index writeRunnerRow uses for the
        // row's blocks.
        w.text(x, 285, raceCardHeading(kBetTypes[size_t(k)]), 9);
        w.text(x, 315, QStringLiteral("選択時刻"), 8);
        w.text(x, 345, QStringLiteral("最新時刻"), 8);
        w.text(x, 375, QStringLiteral("人気変動"), 8);
    }
}

void writeBetTypeBlock(PageWriter &w, const BetTypeBlock &b, int k, int top)
{
    const int base = kBlockWidth * k;
    // The letter op's background is set through the reference text returns.
    if (!b.letter.isEmpty())
        w.text(base + 555, top + 3, b.letter, 9).background = b.letterBackground;
    if (!b.selectedValue.isEmpty())
        w.text(base + 551, top + 35, b.selectedValue, 8);
    // A rank is drawn only for a positive rank number, whatever its text holds.
    if (b.selectedRankNumber > 0)
        w.text(base + 671, top + 35, b.selectedRank, 8, true, b.selectedRankColor);
    if (!b.latestValue.isEmpty())
        w.text(base + 551, top + 65, b.latestValue, 8);
    if (b.latestRankNumber > 0)
        w.text(base + 671, top + 65, b.latestRank, 8, true, b.latestRankColor);
    // The rank mark is drawn only together with an odds mark.
    if (!b.oddsMark.isEmpty()) {
        w.text(base + 601, top + 98, b.oddsMark, 8, false, b.oddsMarkColor);
        w.text(base + 681, top + 98, b.rankMark, 8, false, b.rankMarkColor);
    }
}

// One runner row of `blocks` bet-type blocks; `newBracket` when the runner
// is the first of its bracket.
void writeRunnerRow(PageWriter &w, const QByteArray &runner, const RaceCardRow &row, int top,
                    bool newBracket, int blocks)
{
    const int right = tableRight(blocks);
    const int bracket = toInt(field(runner, se::kBracket));
    const bool known = bracket >= 1 && bracket <= kMaxBrackets;
    const PaperBracket paper = known ? kPaperBrackets[bracket - 1] : PaperBracket{bgr::White, bgr::Black, u""};
    // The fills stop one unit short of the column rules at x 50, 100 and 150 so the later lines
    // stay visible.
    w.fill(51, top, 99, top + kRowHeight, paper.fill);
    w.fill(101, top, 149, top + kRowHeight, bgr::PaleYellow);
    // A new bracket starts with a thick rule across the whole table. Later runners of the same
    // bracket get a thin rule starting at x 100, so they share one bracket cell.
    if (newBracket) {
        w.line(kTableLeft, top, right, top, kThickPen);
        // An unknown bracket number keeps the white fill but draws no name, frame or number.
        if (known) {
            w.text(60, top + 20, QString::fromUtf16(paper.name), 9, false, paper.text);
            w.frame(60, top + 60, 90, top + 110, kThinPen, paper.text);
            w.text(65, top + 70, QString::number(bracket), 11, false, paper.text);
        }
    } else {
        w.line(100, top, right, top, kThinPen);
    }
    w.text(107, top + 20, horseGlyph(toInt(field(runner, se::kHorse))), 11);

    const RunnerTexts &r = row.runner;
    w.text(155, top + 5, r.name, 9, false, bgr::Black, PrintFace::PGothic);
    w.text(155, top + 35, r.sexAge, 7, false, bgr::Black, PrintFace::PGothic);
    // The blinker note prints only when the field is exactly "1".
    if (field(runner, se::kBlinker) == "1")
        w.text(360, top + 35, QStringLiteral("ﾌﾞﾘﾝｶ"), 7, false, bgr::Black, PrintFace::PGothic);
    w.text(155, top + 60, r.jockey, 6);
    w.text(155, top + 80, r.weight, 6);
    w.text(155, top + 100, r.trainer, 6);

    const int finish = toInt(field(runner, se::kFinish));
    // Finish and popularity print only when positive, so a race not yet run shows neither.
    if (finish > 0)
        w.text(445, top + 25, rightAligned(finish, 2) + QStringLiteral("着"), 9, false, placingColour(finish));
    const int popularity = toInt(field(runner, se::kFinalPopularity));
    if (popularity > 0) {
        w.text(445, top + 67, rightAligned(popularity, 2) + QStringLiteral("人"), 9, false,
               placingColour(popularity));
    }
    for (int k = 0; k < blocks; ++k)
        writeBetTypeBlock(w, row.blocks[size_t(k)], k, top);
}

} // namespace

Notice raceCardPrintRefusal(const RaceView &view)
{
    // The checks run in this order: no race list at all gives the first notice, before snapshots
    // and the current race are looked at.
    if (view.raceList().isEmpty())
        return {QStringLiteral("分析用ﾃﾞｰﾀを選択してください。")};
    if (view.snapshotList().isEmpty() || view.currentRace() < 0)
        return {QStringLiteral("オッズがありません。")};
    return {};
}

PrintPage composeRaceCardPage(const RaceView &view)
{
    PrintPage page;
    page.title = QString::fromUtf16(kRaceCardPrintTitle);
    const int s = view.currentRace();
    // Without a current race the page has its title and no ops.
    if (s < 0)
        return page;
    const RaceSlot &slot = view.slot(s);
    const QByteArray &race = slot.race;
    // The registered count is clamped so runner indices stay within the slot's runner records.
    const int n = std::clamp(toInt(field(race, ra::kRegistered)), 0, kMaxHorses);
    PageWriter w(page.ops);

    writeVenueBadge(w, race);
    writeHeaderLines(w, race);
    writePrizeBlock(w, race);
    w.text(1340, 95, QStringLiteral("選択オッズ時刻：") + clockText(slot.selected.selectedTime), 7);
    w.text(1340, 120, QStringLiteral("最新オッズ時刻：") + view.latestTimeOf(s), 7);

    // The rows' cell fills come first and the table's lines after them, so
    // no fill covers a line.
    const QByteArrayView venue = field(race, rec::kVenue);
    const int blocks = printedBetTypes(view);
    // Starting at -1 makes the first runner always open a bracket with a thick rule.
    int previousBracket = -1;
    for (int j = 1; j <= n; ++j) {
        const QByteArray &runner = slot.runners[size_t(j - 1)];
        const RaceCardRow row = raceCardRow(runner, j, venue, slot.selected, slot.latest);
        const int bracket = toInt(field(runner, se::kBracket));
        // Row j starts at 406 + 126(j - 1): 406 for the first runner, 532 for the second.
        writeRunnerRow(w, runner, row, kHeadingBottom + kRowHeight * (j - 1), bracket != previousBracket,
                       blocks);
        previousBracket = bracket;
    }

    // For example 16 runners end the table at 406 + 126 x 16 = 2422.
    const int bottom = kHeadingBottom + kRowHeight * n;
    w.frame(kTableLeft, kTableTop, tableRight(blocks), bottom, kThickPen);
    // The vertical rules separate bracket, horse, name and placing columns; each block also gets a
    // rule at its left edge.
    for (int x : {100, 150, 430})
        w.line(x, kTableTop, x, bottom, kThinPen);
    for (int k = 0; k < blocks; ++k)
        w.line(kBlockLeft + kBlockWidth * k, kTableTop, kBlockLeft + kBlockWidth * k, bottom, kThinPen);
    writeTableHeadings(w, blocks);
    return page;
}

} // namespace quorvex
