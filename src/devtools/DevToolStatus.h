#pragma once

#include <QString>

// The status line of a tool card: a read under way, a read that worked, or why
// the tool cannot be used.
struct DevToolStatus
{
    enum class Kind { checking, ready, unavailable };
    Kind kind = Kind::checking;
    QString message; // for `unavailable` only

    static DevToolStatus checking() { return {}; }
    static DevToolStatus ready() { return {Kind::ready, {}}; }
    static DevToolStatus unavailable(QString why) { return {Kind::unavailable, std::move(why)}; }

    bool isReady() const { return kind == Kind::ready; }
    bool isChecking() const { return kind == Kind::checking; }

    friend bool operator==(const DevToolStatus&, const DevToolStatus&) = default;
};
