#pragma once

#include "vocabulary/record.h"

#include <QByteArray>
#include <QByteArrayView>

namespace quorvex {

// n minutes after the clock text hhmm, as hhmm (hours not wrapped at
// midnight); a blank text stays empty.
inline QByteArray addMinutesText(QByteArrayView hhmmText, int minutes)
{
    if (isBlank(hhmmText))
        return {};
    const int total = fieldInt(hhmmText, 1, 2) * 60 + fieldInt(hhmmText, 3, 2) + minutes;
    return QByteArray::number(total / 60).rightJustified(2, '0')
           + QByteArray::number(total % 60).rightJustified(2, '0');
}

} // namespace quorvex
