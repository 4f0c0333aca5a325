#pragma once

#include <QString>

#include <optional>

// What the verdict on a startup item's program needs to know of its code
// signature, however the platform learns it.
namespace CodeSignature {

// Status of code that carries no signature at all.
inline constexpr int notSignedStatus = -67062;

struct Facts
{
    bool hasCode = false; // a code object could be made for the path
    int validity = notSignedStatus; // 0 valid, notSignedStatus, anything else: broken
    int certificateCount = 0;
    std::optional<QString> subjectSummary; // of the first (signing) certificate
};

// Answers for one path at a time; made anew for every scan, so that what it
// reads once stays current.
class Provider
{
public:
    virtual ~Provider() = default;
    virtual Facts facts(const QString& path) const = 0;
};

} // namespace CodeSignature
