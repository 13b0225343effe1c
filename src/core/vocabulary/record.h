#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace quorvex {

// Record fields are addressed by 1-based byte position and width, as the data
// service's layouts give them. A field that reaches past the end of the record
// is cut short (possibly empty); nothing here throws.
QByteArrayView field(QByteArrayView record, int position, int width);

// The numeric reading rule of every record field: surrounding blanks are
// ignored; the rest must be an optionally signed decimal integer, otherwise the
// value is 0 (so blank, "--", "**" all read as 0).
int toInt(QByteArrayView text);
int fieldInt(QByteArrayView record, int position, int width);
// The same rule for the fields that outgrow an int (the 11-digit vote
// totals); 0 beyond the 64-bit range.
qint64 toInt64(QByteArrayView text);

// True when the text holds only ASCII blanks (or is empty).
bool isBlank(QByteArrayView text);
// Digits, with blanks around them allowed: a number field that reads as
// written (a field with letters would read as 0).
bool isNumberText(QByteArrayView text);

// OverwriteAt(s, t, p): s with the bytes from p (1-based) onward replaced by t;
// bytes of t beyond the end of s extend it, and a p beyond the end appends t.
QByteArray OverwriteAt(QByteArrayView s, QByteArrayView t, int p);

// The record without its trailing CR LF (or LF), as the store keeps lines.
QByteArrayView withoutLineEnd(QByteArrayView record);

} // namespace quorvex
