// quorvex-sim: writes a simulated feed of regional race days.

#include "simfeed/feed.h"
#include "simfeed/plan.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTime>

#include <cstdio>
#include <optional>

using namespace quorvex::sim;

namespace {

// Limits one `--day` range and the total number of days. `daysTo` ≥ 62 is rejected, so a range
// spans at most 62 dates inclusive.
constexpr int kMaxDays = 62;

QTextStream &err()
{
    // Created once on first use, so every error message goes through one stream on stderr.
    static QTextStream stream(stderr);
    return stream;
}

std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // A non-number and an out-of-range value both give `nullopt`; "13" with a high of 12 fails.
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// "2015-06-05" or "2015-06-05..2015-06-07".
bool addDays(const QString &text, std::vector<QDate> &days)
{
    const QStringList parts = text.split(QStringLiteral(".."));
    // "a..b..c" splits into three parts and is rejected. A single date is one part and stands for
    // a range of one day.
    if (parts.size() > 2)
        return false;
    const QDate from = QDate::fromString(parts.first(), Qt::ISODate);
    const QDate to = parts.size() == 2 ? QDate::fromString(parts.last(), Qt::ISODate) : from;
    // Rejects invalid dates, reversed ranges and ranges of more than `kMaxDays` dates.
    if (!from.isValid() || !to.isValid() || to < from || from.daysTo(to) >= kMaxDays)
        return false;
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (std::find(days.begin(), days.end(), d) == days.end())
            days.push_back(d);
    return true;
}

bool parseVenues(const QString &text, SimOptions &options)
{
    // Text that parses as a number from 1 to the count of known venues is a venue count. Anything
    // else, including a single code outside that range, is read as a code list.
    if (const auto count = number(text, 1, int(knownVenues().size()))) {
        options.venueCount = *count;
        return true;
    }
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QByteArray code = part.trimmed().toLatin1();
        // One unknown code rejects the whole list. Repeated codes are kept once, in first-seen
        // order.
        if (!isKnownVenue(code))
            return false;
        if (std::find(options.venueCodes.begin(), options.venueCodes.end(), code) == options.venueCodes.end())
            options.venueCodes.push_back(code);
    }
    return !options.venueCodes.empty();
}

