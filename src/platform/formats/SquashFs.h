#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

// A read-only reader of a squashfs 4.0 image (gzip, xz or zstd) that begins at
// `offset` in a device: the payload of a type-2 AppImage. It reads what one needs to
// know an image by (the names in its root folder and a few small files), never
// mounts or runs anything, and is bounded throughout: every offset is checked
// against the image, every block decompresses into a buffer of its stated size,
// links are followed only inside the image and only a few times, and all the
// metadata it decompresses is capped. A damaged image gives nothing, never a crash.
class SquashFs
{
public:
    // Nothing when the device holds no squashfs 4.0 image at `offset` that this reader
    // can decompress. The device must stay open and alive while the reader is used.
    static std::optional<SquashFs> open(QIODevice& device, qint64 offset);

    SquashFs(SquashFs&&) noexcept;
    SquashFs& operator=(SquashFs&&) noexcept;
    ~SquashFs();

    // The names in the root folder, hidden ones included, in the image's order;
    // nothing when the folder cannot be read.
    std::optional<QStringList> rootNames() const;

    // The content of the regular file at `path` (relative to the root; links in the
    // image are followed, never out of it), or nothing: missing, no regular file,
    // larger than `maxBytes`, or damaged.
    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) const;

private:
    struct Image;
    explicit SquashFs(std::unique_ptr<Image> image);

    std::unique_ptr<Image> m_image;
};
