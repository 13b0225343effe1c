#pragma once

// One fuzz target: a function over one input that must neither crash nor
// break a promise of the code under test (a broken promise calls
// fuzzFailure(), which aborts with the reason).
//
//   QUORVEX_FUZZ_TARGET(payouts) { ... data, size ... return 0; }
//
// Built with QUORVEX_FUZZ_MAIN the target is libFuzzer's entry point (one
// program per target, scripts/fuzz); otherwise it registers itself by name, so
// that the replay test runs every target over its stored inputs.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace quorvex::fuzz {

using TargetFunction = int (*)(const uint8_t *data, size_t size);

inline std::map<std::string, TargetFunction> &registry()
{
    static std::map<std::string, TargetFunction> targets;
    return targets;
}

struct Registration
{
    Registration(const char *name, TargetFunction f) { registry()[name] = f; }
};

[[noreturn]] inline void fuzzFailure(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz target promise broken: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

inline void require(bool condition, const char *what, const QString &detail = {})
{
    if (!condition)
        fuzzFailure(what, detail);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Splits an input into parts at each "\n----\n" (how the seed script joins
// the several files of one input).
QList<QByteArray> splitParts(const QByteArray &input, int maxParts);

// A scratch base folder for the life of the process, emptied by clear().
class Scratch
{
public:
    static Scratch &instance();
    QString path() const { return m_path; }
    void clear() const;
    // Writes bytes to a file beneath the scratch folder (creating folders).
    void write(const QString &relative, const QByteArray &content) const;

private:
    Scratch();
    QString m_path;
};

} // namespace quorvex::fuzz

#ifdef QUORVEX_FUZZ_MAIN
#define QUORVEX_FUZZ_TARGET(name)                                                            \
    static int quorvexFuzz_##name(const uint8_t *data, size_t size);                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                  \
    {                                                                                        \
        return quorvexFuzz_##name(data, size);                                               \
    }                                                                                        \
    static int quorvexFuzz_##name(const uint8_t *data, size_t size)
#else
#define QUORVEX_FUZZ_TARGET(name)                                                            \
    static int quorvexFuzz_##name(const uint8_t *data, size_t size);                         \
    static const quorvex::fuzz::Registration quorvexFuzzRegistration_##name(#name,           \
                                                                            quorvexFuzz_##name); \
    static int quorvexFuzz_##name(const uint8_t *data, size_t size)
#endif
