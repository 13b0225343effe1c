/*
 * Checks the race card print page that composeRaceCardPage builds from a loaded RaceView, and the
 * refusals that raceCardPrintRefusal gives before any printing. Fixture writes one race day into a
 * temporary directory, optionally turns the trifecta on, and loads that day into a RaceView whose
 * clock is fixed at 16:00 on race day. Each test asks the fixture for a fresh page and searches
 * its flat list of drawing ops. textsAt and hasShape only ever match exact coordinates, so any
 * shift in the layout fails at the op that moved. The tests cover text attributes, the heading
 * box, table rules and fills, where the race number goes, blank added prizes, and refusals.
 */
#include "presentation/printpage.h"
#include "presentation/racecard.h"

#include "raceview/raceview.h"
#include "shell/clock.h"
#include "shell/settingskeys.h"
#include "shell/tinigt.h"
#include "support/printfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quorvex;
using namespace quorvex::testing;

namespace {

using Kind = PrintOp::Kind;

// Packs every text property the tests compare into one string, so a QCOMPARE failure shows all of
// the differences at once; the op's kind and background are not included.
QString describe(const PrintOp &op)
{
    // The last field is "P" for the proportional PGothic face and "fixed" for any other face.
    return QStringLiteral("%1 at (%2, %3) size %4%5 %6 %7")
        .arg(op.text)
        .arg(op.x)
        .arg(op.y)
        .arg(op.size)
        .arg(op.bold ? QStringLiteral(" bold") : QString())
        .arg(colourName(op.color))
        .arg(op.face == PrintFace::PGothic ? QStringLiteral("P") : QStringLiteral("fixed"));
}

// The texts drawn at (x, y).
QList<PrintOp> textsAt(const PrintPage &page, int x, int y)
{
    // Collects every text op at exactly this point, in page order; callers expect one or none, so
    // a duplicate draw shows up as a size mismatch.
    QList<PrintOp> found;
    for (const PrintOp &op : page.ops)
        if (op.kind == Kind::Text && op.x == x && op.y == y)
            found << op;
    return found;
}

// True if any op of this kind has both corners, the pen and the colour exactly as given; fills are
// checked with pen 0.
bool hasShape(const PrintPage &page, Kind kind, int x, int y, int x2, int y2, int pen, BgrColor colour)
{
    for (const PrintOp &op : page.ops)
        if (op.kind == kind && op.x == x && op.y == y && op.x2 == x2 && op.y2 == y2 && op.pen == pen
            && op.color == colour)
            return true;
    return false;
}

// The print-out's race. With `trifecta` the race has a stored trifecta
// snapshot and the trifecta is not ignored, so the race card shows its
// column; otherwise the trifecta is ignored, as it is by default.
class Fixture
{
public:
    // The day files, and the ini setting when the trifecta is wanted, are all written before the
    // RaceView is created and loads the day, so the view sees them from the start. By default this
    // is race 7 with added prizes and the trifecta ignored.
    explicit Fixture(int raceNumber = 7, bool addedPrizes = true, bool trifecta = false)
    {
        FixtureDay day(m_dir.path(), "20150605");
        writePrintRace(day, raceNumber, addedPrizes);
        if (trifecta) {
            // Stores kIgnoreTrifecta as false in the ini file under the temporary directory, which
            // makes the race card show its trifecta column.
            TIniGT(TIniGT::pathIn(m_dir.path())).write(kIgnoreTrifecta, false);
            // Adds one O6 odds snapshot for venue "44" to this race.
            day.writeOdds("44", raceNumber, "O6", {day.odds("O6", "44", raceNumber, "1502").build()});
        }
        m_view = std::make_unique<RaceView>(m_dir.path(), m_clock);
        m_view->LoadDay(day.dayName());
    }
    RaceView &view() { return *m_view; }
    // Composes a new page on each call, so two calls never share ops.
    PrintPage page() { return composeRaceCardPage(*m_view); }

private:
    // Members are destroyed in reverse order, so the view goes first, before the clock and the
    // directory it was given.
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2015, 6, 5), QTime(16, 0))};
    std::unique_ptr<RaceView> m_view;
};

} // namespace

