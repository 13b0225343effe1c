/*
 * Holds the vocabulary of the nine bet types: their names, odds record kinds and member counts,
 * plus a numbering of every combination from 1 to its count. A single Tables instance, built on
 * first use, lists each type's combinations in lexicographic order, keeps a fixed-width label for
 * each and fills a 19×19×19 lookup, so CombinationIndex is a direct array read. CombinationLabel
 * and CombinationMembers read the same lists the other way. BracketOfHorse and horseGlyph are
 * plain arithmetic beside them.
 */
#include "bettypes.h"

#include "record.h"
#include "recordlayout.h"

#include <vector>

namespace quorvex {
namespace {

// Every combination of every bet type, enumerated once in lexicographic order.
struct Tables {
    // Entry n holds combination index n + 1, and its label sits at the same position in labels.
    std::array<std::vector<Combination>, kBetTypeCount> members;  // [type][index - 1]
    std::array<std::vector<QByteArray>, kBetTypeCount> labels;    // [type][index - 1]
    // index lookup by (first, second, third), each 0..18
    std::array<std::vector<int>, kBetTypeCount> index;

    // Each member 0..18 is a base-19 digit, with 0 meaning unused, so (1, 2, 0) maps to (1·19 +
    // 2)·19 = 399 and every key fits in 6859 slots.
    static int slot(int a, int b, int c) { return (a * 19 + b) * 19 + c; }

