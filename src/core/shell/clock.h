#pragma once

#include <QDateTime>

#include <chrono>

namespace quorvex {

// The one source of "now" for the scheduler, the fetches, the feed service, the
// error log and the countdown. The core never reads the wall clock itself.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // How many seconds of this clock pass in one real second (a timer that
    // must not sleep past a moment of this clock divides by it).
    virtual double speed() const { return 1.0; }
};

// The computer's local time.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is set or advanced (tests, --now).
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_now(std::move(at)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &at) { m_now = at; }
    void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

private:
    QDateTime m_now;
};

// Starts at a given local time and runs `speed` times faster than real time
// (the demo and the headless collector's --speed).
class AcceleratedClock final : public Clock
{
public:
    AcceleratedClock(QDateTime start, double speed)
        : m_start(std::move(start)), m_realStart(QDateTime::currentDateTimeUtc()), m_speed(speed)
    {
    }
    QDateTime now() const override
    {
        const qint64 elapsed = m_realStart.msecsTo(QDateTime::currentDateTimeUtc());
        return m_start.addMSecs(qint64(double(elapsed) * m_speed));
    }
    double speed() const override { return m_speed; }

private:
    QDateTime m_start;
    QDateTime m_realStart;
    double m_speed;
};

} // namespace quorvex
