#pragma once

#include <QString>

namespace quorvex {

// How many times each record file was opened for reading, counted while a
// FileOpens::Counting lives: a test or a bench asks how often an operation
// reads the files it depends on. Counting costs nothing when no counting
// scope is alive; the counts are shared by the whole process.
class FileOpens final
{
public:
    // Counts from its construction (the counts start at zero) to its end.
    class Counting final
    {
    public:
        Counting();
        ~Counting();
        Q_DISABLE_COPY_MOVE(Counting)
    };

    // Opens of the file at `path` since counting started; 0 when none.
    static int of(const QString &path);
    // Opens of every file since counting started.
    static int total();
    // Counting starts again at zero.
    static void reset();

    // A reader opened the file at `path`.
    static void note(const QString &path);
};

} // namespace quorvex
