/*
 * Plays the error alert from a WAV resource and calls a fallback beep when that cannot be played.
 * parseWav walks the RIFF chunks to find a PCM "fmt " chunk and then its "data" chunk. AlertSound
 * parses the resource once at construction. sound() hands the parsed format and samples to the
 * sink. AudioOutputSink keeps the buffer and the QAudioSink as members, so playback can continue
 * after play() returns.
 */
#include "alertsound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

namespace quorvex::app {

namespace {

// Plays on the default output; one sound at a time, a new alert replaces the
// one still playing.
class AudioOutputSink final : public SoundSink
{
public:
    bool play(const QAudioFormat &format, const QByteArray &samples) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format))
            return false;
        // The old sink is destroyed first because it reads from the old buffer; replacing the
        // buffer while that sink still exists would leave it reading freed memory.
        m_sink.reset();
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(samples);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        m_sink->start(m_buffer.get());
        // start() runs asynchronously, so this reports only a failure at the start of playback.
        return m_sink->error() == QAudio::NoError;
    }

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

// There is no bounds check here; callers must ensure 4 bytes exist at the given offset.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

std::unique_ptr<SoundSink> makeAudioOutputSink()
{
    return std::make_unique<AudioOutputSink>();
}

WavSound parseWav(const QByteArray &bytes)
{
    WavSound wav;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wav;
    QAudioFormat format;
    qsizetype at = 12;
    // Each chunk is a 4-byte id, a 4-byte little-endian body size, then the body.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than remain makes the whole file invalid.
        if (size > bytes.size() - body)
            return {};
        // The fmt body holds encoding at offset 0, channels at 2, sample rate at 4 and bits per
        // sample at 14.
        if (id == "fmt " && size >= 16) {
            const int encoding = le16(bytes, body);
            const int bits = le16(bytes, body + 14);
            if (encoding != 1 || (bits != 8 && bits != 16))
                return {}; // plain PCM only
            format.setChannelCount(le16(bytes, body + 2));
            format.setSampleRate(int(le32(bytes, body + 4)));
            format.setSampleFormat(bits == 16 ? QAudioFormat::Int16 : QAudioFormat::UInt8);
        } else if (id == "data" && format.isValid()) {
            wav.format = format;
            wav.samples = bytes.mid(body, size);
            return wav;
        }
        // Chunk bodies are padded to even length. For example, a 5-byte chunk at offset 12 puts
        // the next chunk at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    return {};
}

AlertSound::AlertSound(std::unique_ptr<SoundSink> sink, std::function<void()> fallbackBeep)
    : m_sink(std::move(sink)), m_fallback(std::move(fallbackBeep))
{
    // If the resource is missing or unparsable, m_wav keeps an invalid format, so sound() always
    // falls back.
    QFile file(QStringLiteral(":/sounds/alert.wav"));
    if (file.open(QIODevice::ReadOnly))
        m_wav = parseWav(file.readAll());
}

AlertSound::~AlertSound() = default;

bool AlertSound::sound()
{
    if (m_sink && m_wav.format.isValid() && m_sink->play(m_wav.format, m_wav.samples))
        return true;
    if (m_fallback)
        m_fallback();
    return false;
}

} // namespace quorvex::app
