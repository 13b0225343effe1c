// The settings file reader: any file reads without a crash, and a write of
// one key changes only that key (every other key reads as before, the written
// one reads back).

#include "fuzztarget.h"

#include "shell/settingskeys.h"
#include "shell/tinigt.h"

#include <QFile>

using namespace quorvex;
using namespace quorvex::fuzz;

QUORVEX_FUZZ_TARGET(settings_file)
{
    const Scratch &scratch = Scratch::instance();
    scratch.clear();
    scratch.write(QStringLiteral("Quorvex.ini"), bytes(data, size));
    const TIniGT ini(TIniGT::pathIn(scratch.path()));

    const std::pair<const char *, const char *> keys[] = {
        {"Time", "Second"},   {"Time", "First"},   {"Time", "AutoRdataGet2hasso"},
        {"Ignore", "srt"},    {"locate", "top"},   {"DataService", "Feed"},
        {"SelectTime", "Hour"}, {"NotGetOz", "srt"},
    };
    QStringList before;
    for (const auto &[section, key] : keys) {
        before << ini.ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
        (void)ini.ReadInteger(QLatin1String(section), QLatin1String(key), -7);
        (void)ini.ReadBool(QLatin1String(section), QLatin1String(key), true);
    }
    const int spacing = ini.readInRange(kAutoRdataGet2hasso);
    require(spacing >= kAutoRdataGet2hasso.minimum && spacing <= kAutoRdataGet2hasso.maximum,
            "value outside its range", QString::number(spacing));

    try {
        ini.WriteString(QStringLiteral("Time"), QStringLiteral("Second"), QStringLiteral("12"));
    } catch (const SettingsError &) {
        return 0; // a file it could not read is not written over
    }
    require(ini.ReadString(QStringLiteral("Time"), QStringLiteral("Second"), {}) == QStringLiteral("12"),
            "written value does not read back");
    for (int i = 1; i < int(std::size(keys)); ++i) {
        const QString now = ini.ReadString(QLatin1String(keys[i].first), QLatin1String(keys[i].second),
                                           QStringLiteral("<none>"));
        require(now == before[i], "another key changed by a write",
                QStringLiteral("%1/%2: %3 -> %4").arg(QLatin1String(keys[i].first), QLatin1String(keys[i].second),
                                                      before[i], now));
    }
    return 0;
}
