// Replays stored inputs through every fuzz target (the findings of earlier
// fuzzing runs, kept as regression fixtures): <folder>/<target>/<input>.
// A broken promise aborts; exit status 1 when a target has no inputs.

#include "fuzztarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A missing folder exits with 2, so a usage error is told apart from failing targets (1).
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [TARGET]\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    int failed = 0;
    int passed = 0;
    // The registry is filled by static Registration objects before main runs, and as a std::map it
    // yields the targets in name order.
    for (const auto &[name, target] : quorvex::fuzz::registry()) {
        const QString targetName = QString::fromStdString(name);
        // A second argument runs only that target; the others are skipped without counting as
        // passed or failed.
        if (!only.isEmpty() && only != targetName)
            continue;
        const QDir inputs(root.filePath(targetName));
        // Files are sorted by name, so replays run in a repeatable order. A missing target folder
        // also gives an empty list and counts as a failure.
        const QFileInfoList files = inputs.entryInfoList(QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            std::printf("FAIL  %s: no inputs in %s\n", name.c_str(), qPrintable(inputs.path()));
            ++failed;
            continue;
        }
        for (const QFileInfo &file : files) {
            QFile in(file.filePath());
            if (!in.open(QIODevice::ReadOnly)) {
                std::printf("FAIL  %s: cannot read %s\n", name.c_str(), qPrintable(file.filePath()));
                ++failed;
                continue;
            }
            const QByteArray input = in.readAll();
            // The name is printed and flushed before the target runs, so when an abort cuts the
            // run short, the output shows which input caused it.
            std::printf("      %s %s\n", name.c_str(), qPrintable(file.fileName()));
            std::fflush(stdout);
            // The return value is ignored; a broken promise aborts the whole process instead.
            target(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        }
        std::printf("ok    %s: %d inputs\n", name.c_str(), int(files.size()));
        ++passed;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
