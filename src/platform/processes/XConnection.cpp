/*
 * Opens an X connection bounded by one deadline. parse() turns a DISPLAY value into local socket
 * paths or numeric TCP addresses, connectTo() tries them in order without blocking, cookieFor()
 * reads the cookie from the authority file, and the constructor registers its own socket with
 * DisplayDeadlines before handing a duplicate to libxcb, whose setup handshake then runs under
 * that deadline too. The destructor undoes these in reverse: the watch, libxcb's connection, then
 * the socket.
 */
#include "platform/processes/XConnection.h"

#include "platform/files/BoundedRead.h"
#include "platform/processes/XAuthority.h"

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Keeps 6000 + number within a 16-bit port: the largest number, 59535, gives port 65535.
constexpr int maxDisplayNumber = 65535 - 6000; // TCP port 6000 + the number
constexpr int maxScreen = 255;
constexpr uint16_t x11Port = 6000;

// Where a DISPLAY value says the server listens.
struct Address
{
    // Tried in order; the first that connects is used.
    QList<QByteArray> unixSockets; // paths; one beginning with NUL is abstract
    QList<sockaddr_storage> tcp;
    // Rebuilt from the parsed value, so ":007" looks up entry 7 and socket X7.
    QByteArray number;             // the display number, as an authority entry names it
    int screen = 0;
};

// At most five digits, so the value (99999 at most) cannot overflow before it is compared with
// `most`; leading zeros are accepted.
std::optional<int> smallNumber(const QByteArray& digits, int most)
{
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    int value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value <= most ? std::optional<int>(value) : std::nullopt;
}

