#pragma once

#include <QString>

// The operating-system version that update feeds state their minimum and maximum
// system against. Linux has no such version: it is the constant 14.0, unless
// BRIMSTACK_OS_VERSION names another (tests). Always three numbers: "14.0.0".
namespace SystemVersion {

QString osVersion();

} // namespace SystemVersion