    Tables()
    {
        for (BetType type : kBetTypes) {
            const int t = int(type);
            auto &m = members[t];
            switch (type) {
            case BetType::Win:
            case BetType::Place:
                for (int i = 1; i <= kMaxHorses; ++i)
                    m.push_back({i, 0, 0});
                break;
            case BetType::BracketQuinella:
                // j starts at i, so a bracket pair may repeat (1-1) but is never listed
                // high-first: 8·9/2 = 36 entries.
                for (int i = 1; i <= kMaxBrackets; ++i)
                    for (int j = i; j <= kMaxBrackets; ++j)
                        m.push_back({i, j, 0});
                break;
            case BetType::BracketExacta:
                // Both orders and equal brackets are listed: 8·8 = 64.
                for (int i = 1; i <= kMaxBrackets; ++i)
                    for (int j = 1; j <= kMaxBrackets; ++j)
                        m.push_back({i, j, 0});
                break;
            case BetType::Quinella:
            case BetType::Wide:
                // Unordered horse pairs, low number first, no repeats: 18·17/2 = 153.
                for (int i = 1; i <= kMaxHorses; ++i)
                    for (int j = i + 1; j <= kMaxHorses; ++j)
                        m.push_back({i, j, 0});
                break;
            case BetType::Exacta:
                for (int i = 1; i <= kMaxHorses; ++i)
                    for (int j = 1; j <= kMaxHorses; ++j)
                        if (i != j)
                            m.push_back({i, j, 0});
                break;
            case BetType::Trio:
                for (int i = 1; i <= kMaxHorses; ++i)
                    for (int j = i + 1; j <= kMaxHorses; ++j)
                        for (int k = j + 1; k <= kMaxHorses; ++k)
                            m.push_back({i, j, k});
                break;
            case BetType::Trifecta:
                for (int i = 1; i <= kMaxHorses; ++i)
                    for (int j = 1; j <= kMaxHorses; ++j)
                        for (int k = 1; k <= kMaxHorses; ++k)
                            if (i != j && j != k && i != k)
                                m.push_back({i, j, k});
                break;
            }
            auto &l = labels[t];
            auto &x = index[t];
            // Zero marks a slot no combination owns, which CombinationIndex hands back as "does
            // not exist"; quinella (2, 1), for example, reads 0.
            x.assign(19 * 19 * 19, 0);
            l.reserve(m.size());
            for (size_t n = 0; n < m.size(); ++n) {
                const Combination &c = m[n];
                QByteArray label;
                // Each number is right-aligned in two characters: " 3" for a single, " 1- 2" (5
                // bytes) for a pair, " 1- 2- 3" (8 bytes) for a triple.
                if (membersOf(type) == 1)
                    label = QByteArray::number(c.first).rightJustified(2, ' ');
                else if (membersOf(type) == 2)
                    label = QByteArray::number(c.first).rightJustified(2, ' ') + '-'
                          + QByteArray::number(c.second).rightJustified(2, ' ');
                else
                    label = QByteArray::number(c.first).rightJustified(2, ' ') + '-'
                          + QByteArray::number(c.second).rightJustified(2, ' ') + '-'
                          + QByteArray::number(c.third).rightJustified(2, ' ');
                l.push_back(label);
                x[slot(c.first, c.second, c.third)] = int(n) + 1;
            }
        }
    }
};

const Tables &tables()
{
    // As a function-local static it is built once, on the first call, and C++ runs that
    // construction only once even when first calls race.
    static const Tables t;
    return t;
}

} // namespace

int combinationCount(BetType type)
{
    // In kBetTypes order; these literals equal the list sizes the Tables loops produce, such as
    // 18·17 = 306 exacta pairs.
    static constexpr std::array<int, kBetTypeCount> counts = {18, 18, 36, 153, 153, 306, 816, 4896, 64};
    return counts[size_t(type)];
}

namespace {

// Every name of each bet type, in the canonical order.
struct BetTypeNames {
    QString name;          // the main window's name
    QString cardHeading;   // the race card's column heading
    QString resultHeading; // the results tab's group heading
};

const std::array<BetTypeNames, kBetTypeCount> &betTypeNames()
{
    // Rows follow the enum order, because each getter indexes this array by the enum's integer
    // value.
    static const std::array<BetTypeNames, kBetTypeCount> names = {{
        {QStringLiteral("単勝"), QStringLiteral("単勝"), QStringLiteral("単勝")},
        {QStringLiteral("複勝"), QStringLiteral("複勝"), QStringLiteral("複勝")},
        {QStringLiteral("枠連"), QStringLiteral("枠連"), QStringLiteral("枠連")},
        {QStringLiteral("馬連"), QStringLiteral("馬連"), QStringLiteral("馬連")},
        {QStringLiteral("ワイド"), QStringLiteral("ﾜｲﾄﾞ"), QStringLiteral("ﾜｲﾄﾞ")},
        {QStringLiteral("馬単"), QStringLiteral("馬単"), QStringLiteral("馬単")},
        {QStringLiteral("3連複"), QStringLiteral("3連複"), QStringLiteral("三連複")},
        {QStringLiteral("3連単"), QStringLiteral("3連単"), QStringLiteral("三連単")},
        {QStringLiteral("枠単"), QStringLiteral("枠単"), QStringLiteral("枠単")},
    }};
    return names;
}

} // namespace

QString betTypeName(BetType type)
{
    return betTypeNames()[size_t(type)].name;
}

QString raceCardHeading(BetType type)
{
    return betTypeNames()[size_t(type)].cardHeading;
}

QString resultHeading(BetType type)
{
    return betTypeNames()[size_t(type)].resultHeading;
}

QByteArray oddsKindOf(BetType type)
{
    switch (type) {
    case BetType::Win:
    case BetType::Place:
    case BetType::BracketQuinella: return QByteArrayLiteral("O1");
    case BetType::Quinella: return QByteArrayLiteral("O2");
    case BetType::Wide: return QByteArrayLiteral("O3");
    case BetType::Exacta: return QByteArrayLiteral("O4");
    case BetType::Trio: return QByteArrayLiteral("O5");
    case BetType::Trifecta: return QByteArrayLiteral("O6");
    case BetType::BracketExacta: return QByteArrayLiteral("OA");
    }
    return {};
}

int membersOf(BetType type)
{
    switch (type) {
    case BetType::Win:
    case BetType::Place: return 1;
    case BetType::Trio:
    case BetType::Trifecta: return 3;
    default: return 2;
    }
}

bool isBracketType(BetType type)
{
    return type == BetType::BracketQuinella || type == BetType::BracketExacta;
}

bool isOrderedType(BetType type)
{
    return type == BetType::Exacta || type == BetType::Trifecta || type == BetType::BracketExacta;
}

const QByteArray &CombinationLabel(BetType type, int index)
{
    static const QByteArray blanks8(8, ' ');
    static const QByteArray none;
    const auto &l = tables().labels[size_t(type)];
    if (index < 1 || index > int(l.size()))
        return membersOf(type) == 3 ? blanks8 : none;
    return l[size_t(index - 1)];
}

Combination CombinationMembers(BetType type, int index)
{
    const auto &m = tables().members[size_t(type)];
    if (index < 1 || index > int(m.size()))
        return {};
    return m[size_t(index - 1)];
}

int CombinationIndex(BetType type, int first, int second, int third)
{
    // Numbers outside 1..8 for brackets or 1..18 for horses are rejected before the lookup, which
    // also keeps the slot inside the table.
    const int limit = isBracketType(type) ? kMaxBrackets : kMaxHorses;
    const int members = membersOf(type);
    if (first < 1 || first > limit)
        return 0;
    if (members >= 2 && (second < 1 || second > limit))
        return 0;
    if (members == 3 && (third < 1 || third > limit))
        return 0;
    // Members the type does not use are forced to 0, so callers may pass anything there: win (5,
    // 9) reads slot (5, 0, 0).
    if (members < 2)
        second = 0;
    if (members < 3)
        third = 0;
    return tables().index[size_t(type)][size_t(Tables::slot(first, second, third))];
}

Combination parseCombinationLabel(const QByteArray &label)
{
    // "nn-nn-nn": the number of each place, two characters apart by a dash.
    constexpr RecordField kFirst{1, 2}, kSecond{4, 2}, kThird{7, 2};
    return {toInt(field(label, kFirst)), toInt(field(label, kSecond)), toInt(field(label, kThird))};
}

int BracketOfHorse(int runners, int horse)
{
    const int n = runners;
    const int h = horse;
    if (n > 16) {
        // Traced for 18 runners: horses 1–2 get bracket 1, 3–4 bracket 2, and so on up to 13–15 in
        // bracket 7 and 16–18 in bracket 8. Because (16 − h) / 2 truncates toward zero, h = 17
        // gives 8 before the adjustments below.
        int b = 8 - (16 - h) / 2;
        if (h > 16)
            b -= 1;
        // With 18 runners horse 15 moves down to bracket 7, so brackets 7 and 8 hold three horses
        // each; with 17 runners it stays in 8.
        if (h == 15 && n == 18)
            b -= 1;
        // Horse 17 first drops by one as a number above 16, then rises back, so it ends in the
        // bracket the formula gave.
        if (h == 17)
            b += 1;
        return b;
    }
    const int d = (n - h) / 2;
    // With at most 16 runners the top n − 8 brackets take two horses each: for 10 runners, horses
    // 9–10 get bracket 8, 7–8 get bracket 7, and 1–6 keep their own number. With 8 or fewer
    // runners every horse is its own bracket.
    if (d < n - 8)
        return 8 - d;
    return h;
}

QString horseGlyph(int horse)
{
    if (horse < 1 || horse > kMaxHorses)
        return QStringLiteral("－");
    // The circled numbers are consecutive code points from U+2460, so horse 3 gives U+2462.
    return QString(QChar(char16_t(0x2460 + horse - 1)));
}

QString horseGlyph(const QByteArray &numericText)
{
    return horseGlyph(toInt(numericText));
}

} // namespace quorvex