class TestPrintPage final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void headingBox_data();
    void headingBox();
    void tableLinesAndFills();
    void raceNumberPlace_data();
    void raceNumberPlace();
    void withoutAddedPrizes();
    void refusals();
};

// Each row names one text that must be drawn exactly once at (x, y). The row lambda fills in
// defaults of not bold, black and fixed face.
void TestPrintPage::texts_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<BgrColor>("colour");
    QTest::addColumn<bool>("proportional");

    const auto row = [](const char *name, int x, int y, const QString &text, int size, bool bold = false,
                        BgrColor colour = bgr::Black, bool proportional = false) {
        QTest::newRow(name) << x << y << text << size << bold << colour << proportional;
    };
    // Race header.
    row("race badge", 160, 230, QStringLiteral("ﾚｰｽ"), 10, true);
    row("venue", 50, 105, QStringLiteral("大井"), 20);
    // Race number 7 is drawn white at x 70; tableLinesAndFills checks the black fill behind it,
    // and raceNumberPlace checks the x used for two-digit races.
    row("race number", 70, 185, QStringLiteral("7"), 20, true, bgr::White);
    row("date line", 250, 100, QStringLiteral("2015年06月05日(土)大井 01回01日07R"), 11, true);
    row("post time", 980, 100, QStringLiteral("15時40分発走　"), 11, true);
    row("race name", 250, 155, QStringLiteral("第5回 テスト特別"), 10);
    row("course", 250, 190,
        QStringLiteral(" 4頭  1200ﾒｰﾄﾙ ﾀﾞｰﾄ 右回り 特別  ｻﾗ系2歳         (混合)・若手騎手　　　　"), 10);
    row("conditions", 250, 225, QStringLiteral("別定 3歳: 500万下 5歳以上:オープン"), 10);
    // Prize money: hundreds of yen in the record, thousands on paper.
    row("prize unit", 1650, 80, QStringLiteral("　　　　　　単位（千円）"), 6);
    row("prize heading", 1650, 100, QStringLiteral("　　本賞金　　　付加賞金"), 6);
    // Prize rows step down 20 per place from y 120: ① at 120, ⑤ at 100 + 20 × 5 = 200, ⑥ at 220.
    row("first prize", 1650, 120, QStringLiteral("①  15000"), 6);
    row("fifth prize", 1650, 200, QStringLiteral("⑤   1500"), 6);
    // The main prize column still draws the sixth and seventh rows, with blank values; the
    // added-prize column stops after the fifth (see withoutAddedPrizes).
    row("no sixth prize", 1650, 220, QStringLiteral("⑥       "), 6);
    row("seventh prize", 1650, 240, QStringLiteral("⑦       "), 6);
    row("first added prize", 1800, 120, QStringLiteral("①   1234"), 6);
    row("fifth added prize", 1800, 200, QStringLiteral("⑤       "), 6);
    row("selected time", 1340, 95, QStringLiteral("選択オッズ時刻：15:02"), 7);
    row("latest time", 1340, 120, QStringLiteral("最新オッズ時刻：15:30"), 7);
    // Table headings.
    row("bracket heading", 55, 300, QStringLiteral("枠"), 11);
    row("jockey heading", 155, 340, QStringLiteral("騎手　名"), 6);
    row("weight heading", 155, 360, QStringLiteral("負担重量・見習区分"), 6);
    row("trainer heading", 155, 380, QStringLiteral("調教師名"), 6);
    row("finish heading", 445, 305, QStringLiteral("着順"), 9);
    row("popularity heading", 445, 347, QStringLiteral("人気"), 9);
    row("win heading", 555, 285, QStringLiteral("単勝"), 9);
    row("wide heading", 1275, 285, QStringLiteral("ﾜｲﾄﾞ"), 9);
    // Runner 1 (row top 406): white bracket 1, blinkers, 4th at 5th favourite.
    row("bracket 1 name", 60, 426, QStringLiteral("白"), 9);
    row("bracket 1 number", 65, 476, QStringLiteral("1"), 11);
    row("horse 1", 107, 426, QStringLiteral("①"), 11);
    // The horse name is drawn in the proportional face, with the record's wide space removed.
    row("name without wide spaces", 155, 411, QStringLiteral("テストホース"), 9, false, bgr::Black, true);
    row("sex and age", 155, 441, QStringLiteral("牝 4"), 7, false, bgr::Black, true);
    row("blinkers", 360, 441, QStringLiteral("ﾌﾞﾘﾝｶ"), 7, false, bgr::Black, true);
    row("jockey", 155, 466, QStringLiteral("騎手太郎"), 6);
    row("carried weight", 155, 486, QStringLiteral("54.0"), 6);
    row("trainer", 155, 506, QStringLiteral("調教師  "), 6);
    // The finish and popularity lines sit at row top + 25 and + 67 (406 + 25 = 431, 406 + 67 =
    // 473).
    row("4th", 445, 431, QStringLiteral(" 4着"), 9);
    row("5th favourite", 445, 473, QStringLiteral(" 5人"), 9);
    // Runner 1, win block: 15.0 -> 12.0 is a quarter of the latest odds.
    row("win letter", 555, 409, QStringLiteral("A"), 9);
    row("selected win", 551, 441, QStringLiteral("  15.0"), 8);
    row("selected win rank", 671, 441, QStringLiteral(" 4人"), 8, true);
    row("latest win", 551, 471, QStringLiteral("  12.0"), 8);
    row("latest win rank", 671, 471, QStringLiteral(" 4人"), 8, true);
    row("odds mark", 601, 504, QStringLiteral("△"), 8, false, bgr::Magenta);
    row("rank mark", 681, 504, QStringLiteral("－"), 8);
    // Runner 2 (row top 532): black bracket 2, the winner and favourite.
    row("bracket 2 name", 60, 552, QStringLiteral("黒"), 9, false, bgr::White);
    // In runner 2's row (top 532) the winner and the favourite are drawn red: 532 + 25 = 557 and
    // 532 + 67 = 599.
    row("winner", 445, 557, QStringLiteral(" 1着"), 9, false, bgr::Red);
    row("favourite", 445, 599, QStringLiteral(" 1人"), 9, false, bgr::Red);
    row("favourite's rank", 671, 567, QStringLiteral(" 1人"), 8, true, bgr::Red);
    row("halved odds", 601, 630, QStringLiteral("△"), 8, false, bgr::Red);
    // Runner 3 (row top 658) opens bracket 3, red on paper.
    row("bracket 3 name", 60, 678, QStringLiteral("赤"), 9, false, bgr::White);
    // Bracket 3's number is white on the red fill; runner 4 shares bracket 3, so its row draws no
    // bracket texts at all (checked in tableLinesAndFills).
    row("bracket 3 number", 65, 728, QStringLiteral("3"), 11, false, bgr::White);
    // A win rank of 2 is drawn blue and a rank of 1 red, as in the race card's rank colours.
    row("second favourite's rank", 671, 723, QStringLiteral(" 2人"), 8, true, bgr::Blue);
    row("horse 4", 107, 804, QStringLiteral("④"), 11);
}

