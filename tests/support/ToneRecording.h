#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <cmath>

// A real recording, as small as a test needs: a WAV file of a sine tone
// (8 kHz, 16-bit, mono) of `bytes` bytes in all (even, at least 44). Tones of
// another `hertz` make files of other bytes.
inline QByteArray toneRecordingOfSize(qsizetype bytes, int hertz = 440)
{
    constexpr int rate = 8000;
    const qsizetype samples = (bytes - 44) / 2;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(samples) * 2;
    s.writeRawData("RIFF", 4);
    s << quint32(36 + dataBytes);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
      << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << dataBytes;
    for (qsizetype i = 0; i < samples; ++i)
        s << qint16(std::lround(8000 * std::sin(2 * M_PI * hertz * double(i) / rate)));
    return out;
}

// The same, `milliseconds` long.
inline QByteArray toneRecording(int milliseconds = 200, int hertz = 440)
{
    return toneRecordingOfSize(44 + qsizetype(milliseconds) * 16, hertz);
}
