#pragma once

// Where the odds of each bet type sit in the odds records, and how an odds
// field reads.

#include "vocabulary/bettypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvex {

struct RecordField;

// One repeated field of an odds record: entry e (from 0) occupies
// position + stride * e .. + width - 1 (1-based byte positions).
struct OddsFieldLayout {
    int position;
    int stride;
    int width;
    int entries;

    constexpr int positionOf(int entry) const { return position + stride * entry; }
};

// The odds field of each bet type (place and wide: the lower odds).
namespace oddsfields {
inline constexpr OddsFieldLayout kWin{46, 8, 4, 28};
inline constexpr OddsFieldLayout kWinPopularity{50, 8, 2, 28};
inline constexpr OddsFieldLayout kPlaceLow{270, 12, 4, 28};
inline constexpr OddsFieldLayout kPlaceHigh{274, 12, 4, 28};
inline constexpr OddsFieldLayout kPlacePopularity{278, 12, 2, 28};
inline constexpr OddsFieldLayout kBracketQuinella{606, 9, 5, 36};
inline constexpr OddsFieldLayout kQuinella{45, 13, 6, 153};
inline constexpr OddsFieldLayout kWide{45, 17, 5, 153};
inline constexpr OddsFieldLayout kExacta{45, 13, 6, 306};
inline constexpr OddsFieldLayout kTrio{47, 15, 6, 816};
inline constexpr OddsFieldLayout kTrifecta{47, 17, 7, 4896};
inline constexpr OddsFieldLayout kBracketExacta{43, 10, 6, 64};
} // namespace oddsfields

const OddsFieldLayout &oddsFieldOf(BetType type);

// Slot of the bet type's record kind in the "O1".."O6", "OA" order (0..6).
int oddsKindSlot(BetType type);
// "O1".."O6", "OA" for slot 0..6.
QByteArray oddsKindName(int slot);

// An odds field that holds neither digits, blanks, all "-" nor all "*".
// Carries what and where within the record; the caller adds the file and the
// record number.
class OddsFieldError final : public std::runtime_error
{
public:
    OddsFieldError(QByteArray kind, int position, QByteArray text);

    const QByteArray &kind() const { return m_kind; }
    int position() const { return m_position; }       // 1-based, in the record
    const QByteArray &text() const { return m_text; }  // the field as stored

    // "オッズの値を読めません（O1 46桁目：「12a4」）"
    QString message() const;

private:
    QByteArray m_kind;
    int m_position;
    QByteArray m_text;
};

// The reading rule of an odds field (surrounding blanks ignored): all "-" or
// all "*" of the field's width -> -1.0; nothing -> -2.0; digits -> value / 10.
// A field cut short by the end of the record reads only what is there.
// Throws OddsFieldError for any other text.
double readOddsField(QByteArrayView record, int position, int width, const QByteArray &kind);

// The first odds field of an odds record ("O1".."O6", "OA") that the reading
// rule refuses, over every entry of every bet type the kind carries; nothing
// when all of them read.
std::optional<OddsFieldError> unreadableOddsField(QByteArrayView record, const QByteArray &kind);

// The total vote count of a bet type, 11 digits after its odds in the record
// of its kind (win, place and bracket quinella share "O1"; each has its own).
RecordField totalVotesField(BetType type);
// That count read as a number (toInt64: it runs beyond an int).
qint64 totalVotes(QByteArrayView record, BetType type);

} // namespace quorvex
