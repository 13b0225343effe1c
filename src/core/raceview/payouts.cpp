/*
 * Turns a fixed-width payout record into a PayoutTable, and that table into display rows.
 * parsePayoutRecord walks every bet type and uses the kBlocks layout to locate each entry's bytes,
 * reading numbers, payout and popularity through fieldInt. resultRows walks the same type order,
 * drops entries with no horse or no complete combination, and pads the kept values to column
 * widths.
 */
#include "raceview/payouts.h"

#include "vocabulary/cp932.h"
#include "vocabulary/record.h"

namespace quorvex {

namespace {

// Where each bet type's entries sit in the payout record (1-based positions).
struct PayoutBlock {
    int position;      // first entry
    int stride;        // bytes per entry
    int members;       // 1 horse, or 2/3 numbers of a combination
    int memberWidth;   // 2 for horses, 1 for brackets
    int popularityWidth;
};

// Looked up by int(BetType), so the order here follows the bet type order, not the record's byte
// order: the bracket exacta block at 406 comes last although it lies before the exacta block.
constexpr std::array<PayoutBlock, kBetTypeCount> kBlocks = {{
    {103, 13, 1, 2, 2}, // 単勝
    {142, 13, 1, 2, 2}, // 複勝
    {207, 13, 2, 1, 2}, // 枠連
    {246, 16, 2, 2, 3}, // 馬連
    {294, 16, 2, 2, 3}, // ワイド
    {454, 16, 2, 2, 3}, // 馬単
    {550, 18, 3, 2, 3}, // 3連複
    {604, 19, 3, 2, 4}, // 3連単
    {406, 13, 2, 1, 2}, // 枠単
}};

constexpr int kPayoutWidth = 9;

QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char(' '));
}

} // namespace

PayoutTable parsePayoutRecord(QByteArrayView record)
{
    PayoutTable table;
    for (BetType type : kBetTypes) {
        const PayoutBlock &b = kBlocks[int(type)];
        for (int e = 0; e < kPayoutEntries[int(type)]; ++e) {
            PayoutEntry &entry = table.entries[int(type)][e];
            // Each entry starts `stride` bytes after the one before. For example, the third
            // quinella entry (e = 2) starts at 246 + 16*2 = 278; its two horse numbers take 4
            // bytes, so the payout is read from 282 (9 bytes) and the popularity from 291 (3
            // bytes).
            const int at = b.position + b.stride * e;
            const int numbersWidth = b.members * b.memberWidth;
            entry.payout = fieldInt(record, at + numbersWidth, kPayoutWidth);
            entry.popularity = fieldInt(record, at + numbersWidth + kPayoutWidth, b.popularityWidth);
            if (b.members == 1) {
                entry.horse = fieldInt(record, at, b.memberWidth);
                continue;
            }
            QByteArray label;
            bool complete = true;
            for (int m = 0; m < b.members; ++m) {
                const int n = fieldInt(record, at + m * b.memberWidth, b.memberWidth);
                // A single number of 0 makes the whole combination incomplete, so its label stays
                // empty and resultRows gives it no row.
                complete = complete && n > 0;
                if (m > 0)
                    label += '-';
                // Each number is padded to two places, so horses 3 and 12 give " 3-12".
                label += QByteArray::number(n).rightJustified(2, ' ');
            }
            if (complete)
                entry.label = label;
        }
    }
    return table;
}

QList<ResultRow> resultRows(const PayoutTable &table)
{
    QList<ResultRow> rows;
    for (BetType type : kBetTypes) {
        for (int e = 0; e < kPayoutEntries[int(type)]; ++e) {
            const PayoutEntry &entry = table.at(type, e);
            QString result;
            if (membersOf(type) == 1) {
                if (entry.horse == 0)
                    continue;
                result = padded(entry.horse, 2);
            } else {
                if (entry.label.trimmed().isEmpty())
                    continue;
                result = QString::fromLatin1(entry.label);
            }
            rows.append({type, e, result, padded(entry.popularity, 2), padded(entry.payout, 8)});
        }
    }
    return rows;
}

} // namespace quorvex
