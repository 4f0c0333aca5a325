#pragma once

#include "QtPrinters.h"

#include <QDateTime>
#include <QTemporaryDir>

// A temporary folder that tests fill with files, folders and links, and that can
// stand in as the home folder for the duration of a test.
class TestDir
{
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString path(const QString& relative) const;

    // Creates the file (and its parent folders) holding `bytes` bytes of 'x'.
    QString createFile(const QString& relative, qint64 bytes = 0);
    QString createFile(const QString& relative, const QByteArray& content);
    QString createDir(const QString& relative);
    QString createSymlink(const QString& target, const QString& relative);
    void setModified(const QString& relative, const QDateTime& when);

    // What the file system says of one entry, links not followed: whether it exists
    // (a dangling link does), whether it is a link, and the bytes its blocks take
    // (-1 when it is missing); and a file's content (empty when unreadable).
    static bool exists(const QString& path);
    static bool isLink(const QString& path);
    static qint64 blocksOf(const QString& path);
    static QByteArray readAll(const QString& path);

    // Points HOME (and the XDG folders, and the settings) at this folder until destroyed.
    void becomeHome();

private:
    QTemporaryDir m_dir;
    QByteArray m_savedHome;
    bool m_isHome = false;
};
