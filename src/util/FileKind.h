#pragma once

#include <QList>
#include <QMetaType>
#include <QMimeType>
#include <QObject>
#include <QString>

#include <optional>

// The kind filters of the large-file list, in chip order. `all` is only a filter:
// no file is of that kind.
class FileKind
{
    Q_GADGET

public:
    enum Case { all, video, audio, image, archive, diskImage, other };
    Q_ENUM(Case)

    constexpr FileKind() : m_case(all) {}
    constexpr FileKind(Case c) : m_case(c) {}
    constexpr operator Case() const { return m_case; }

    static const QList<FileKind>& allCases();
    // Exactly the seven raw values, case-sensitive.
    static std::optional<FileKind> fromRawValue(const QString& raw);

    QString rawValue() const; // "All", "Videos", "Audio", "Images", "Archives", "Installers", "Other"
    QString id() const { return rawValue(); }

    // The kind of a file by its name's extension.
    static FileKind ofFileName(const QString& name);

    // The type the shared type database gives a lower-cased extension, by the name alone.
    static QMimeType typeOfExtension(const QString& extension);
    // Whether a type is a picture's: it or one of its ancestors is an "image/" type.
    static bool isImageType(const QMimeType& type);

private:
    Case m_case;
};

Q_DECLARE_METATYPE(FileKind)
