#pragma once

#include "vocabulary/colors.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvex {


enum class CellAlign { Left, Right, Center };

// One ready cell of a grid or list: the text exactly as shown, and how it is
// painted. Absent colours mean the view's default.
struct Cell {
    QString text;
    std::optional<BgrColor> background;
    std::optional<BgrColor> foreground;
    bool bold = false;
    CellAlign align = CellAlign::Left;
};

// A table of ready cells, computed by the core and rendered unchanged by the
// desktop program (one generic model) or printed as TSV by the command line.
struct Table {
    QStringList headers;
    QList<QList<Cell>> rows;

    // UTF-8 TSV: the header line, then one line per row of cell texts.
    QString toTsv() const
    {
        QString out = headers.join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (const auto &row : rows) {
            QStringList texts;
            texts.reserve(row.size());
            for (const Cell &c : row)
                texts << c.text;
            out += texts.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
        return out;
    }
};

} // namespace quorvex
