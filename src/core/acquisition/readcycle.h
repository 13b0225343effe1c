#pragma once

#include "acquisition/acquisitionhost.h"
#include "shell/yield.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quorvex {

class NvLink;

// The import's cancel, shared with the real-time fetches. A cancel stops the
// import's read loop and every read loop running at that moment. `set` stays
// raised while the cancelled import finishes (a fetch started meanwhile reads
// nothing) and is lowered once it has, so that later fetches read again.
struct CancelFlag
{
    bool set = false;
    // Cancels so far: a read loop notes the count when it starts.
    quint64 cancels = 0;

    void raise()
    {
        set = true;
        ++cancels;
    }
    // Whether a read loop that started when the count was `cancelsAtStart`
    // has to stop.
    bool stops(quint64 cancelsAtStart) const { return set || cancels != cancelsAtStart; }
};

// The service's answer to an open while another read cycle is open.
inline constexpr int kAlreadyOpen = -202;
// The service's answer to a record longer than the buffer: that record is
// skipped and the next read goes on with the one after it. More of them in a
// row than any day or import holds mean a service that does not move on.
inline constexpr int kRecordTooLong = -403;
inline constexpr int kMaxTooLongInARow = 100;

// What an answer of NVRead means to the reader.
enum class ReadAnswer {
    Record,        // the buffer holds one record
    End,           // everything is read
    NextFile,      // the service goes on with its next file
    NotReady,      // call again
    SkippedRecord, // one record could not be handed over; the others follow
    Failure,       // the read cannot go on
};

// The meaning of NVRead's result `code`; `tooLongInARow` counts the answers
// "record too long" in a row, this one included.
ReadAnswer classifyRead(int code, int tooLongInARow);

// One answer of NVRead as a read loop hands it over.
struct ReadResult
{
    ReadAnswer answer = ReadAnswer::End;
    int code = 0;
    QByteArray record;   // Record: the record, cut to the length the service gave
    QString fileName;    // the service's file of the record or of the skipped one
    int recordInFile = 0; // Record: its number in that file, from 1
    // SkippedRecord: "<NVRead message>（このレコードを読み飛ばしました）（ファイル F）";
    // Failure: the NVRead message; an exception raised inside the service: its text.
    QString message;
    bool raised = false; // Failure: the service raised an exception
};

// One read cycle of the data service, as the fetches and the import use it:
// open (real-time or stored data), read every record, close. An open refused
// because another operation's cycle is open (kAlreadyOpen) is never followed
// by a close: that close would end the other cycle and lose its records.
class ReadCycle final
{
public:
    ReadCycle(NvLink &link, const CancelFlag &cancel, Yield yield = {});
    Q_DISABLE_COPY_MOVE(ReadCycle)

    // NVRTOpen; returns the service's code.
    int openRealtime(const QString &dataSpec, const QByteArray &key);
    // NVOpen of stored data; returns the service's code.
    int openStored(const QString &dataSpec, const QString &fromTime, int option, int &readCount, int &downloadCount,
                   QString &lastFileTimestamp);

    struct Options
    {
        int bufferSize = 100000;
        // Checked before every read, after the cancel: true ends the loop.
        std::function<bool()> stops;
        // An exception raised inside NVRead becomes a Failure step (with
        // `raised`) that ends the loop; otherwise it is passed on.
        bool serviceExceptionEnds = false;
    };
    // Reads the open cycle. Before every read: the yield, then a cancel raised
    // since the loop began and `options.stops` end it. Every answer but
    // NotReady goes to `onStep`, which returns false to end the loop; End and
    // Failure end it after `onStep`.
    void read(const Options &options, const std::function<bool(const ReadResult &)> &onStep);

    // NVClose, when one is due: after an open that was not refused as
    // already open, once. Returns the service's code, 0 when none was due.
    // The owner closes on every path, an exception passing through included.
    int close();

private:
    NvLink &m_link;
    const CancelFlag &m_cancel;
    Yield m_yield;
    bool m_closeDue = false;
};

} // namespace quorvex
