#include "app/Shots.h"

#include "app/AppState.h"
#include "app/ContentView.h"
#include "monitor/SystemMonitor.h"
#include "removal/RemovalCenter.h"
#include "removal/ReviewSheet.h"
#include "util/FS.h"

#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace Shots {

namespace {

constexpr qint64 sampleSizeLimit = 150'000'000;
constexpr int sampleCount = 9;

void printLine(FILE* stream, const QString& line)
{
    const QByteArray bytes = (line + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// One image: how to build what it shows, at what size, into which file.
struct Capture
{
    std::function<QWidget*()> build;
    QSize size;
    QString file;
};

// Runs the captures one after another, each after its wait, then quits.
class Sequence : public QObject
{
public:
    Sequence(QList<Capture> captures, bool layer)
        : m_captures(std::move(captures))
        , m_layer(layer)
    {
    }

    void next()
    {
        if (m_index >= m_captures.size()) {
            QCoreApplication::exit(0);
            return;
        }
        const Capture& capture = m_captures.at(m_index);
        auto view = std::shared_ptr<QWidget>(capture.build());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        // The capture has a fixed size: no size limits to hand to the platform.
        if (QLayout* layout = view->layout())
            layout->setSizeConstraint(QLayout::SetNoConstraint);
        view->resize(capture.size);
        view->show();
        QTimer::singleShot(waitMs, this, [this, view, file = capture.file] {
            if (const std::optional<QString> line = render(*view, file, m_layer))
                printLine(stdout, *line);
            view->hide();
            ++m_index;
            next();
        });
    }

private:
    QList<Capture> m_captures;
    bool m_layer;
    qsizetype m_index = 0;
};

QImage layerImage(QWidget& view)
{
    const qreal scale = view.devicePixelRatioF();
    QImage image(int(view.width() * scale), int(view.height() * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    view.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

std::optional<QString> write(const QImage& image, const QString& file)
{
    QImageWriter writer(file, "png");
    if (writer.write(image))
        return std::nullopt;
    return writer.errorString();
}

QList<Capture> captures(const QString& folder, AppState* state, SystemMonitor* monitor)
{
    QList<Capture> list;
    const QDir dir(folder);
    for (const Module module : {Module::smartScan, Module::cleanup, Module::largeFiles, Module::uninstaller,
                                Module::dozozEdor, Module::privacy, Module::history, Module::settings}) {
        list.append({[state, monitor, module]() -> QWidget* {
                         state->setModule(module);
                         return new ContentView(*state, *monitor, RemovalCenter::shared());
                     },
                     windowSize, dir.filePath(QStringLiteral("app-%1.png").arg(Module(module).rawValue()))});
    }
    // The plan is measured once, when the first sheet is built, and shared by both.
    auto plan = std::make_shared<RemovalPlan>();
    list.append({[plan] {
                     *plan = samplePlan();
                     return new ReviewSheet(*plan, nullptr);
                 },
                 sheetSize, dir.filePath(QStringLiteral("review-sheet-all.png"))});
    list.append({[plan] {
                     RemovalPlan partly = *plan;
                     if (partly.items.size() >= 4)
                         partly.items[2].include = false;
                     return new ReviewSheet(partly, nullptr);
                 },
                 sheetSize, dir.filePath(QStringLiteral("review-sheet.png"))});
    return list;
}

} // namespace

void run(const QString& folder, bool layer)
{
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    QDir().mkpath(absolute);
    QGuiApplication::setQuitOnLastWindowClosed(false);

    auto* state = new AppState(qApp);
    auto* monitor = new SystemMonitor(qApp);
    auto* sequence = new Sequence(captures(absolute, state, monitor), layer);
    sequence->setParent(qApp);
    QTimer::singleShot(0, sequence, [sequence] { sequence->next(); });
}

std::optional<QString> render(QWidget& view, const QString& file, bool layer)
{
    if (QLayout* layout = view.layout())
        layout->activate();
    const QImage image = layer ? layerImage(view) : view.grab().toImage();
    if (image.isNull())
        return std::nullopt;
    if (const std::optional<QString> failure = write(image, file)) {
        printLine(stderr, QStringLiteral("could not write %1: %2").arg(file, *failure));
        return std::nullopt;
    }
    if (layer)
        return QStringLiteral("wrote(layer) %1").arg(file);
    return QStringLiteral("wrote %1 %2x%3").arg(file).arg(image.width()).arg(image.height());
}

RemovalPlan samplePlan()
{
    RemovalPlan plan;
    plan.title = QStringLiteral("System Junk");
    plan.module = QStringLiteral("cleanup");
    plan.toTrash = true;
    plan.allowPermanent = true;

    const QDir caches(QDir(FS::home()).filePath(QStringLiteral("Library/Caches")));
    const QStringList names =
        caches.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QList<PlanItem> items;
    for (const QString& name : names) {
        if (name.startsWith(u'.'))
            continue;
        PlanItem item;
        item.url = QUrl::fromLocalFile(caches.filePath(name));
        item.size = FS::allocatedSize(item.path());
        item.reason = QStringLiteral("App cache. Apps rebuild it when needed.");
        items.append(item);
    }
    std::stable_sort(items.begin(), items.end(), [](const PlanItem& a, const PlanItem& b) { return a.size > b.size; });
    for (const PlanItem& item : items) {
        if (item.size < sampleSizeLimit && plan.items.size() < sampleCount)
            plan.items.append(item);
    }
    return plan;
}

void chooseHeadlessPlatform()
{
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!hasDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace Shots