void TestPrintPage::texts()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(BgrColor, colour);
    QFETCH(bool, proportional);

    Fixture fixture;
    const PrintPage page = fixture.page();
    // The page title is checked in every data row.
    QCOMPARE(page.title, QStringLiteral("出馬表　印刷"));
    const QList<PrintOp> found = textsAt(page, x, y);
    QStringList seen;
    for (const PrintOp &op : found)
        seen << describe(op);
    // On failure the message lists every text found at the point, or none.
    QVERIFY2(found.size() == 1, qPrintable(QStringLiteral("at (%1, %2): %3").arg(x).arg(y).arg(seen.join(u'|'))));
    // Only the fields that describe reads are set, so the comparison covers exactly those
    // properties.
    PrintOp expected;
    expected.x = x;
    expected.y = y;
    expected.text = text;
    expected.size = size;
    expected.bold = bold;
    expected.color = colour;
    expected.face = proportional ? PrintFace::PGothic : PrintFace::Gothic;
    QCOMPARE(describe(found.first()), describe(expected));
}

// Heading texts are listed in (x, y) order to match the sort in headingBox. Each entry gives the
// text, its position and its size.
void TestPrintPage::headingBox_data()
{
    QTest::addColumn<bool>("trifecta");
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("headings");

    // Every text of the heading box, left to right, then top to bottom; the
    // text, the top-left corner of its line and its size.
    QStringList left{
        QStringLiteral("枠 (55, 300) 11"),       QStringLiteral("馬 (105, 300) 11"),
        QStringLiteral("番 (105, 340) 11"),      QStringLiteral("馬名 (155, 285) 9"),
        QStringLiteral("性齢・ﾌﾞﾘﾝｶ (155, 315) 7"), QStringLiteral("騎手　名 (155, 340) 6"),
        QStringLiteral("負担重量・見習区分 (155, 360) 6"), QStringLiteral("調教師名 (155, 380) 6"),
        QStringLiteral("着順 (445, 305) 9"),     QStringLiteral("人気 (445, 347) 9"),
    };
    // Eight bet-type blocks start at x 555 and step right by 180. Each has a name at y 285 and
    // three sub-headings at 315, 345 and 375.
    const QList<std::pair<const char16_t *, int>> blocks{
        {u"単勝", 555},  {u"複勝", 735}, {u"枠連", 915},   {u"馬連", 1095},
        {u"ﾜｲﾄﾞ", 1275}, {u"馬単", 1455}, {u"3連複", 1635}, {u"3連単", 1815}};
    // All 42 headings: the 10 on the left plus 8 blocks × 4.
    QStringList all = left;
    for (const auto &[name, x] : blocks) {
        all << QStringLiteral("%1 (%2, 285) 9").arg(QString::fromUtf16(name)).arg(x)
            << QStringLiteral("選択時刻 (%1, 315) 8").arg(x) << QStringLiteral("最新時刻 (%1, 345) 8").arg(x)
            << QStringLiteral("人気変動 (%1, 375) 8").arg(x);
    }
    // With the trifecta shown, the table's right edge is 1990. When it is ignored the edge is
    // 1810, and the last four headings (the 3連単 block) are dropped.
    QTest::newRow("trifecta shown") << true << 1990 << all;
    // As the race card hides its trifecta column, the page ends after 3連複.
    QTest::newRow("trifecta ignored") << false << 1810 << all.mid(0, all.size() - 4);
}

