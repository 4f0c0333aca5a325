#pragma once

#include <QString>
#include <QTemporaryDir>

// Qt's file dialogs remember their folders and view in QSettings' user scope,
// which is ~/.config/QtProject.conf, shared by every Qt program. Brimstack writes
// only its own settings: while one of these lives, that scope points at a
// folder of its own, deleted with it. Make one before the dialog and let it go
// after the dialog is gone (the dialog writes as it is destroyed). Main thread.
class PrivateDialogState
{
public:
    PrivateDialogState();
    ~PrivateDialogState();

    PrivateDialogState(const PrivateDialogState&) = delete;
    PrivateDialogState& operator=(const PrivateDialogState&) = delete;

    // Where Qt's own settings go meanwhile.
    QString folder() const { return m_scratch.path(); }

private:
    QTemporaryDir m_scratch;
    QString m_previous;
};
