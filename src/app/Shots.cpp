/*
 * Runs the capture mode. A list of captures (builder, size, file) is made up front. A
 * self-deleting Sequence then builds each view off-screen, lets it run for the wait, renders it to
 * PNG and destroys it before building the next. Module screens come from switching the shared app
 * state to each module and building a fresh content view. The two review sheets share one sample
 * plan measured from cache folders. Removal is refused first, and the sequence starts from the
 * event loop.
 */
#include "app/Shots.h"

#include "app/AppState.h"
#include "app/ContentView.h"
#include "app/ModuleDispatch.h"
#include "cleanup/JunkTable.h"
#include "platform/files/DirWalk.h"
#include "platform/files/Paths.h"
#include "platform/machine/SystemMonitor.h"
#include "platform/places/CleanupPlaces.h"
#include "removal/RemovalCenter.h"
#include "removal/ReviewSheet.h"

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
    // Each result line ends in a newline and is flushed at once, so the lines appear in order even
    // when output goes to a pipe and the process exits soon after.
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

QImage layerImage(QWidget& view)
{
    const qreal scale = view.devicePixelRatioF();
    // The image is in device pixels: a 1280 × 880 view at scale 2 gives 2560 × 1760. The painter's
    // scale maps the widget's coordinates onto it.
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

QList<Capture> captures(const QString& folder, const ScreenContext& context)
{
    QList<Capture> list;
    const QDir dir(folder);
    for (const Module module : capturedModules()) {
        // Each builder switches the shared state to its module before building, so the new content
        // view opens on that module. `context` is captured by reference and must still exist when
        // the builder runs.
        list.append({[&context, module]() -> QWidget* {
                         context.state.setModule(module);
                         return new ContentView(context);
                     },
                     windowSize, dir.filePath(QStringLiteral("app-%1.png").arg(Module(module).rawValue()))});
    }
    // The plan is measured once, when the first sheet is built, and shared by both.
    auto plan = std::make_shared<RemovalPlan>();
    RemovalCenter& removal = context.removal;
    list.append({[plan, &removal] {
                     *plan = samplePlan();
                     return new ReviewSheet(*plan, removal);
                 },
                 sheetSize, dir.filePath(QStringLiteral("review-sheet-all.png"))});
    list.append({[plan, &removal] {
                     // This builder relies on the first sheet's builder having run, since it
                     // copies the plan that one filled in. It unchecks the third item only when
                     // there are at least four.
                     RemovalPlan partly = *plan;
                     if (partly.items.size() >= 4)
                         partly.items[2].include = false;
                     return new ReviewSheet(partly, removal);
                 },
                 sheetSize, dir.filePath(QStringLiteral("review-sheet.png"))});
    return list;
}

// Runs the captures one after another, each after its wait, then calls `done`
// and goes away. Only the view being captured exists: the one before is gone
// before the next is built, so that no earlier view builds a screen of its own
// when the state moves to the next module.
class Sequence : public QObject
{
public:
    Sequence(const ScreenContext& context, const QString& folder, bool layer, int wait, std::function<void()> done)
        : m_captures(captures(folder, context))
        , m_layer(layer)
        , m_wait(wait)
        , m_done(std::move(done))
    {
    }

    void next()
    {
        // Past the last capture. deleteLater only schedules the deletion, so `done` still runs on
        // a live object.
        if (m_index >= m_captures.size()) {
            deleteLater();
            m_done();
            return;
        }
        const Capture& capture = m_captures.at(m_index);
        m_view.reset(capture.build());
        m_view->setAttribute(Qt::WA_DontShowOnScreen);
        // The capture has a fixed size: no size limits to hand to the platform.
        if (QLayout* layout = m_view->layout())
            layout->setSizeConstraint(QLayout::SetNoConstraint);
        m_view->resize(capture.size);
        m_view->show();
        // The timer is tied to the sequence, so the callback never runs once the sequence is
        // deleted.
        QTimer::singleShot(m_wait, this, [this, file = capture.file] {
            if (const std::optional<QString> line = render(*m_view, file, m_layer))
                printLine(stdout, *line);
            // The view is destroyed before the next one is built, and the next capture starts from
            // inside this timer callback.
            m_view.reset();
            ++m_index;
            next();
        });
    }

private:
    QList<Capture> m_captures;
    bool m_layer;
    int m_wait;
    std::function<void()> m_done;
    std::unique_ptr<QWidget> m_view;
    qsizetype m_index = 0;
};

} // namespace