// The headings sit where the page's rules put them, in the box that frames
// them, and only the bet types the race card shows have a block.
void TestPrintPage::headingBox()
{
    // Only texts with y from 280 up to, but not including, the first runner row at 406 count as
    // the heading box.
    QFETCH(bool, trifecta);
    QFETCH(int, right);
    QFETCH(QStringList, headings);

    Fixture fixture(7, true, trifecta);
    const PrintPage page = fixture.page();
    QList<PrintOp> inBox;
    for (const PrintOp &op : page.ops)
        if (op.kind == Kind::Text && op.y >= 280 && op.y < 406)
            inBox << op;
    // A stable sort by (x, y) makes the comparison independent of the order in which the page
    // draws its texts.
    std::ranges::stable_sort(inBox, [](const PrintOp &a, const PrintOp &b) {
        return std::pair(a.x, a.y) < std::pair(b.x, b.y);
    });
    QStringList seen;
    for (const PrintOp &op : inBox) {
        // Every heading is plain black in the fixed face.
        QVERIFY2(!op.bold && op.color == bgr::Black && op.face == PrintFace::Gothic, qPrintable(describe(op)));
        seen << QStringLiteral("%1 (%2, %3) %4").arg(op.text).arg(op.x).arg(op.y).arg(op.size);
    }
    QCOMPARE(seen, headings);

    // Four runner rows of 126 below the heading box: 406 + 504 = 910.
    const int bottom = 406 + 126 * 4;
    QVERIFY(hasShape(page, Kind::Frame, 50, 280, right, 406, kThickPen, bgr::Black));
    QVERIFY(hasShape(page, Kind::Frame, 50, 280, right, bottom, kThickPen, bgr::Black));
    QVERIFY(hasShape(page, Kind::Line, 50, 406, right, 406, kThickPen, bgr::Black));
    // The thin rule at 1810 separates the 3連複 column from the 3連単 column, so it exists only when
    // the trifecta is shown. Otherwise 1810 is the frame's own edge.
    QCOMPARE(hasShape(page, Kind::Line, 1810, 280, 1810, bottom, kThinPen, bgr::Black), trifecta);
    // No block beyond the table: the trifecta's values are not printed.
    for (const PrintOp &op : page.ops)
        QVERIFY2(op.kind != Kind::Text || op.x < right, qPrintable(describe(op)));
}

