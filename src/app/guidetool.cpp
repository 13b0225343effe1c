// Turns the user guide (HTML) into the manual "Quorvex.pdf" opened from the
// Help menu:
//   quorvex-guide <guide.html> <out.pdf> [<name>=<image file> ...]
// Each <name>=<file> pair supplies the picture an <img src="<name>"> shows.

#include "fonts.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

// Exit status 2 means wrong usage, 1 means an unreadable input or picture or no output file, and 0
// means the PDF exists.
int main(int argc, char **argv)
{
    // The offscreen platform is used unless the caller already chose one, so the tool runs without
    // a window system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: quorvex-guide <guide.html> <out.pdf> [<name>=<image file> ...]\n");
        return 2;
    }
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "quorvex-guide: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // IPA faces come first and Noto CJK faces are the fallback. The Gothic names set as the
    // document font below then resolve to an installed face.
    QFont::insertSubstitutions(quorvex::app::proportionalGothic(),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(quorvex::app::fixedGothic(),
                               {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});

    QTextDocument document;
    // Relative references in the HTML resolve against the guide's own folder.
    const QUrl base = QUrl::fromLocalFile(QFileInfo(args.at(1)).absoluteFilePath());
    document.setBaseUrl(base);
    QFont font(quorvex::app::proportionalGothic());
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    // Arguments from the fourth on are name=file pairs. For "logo=pics/logo.png", eq is 4, the
    // name is "logo" and the file is "pics/logo.png". Without '=' (eq -1), or with '=' first (eq
    // 0), the path is empty, the image is null and the tool stops.
    for (qsizetype i = 3; i < args.size(); ++i) {
        const qsizetype eq = args.at(i).indexOf(QLatin1Char('='));
        const QImage image(eq > 0 ? args.at(i).mid(eq + 1) : QString());
        if (image.isNull()) {
            std::fprintf(stderr, "quorvex-guide: cannot read the picture of %s\n", qPrintable(args.at(i)));
            return 1;
        }
        // Known by its name and by that name beside the guide, so that no
        // lookup falls through to the file system.
        const QUrl name(args.at(i).left(eq));
        document.addResource(QTextDocument::ImageResource, name, image);
        document.addResource(QTextDocument::ImageResource, base.resolved(name), image);
    }
    document.setHtml(QString::fromUtf8(in.readAll()));

    QPdfWriter writer(args.at(2));
    writer.setTitle(QStringLiteral("Quorvex 使用解説書"));
    writer.setCreator(QStringLiteral("Quorvex"));
    // Pages are A4 portrait at 300 dpi, with 18 mm margins on every side.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    document.print(&writer);
    // print() reports nothing, so the only check is that the output file exists afterwards.
    if (!QFileInfo::exists(args.at(2))) {
        std::fprintf(stderr, "quorvex-guide: %s was not written\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
