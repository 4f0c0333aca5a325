#pragma once

#include "devtools/DevToolStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// An installed simulator runtime.
struct DevRuntime
{
    QString id;
    QString name; // platform and version ("iOS 17.2")
    QString build;
    qint64 size = 0;
    std::optional<QDateTime> lastUsed;
    bool deletable = false;

    friend bool operator==(const DevRuntime&, const DevRuntime&) = default;
};

// What the simulators card shows: simulators whose runtime is gone, and runtimes.
struct DevSimulatorState
{
    struct Unavailable
    {
        QString name;
        QString runtime;
        QString udid;
        qint64 size = 0;
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };

    DevToolStatus status;
    QList<Unavailable> unavailable;
    QList<DevRuntime> runtimes;

    qint64 unavailableSize() const;
    qint64 runtimesSize() const;

    friend bool operator==(const DevSimulatorState&, const DevSimulatorState&) = default;
};
