/*
 * Maps each bet type to where its odds and vote total lie in the odds records, and reads odds
 * fields by one rule. readOddsField is that rule. readableOddsField repeats its test without
 * converting or throwing, so unreadableOddsField can scan every entry of every bet type a record
 * kind carries. It calls readOddsField only on a field that fails, letting that call build the
 * OddsFieldError. Win, place and bracket quinella share slot 0, so an "O1" record is checked for
 * all three.
 */
#include "vocabulary/oddsfields.h"

#include "vocabulary/cp932.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"

#include <utility>

namespace quorvex {

const OddsFieldLayout &oddsFieldOf(BetType type)
{
    switch (type) {
    case BetType::Win: return oddsfields::kWin;
    case BetType::Place: return oddsfields::kPlaceLow;
    case BetType::BracketQuinella: return oddsfields::kBracketQuinella;
    case BetType::Quinella: return oddsfields::kQuinella;
    case BetType::Wide: return oddsfields::kWide;
    case BetType::Exacta: return oddsfields::kExacta;
    case BetType::Trio: return oddsfields::kTrio;
    case BetType::Trifecta: return oddsfields::kTrifecta;
    case BetType::BracketExacta: return oddsfields::kBracketExacta;
    }
    return oddsfields::kWin;
}

int oddsKindSlot(BetType type)
{
    switch (type) {
    case BetType::Win:
    case BetType::Place:
    // These three bet types are read from the same "O1" record, hence one slot.
    case BetType::BracketQuinella: return 0;
    case BetType::Quinella: return 1;
    case BetType::Wide: return 2;
    case BetType::Exacta: return 3;
    case BetType::Trio: return 4;
    case BetType::Trifecta: return 5;
    case BetType::BracketExacta: return 6;
    }
    return 0;
}

QByteArray oddsKindName(int slot)
{
    static constexpr const char *names[] = {"O1", "O2", "O3", "O4", "O5", "O6", "OA"};
    // A slot outside 0..6 has no name and gives an empty array, which matches no kind.
    if (slot < 0 || slot > 6)
        return {};
    return QByteArray(names[slot]);
}

namespace {

std::string describe(const QByteArray &kind, int position, const QByteArray &text)
{
    // The message carries the kind, the 1-based position and the raw field decoded from CP932.
    return QStringLiteral("オッズの値を読めません（%1 %2桁目：「%3」）")
        .arg(QString::fromLatin1(kind))
        .arg(position)
        .arg(fromCp932(text))
        .toStdString();
}

bool allOf(QByteArrayView text, char c)
{
    for (char x : text)
        if (x != c)
            return false;
    return true;
}

bool isAsciiSpace(char c)
{
    // Space and \t through \r, the same set QByteArrayView::trimmed removes, so this check trims
    // exactly as readOddsField does.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether readOddsField reads the field without an error, found without
// converting it.
bool readableOddsField(QByteArrayView record, int position, int width)
{
    const QByteArrayView raw = field(record, position, width);
    // The usual field, all digits, is passed at a glance.
    bool digits = raw.size() == width;
    for (qsizetype i = 0; digits && i < raw.size(); ++i)
        digits = raw[i] >= '0' && raw[i] <= '9';
    if (digits)
        return true;
    qsizetype begin = 0;
    qsizetype end = raw.size();
    while (begin < end && isAsciiSpace(raw[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(raw[end - 1]))
        --end;
    const QByteArrayView text = raw.sliced(begin, end - begin);
    // Same order as readOddsField: blank first, then a run of '-' or '*' that fills the whole
    // width.
    if (text.isEmpty() || (text.size() == width && (allOf(text, '-') || allOf(text, '*'))))
        return true;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Throws the OddsFieldError of the first field of the layout that does not
// read: the quick check finds it, reading it again gives the error.
void checkFields(QByteArrayView record, const OddsFieldLayout &layout, const QByteArray &kind)
{
    for (int e = 0; e < layout.entries; ++e) {
        // This relies on readOddsField throwing on exactly the fields readableOddsField refuses;
        // if it returned instead, the loop would simply go on.
        if (!readableOddsField(record, layout.positionOf(e), layout.width))
            readOddsField(record, layout.positionOf(e), layout.width, kind);
    }
}

} // namespace

OddsFieldError::OddsFieldError(QByteArray kind, int position, QByteArray text)
    : std::runtime_error(describe(kind, position, text))
    , m_kind(std::move(kind))
    , m_position(position)
    , m_text(std::move(text))
{
}

QString OddsFieldError::message() const
{
    return QString::fromStdString(what());
}

double readOddsField(QByteArrayView record, int position, int width, const QByteArray &kind)
{
    const QByteArrayView raw = field(record, position, width);
    // Example: "  --" in a 4-byte field trims to "--", which is shorter than the width, so it
    // reaches the digit loop, where '-' throws.
    const QByteArrayView text = raw.trimmed();
    if (text.isEmpty())
        return -2.0;
    if (text.size() == width && (allOf(text, '-') || allOf(text, '*')))
        return -1.0;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw OddsFieldError(kind, position, raw.toByteArray());
        value = value * 10 + (c - '0');
    }
    // The layouts' widths are at most seven digits, so the qint64 cannot overflow for them; "0123"
    // reads as 12.3.
    return double(value) / 10.0;
}

std::optional<OddsFieldError> unreadableOddsField(QByteArrayView record, const QByteArray &kind)
{
    try {
        // A kind that no bet type maps to matches nothing and yields no error.
        for (BetType type : kBetTypes) {
            if (oddsKindName(oddsKindSlot(type)) != kind)
                continue;
            checkFields(record, oddsFieldOf(type), kind);
            // oddsFieldOf gives only the lower place odds, so the upper ones are checked here as
            // well.
            if (type == BetType::Place)
                checkFields(record, oddsfields::kPlaceHigh, kind);
        }
    } catch (const OddsFieldError &e) {
        return e;
    }
    return std::nullopt;
}

// Each total ends just before the record's CR LF or the next total: in a 962-byte "O1" record, win
// takes 928..938, place 939..949, bracket quinella 950..960, and CR LF takes 961..962.
RecordField totalVotesField(BetType type)
{
    constexpr int width = 11;
    switch (type) {
    case BetType::Win: return {928, width};
    case BetType::Place: return {939, width};
    case BetType::BracketQuinella: return {950, width};
    case BetType::Quinella: return {2030, width};
    case BetType::Wide: return {2642, width};
    case BetType::Exacta: return {4019, width};
    case BetType::Trio: return {12281, width};
    case BetType::Trifecta: return {83273, width};
    case BetType::BracketExacta: return {681, width};
    }
    // {0, 0} makes field() return an empty view, so totalVotes reads 0.
    return {0, 0};
}

qint64 totalVotes(QByteArrayView record, BetType type)
{
    return toInt64(field(record, totalVotesField(type)));
}

} // namespace quorvex
