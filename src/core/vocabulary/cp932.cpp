/*
 * Converts between CP932 bytes and UTF-16 text through one generated table, kDoubleByte, which
 * holds a code point for each lead/trail pair, or 0 where the pair forms none. Decoding indexes
 * that table directly. Encoding uses a reverse map built from it on first use, with the kPreferred
 * entries laid over it. ASCII and the one-byte half-width katakana are handled by arithmetic in
 * both directions.
 */
#include "cp932.h"

#include <array>
#include <unordered_map>

namespace quorvex {
namespace {

#include "cp932_table.inc"

// There are 189 trail values per lead byte (0x40..0xFC), so the table is a lead-by-trail grid rows
// of this width.
constexpr int kTrailCount = 0xFC - 0x40 + 1;

bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Packs the two lead ranges into consecutive rows: 0x81..0x9F give 0..30, and 0xE0..0xFC continue
// from 31.
int leadIndex(uchar b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + (0x9F - 0x81 + 1); }

char16_t decodePair(uchar lead, uchar trail)
{
    if (trail < 0x40 || trail > 0xFC)
        return 0;
    // Example: lead 0x82 and trail 0xA0 give row 1 and column 0x60, so the entry is 1 * 189 + 96 =
    // 285.
    return kDoubleByte[leadIndex(lead) * kTrailCount + (trail - 0x40)];
}

// Built once: code point -> the byte pair Windows writes for it.
const std::unordered_map<char16_t, quint16> &encodeTable()
{
    static const std::unordered_map<char16_t, quint16> table = [] {
        std::unordered_map<char16_t, quint16> t;
        t.reserve(8000);
        for (int i = 0; i < int(std::size(kDoubleByte)); ++i) {
            if (kDoubleByte[i] == 0)
                continue;
            const int lead = i / kTrailCount;
            // Inverts leadIndex: rows below 31 are counted from 0x81, the rest from 0xE0.
            const uchar leadByte = uchar(lead < 31 ? 0x81 + lead : 0xE0 + lead - 31);
            const uchar trailByte = uchar(0x40 + i % kTrailCount);
            // When several pairs decode to one code point, emplace keeps the first, lowest pair;
            // kPreferred then overwrites chosen entries with operator[].
            t.emplace(kDoubleByte[i], quint16((leadByte << 8) | trailByte));
        }
        for (const auto &p : kPreferred)
            t[p.codePoint] = p.bytes;
        return t;
    }();
    return table;
}

} // namespace

QString fromCp932(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(char16_t(b)));
        } else if (b >= 0xA1 && b <= 0xDF) {
            out.append(QChar(char16_t(0xFF61 + (b - 0xA1))));
        } else if (isLeadByte(b) && i + 1 < bytes.size()) {
            const char16_t c = decodePair(b, uchar(bytes[i + 1]));
            if (c != 0) {
                out.append(QChar(c));
                ++i;
            } else {
                // The trail byte is not consumed here, so the next pass reads it as a character of
                // its own.
                out.append(QChar::ReplacementCharacter);
            }
        } else {
            // Reached for 0x80, 0xA0, 0xFD..0xFF, and a lead byte that ends the input.
            out.append(QChar::ReplacementCharacter);
        }
    }
    return out;
}

QByteArray toCp932(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    const auto &table = encodeTable();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(char(u));
        } else if (u >= 0xFF61 && u <= 0xFF9F) {
            out.append(char(0xA1 + (u - 0xFF61)));
        } else if (auto it = table.find(u); it != table.end()) {
            out.append(char(it->second >> 8));
            out.append(char(it->second & 0xFF));
        } else {
            out.append('?');
        }
    }
    return out;
}

} // namespace quorvex
