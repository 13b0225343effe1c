#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorvex {

// One number of a popularity ranking, with the printf form ("%6.1f", "%2d")
// its rule ranks it by: width, and decimals (0 for an integer).
struct RankField
{
    double value = 0;
    int width = 0;
    int decimals = 0;
};

// A ranking list. Each candidate is a row of numbers followed by the number it
// ranks (horse, bracket or bet type, "%2d"). The rows are ordered exactly as
// the texts those formats print would sort byte by byte, and rows that print
// alike count once: two values equal after rounding to the field's decimals
// (half to even, as printf rounds) fall through to the next field; a shorter
// text (fewer digits) comes first; of two texts of one length a negative one
// comes first, and among negatives the smaller magnitude.
//
// The order is computed from the numbers. Only when a value is not finite or
// prints wider than its field (it then shifts the fields after it) does the
// list order the printed texts themselves.
class RankList final
{
public:
    void add(std::initializer_list<RankField> fields, int id);
    // Sorts and removes duplicates; then row p (from 0) ranks idAt(p).
    void finish();
    int size() const { return int(m_rows.size()); }
    int idAt(int p) const { return m_rows[size_t(p)].id; }

    // The text one row prints, for checks against the text ranking.
    static std::string text(std::initializer_list<RankField> fields, int id);

private:
    // A printed number as the byte order sees it: its length first, then its
    // sign ('-' sorts before the digits), then its digits.
    struct Key
    {
        int length = 0;
        bool positive = true;
        std::uint64_t magnitude = 0; // the value in units of the last decimal
        friend auto operator<=>(const Key &, const Key &) = default;
    };
    static constexpr int kMaxFields = 4; // the ranked number included
    struct Row
    {
        RankField fields[kMaxFields];
        Key keys[kMaxFields];
        int count = 0;
        int id = 0;
        std::string text; // only when the list orders texts
    };

    std::vector<Row> m_rows;
    bool m_byText = false;
};

} // namespace quorvex
