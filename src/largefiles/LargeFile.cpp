/*
 * Classifies a found file from its URL's file name alone: its FileKind, and whether its extension,
 * as lowerExtension gives it, is one of six application-managed library types.
 */
#include "largefiles/LargeFile.h"

#include "util/FileExtension.h"

#include <QSet>

FileKind LargeFile::kind() const
{
    return FileKind::ofFileName(url.fileName());
}

bool LargeFile::isManagedLibrary() const
{
    static const QSet<QString> managed = {
        QStringLiteral("photoslibrary"), QStringLiteral("musiclibrary"), QStringLiteral("tvlibrary"),
        QStringLiteral("imovielibrary"), QStringLiteral("fcpbundle"),    QStringLiteral("logicx"),
    };
    return managed.contains(lowerExtension(url.fileName()));
}
