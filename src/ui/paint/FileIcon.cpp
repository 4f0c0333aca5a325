#include "ui/paint/FileIcon.h"

#include "platform/desktop/AppIcon.h"
#include "platform/formats/PictureReader.h"
#include "ui/paint/Glyph.h"
#include "ui/paint/Theme.h"
#include "util/FileKind.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Without an icon theme the file manager's icons are the style's one blank
// page for every file, which tells nothing about it.
bool desktopHasIconTheme()
{
    static const bool hasTheme =
        QIcon::hasThemeIcon(QStringLiteral("folder")) || QIcon::hasThemeIcon(QStringLiteral("text-x-generic"));
    return hasTheme;
}

// A symbol of the icon font as an icon of any size.
class SymbolIconEngine : public QIconEngine
{
public:
    explicit SymbolIconEngine(const QString& symbol)
        : m_symbol(symbol)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        Glyph::draw(*painter, rect, m_symbol, rect.height() / Glyph::opticalScale, Theme::softText());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_symbol); }

private:
    QString m_symbol;
};

QString symbolOfKind(FileKind kind)
{
    switch (kind) {
    case FileKind::video:
        return QStringLiteral("film");
    case FileKind::audio:
        return QStringLiteral("music.note");
    case FileKind::image:
        return QStringLiteral("photo.fill");
    case FileKind::archive:
        return QStringLiteral("archivebox.fill");
    case FileKind::diskImage:
        return QStringLiteral("opticaldiscdrive");
    case FileKind::all:
    case FileKind::other:
        break;
    }
    return QStringLiteral("doc.text");
}

// An icon image of a sane size, read at 256 pixels at most; a null image for a
// picture past 4096 pixels a side or of no readable size.
QImage iconImage(const QString& path)
{
    constexpr int drawn = 256;
    PictureReader::Options options;
    options.use = PictureReader::Use::icon;
    options.largestSide = 4096;
    return PictureReader(path, options).readWithin(QSize(drawn, drawn));
}

// A desktop entry shows the icon of the application it starts, as file managers
// show it: the first of its files that can be drawn (an SVG that cannot gives way to
// the next bitmap); a null image when there is none. Read once per entry (main thread
// only; images, not pixmaps, so that nothing outlives the display).
QImage desktopEntryImage(const QString& path)
{
    static QHash<QString, QImage> known;
    if (const auto found = known.constFind(path); found != known.constEnd())
        return *found;
    QImage image;
    for (const QString& file : AppIcon::filesOfDesktopEntry(path)) {
        image = iconImage(file);
        if (!image.isNull())
            break;
    }
    known.insert(path, image);
    return image;
}

} // namespace

FileIcon::FileIcon(const QUrl& url, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
{
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
}

void FileIcon::setUrl(const QUrl& url)
{
    m_url = url;
    update();
}

void FileIcon::setImage(const QImage& image)
{
    m_image = image;
    update();
}

QIcon FileIcon::iconFor(const QUrl& url)
{
    static const QFileIconProvider provider;
    const QString path = url.toLocalFile();
    // A FIFO, device or socket is never opened for its icon: that could wait for ever.
    const std::optional<FileStatus> status = FileStatus::of(path, FileStatus::Links::followed);
    if (status && !status->isRegular() && !status->isFolder())
        return QIcon(new SymbolIconEngine(kindSymbol(path)));
    if (path.endsWith(QLatin1String(".desktop"))) {
        if (const QImage image = desktopEntryImage(path); !image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    if (desktopHasIconTheme()) {
        const QIcon icon = provider.icon(QFileInfo(path));
        if (!icon.isNull())
            return icon;
    }
    return QIcon(new SymbolIconEngine(kindSymbol(path)));
}

QString FileIcon::kindSymbol(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return QStringLiteral("doc");
    if (info.isDir())
        return QStringLiteral("folder");
    return symbolOfKind(FileKind::ofFileName(info.fileName()));
}

void FileIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull()) {
        const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), m_image);
        return;
    }
    const QIcon icon = iconFor(m_url);
    const QPixmap pixmap = icon.pixmap(size(), devicePixelRatioF());
    p.drawPixmap(rect(), pixmap);
}

#include "moc_FileIcon.cpp"
