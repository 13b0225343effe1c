// print: the race card print-out of a race shown, written as a PDF.

#include "commands.h"

#include "paint/pagepainter.h"

#include "presentation/printpage.h"

#include <stdexcept>

namespace quorvex::cli {

namespace {

// Takes --pdf FILE out wherever it appears (the last one wins). Everything else goes to openRace
// as DAY RACE [--time HH:MM]. A refusal or a writer failure becomes a CliError (status 1). The
// refusal is checked before anything is written. Any warning goes to stderr only after the PDF is
// done.
int runPrint(Context &context, const QStringList &args)
{
    QStringList raceArgs;
    QString pdf;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pdf")) {
            if (i + 1 >= args.size())
                throw CliError(QStringLiteral("--pdf には出力するファイルを指定してください"));
            pdf = args[++i];
        } else {
            raceArgs << args[i];
        }
    }
    if (pdf.isEmpty())
        throw CliError(QStringLiteral("--pdf FILE を指定してください"));

    const ShownRace shown = openRace(context, raceArgs);
    if (const Notice refusal = raceCardPrintRefusal(*shown.view))
        throw CliError(refusal.text);
    try {
        print::writePagePdf(composeRaceCardPage(*shown.view), pdf);
    } catch (const std::runtime_error &e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    if (!shown.warning.isEmpty())
        context.err << shown.warning << Qt::endl;
    return 0;
}

} // namespace

QList<Command> printCommands()
{
    Command print{QStringLiteral("print"), QStringLiteral("DAY RACE [--time HH:MM] --pdf FILE"), runPrint};
    // gui makes main build a QGuiApplication, offscreen unless a platform is set, because the page
    // is painted.
    print.gui = true;
    return {print};
}

} // namespace quorvex::cli