// inet_pton takes numeric addresses only, so no name is ever looked up; brackets, as in "[::1]",
// are stripped first, and IPv4 is tried before IPv6.
std::optional<sockaddr_storage> numericHost(const QByteArray& host, uint16_t port)
{
    sockaddr_storage address{};
    QByteArray bare = host;
    if (bare.startsWith('[') && bare.endsWith(']'))
        bare = bare.mid(1, bare.size() - 2);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (::inet_pton(AF_INET, bare.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        return address;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET6, bare.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        return address;
    }
    return std::nullopt;
}

// "[protocol/]host:number[.screen]", or "/path/to/socket:number[.screen]".
std::optional<Address> parse(const QString& display)
{
    const QByteArray text = display.toLocal8Bit();
    // The last colon, so the colons of an IPv6 host stay in the host part: "[::1]:0" gives host
    // "[::1]".
    const qsizetype colon = text.lastIndexOf(':');
    if (colon < 0)
        return std::nullopt;
    QByteArray host = text.left(colon);
    const QByteArray rest = text.mid(colon + 1);
    const qsizetype dot = rest.indexOf('.');
    // Example: "localhost:10.0" gives rest "10.0", number 10 and screen 0; a screen past 255 or a
    // number past 59535 rejects the whole value.
    const std::optional<int> number = smallNumber(dot < 0 ? rest : rest.left(dot), maxDisplayNumber);
    const std::optional<int> screen = dot < 0 ? std::optional<int>(0) : smallNumber(rest.mid(dot + 1), maxScreen);
    if (!number || !screen)
        return std::nullopt;
    Address address;
    address.number = QByteArray::number(*number);
    address.screen = *screen;
    // A host beginning with '/' is itself the socket path: "/path/to/socket:0" connects there, the
    // number still naming the authority entry.
    if (host.startsWith('/')) {
        address.unixSockets.append(host);
        return address;
    }
    QByteArray protocol;
    // A "protocol/" prefix, as in "tcp/localhost:10", is split off and only steers the choice
    // below.
    if (const qsizetype slash = host.indexOf('/'); slash >= 0) {
        protocol = host.left(slash);
        host = host.mid(slash + 1);
    }
    // Example: ":1" or "unix:1" gives the abstract name (a NUL, then /tmp/.X11-unix/X1) and then
    // the file /tmp/.X11-unix/X1; with a tcp, inet or inet6 prefix the host goes to the TCP branch
    // instead, where an empty one finds no address.
    if ((host.isEmpty() || host == "unix") && protocol != "tcp" && protocol != "inet" && protocol != "inet6") {
        const QByteArray path = "/tmp/.X11-unix/X" + address.number;
        address.unixSockets = {QByteArray(1, '\0') + path, path};
        return address;
    }
    const auto port = uint16_t(x11Port + *number);
    const QList<QByteArray> hosts = host == "localhost" ? QList<QByteArray>{"127.0.0.1", "::1"} : QList{host};
    for (const QByteArray& name : hosts) {
        if (const std::optional<sockaddr_storage> numeric = numericHost(name, port))
            address.tcp.append(*numeric);
    }
    // A host given by name, as in "otherhost:0", yields no address, and the display is out of
    // reach.
    if (address.tcp.isEmpty())
        return std::nullopt;
    return address;
}

int connectUnix(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room in sun_path for its closing NUL; a longer one is not connected to.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // An abstract name is as long as it is; a path ends with its NUL.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(path.size())
                                  + (path.startsWith('\0') ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Without blocking: a server whose queue of connections is full refuses at once.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Starts the connection without blocking and, while it is in progress, waits for the socket to
// become writable until `deadline`, then reads SO_ERROR for the outcome; on every failure the
// socket is closed and -1 returned.
int connectTcp(const sockaddr_storage& address, std::chrono::steady_clock::time_point deadline)
{
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const socklen_t length = address.ss_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return fd;
    if (errno == EINPROGRESS) {
        // Whole milliseconds left; under one, or a deadline already passed, fails without polling.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (left.count() > 0 && ::poll(&waiting, 1, int(left.count())) == 1
            && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            // Small X requests go out at once instead of waiting for Nagle's algorithm to fill a
            // segment.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
    }
    ::close(fd);
    return -1;
}

// Local sockets come before TCP; every TCP address shares the one deadline, so a slow first one
// can leave no time for the next.
int connectTo(const Address& address, std::chrono::steady_clock::time_point deadline)
{
    for (const QByteArray& path : address.unixSockets) {
        if (const int fd = connectUnix(path); fd >= 0)
            return fd;
    }
    for (const sockaddr_storage& tcp : address.tcp) {
        if (const int fd = connectTcp(tcp, deadline); fd >= 0)
            return fd;
    }
    return -1;
}

QByteArray hostName()
{
    // Zeroed, and gethostname is given one byte less, so the name stays NUL-terminated even when
    // cut short.
    char name[256] = {};
    return ::gethostname(name, sizeof name - 1) == 0 ? QByteArray(name) : QByteArray();
}

// The cookie of this machine's display `number` in the authority file; none when
// the file cannot be read or holds none (a server that asks for none lets the
// client in all the same).
std::optional<XAuthority::Cookie> cookieFor(const QString& authority, const QByteArray& number)
{
    // No file known: no cookie, and the connection goes on without one.
    if (authority.isEmpty())
        return std::nullopt;
    const BoundedRead::Result file = BoundedRead::read(authority, BoundedRead::Kind::settings);
    if (!file.ok())
        return std::nullopt;
    // Always looked up under familyLocal and this machine's host name, whichever way the display
    // is reached.
    return XAuthority::find(file.bytes, XAuthority::familyLocal, hostName(), number);
}

} // namespace

// The deadline is fixed here, so connecting, authenticating and every later question share
// `limit`; each early return leaves no connection, which get() reports as null.
XConnection::XConnection(DisplayDeadlines& deadlines, const XDisplay& display, std::chrono::milliseconds limit)
    : m_deadlines(deadlines)
    , m_deadline(std::chrono::steady_clock::now() + limit)
{
    // An empty name and one that does not parse are both out of reach.
    const std::optional<Address> address = display.name.isEmpty() ? std::nullopt : parse(display.name);
    if (!address)
        return;
    m_screen = address->screen;
    m_socket = connectTo(*address, m_deadline);
    if (m_socket < 0)
        return;
    // parse() gives either Unix paths or TCP addresses, never both, so this tells how the socket
    // was reached.
    m_local = !address->unixSockets.isEmpty();
    // libxcb closes its copy when the connection ends or fails; the keeper shuts the
    // socket down through this one, which stays open until the watch is forgotten.
    // dup, which ThreadSanitizer follows as it does every other descriptor (it
    // does not follow fcntl's F_DUPFD_CLOEXEC); libxcb marks its copy close-on-exec.
    const int forXcb = ::dup(m_socket);
    // Without a copy for libxcb no connection is made; the destructor still closes m_socket.
    if (forXcb < 0)
        return;
    ::fcntl(forXcb, F_SETFD, FD_CLOEXEC);
    // Watched before xcb_connect_to_fd, which sends the setup request and waits for its answer, so
    // that wait also ends at the deadline.
    m_watch = m_deadlines.watch(m_socket, m_deadline);
    // Not const: xcb_auth_info_t takes non-const pointers into the cookie's bytes, which live
    // until the constructor returns.
    std::optional<XAuthority::Cookie> cookie = cookieFor(display.authority, address->number);
    xcb_auth_info_t auth{};
    if (cookie) {
        auth = {int(cookie->name.size()), cookie->name.data(), int(cookie->data.size()), cookie->data.data()};
    }
    m_connection = xcb_connect_to_fd(forXcb, cookie ? &auth : nullptr);
}

// The watch is forgotten first, so the keeper no longer shuts m_socket down once close may free
// its number for another descriptor; xcb_disconnect then closes libxcb's copy.
XConnection::~XConnection()
{
    if (m_watch)
        m_deadlines.forget(*m_watch);
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_socket >= 0)
        ::close(m_socket);
}
