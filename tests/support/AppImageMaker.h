#pragma once

#include "support/TestDir.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

// AppImages made by a test: a folder packed with mksquashfs (type 2) or genisoimage
// (type 1) behind a small ELF header that carries the AppImage magic. There is no
// runtime in them, so they never run, and nothing comes from outside.
class AppImageMaker
{
public:
    // A 64-bit ELF header whose one section header ends the ELF part at byte 128
    // (where a type-2 payload begins), with "AI" and the type at byte 8.
    static QByteArray elfHeader(int type)
    {
        QByteArray header(128, '\0');
        header.replace(0, 4, "\x7f" "ELF");
        header[4] = 2; // 64-bit
        header[5] = 1; // little-endian
        header[6] = 1;
        header[8] = 'A';
        header[9] = 'I';
        header[10] = char(type);
        const auto put = [&](int at, quint64 value, int width) {
            for (int i = 0; i < width; ++i)
                header[at + i] = char((value >> (8 * i)) & 0xff);
        };
        put(16, 2, 2);    // e_type: executable
        put(18, 0x3e, 2); // e_machine: x86-64
        put(20, 1, 4);    // e_version
        put(40, 64, 8);   // e_shoff
        put(52, 64, 2);   // e_ehsize
        put(54, 56, 2);   // e_phentsize
        put(58, 64, 2);   // e_shentsize
        put(60, 1, 2);    // e_shnum
        return header;
    }

    // The squashfs of `tree`, compressed with `compressor` (gzip, xz or zstd).
    static QByteArray squashfs(const QString& tree, const QString& compressor = QStringLiteral("gzip"),
                               const QStringList& extra = {})
    {
        TestDir out;
        const QString image = out.path(QStringLiteral("payload.sqfs"));
        QProcess mksquashfs;
        mksquashfs.start(QStringLiteral("/usr/bin/mksquashfs"),
                         QStringList{tree, image, QStringLiteral("-noappend"), QStringLiteral("-no-progress"),
                                     QStringLiteral("-quiet"), QStringLiteral("-no-xattrs"), QStringLiteral("-all-root"),
                                     QStringLiteral("-comp"), compressor}
                             + extra);
        mksquashfs.waitForFinished(60000);
        return TestDir::readAll(image);
    }

    // A type-2 AppImage of `tree` at `path`; false when mksquashfs is missing or failed.
    static bool make(const QString& tree, const QString& path, const QString& compressor = QStringLiteral("gzip"))
    {
        const QByteArray payload = squashfs(tree, compressor);
        return !payload.isEmpty() && write(path, elfHeader(2) + payload);
    }

    // A type-1 AppImage: an ISO 9660 image of `tree` whose unused system area starts
    // with the ELF header.
    static bool makeType1(const QString& tree, const QString& path)
    {
        TestDir out;
        const QString iso = out.path(QStringLiteral("payload.iso"));
        QProcess genisoimage;
        genisoimage.start(QStringLiteral("/usr/bin/genisoimage"),
                          {QStringLiteral("-quiet"), QStringLiteral("-R"), QStringLiteral("-o"), iso, tree});
        genisoimage.waitForFinished(60000);
        QByteArray image = TestDir::readAll(iso);
        if (image.size() < 32768)
            return false;
        image.replace(0, 128, elfHeader(1));
        return write(path, image);
    }

    // An application's tree: its desktop entry ID.desktop, an icon ICON.png of `side`
    // pixels, and .DirIcon linking to it.
    static void writeTree(TestDir& dir, const QString& folder, const QString& id, const QString& name,
                          const QString& version, int side = 48)
    {
        QByteArray entry = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + id.toUtf8()
                           + "\nIcon=" + id.toUtf8() + "\n";
        if (!version.isEmpty())
            entry += "X-AppImage-Version=" + version.toUtf8() + "\n";
        dir.createFile(folder + u'/' + id + QStringLiteral(".desktop"), entry);
        dir.createFile(folder + u'/' + id + QStringLiteral(".png"), png(side, Qt::red));
        dir.createSymlink(id + QStringLiteral(".png"), folder + QStringLiteral("/.DirIcon"));
    }

    // A type-2 AppImage of an application (writeTree) at `path` in `dir`.
    static QString app(TestDir& dir, const QString& relative, const QString& id, const QString& name,
                       const QString& version)
    {
        TestDir tree;
        writeTree(tree, QStringLiteral("root"), id, name, version);
        const QString path = dir.path(relative);
        make(tree.path(QStringLiteral("root")), path);
        return path;
    }

    static QByteArray png(int side, const QColor& color)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return buffer.data();
    }

private:
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};
