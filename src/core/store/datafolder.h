#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quorvex {

// The record files beneath the base folder, and the one place where their
// paths are built:
//
//   <base>/Data/2015年06月05日.nvRA          race-day file (all venues)
//   <base>/Data/2015年06月05日大井.nvSEr     runner file, one per venue
//   <base>/Data/2015年06月05日.nvHR          payout file
//   <base>/Data/20150605/44070311.nvO2       odds snapshots of one race and kind
//   <base>/CHG/2015年06月05日.TC             post-time change notices
//   <base>/CHG/2015年06月05日.NEW            change threshold (read only)
//
// Every path is built from validated parts only: a race day is 8 ASCII digits,
// a venue code 2 ASCII letters or digits, a short race key 8 and a race key 16
// such characters, a day name the 11 characters yyyy年mm月dd日. Anything else
// throws StoreError, so no record field can make a path leave the base folder.
// File names are UTF-8 on disk; each folder has one spelling ("Data", "CHG").
class DataFolder final
{
public:
    explicit DataFolder(QString baseFolder);

    QString base() const { return m_base; }
    QString dataDir() const;   // <base>/Data
    QString changeDir() const; // <base>/CHG

    // Creates Data and CHG when missing; throws StoreError when it cannot.
    void ensureFolders() const;

    // "20150605" -> "2015年06月05日" (throws unless 8 digits).
    static QString dayName(QByteArrayView yyyymmdd);
    // "2015年06月05日" -> "20150605" (throws unless a well-formed day name).
    static QByteArray dayKey(const QString &dayName);

    QString raceDayFile(const QString &dayName) const;
    // The unpadded screen name of the venue stands between day name and
    // extension, so a day has one runner file per venue.
    QString runnerFile(const QString &dayName, QByteArrayView venueCode) const;
    QString payoutFile(const QString &dayName) const;
    QString raceDayFolder(QByteArrayView yyyymmdd) const;
    // kind is one of "O1".."O6", "OA"; the extension is ".nv" + kind.
    QString oddsFile(QByteArrayView yyyymmdd, QByteArrayView shortKey8, QByteArrayView kind) const;
    QString changeFile(const QString &dayName) const;
    QString thresholdFile(const QString &dayName) const;

    // The day names of the race-day files in Data, newest first. File names
    // are matched without regard to case; a name that does not begin with a
    // well-formed day name is not listed.
    QStringList storedDayNames() const;

    // Validation helpers, shared by the record store.
    static bool isRaceDay(QByteArrayView text);              // 8 digits
    static bool isAlphanumeric(QByteArrayView text, int length);

private:
    QString m_base;
};

} // namespace quorvex
