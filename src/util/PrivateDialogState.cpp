/*
 * Points QSettings' native user scope at a scratch folder for as long as the object lives. The
 * constructor records the scope's current folder before redirecting it, and the destructor
 * restores that folder. If the scratch folder could not be made, the scope is left unchanged at
 * both ends.
 */
#include "util/PrivateDialogState.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The folder QSettings' user scope uses now: its files are ORGANISATION/APP.conf there.
QString userScopeFolder()
{
    // The probe's file is FOLDER/QtProject.conf, so its path is the folder to restore.
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"));
    return QFileInfo(probe.fileName()).path();
}

} // namespace

PrivateDialogState::PrivateDialogState()
    : m_previous(userScopeFolder())
{
    if (m_scratch.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_scratch.path());
}

PrivateDialogState::~PrivateDialogState()
{
    if (m_scratch.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_previous);
}
