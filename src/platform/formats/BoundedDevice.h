#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>
#include <stop_token>

// What a decoder is handed instead of the file: the first `size` bytes of the content
// `read` reads by position, and no more, however much the decoder asks for (Qt's WebP
// decoder reads all it is given into memory, whatever the picture's own header says).
// Once `stop` is requested it reads as if the content had ended there, so a decoder
// that reads as it goes finishes on what it has instead of running on. It reads ahead
// in windows of its own, so a decoder that reads a byte at a time costs no more than
// one that reads in blocks. Read only; one thread at a time.
//
//     BoundedDevice device(readAtFile, riffBytes, stop);
//     device.open(QIODevice::ReadOnly);
//     QImageReader reader(&device, "webp");
class BoundedDevice : public QIODevice
{
public:
    // Up to `count` bytes from `offset` into `into`: how many were read, -1 on a failure.
    using ReadAt = std::function<qint64(char* into, qint64 count, qint64 offset)>;

    BoundedDevice(ReadAt read, qint64 size, std::stop_token stop = {});

    // Opened read only and unbuffered (its own window stands in for Qt's buffer).
    bool open(OpenMode mode) override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // Stops reading once `stop` is requested from here on.
    void stopOn(std::stop_token stop) { m_stop = std::move(stop); }
    // Whether a read was cut short by the stop.
    bool stopped() const { return m_stopped; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qint64 windowBytes = 64 * 1024;

    ReadAt m_read;
    qint64 m_size;
    std::stop_token m_stop;
    bool m_stopped = false;
    QByteArray m_window;
    qint64 m_windowAt = 0;
};
