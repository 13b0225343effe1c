#pragma once

// The race card grid as ready data: for the heading row and for every runner
// row, each of the 13 cells with its background and the texts to draw (font
// size, weight, colour and offsets). The desktop program paints these; the
// command line prints the texts. Nothing here reads files or settings.

#include "presentation/table.h"
#include "raceview/oddsmodel.h"
#include "vocabulary/bettypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace quorvex {

inline constexpr int kRaceCardColumns = 13;
inline constexpr int kRaceCardFirstBetColumn = 4;   // columns 4..12: the nine bet types in order
inline constexpr int kRaceCardTrifectaColumn = 11;
inline constexpr int kRaceCardRowHeight = 37;       // pixels
inline constexpr int kRaceCardHiddenWidth = -1;

// One text drawn in a cell. Sizes are font sizes of the grid's Gothic font;
// size 0 is the grid's base font (13 pixels).
struct CardText {
    QString text;
    int line = 1;             // 1..3
    // Pixels below the row's top; -1: line 1 at 1 pixel, each further line
    // one text height below the previous one.
    int top = -1;
    int offset = 0;           // pixels from the left edge, or from the right edge
    bool fromRight = false;
    int size = 0;
    bool bold = false;
    BgrColor color = bgr::Black;
};

// The bet-type letter in the top-left corner of a bet-type cell.
struct CardCorner {
    QString letter;           // "A".."H"
    BgrColor background = bgr::Silver;
    static constexpr int size = 9;   // bold, black
};

struct CardCell {
    // Absent: the system's info-background (tooltip) colour.
    std::optional<BgrColor> background;
    QList<CardText> texts;
    std::optional<CardCorner> corner;
};

// What the bet-type block of one runner shows, as texts; empty where nothing
// is painted. Values are those of the race card: win odds, lower place odds
// or synthetic odds, with the popularity rank.
struct BetTypeBlock {
    QString selectedValue;    // "%6.1f"
    QString selectedRank;     // "%2d人"
    BgrColor selectedRankColor = bgr::Black;
    int selectedRankNumber = 0;  // set with the texts
    QString latestValue;
    QString latestRank;
    BgrColor latestRankColor = bgr::Black;
    int latestRankNumber = 0;
    QString oddsMark;         // "△" / "▼" / "－"
    BgrColor oddsMarkColor = bgr::Black;
    QString rankMark;
    BgrColor rankMarkColor = bgr::Black;
    QString letter;           // the corner letter "A".."H"
    BgrColor letterBackground = bgr::Silver;
};

// The runner's own texts of columns 0 to 3.
struct RunnerTexts {
    QString bracket;
    QString horse;            // "%2d", one blank when 0
    QString name;             // full-width spaces removed, trimmed
    QString jockey;           // short name, 8 bytes as stored
    QString weight;           // carried weight text
    QString sexAge;           // sex text + age "%2d" (blanks when 0)
    QString trainer;          // short name, 8 bytes as stored
    QString blinker;          // "ﾌﾞﾘﾝ" or one blank
    QString popularity;       // "人:%2d", or one blank
    QString finish;           // "着:%2d", or one blank
};

struct RaceCardRow {
    RunnerTexts runner;
    std::array<BetTypeBlock, kBetTypeCount> blocks;
    std::array<CardCell, kRaceCardColumns> cells;
};

struct RaceCard {
    std::array<int, kRaceCardColumns> columnWidths{};
    std::array<CardCell, kRaceCardColumns> heading;
    QList<RaceCardRow> rows;   // row r + 1 of the grid is runner record r
};

// Movement marks between the selected value s and the latest value t (both
// above 0): "△" shortened, "▼" drifted, "－" unchanged; red when the move is
// half of t or more, black below a fifth, magenta between.
struct Mark {
    QString text;
    BgrColor color = bgr::Black;
};
Mark oddsMark(double selected, double latest);
// Rank marks: k = latest rank - selected rank; red for |k| >= 5, magenta for
// 2..4, black below 2.
Mark rankMark(int selectedRank, int latestRank);

// The carried weight of runner record field 289-291: at the heavy-horse
// venues a hexadecimal number of kilograms "%4d" ("2EE" -> " 750"),
// elsewhere tenths of a kilogram with one decimal ("560" -> "56.0", "000" ->
// three blanks).
QByteArray carriedWeightText(QByteArrayView venue, QByteArrayView field);

// Widths 20, 20, 140, 45 and 80 for each bet-type column; the trifecta
// column is hidden (-1) unless trifectaVisible.
std::array<int, kRaceCardColumns> raceCardColumnWidths(bool trifectaVisible);

CardCell raceCardHeadingCell(int column);

// The runner's texts of columns 0 to 3 from its runner record; the placing
// texts (popularity, finish) are left to raceCardRow.
RunnerTexts runnerTexts(QByteArrayView runner, QByteArrayView venue);

// The numbers behind the bracket colour and the placing lines of column 3.
struct RunnerPlacing {
    int bracket = 0;
    int popularity = 0;   // final win popularity, 0 = none
    int finish = 0;       // finishing position, 0 = none
};
RunnerPlacing runnerPlacing(QByteArrayView runner);

// One runner row from its decoded texts and placing (row `horse` of the grid,
// which is also the horse slot of the odds model) and the two sides.
RaceCardRow raceCardRow(const RunnerTexts &runner, const RunnerPlacing &placing, int horse,
                        const OddsSide &selected, const OddsSide &latest);

// One runner row from its runner record (row `horse` of the grid, which is
// also the horse slot of the odds model) and the two sides of the model.
RaceCardRow raceCardRow(const QByteArray &runner, int horse, QByteArrayView venue,
                        const OddsSide &selected, const OddsSide &latest);

// The whole card: one row per runner record given (the race's N runners).
RaceCard buildRaceCard(std::span<const QByteArray> runners, QByteArrayView venue,
                       const OddsSide &selected, const OddsSide &latest, bool trifectaVisible);

// A cell's texts for reading: the corner letter, then the texts line by
// line (those of one line joined by a blank), the lines joined by
// `lineBreak`.
QString cardCellText(const CardCell &cell, const QString &lineBreak);

// "red", "blue", "magenta", "black", ... for the named colours of the card;
// the hexadecimal value otherwise.
QString colourName(BgrColor colour);

} // namespace quorvex
