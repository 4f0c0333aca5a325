/*
 * Relays one X client's conversation to a real display and lets a test act at one moment of it.
 * The constructor binds an abstract socket for a free display number and starts a thread that
 * accepts a single client, connects to the real display and runs `pass` until either side or the
 * stop pipe ends it. Server bytes go back unchanged; client bytes are buffered and cut into whole
 * messages, first the setup, then requests, so a QueryTree of the chosen window can be held while
 * `act` runs. The destructor's byte on the stop pipe wakes every poll so the thread can be joined.
 */
#include "support/XRelay.h"

#include <QByteArray>

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Core protocol opcode of QueryTree, whose window is the 32-bit field at byte 4.
constexpr uint8_t queryTreeOpcode = 15;

// The zero left in sun_path[0] makes the name abstract; the length counts that zero and the name
// only, with no terminator, since abstract names match byte for byte.
sockaddr_un abstractAddress(const QByteArray& name, socklen_t* length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    return address;
}

// ":1.0" gives "1.0", then "1", so "/tmp/.X11-unix/X1", used as an abstract name rather than a
// file.
QByteArray socketName(const QString& display)
{
    return "/tmp/.X11-unix/X" + display.mid(1).section(u'.', 0, 0).toLatin1();
}

// Little-endian: bytes 0x34, 0x12 read as 0x1234.
uint16_t at16(const QByteArray& bytes, int offset)
{
    return uint16_t(uint8_t(bytes[offset]) | uint8_t(bytes[offset + 1]) << 8);
}

uint32_t at32(const QByteArray& bytes, int offset)
{
    return uint32_t(at16(bytes, offset)) | uint32_t(at16(bytes, offset + 2)) << 16;
}

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8.
int padded(int length)
{
    return (length + 3) & ~3;
}

// MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE; partial sends loop on.
bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::send(fd, data, std::size_t(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

XRelay::XRelay(const QString& display, uint32_t window, std::function<void()> act)
    : m_upstream(socketName(display))
    , m_window(window)
    , m_act(std::move(act))
{
    // Without the pipe no listener is made, so display() stays empty.
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        return;
    // A number with a socket file on disk is skipped; one whose abstract name is taken fails to
    // bind.
    for (int number = 3900; number < 4700 && m_display.isEmpty(); ++number) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        if (::access(path.constData(), F_OK) == 0)
            continue;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = 0;
        const sockaddr_un address = abstractAddress(path, &length);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 4) == 0) {
            m_listener = fd;
            m_display = QStringLiteral(":") + QString::number(number);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (m_listener < 0)
        return;
    // Only one client is accepted; the stop pipe in the poll lets the destructor end a wait nobody
    // answered.
    m_thread = std::thread([this] {
        pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) <= 0 || !(waits[0].revents & POLLIN))
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            relay(client);
            ::close(client);
        }
    });
}

XRelay::~XRelay()
{
    // The byte is never read, so the pipe stays readable and every later poll returns at once.
    if (m_stop[1] >= 0)
        (void)!::write(m_stop[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : {m_listener, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void XRelay::relay(int client)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    socklen_t length = 0;
    const sockaddr_un address = abstractAddress(m_upstream, &length);
    if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        Requests requests;
        while (pass(client, server, requests)) {
        }
    }
    if (server >= 0)
        ::close(server);
}

// Passes on what came, the client's requests whole; false once either side or the
// test ends the conversation.
bool XRelay::pass(int client, int server, Requests& requests)
{
    pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    if (::poll(waits, 3, -1) <= 0 || waits[2].revents != 0)
        return false;
    char buffer[65536];
    // Replies and events need no cutting and are passed as they came.
    if (waits[1].revents != 0) {
        const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
        if (got <= 0 || !writeAll(client, buffer, got))
            return false;
    }
    if (waits[0].revents == 0)
        return true;
    const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    // Kept across calls, so a request split over several reads waits until whole.
    QByteArray& pending = requests.pending;
    pending.append(buffer, got);
    for (;;) {
        qsizetype size = 0;
        if (!requests.setUp) {
            // Byte order, pad, version, the lengths of the authorization's name and
            // data, pad; then the two, each padded.
            if (pending.size() < 12)
                return true;
            // Name length 5 and data length 3 give 12 + 8 + 4 = 24 bytes.
            size = 12 + padded(at16(pending, 6)) + padded(at16(pending, 8));
        } else {
            if (pending.size() < 8)
                return true;
            // Length in four-byte units: 3 means 12 bytes.
            const uint16_t units = at16(pending, 2);
            size = 4 * qsizetype(units != 0 ? units : at32(pending, 4)); // 0: BIG-REQUESTS' length
        }
        if (pending.size() < size)
            return true;
        // The action runs before the request is written, so the server sees its effects first.
        if (requests.setUp && uint8_t(pending[0]) == queryTreeOpcode)
            actBefore(at32(pending, 4));
        if (!writeAll(server, pending.constData(), size))
            return false;
        pending.remove(0, size);
        requests.setUp = true;
    }
}

void XRelay::actBefore(uint32_t window)
{
    if (window != m_window || !m_act)
        return;
    // Emptying m_act makes later QueryTrees of the window pass untouched; the release store pairs
    // with the acquire in acted().
    std::exchange(m_act, nullptr)();
    m_acted.store(true, std::memory_order_release);
}
