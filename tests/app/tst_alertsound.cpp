// The error alert: the sound of the resources through a sink, the platform
// beep when the sink cannot play it.

#include "alertsound.h"

#include <QFile>
#include <QTest>

using namespace quorvex::app;

namespace {

// Stands in for audio output: it keeps every buffer and format it is handed and answers play with
// the value given at construction, where false means a device that cannot play.
class TestSink final : public SoundSink
{
public:
    explicit TestSink(bool accepts) : m_accepts(accepts) {}
    bool play(const QAudioFormat &format, const QByteArray &samples) override
    {
        played << samples;
        formats << format;
        return m_accepts;
    }
    QList<QByteArray> played;
    QList<QAudioFormat> formats;

private:
    bool m_accepts;
};

// Builds a mono 8000 Hz RIFF/WAVE file in memory with the given encoding tag and bit depth. A
// three-byte LIST chunk plus its pad byte comes before fmt, so the parser must skip chunks and
// honour the padding to find the format.
QByteArray wav(quint16 encoding, quint16 bits, const QByteArray &data)
{
    QByteArray fmt;
    const auto le16 = [&](QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto le32 = [&](QByteArray &b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    le16(fmt, encoding);
    le16(fmt, 1);          // channels
    le32(fmt, 8000);       // rate
    // Byte rate and block align for one channel: 16 bits gives 16000 bytes a second and 2-byte
    // blocks.
    le32(fmt, 8000 * bits / 8);
    le16(fmt, bits / 8);
    le16(fmt, bits);
    QByteArray body = "WAVE";
    body += "LIST";
    le32(body, 3);
    body += QByteArray("abc\0", 4); // an odd-sized chunk before the format, padded
    body += "fmt ";
    le32(body, quint32(fmt.size()));
    body += fmt;
    body += "data";
    le32(body, quint32(data.size()));
    body += data;
    QByteArray file = "RIFF";
    // The RIFF size counts everything after the size field, starting with WAVE.
    le32(file, quint32(body.size()));
    return file + body;
}

} // namespace

class TstAlertSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsOrFallsBack_data()
    {
        QTest::addColumn<bool>("sinkPlays");
        QTest::newRow("sound played") << true;
        QTest::newRow("no output: platform beep") << false;
    }

    void playsOrFallsBack()
    {
        QFETCH(bool, sinkPlays);
        auto sink = std::make_unique<TestSink>(sinkPlays);
        // The raw pointer is taken before the sink is moved into the alert, which holds it from
        // then on.
        TestSink *seen = sink.get();
        int beeps = 0;
        AlertSound alert(std::move(sink), [&] { ++beeps; });
        // sound() reports whether the sink played it; a refusing sink leads to exactly one call of
        // the fallback.
        QCOMPARE(alert.sound(), sinkPlays);
        QCOMPARE(beeps, sinkPlays ? 0 : 1);

        // What reached the sink is the sound of the resources, whole.
        QFile resource(QStringLiteral(":/sounds/alert.wav"));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        const WavSound expected = parseWav(resource.readAll());
        QVERIFY(expected.format.isValid());
        QCOMPARE(expected.format.sampleFormat(), QAudioFormat::Int16);
        QVERIFY(expected.samples.size() > 1000); // a short sound, not an empty one
        QCOMPARE(seen->played, QList<QByteArray>{expected.samples});
        QCOMPARE(seen->formats.first(), expected.format);
    }

    void withoutSinkBeeps()
    {
        int beeps = 0;
        // With no sink, the alert goes straight to the fallback beep.
        AlertSound alert(nullptr, [&] { ++beeps; });
        QVERIFY(!alert.sound());
        QCOMPARE(beeps, 1);
    }

    void wavFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("samples");
        QTest::newRow("16-bit PCM after a padded chunk") << wav(1, 16, "\x01\x02\x03\x04") << true << QByteArray("\x01\x02\x03\x04");
        QTest::newRow("8-bit PCM") << wav(1, 8, "\x80\x81") << true << QByteArray("\x80\x81");
        QTest::newRow("compressed") << wav(2, 16, "\x01\x02") << false << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("hello world, no sound") << false << QByteArray();
        // Chopping one byte leaves the data chunk claiming two bytes when one remains; the file
        // must then be rejected rather than yield a short buffer.
        QTest::newRow("data longer than the file") << wav(1, 16, "\x01\x02").chopped(1) << false << QByteArray();
    }

    void wavFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(QByteArray, samples);
        const WavSound wavSound = parseWav(bytes);
        QCOMPARE(wavSound.format.isValid(), valid);
        QCOMPARE(wavSound.samples, samples);
        if (valid)
            QCOMPARE(wavSound.format.sampleRate(), 8000);
    }
};

QTEST_MAIN(TstAlertSound)
#include "tst_alertsound.moc"
