/*
 * Gives type-1 images the same Payload interface by calling two C functions resolved from a
 * separately loaded module. module() loads that module once per process, on first use, and keeps
 * the result with its error, so a failed load is warned about once and every later open returns
 * the same error. Each Reader call lists the whole image again through the module. It then takes
 * either the root names or one file's bytes from that fresh listing, keeping no state between
 * calls besides the encoded path.
 */
#include "platform/formats/AppImageType1.h"

#include "platform/libraries/TrustedModule.h"

#include <QFile>
#include <QHash>

#include <memory>
#include <mutex>

#include <dlfcn.h>

namespace AppImageType1 {

namespace {

// Passed to both module functions: a listing with more entries fails, and a read looks only among
// this many.
constexpr int maxPayloadEntries = 20000;
constexpr char moduleName[] = "libbrimstack_appimage_type1.so";

using ListFunction = int (*)(const char*, int, void (*)(void*, const char*, int), void*);
using ReadFunction = long long (*)(const char*, const char*, int, char*, long long);

// Both pointers stay null and `error` holds the reason when loading fails; `error` is empty only
// when both symbols resolved.
struct Module
{
    ListFunction list = nullptr;
    ReadFunction read = nullptr;
    QString error;
};

Module load()
{
    Module module;
    const TrustedModule::Loaded loaded = TrustedModule::load(QLatin1String(moduleName));
    if (!loaded.handle) {
        module.error = QStringLiteral("Type 1 AppImages cannot be read: %1").arg(loaded.error);
        return module;
    }
    module.list = reinterpret_cast<ListFunction>(dlsym(loaded.handle, "brimstack_type1_list"));
    module.read = reinterpret_cast<ReadFunction>(dlsym(loaded.handle, "brimstack_type1_read"));
    // A module that loads but lacks either symbol counts as unusable.
    if (!module.list || !module.read)
        module.error = QStringLiteral("Type 1 AppImages cannot be read: %1 is incomplete").arg(QLatin1String(moduleName));
    return module;
}

const Module& module()
{
    // Statics with call_once make the first caller on any thread do the load while the others wait
    // for it.
    static std::once_flag once;
    static Module loaded;
    std::call_once(once, [] {
        loaded = load();
        if (!loaded.error.isEmpty())
            qWarning("%s", qPrintable(loaded.error));
    });
    return loaded;
}

// Links and folders read as `other`, so readFile refuses them.
enum class Kind { regular, other };

class Reader
{
public:
    Reader(const Module& module, const QString& path)
        : m_module(module)
        , m_path(QFile::encodeName(path))
    {
    }

    std::optional<QStringList> rootNames() const
    {
        // A listing that fails or passes the entry cap makes the whole result nothing, rather than
        // a partial list.
        const std::optional<QHash<QString, Kind>> entries = list();
        if (!entries)
            return std::nullopt;
        QStringList names;
        for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
            // Keys are relative paths, so those without a slash are root entries. Sorting
            // afterwards removes QHash's arbitrary order, so factsOf picks the same desktop file
            // each time.
            if (!entry.key().isEmpty() && !entry.key().contains(u'/'))
                names.append(entry.key());
        }
        names.sort();
        return names;
    }

    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes) const
    {
        const std::optional<QHash<QString, Kind>> entries = list();
        // A missing path, or one that is not a regular file, gives nothing before any bytes are
        // read.
        if (!entries || entries->value(path, Kind::other) != Kind::regular)
            return std::nullopt;
        // One byte more than allowed tells a file that is too large.
        QByteArray buffer(maxBytes + 1, Qt::Uninitialized);
        const long long got =
            m_module.read(m_path.constData(), path.toUtf8().constData(), maxPayloadEntries, buffer.data(), buffer.size());
        // With maxBytes 65536 the buffer holds 65537 bytes; a return of 65537 means the file is
        // too large, and a negative one means the read failed.
        if (got < 0 || got > maxBytes)
            return std::nullopt;
        buffer.truncate(qsizetype(got));
        return buffer;
    }

private:
    std::optional<QHash<QString, Kind>> list() const
    {
        QHash<QString, Kind> entries;
        // Captures nothing, so it converts to the plain function pointer the C interface takes;
        // the hash travels through `context`. A repeated name keeps the kind reported last.
        const auto add = [](void* context, const char* name, int regular) {
            static_cast<QHash<QString, Kind>*>(context)->insert(QString::fromUtf8(name),
                                                                regular ? Kind::regular : Kind::other);
        };
        // Non-zero means the image is unreadable or holds more entries than the cap.
        if (m_module.list(m_path.constData(), maxPayloadEntries, add, &entries) != 0)
            return std::nullopt;
        return entries;
    }

    const Module& m_module;
    QByteArray m_path;
};

} // namespace

Opened open(const QString& path)
{
    const Module& loaded = module();
    if (!loaded.error.isEmpty())
        return {std::nullopt, loaded.error};
    // Shared, so that copies of the payload's lambdas keep one Reader alive; it refers to the
    // static Module, which lasts for the whole process.
    auto reader = std::make_shared<Reader>(loaded, path);
    return {AppImageFile::Payload{
                [reader] { return reader->rootNames(); },
                [reader](const QString& file, qint64 maxBytes) { return reader->readFile(file, maxBytes); }},
            {}};
}

} // namespace AppImageType1
