#pragma once

// What a written race card PDF must be: one A4 portrait page drawn with the
// two Gothic faces embedded.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quorvex::testing {

// Empty when the file is such a PDF, else what is wrong with it.
inline QString racePdfProblem(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no file ") + path;
    const QByteArray pdf = f.readAll();
    if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF"))
        return QStringLiteral("not a complete PDF");
    const qsizetype pages = pdf.count("/Type /Page") - pdf.count("/Type /Pages");
    if (pages != 1)
        return QStringLiteral("%1 pages").arg(pages);
    if (!pdf.contains("/MediaBox [0 0 595.000000 842.000000]"))
        return QStringLiteral("not A4 portrait");
    if (!pdf.contains("+IPAGothic") || !pdf.contains("+IPAPGothic"))
        return QStringLiteral("the Gothic faces are not embedded");
    return {};
}

} // namespace quorvex::testing
