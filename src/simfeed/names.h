#pragma once

// Invented names for horses, people, owners, colours and races. None of them
// is meant to be a real one; they only need to look right on a race card.

#include <QString>

#include <set>

namespace quorvex::sim {

class Rng;

// A katakana horse name of 2 to 9 characters, not yet in `taken` (it is added).
QString horseName(Rng &rng, std::set<QString> &taken);
// A short person name of 3 or 4 full-width characters (family name, given name).
QString personShortName(Rng &rng);
QString ownerName(Rng &rng);
QString colours(Rng &rng);
// "あじさい特別", "若葉賞", ... (main part of a named race).
QString raceName(Rng &rng);
// The regional condition name, for instance "Ｃ３（一）" or "２歳新馬".
QString conditionName(Rng &rng, int raceType, bool banei);

} // namespace quorvex::sim
