/*
 * Constructs the model with its root at the home folder's Downloads.
 */
#include "space/DuplicatesModel.h"

#include "util/FS.h"

#include <QDir>

DuplicatesModel::DuplicatesModel(QObject* parent)
    : QObject(parent)
    , m_root(QDir(FS::home()).filePath(QStringLiteral("Downloads")))
{
}
