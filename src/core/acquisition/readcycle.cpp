/*
 * Wraps the service's open, read and close calls into one read cycle. classifyRead maps NVRead's
 * code to a ReadAnswer. read loops over NVRead, classifies each answer, cuts records to length,
 * numbers them within their file and hands each step to the caller. The open methods record
 * whether a close is due, and close honours that at most once.
 */
#include "acquisition/readcycle.h"

#include "acquisition/nvlink.h"
#include "vocabulary/resultmessages.h"

#include <exception>

namespace quorvex {

// Example: the 100th consecutive -403 (kRecordTooLong) is still SkippedRecord, and the 101st is
// Failure. Any other code below -3 is Failure.
ReadAnswer classifyRead(int code, int tooLongInARow)
{
    if (code > 0)
        return ReadAnswer::Record;
    if (code == 0)
        return ReadAnswer::End;
    if (code == -1)
        return ReadAnswer::NextFile;
    if (code == -2 || code == -3)
        return ReadAnswer::NotReady;
    if (code == kRecordTooLong && tooLongInARow <= kMaxTooLongInARow)
        return ReadAnswer::SkippedRecord;
    return ReadAnswer::Failure;
}

ReadCycle::ReadCycle(NvLink &link, const CancelFlag &cancel, Yield yield)
    : m_link(link), m_cancel(cancel), m_yield(std::move(yield))
{
}

int ReadCycle::openRealtime(const QString &dataSpec, const QByteArray &key)
{
    // An open that throws is closed like a failed one.
    m_closeDue = true;
    const int code = m_link.NVRTOpen(dataSpec, QString::fromLatin1(key));
    // Only the kAlreadyOpen answer clears the due close. A success, or any other failure, leaves
    // it set so that the owner's close() ends the cycle.
    m_closeDue = code != kAlreadyOpen;
    return code;
}

int ReadCycle::openStored(const QString &dataSpec, const QString &fromTime, int option, int &readCount,
                          int &downloadCount, QString &lastFileTimestamp)
{
    m_closeDue = true;
    const int code = m_link.NVOpen(dataSpec, fromTime, option, readCount, downloadCount, lastFileTimestamp);
    m_closeDue = code != kAlreadyOpen;
    return code;
}

void ReadCycle::read(const Options &options, const std::function<bool(const ReadResult &)> &onStep)
{
    // Noting the count here means a cancel raised during this loop still stops it after the flag
    // has been lowered again.
    const quint64 cancelsAtStart = m_cancel.cancels;
    int tooLongInARow = 0;
    QString currentFile;
    int recordInFile = 0;
    for (;;) {
        if (m_yield)
            m_yield();
        if (m_cancel.stops(cancelsAtStart) || (options.stops && options.stops()))
            return;

        ReadResult step;
        int size = options.bufferSize;
        try {
            step.code = m_link.NVRead(step.record, size, step.fileName);
        } catch (const std::exception &e) {
            if (!options.serviceExceptionEnds)
                throw;
            step.answer = ReadAnswer::Failure;
            step.raised = true;
            step.message = QString::fromLocal8Bit(e.what());
            onStep(step);
            return;
        }
        // Any other answer resets the run, so only consecutive too-long answers count toward the
        // limit.
        tooLongInARow = step.code == kRecordTooLong ? tooLongInARow + 1 : 0;
        step.answer = classifyRead(step.code, tooLongInARow);

        switch (step.answer) {
        case ReadAnswer::NotReady:
            continue;
        case ReadAnswer::Record:
            // The buffer can hold more bytes than the record, so it is cut to the length the code
            // gives.
            if (step.record.size() > step.code)
                step.record.truncate(step.code);
            // A change of file name restarts the numbering. For example, records 1, 2 and 3 of
            // file A, then the first record of file B gets 1.
            if (step.fileName != currentFile)
                recordInFile = 0;
            currentFile = step.fileName;
            step.recordInFile = ++recordInFile;
            break;
        case ReadAnswer::NextFile:
            currentFile.clear();
            recordInFile = 0;
            break;
        case ReadAnswer::SkippedRecord:
            step.message = nvResultMessage(QStringLiteral("NVRead"), step.code)
                           + QStringLiteral("（このレコードを読み飛ばしました）")
                           + (step.fileName.isEmpty() ? QString() : QStringLiteral("（ファイル %1）").arg(step.fileName));
            break;
        case ReadAnswer::Failure:
            step.message = nvResultMessage(QStringLiteral("NVRead"), step.code);
            break;
        case ReadAnswer::End:
            break;
        }
        if (!onStep(step) || step.answer == ReadAnswer::End || step.answer == ReadAnswer::Failure)
            return;
    }
}

int ReadCycle::close()
{
    // A second call, or a call after a refused open, does nothing and returns 0.
    if (!m_closeDue)
        return 0;
    m_closeDue = false;
    return m_link.NVClose();
}

} // namespace quorvex
