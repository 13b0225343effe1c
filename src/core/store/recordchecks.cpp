/*
 * Checks a record before the store writes it and throws StoreError::refused with a printable
 * message for each failure. checkedLineView strips the line end, then checks the kind, the length
 * and stray line breaks, in that order, and returns a view into the caller's bytes, so the record
 * must outlive it. The race key, time and runner-slot checks read fields of that line.
 * OddsBodyCheck keeps, per race day, the last record that read for each race key and kind, so a
 * repeated record skips the odds field check.
 */
#include "store/recordchecks.h"

#include "store/datafolder.h"
#include "store/storeerror.h"
#include "vocabulary/oddsfields.h"
#include "vocabulary/record.h"
#include "vocabulary/recordlayout.h"
#include "vocabulary/texthelpers.h"

#include <algorithm>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {

namespace {

// Where the line holds a CR or LF, or -1. Records hold no byte below a blank
// as a rule: one pass finds the lowest byte, and only a low one is searched.
qsizetype lineBreakIn(QByteArrayView line)
{
#if defined(__SSE2__)
    // The SSE2 path first finds the lowest byte of the line, and runs the slower searches only
    // when that byte could be a line end.
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    const qsizetype size = line.size();
    qsizetype at = 0;
    // Both accumulators start at 0xFF, so the first unsigned minimum takes the loaded bytes as
    // they are.
    __m128i a = _mm_set1_epi8(char(0xFF));
    __m128i b = a;
    // Two 16-byte registers cover 32 bytes per step; the scalar loop below folds in the bytes past
    // the last whole step.
    for (; at + 32 <= size; at += 32) {
        a = _mm_min_epu8(a, _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at)));
        b = _mm_min_epu8(b, _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at + 16)));
    }
    alignas(16) unsigned char lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), _mm_min_epu8(a, b));
    unsigned char lowest = *std::min_element(lanes, lanes + 16);
    for (; at < size; ++at)
        lowest = std::min(lowest, bytes[at]);
    // LF (10) and CR (13) are both at most '\r', so a lowest byte above it rules out both; a
    // record of only blanks and digits, for example, never reaches indexOf.
    if (lowest > '\r')
        return -1;
#endif
    // This returns -1 only when neither byte occurs; when both occur, the later position is
    // returned.
    return std::max(line.indexOf('\r'), line.indexOf('\n'));
}

} // namespace

namespace recordcheck {

QString kindText(QByteArrayView kind)
{
    QString text;
    // Bytes 0x20 to 0x7E pass through unchanged; any other byte, such as NUL or LF, shows as '?'.
    for (char c : kind)
        text += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return text;
}

QByteArrayView checkedLineView(QByteArrayView record, QByteArrayView kind)
{
    const QByteArrayView line = withoutLineEnd(record);
    const QByteArrayView actualKind = field(line, rec::kKind);
    if (actualKind != kind)
        throw StoreError::refused(QStringLiteral("レコード種別が不正です（%1 のはずが %2）")
                                      .arg(kindText(kind), kindText(actualKind)));
    // The record size includes the CR LF, so the line without it is two bytes shorter.
    const int lineLength = recordSizeOf(kind) - 2;
    if (line.size() != lineLength)
        throw StoreError::refused(QStringLiteral("%1 レコードの長さが不正です（%2 バイトのはずが %3 バイト）")
                                      .arg(kindText(kind))
                                      .arg(lineLength)
                                      .arg(line.size()));
    const qsizetype lineBreak = lineBreakIn(line);
    if (lineBreak >= 0)
        throw StoreError::refused(QStringLiteral("%1 レコードに改行が含まれています").arg(kindText(kind)), {},
                                  lineBreak);
    return line;
}

QByteArray checkedLine(QByteArrayView record, QByteArrayView kind)
{
    return checkedLineView(record, kind).toByteArray();
}

QByteArrayView checkedRaceKeyOf(QByteArrayView line)
{
    const QByteArrayView key = field(line, rec::kRaceKey);
    if (!DataFolder::isAlphanumeric(key, 16))
        throw StoreError::refused(QStringLiteral("%1 レコードのレースキーが不正です（「%2」）")
                                      .arg(kindText(field(line, rec::kKind)), kindText(key)));
    return key;
}

void checkTime(QByteArrayView line, const RecordField &time, bool blankAllowed)
{
    const QByteArrayView text = field(line, time);
    if (blankAllowed && isBlank(text))
        return;
    const bool postTime = time.width == 4;
    if (postTime ? isClockTime(text) : isAnnouncementTime(text))
        return;
    // This is reached for a text that fails its check, or a blank text where blank is not allowed;
    // the field's 1-based position minus one is passed as the offset.
    throw StoreError::refused(QStringLiteral("%1 レコードの%2が不正です（「%3」）")
                                  .arg(kindText(field(line, rec::kKind)),
                                       postTime ? QStringLiteral("発走時刻") : QStringLiteral("発表時刻"),
                                       kindText(text)),
                              {}, time.position - 1);
}

int runnerSlotOf(QByteArrayView line, const QString &path)
{
    constexpr int kRacesPerRunnerFile = 12;
    constexpr int kRunnersPerRace = 18;
    // The horse field is checked as text first, so that fieldInt reads it only when it holds a
    // number.
    if (!isNumberText(field(line, se::kHorse)))
        throw StoreError::refused(
            QStringLiteral("SE レコードの馬番が数字ではありません（「%1」）").arg(kindText(field(line, se::kHorse))),
            path, se::kHorse.position - 1);
    const int race = fieldInt(line, rec::kRaceNumber);
    const int horse = fieldInt(line, se::kHorse);
    if (race < 1 || race > kRacesPerRunnerFile || horse < 1 || horse > kRunnersPerRace)
        throw StoreError::refused(QStringLiteral("出走馬の枠がありません（%1レース %2番）").arg(race).arg(horse),
                                  path);
    // For example, race 3, horse 5 gives 2 × 18 + 4 = 40, and race 12, horse 18 gives 215, the
    // last of 216 slots.
    return (race - 1) * kRunnersPerRace + (horse - 1);
}

} // namespace recordcheck

void OddsBodyCheck::check(const QByteArray &record, QByteArrayView line, QByteArrayView kind)
{
    // The records of one race day are kept, those of the day before let go.
    if (const QByteArrayView day = field(line, rec::kDate); day != QByteArrayView(m_day)) {
        // A new date drops every kept record, so the hash never holds records of two days.
        m_readable.clear();
        m_day = day.toByteArray();
    }
    QByteArray memoKey = field(line, rec::kRaceKey).toByteArray();
    memoKey.append(kind);
    const auto known = m_readable.constFind(memoKey);
    // Comparing data pointers first lets a record that shares its bytes with the kept one match
    // without a byte comparison.
    if (known != m_readable.constEnd() && (known->constData() == record.constData() || *known == record))
        return;
    if (const std::optional<OddsFieldError> error = unreadableOddsField(line, kind.toByteArray()))
        throw StoreError::refused(error->message());
    // Only a record that read is kept, so a refused record is checked again if it comes back.
    m_readable.insert(memoKey, record);
}

} // namespace quorvex
