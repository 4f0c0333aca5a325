/*
 * Checks BoundedDevice, a read-only QIODevice that pulls bytes through a ReadAt callback and never
 * goes past the size it is given. Reads that run over the bound are cut short, and seeking past it
 * yields empty reads. Byte-by-byte reads are served from a buffered window, and a stop token ends
 * the content early.
 */
#include "platform/formats/BoundedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A device over `content` whose reads are counted.
struct Counted
{
    QByteArray content;
    int reads = 0;

    // The callback copies up to `count` bytes from `offset`. It clamps to 0 once the offset
    // reaches the end and counts each call so tests can bound how often the device reads.
    BoundedDevice::ReadAt reader()
    {
        return [this](char* into, qint64 count, qint64 offset) -> qint64 {
            ++reads;
            const qint64 got = std::clamp<qint64>(content.size() - offset, 0, count);
            std::memcpy(into, content.constData() + offset, std::size_t(got));
            return got;
        };
    }
};

// Each byte is its index modulo 251, so slices taken at different offsets differ and a misplaced
// read shows up.
QByteArray numbered(int bytes)
{
    QByteArray content(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        content[i] = char(i % 251);
    return content;
}

TEST(BoundedDeviceTest, ReadsNoFurtherThanItsSizeWhateverIsAskedFor)
{
    Counted source{numbered(300'000)};
    BoundedDevice device(source.reader(), 100'000);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.size(), 100'000);
    EXPECT_EQ(device.readAll(), source.content.first(100'000));
    EXPECT_TRUE(device.atEnd());
    // Seeking to 99,990 and asking for 1,000 bytes yields only the 10 bytes left before the
    // 100,000 bound.
    ASSERT_TRUE(device.seek(99'990));
    EXPECT_EQ(device.read(1'000), source.content.sliced(99'990, 10));
    // The seek past the bound succeeds, but the read that follows returns nothing.
    ASSERT_TRUE(device.seek(150'000)) << "as a decoder skips a segment the file cuts short";
    EXPECT_TRUE(device.read(1'000).isEmpty());
    EXPECT_FALSE(device.open(QIODevice::ReadWrite));
}

TEST(BoundedDeviceTest, ReadsAByteAtATimeThroughItsWindow)
{
    Counted source{numbered(200'000)};
    BoundedDevice device(source.reader(), source.content.size());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QByteArray read;
    char byte = 0;
    while (device.getChar(&byte))
        read += byte;
    EXPECT_EQ(read, source.content);
    // Reading 200,000 bytes in at most 8 callbacks means each callback fetches 25,000 bytes or
    // more on average.
    EXPECT_LE(source.reads, 8) << "in windows, not a read a byte";
    ASSERT_TRUE(device.seek(10));
    EXPECT_EQ(device.peek(4), source.content.sliced(10, 4));
    EXPECT_EQ(device.read(4), source.content.sliced(10, 4));
}

TEST(BoundedDeviceTest, EndsItsContentWhenStopped)
{
    Counted source{numbered(200'000)};
    std::stop_source stop;
    BoundedDevice device(source.reader(), source.content.size(), stop.get_token());
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_EQ(device.read(1000).size(), 1000);
    EXPECT_FALSE(device.stopped());
    // Once stop is requested, the next read is empty and stopped() reports it, even though 199,000
    // bytes remain.
    stop.request_stop();
    EXPECT_TRUE(device.read(1000).isEmpty());
    EXPECT_TRUE(device.stopped());
}

} // namespace