int fail(const QString &message)
{
    err() << message << Qt::endl;
    // Exit status 2 for every argument or feed error; `main` returns 0 only on success.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvex-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEX_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("地方競馬の開催日を模擬し、データ配信フォルダを書き出します。"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("乱数の種（同じ種なら同じ出力）。"), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption day(QStringLiteral("day"), QStringLiteral("開催日 YYYY-MM-DD または YYYY-MM-DD..YYYY-MM-DD（複数指定可、既定は今日）。"), QStringLiteral("DATE"));
    const QCommandLineOption venues(QStringLiteral("venues"), QStringLiteral("開催場の数、または場コードの並び（例 44,45,83）。"), QStringLiteral("N|CODES"), QStringLiteral("3"));
    const QCommandLineOption races(QStringLiteral("races"), QStringLiteral("各場のレース数（既定は 8〜12 の乱数）。"), QStringLiteral("N"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("出力フォルダ。"), QStringLiteral("DIR"), QStringLiteral("feed"));
    const QCommandLineOption replace(QStringLiteral("replace"), QStringLiteral("同じ開催日の既存の出力を置き換える。"));
    const QCommandLineOption oddsFrom(QStringLiteral("odds-from"), QStringLiteral("オッズ発表の開始時刻 HH:MM。"), QStringLiteral("HH:MM"), QStringLiteral("09:00"));
    const QCommandLineOption oddsLead(QStringLiteral("odds-lead"), QStringLiteral("発走の何分前からオッズを発表するか。"), QStringLiteral("MIN"), QStringLiteral("360"));
    const QCommandLineOption oddsEvery(QStringLiteral("odds-every"), QStringLiteral("発走から遠い時間帯の発表間隔（分）。"), QStringLiteral("MIN"), QStringLiteral("10"));
    const QCommandLineOption nearWindow(QStringLiteral("near-window"), QStringLiteral("発走直前として扱う時間（分）。"), QStringLiteral("MIN"), QStringLiteral("20"));
    const QCommandLineOption nearEvery(QStringLiteral("near-every"), QStringLiteral("発走直前の発表間隔（分）。"), QStringLiteral("MIN"), QStringLiteral("1"));
    const QCommandLineOption changes(QStringLiteral("changes"), QStringLiteral("発走時刻が変更されるレースの割合（%）。"), QStringLiteral("PERCENT"), QStringLiteral("10"));
    const QCommandLineOption maxRunners(QStringLiteral("max-runners"), QStringLiteral("1レースの最大頭数（5〜18）。"), QStringLiteral("N"), QStringLiteral("16"));
    parser.addOptions({seed, day, venues, races, out, replace, oddsFrom, oddsLead, oddsEvery,
                       nearWindow, nearEvery, changes, maxRunners});
    // `process` handles --help, --version and unknown options itself, ending the program on them.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("不明な引数です：%1").arg(parser.positionalArguments().first()));

    SimOptions options;
    bool ok = false;
    // `toULongLong` rejects negative and non-numeric text. The option has a default, so its value
    // is never empty.
    options.seed = parser.value(seed).toULongLong(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed には 0 以上の整数を指定してください。"));
    for (const QString &text : parser.values(day))
        if (!addDays(text, options.days))
            return fail(QStringLiteral("--day の日付が正しくありません（%1 日以内の YYYY-MM-DD または範囲）：%2").arg(kMaxDays).arg(text));
    // Without `--day` only today's date is used.
    if (options.days.empty())
        options.days.push_back(QDate::currentDate());
    // Each range is bounded on its own, so the merged total is checked again here.
    if (options.days.size() > std::size_t(kMaxDays))
        return fail(QStringLiteral("--day は合わせて %1 日までです。").arg(kMaxDays));
    // Leaves the days in ascending date order whatever order the arguments came in.
    std::sort(options.days.begin(), options.days.end());
    if (!parseVenues(parser.value(venues), options))
        return fail(QStringLiteral("--venues には 1〜%1 の数か、次の場コードを指定してください：%2")
                        .arg(knownVenues().size())
                        .arg(QString::fromLatin1([] {
                            // The error text lists every known code, joined with commas.
                            QByteArrayList codes(knownVenues().begin(), knownVenues().end());
                            return codes.join(',');
                        }())));

    // Binds each option to its allowed range and its destination. The references and pointers
    // refer to locals of `main`, which outlive the array.
    struct IntOption { const QCommandLineOption &option; int low; int high; int *target; };
    // Holds the percentage until it becomes the fraction `options.changeRate`; it starts at the
    // option's default.
    int changePercent = 10;
    const IntOption ints[] = {
        {races, 1, 12, &options.races},
        {oddsLead, 0, 24 * 60, &options.oddsLead},
        {oddsEvery, 1, 120, &options.oddsEvery},
        {nearWindow, 0, 120, &options.nearWindow},
        {nearEvery, 1, 60, &options.nearEvery},
        {changes, 0, 100, &changePercent},
        {maxRunners, 5, 18, &options.maxRunners},
    };
    for (const IntOption &o : ints) {
        // `--races` is the only option here without a default. When it is not given the loop skips
        // it, leaving `options.races` as `SimOptions` sets it.
        if (!parser.isSet(o.option) && o.option.defaultValues().isEmpty())
            continue;
        // Default values go through the same range check as given ones.
        const auto value = number(parser.value(o.option), o.low, o.high);
        if (!value)
            return fail(QStringLiteral("--%1 には %2〜%3 の整数を指定してください。")
                            .arg(o.option.names().first()).arg(o.low).arg(o.high));
        *o.target = *value;
    }
    // 10 % → 0.1.
    options.changeRate = changePercent / 100.0;
    const QTime from = QTime::fromString(parser.value(oddsFrom), QStringLiteral("HH:mm"));
    if (!from.isValid())
        return fail(QStringLiteral("--odds-from には HH:MM を指定してください。"));
    // "09:30" → 9*60+30 = 570 minutes after midnight.
    options.oddsFrom = from.hour() * 60 + from.minute();

    const QString folder = parser.value(out);
    try {
        // `--replace` is passed straight to `writeFeed`. Only `FeedError` is caught: its message
        // is printed and the exit status is 2.
        const FeedSummary summary = writeFeed(options, folder, parser.isSet(replace));
        QTextStream stdOut(stdout);
        // The summary is printed to stdout only after the feed has been written without error.
        for (const QString &line : describe(summary, folder))
            stdOut << line << Qt::endl;
    } catch (const FeedError &e) {
        return fail(e.message());
    }
    return 0;
}
