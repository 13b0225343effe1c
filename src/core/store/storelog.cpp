/*
 * Gathers distinct warnings in order and a running byte count; quarantine hands a file's damaged
 * bytes to its quarantine file, counts them and warns.
 */
#include "store/storelog.h"

#include "store/linefile.h"

namespace quorvex {

void StoreLog::warn(const QString &text, const QString &file)
{
    const QString entry = text + QStringLiteral(": ") + file;
    if (m_warned.contains(entry))
        return;
    m_warned.insert(entry);
    m_warnings.append(entry);
}

void StoreLog::quarantine(const QString &path, const Damage &damage)
{
    // Nothing damaged: no quarantine file, no count and no warning.
    if (damage.lines == 0)
        return;
    const QString target = lines::quarantine(path, damage.bytes);
    wrote(damage.bytes.size());
    warn(QStringLiteral("読めない行 %1 行を %2 に移しました").arg(damage.lines).arg(target), path);
}

} // namespace quorvex