void TestPrintPage::tableLinesAndFills()
{
    // Trifecta shown, so the table runs to 1990.
    Fixture fixture(7, true, true);
    const PrintPage page = fixture.page();
    const int bottom = 406 + 126 * 4;
    QVERIFY(hasShape(page, Kind::Frame, 50, 280, 1990, bottom, kThickPen, bgr::Black));
    QVERIFY(hasShape(page, Kind::Frame, 50, 280, 1990, 406, kThickPen, bgr::Black));
    // Eleven thin column rules. The right edge at 1990 belongs to the thick frame and must not
    // also be drawn as a thin rule.
    for (int x : {100, 150, 430, 550, 730, 910, 1090, 1270, 1450, 1630, 1810})
        QVERIFY2(hasShape(page, Kind::Line, x, 280, x, bottom, kThinPen, bgr::Black), qPrintable(QString::number(x)));
    QVERIFY(!hasShape(page, Kind::Line, 1990, 280, 1990, bottom, kThinPen, bgr::Black));
    QVERIFY(hasShape(page, Kind::Line, 250, 145, 1600, 145, kThinPen, bgr::Black));
    // The black fill behind the race number badge.
    QVERIFY(hasShape(page, Kind::Fill, 50, 180, 130, 260, 0, bgr::Black));

    // Brackets: a thick rule and a box for the first runner of each, only a
    // thin rule right of the bracket column for the second runner of 3.
    const int tops[] = {406, 532, 658, 784};
    // Runners 3 and 4 both sit in bracket 3, so both rows get its red fill.
    const BgrColor fills[] = {bgr::White, bgr::Black, bgr::Red, bgr::Red};
    for (int j = 0; j < 4; ++j) {
        const int t = tops[j];
        // Fills sit one pixel inside the rules at x 50, 100 and 150: 51..99 for the bracket and
        // 101..149 for the pale-yellow horse column.
        QVERIFY(hasShape(page, Kind::Fill, 51, t, 99, t + 126, 0, fills[j]));
        QVERIFY(hasShape(page, Kind::Fill, 101, t, 149, t + 126, 0, bgr::PaleYellow));
        const bool first = j < 3;
        // The first runner of a bracket opens it with a thick full-width rule. A second runner
        // gets only a thin rule starting right of the bracket column, at x 100.
        QCOMPARE(hasShape(page, Kind::Line, 50, t, 1990, t, kThickPen, bgr::Black), first);
        QCOMPARE(hasShape(page, Kind::Line, 100, t, 1990, t, kThinPen, bgr::Black), !first);
    }
    // The bracket number box spans top + 60 to top + 110 (406 + 60 = 466, 406 + 110 = 516). It is
    // framed black for bracket 1 and white for bracket 3 (658 + 60 = 718).
    QVERIFY(hasShape(page, Kind::Frame, 60, 466, 90, 516, kThinPen, bgr::Black));
    QVERIFY(hasShape(page, Kind::Frame, 60, 718, 90, 768, kThinPen, bgr::White));
    // Runner 4 repeats bracket 3, so nothing is drawn at its name (784 + 20) or number (784 + 70)
    // position.
    QVERIFY(textsAt(page, 60, 804).isEmpty());
    QVERIFY(textsAt(page, 65, 854).isEmpty());

    // The bet-type letter sits on its rank's colour: win is every horse's
    // only backed type here, so "A" on red; nothing in the other blocks.
    const QList<PrintOp> letter = textsAt(page, 555, 409);
    QCOMPARE(letter.size(), 1);
    // The letter carries a background colour besides its text colour.
    QCOMPARE(letter.first().background, std::optional<BgrColor>(bgr::Red));
    // x 735 is the place block's letter position, and (731, 441) is its selected value.
    QVERIFY(textsAt(page, 735, 409).isEmpty());
    QVERIFY(textsAt(page, 731, 441).isEmpty());
    // No blinkers, no results: nothing drawn there.
    QVERIFY(textsAt(page, 360, 567).isEmpty());
    QVERIFY(textsAt(page, 445, 683).isEmpty());
    QVERIFY(textsAt(page, 445, 725).isEmpty());
}

