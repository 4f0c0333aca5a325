#include "removal/RemovalTarget.h"

#include "removal/RemovalGuard.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

RemovalTarget RemovalTarget::open(const QString& checkedPath, const Exclusions& exclusions)
{
    RemovalTarget target;
    const QFileInfo item(checkedPath);
    target.m_name = item.fileName();
    if (!checkedPath.startsWith(u'/') || target.m_name.isEmpty()) {
        target.m_error = EINVAL;
        return target;
    }
    target.m_folder = RealFolder::open(item.path());
    if (!target.m_folder.isOpen()) {
        target.m_error = target.m_folder.error();
        return target;
    }
    target.m_path = target.m_folder.path() == u"/" ? u'/' + target.m_name
                                                   : target.m_folder.path() + u'/' + target.m_name;
    // The exclusions may have changed since the item was checked; and its path is
    // held as the folder now open names it.
    target.m_state = RemovalGuard::isHeld(target.m_path, exclusions) ? State::Held : State::Open;
    return target;
}

QByteArray RemovalTarget::encodedName() const
{
    return QFile::encodeName(m_name);
}