QList<Module> capturedModules()
{
    return {Module::smartScan, Module::cleanup,   Module::largeFiles, Module::uninstaller,
            Module::dozozEdor, Module::privacy,   Module::history,    Module::settings};
}

void run(const ScreenContext& context, const QString& folder, bool layer)
{
    // The views are shown and destroyed one at a time, so for a moment no window is open. Without
    // this setting the application could quit between two captures.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    capture(context, folder, layer, waitMs, [] { QCoreApplication::exit(0); });
}

void capture(const ScreenContext& context, const QString& folder, bool layer, int wait, std::function<void()> done)
{
    // The captures read the history as it stands and change nothing: another
    // Brimstack may be removing, with its journal in use.
    context.removal.refuseChanges(QStringLiteral("The capture mode removes nothing."));
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    QDir().mkpath(absolute);
    auto* sequence = new Sequence(context, absolute, layer, wait, std::move(done));
    // Deferred to the event loop: the first view is built only after capture has returned and the
    // loop is running.
    QTimer::singleShot(0, sequence, [sequence] { sequence->next(); });
}

std::optional<QString> render(QWidget& view, const QString& file, bool layer)
{
    // Activating the layout first places the children for the current size, so the image does not
    // show them where they stood before the resize.
    if (QLayout* layout = view.layout())
        layout->activate();
    const QImage image = layer ? layerImage(view) : view.grab().toImage();
    if (image.isNull())
        return std::nullopt;
    // A failed write is reported on stderr and yields no line, the same as an empty image.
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

    // The text's caches folder, and the Linux one less what is not an app cache.
    QStringList paths;
    const auto addEntries = [&paths](const QString& folder, const std::function<bool(const QString&)>& skipped) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                 QDir::Name)) {
            if (!name.startsWith(u'.') && !skipped(name))
                paths.append(dir.filePath(name));
        }
    };
    addEntries(QDir(Paths::home()).filePath(QStringLiteral("Library/Caches")), [](const QString&) { return false; });
    addEntries(CleanupPlaces::cacheHome(), [](const QString& name) {
        return SkipName::anyMatches(JunkTable::linuxCacheSkip(), name)
               || CleanupPlaces::developerCacheFolders().contains(name);
    });
    const QList<qint64> sizes = DirWalk::allocatedSizes(paths, nullptr); // on this thread alone: a sample
    QList<PlanItem> items;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        PlanItem item;
        item.url = QUrl::fromLocalFile(paths.at(i));
        item.size = sizes.at(i);
        item.reason = QStringLiteral("App cache. Apps rebuild it when needed.");
        items.append(item);
    }
    // Largest first. The stable sort keeps entries of equal size in their listing order, which is
    // by name and folder by folder.
    std::stable_sort(items.begin(), items.end(), [](const PlanItem& a, const PlanItem& b) { return a.size > b.size; });
    for (const PlanItem& item : items) {
        // Entries that are too large are skipped without ending the loop, so smaller ones further
        // down still fill the nine places. With 200 MB, 120 MB and 5 MB, the first is dropped and
        // the other two are kept.
        if (item.size < sampleSizeLimit && plan.items.size() < sampleCount)
            plan.items.append(item);
    }
    return plan;
}

void chooseHeadlessPlatform()
{
    // Only an unset or empty variable is replaced, so a platform given by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace Shots
