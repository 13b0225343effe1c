#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <functional>
#include <memory>

namespace quorvex::app {

// Where the alert is played: the default audio output, or a test's sink.
class SoundSink
{
public:
    virtual ~SoundSink() = default;
    // Starts playing the samples; false when nothing can be played (no
    // output device, a format it does not take, an error at the start).
    virtual bool play(const QAudioFormat &format, const QByteArray &samples) = 0;
};

// The default audio output through Qt Multimedia.
std::unique_ptr<SoundSink> makeAudioOutputSink();

// A PCM WAV file split into its format and samples; an invalid format when the
// bytes are no such file.
struct WavSound {
    QAudioFormat format;
    QByteArray samples;
};
WavSound parseWav(const QByteArray &bytes);

// The error alert: the short sound of the resources through the sink, the
// platform's beep when it cannot be played. Whether to sound at all (the
// mute option, the silent results fetch) is decided before.
class AlertSound
{
public:
    AlertSound(std::unique_ptr<SoundSink> sink, std::function<void()> fallbackBeep);
    ~AlertSound();

    // True when the sound was played, false when the fallback beeped.
    bool sound();

private:
    std::unique_ptr<SoundSink> m_sink;
    std::function<void()> m_fallback;
    WavSound m_wav;
};

} // namespace quorvex::app
