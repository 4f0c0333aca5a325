#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The cookie an X client shows the server of a display it connects to, from an
// authority file (~/.Xauthority, or where XAUTHORITY names it). Only
// MIT-MAGIC-COOKIE-1 is shown, as the X servers of a desktop hand out.
namespace XAuthority {

// The families an entry names its host by.
inline constexpr uint16_t familyLocal = 256;   // this machine, by its host name
inline constexpr uint16_t familyWild = 65535;  // any host

struct Cookie
{
    QByteArray name; // "MIT-MAGIC-COOKIE-1"
    QByteArray data;
};

// The cookie for display `number` of the host `address` (of `family`) in the
// contents of an authority file, as libXau picks it: the first entry for that host
// (or any host) and that display (or any display) with a cookie of the kind shown.
// Nothing when none fits or the file is cut short. At most `maxEntries` entries are
// looked at; every length is checked against what is left of the file.
std::optional<Cookie> find(const QByteArray& file, uint16_t family, const QByteArray& address,
                           const QByteArray& number);

inline constexpr int maxEntries = 4096;

// The authority file a process uses: `xauthority` (its XAUTHORITY) when set,
// otherwise .Xauthority in `home` (its HOME); empty when neither is known.
QString fileOf(const QString& xauthority, const QString& home);

} // namespace XAuthority