// One-digit race numbers are drawn at x 70 and two-digit ones at x 55; the y is always 185.
void TestPrintPage::raceNumberPlace_data()
{
    QTest::addColumn<int>("race");
    QTest::addColumn<int>("x");
    QTest::newRow("1") << 1 << 70;
    QTest::newRow("7") << 7 << 70;
    QTest::newRow("10") << 10 << 55;
    QTest::newRow("12") << 12 << 55;
}

void TestPrintPage::raceNumberPlace()
{
    QFETCH(int, race);
    QFETCH(int, x);
    Fixture fixture(race);
    const QList<PrintOp> found = textsAt(fixture.page(), x, 185);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().text, QString::number(race));
}

void TestPrintPage::withoutAddedPrizes()
{
    // Race 7 without added prizes.
    Fixture fixture(7, false);
    const PrintPage page = fixture.page();
    const QString circled = QStringLiteral("①②③④⑤");
    for (int k = 1; k <= 5; ++k) {
        // The added-prize column has rows k = 1..5 at y 100 + 20k, that is 120 through 200.
        const QList<PrintOp> found = textsAt(page, 1800, 100 + 20 * k);
        QCOMPARE(found.size(), 1);
        // For k = 3 this expects "③" followed by seven spaces: a circled number with a blank
        // value.
        QCOMPARE(found.first().text, circled.mid(k - 1, 1) + QString(7, u' '));
    }
    // Unlike the main prize column, the added-prize column has no sixth row at 220.
    QVERIFY(textsAt(page, 1800, 220).isEmpty());
}

// Walks through the refusals in order: no day loaded, then a day whose race has no odds, then the
// same race once odds exist. A missing refusal converts to false.
void TestPrintPage::refusals()
{
    QTemporaryDir dir;
    FixedClock clock(QDateTime(QDate(2015, 6, 5), QTime(16, 0)));
    RaceView view(dir.path(), clock);
    QCOMPARE(raceCardPrintRefusal(view).text, QStringLiteral("分析用ﾃﾞｰﾀを選択してください。"));
    // While a refusal applies, the composed page has no ops at all.
    QVERIFY(composeRaceCardPage(view).ops.isEmpty());

    FixtureDay day(dir.path(), "20150605");
    QList<QByteArray> races, runners;
    // One race with three runners for venue "44", written as race-day and runner files.
    day.addRace(races, runners, "44", 1, "1040", 3);
    day.writeRaceDay(races);
    day.writeRunners("44", runners);
    view.LoadDay(day.dayName());
    // Loading the day selects the first race, at index 0.
    QCOMPARE(view.currentRace(), 0);
    QCOMPARE(raceCardPrintRefusal(view).text, QStringLiteral("オッズがありません。"));

    // The odds are written after the day is loaded, so the race is selected again before the final
    // check.
    day.writeOdds("44", 1, "O1", {day.odds("O1", "44", 1, "1000").build()});
    view.SelectRace(0);
    QVERIFY(!raceCardPrintRefusal(view));
}

QTEST_GUILESS_MAIN(TestPrintPage)
#include "tst_printpage.moc"
