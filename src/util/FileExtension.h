#pragma once

#include <QString>

// The lower-cased extension of a file name: what follows its last dot, empty when
// there is none (a leading dot only, as in ".profile", starts no extension).
inline QString lowerExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1).toLower() : QString();
}
