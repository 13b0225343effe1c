#pragma once

// A race slot composed in memory for the analyses: a race record with N
// runners, runner records with bracket, number and name, and model values
// set directly.

#include "raceview/racetable.h"
#include "support/recordbuilder.h"
#include "vocabulary/bettypes.h"
#include "vocabulary/recordlayout.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace quorvex::testing {

// The race is shown at the selected time 15:00.
inline std::unique_ptr<RaceSlot> composedSlot(int runners)
{
    auto slot = std::make_unique<RaceSlot>();
    slot->selected.selectedTime = "1500";
    slot->race = RecordBuilder::race().number(ra::kRegistered, runners).build();
    for (int h = 1; h <= runners; ++h) {
        slot->runners[size_t(h - 1)] = RecordBuilder::runner()
                                           .number(se::kBracket, BracketOfHorse(runners, h))
                                           .number(se::kHorse, h)
                                           .text(se::kHorseName, QStringLiteral("ウマ%1").arg(h))
                                           .build();
    }
    return slot;
}

// Final results of a horse: finishing position, final popularity, final win
// odds field (four digits in tenths).
inline void setResult(RaceSlot &slot, int horse, int finish, int popularity, const char *odds)
{
    QByteArray &r = slot.runners[size_t(horse - 1)];
    r = RecordBuilder::of(r)
            .number(se::kFinish, finish)
            .at(se::kFinalWinOdds, odds)
            .number(se::kFinalPopularity, popularity)
            .build();
}

// A string list from literals and strings (the build forbids the implicit
// conversion of char literals).
inline QStringList strings(std::initializer_list<QAnyStringView> items)
{
    QStringList out;
    for (QAnyStringView s : items)
        out << s.toString();
    return out;
}

// The texts of a table row.
template<typename Row>
QStringList texts(const Row &row)
{
    QStringList out;
    for (const auto &cell : row)
        out << cell.text;
    return out;
}

} // namespace quorvex::testing
