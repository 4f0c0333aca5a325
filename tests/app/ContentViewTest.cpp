#include "app/ContentView.h"

#include "ShellFixture.h"
#include "app/Backdrop.h"
#include "app/GeneralSettings.h"
#include "app/MainWindow.h"
#include "app/ModuleDispatch.h"
#include "app/SettingsView.h"
#include "app/Sidebar.h"
#include "app/SidebarRow.h"
#include "cleanup/CleanupModel.h"
#include "cleanup/CleanupResults.h"
#include "photos/SimilarPhotosModel.h"
#include "removal/ReviewSheet.h"
#include "photos/SimilarPhotosView.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/BottomBar.h"
#include "ui/dialogs/DialogFocus.h"
#include "ui/paint/FocusRing.h"
#include "ui/controls/GlassButton.h"
#include "ui/lists/LazyRowList.h"
#include "ui/controls/PushButton.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/paint/TextLabel.h"
#include "ui/controls/ToggleRow.h"
#include "util/Text.h"
#include "support/PoolStarts.h"
#include "support/Wait.h"

#include <QFile>
#include <QApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

class ContentViewTest : public ShellFixture
{
protected:
    ContentView& makeView()
    {
        if (!state)
            makeState();
        view = std::make_unique<ContentView>(*context);
        view->resize(1280, 880);
        return *view;
    }

    RemovalPlan planOf(const QStringList& names)
    {
        RemovalPlan plan;
        plan.title = QStringLiteral("Test");
        plan.module = QStringLiteral("test");
        for (const QString& name : names) {
            PlanItem item;
            item.url = QUrl::fromLocalFile(home.createFile(QStringLiteral("Library/Caches/") + name, 4096));
            item.size = 4096;
            plan.items.append(item);
        }
        return plan;
    }

    template <typename T>
    static std::optional<T> resultOf(QFuture<T> future)
    {
        for (int i = 0; i < 200 && !future.isFinished(); ++i)
            settle();
        return future.isFinished() ? std::optional<T>(future.result()) : std::nullopt;
    }

    // A review that ended without an outcome.
    static std::optional<RemovalCenter::Answer> nothing() { return RemovalCenter::Answer(); }

    std::unique_ptr<ContentView> view;
};

TEST_F(ContentViewTest, StartsOnSmartScanBesideTheSidebar)
{
    ContentView& content = makeView();

    ASSERT_NE(content.screen(), nullptr);
    EXPECT_EQ(content.screen()->objectName(), QStringLiteral("smartScan"));
    EXPECT_EQ(content.sidebar()->width(), Sidebar::fixedWidth);
    EXPECT_EQ(content.sheet(), nullptr);
}

TEST_F(ContentViewTest, TheWindowAtItsMinimumLeavesTheScreen851Points)
{
    ContentView& content = makeView();
    content.resize(1080, 700);
    content.show();
    settle();

    EXPECT_EQ(content.screen()->parentWidget()->width(), 851);
}

TEST_F(ContentViewTest, EveryModuleGetsItsOwnScreen)
{
    ContentView& content = makeView();
    for (const Module module : Module::allCases()) {
        state->setModule(module);
        EXPECT_EQ(content.screen()->objectName(), module.rawValue());
        if (!ModuleDispatch::hasScreen(module)) {
            auto* intro = qobject_cast<IntroView*>(content.screen());
            ASSERT_NE(intro, nullptr) << module.rawValue().toStdString();
            EXPECT_FALSE(intro->actionCircle()->isEnabled());
        }
    }
}

// Every screen as it first shows, with the sidebar beside it, speaks of this
// computer and its desktop: nothing names the Mac or a service of macOS, except
// what Brimstack searches for on purpose (the Mac App Store).
TEST_F(ContentViewTest, NoScreenNamesTheMacOrItsServices)
{
    ContentView& content = makeView();
    const QRegularExpression macWords(QStringLiteral(R"(\bMac\b(?! App Store)|macOS|Finder|Quick Look|menu bar)"));
    for (const Module module : Module::allCases()) {
        state->setModule(module);
        QStringList texts;
        for (const QWidget* widget : content.findChildren<QWidget*>()) {
            texts.append(widget->toolTip());
            if (const auto* label = qobject_cast<const TextLabel*>(widget))
                texts.append(label->text());
            if (const auto* button = qobject_cast<const GlassButton*>(widget))
                texts.append(button->title());
        }
        for (const QString& text : texts)
            EXPECT_FALSE(macWords.match(text).hasMatch()) << module.rawValue().toStdString() << ": " << text.toStdString();
    }
}

// Cleanup's results live in the app state's model and come back with a new
// screen; the settings screen's own state starts afresh.
TEST_F(ContentViewTest, SwitchingRebuildsTheScreenButKeepsTheStatesModels)
{
    home.createFile(QStringLiteral("Library/Caches/com.example.app/blob"), 40'000);
    ContentView& content = makeView();
    CleanupModel* cleanup = &models->cleanup();
    const QFuture<void> scan = cleanup->scan();
    ASSERT_TRUE(QTest::qWaitFor([&scan] { return scan.isFinished(); }, kPatienceMs));
    ASSERT_EQ(cleanup->phase().kind, CleanupModel::Phase::results);
    const qint64 found = cleanup->total();
    ASSERT_GT(found, 0);

    state->setModule(Module::cleanup);
    QPointer<QWidget> firstCleanup = content.screen();
    state->setModule(Module::settings);
    auto* settings = qobject_cast<SettingsView*>(content.screen());
    ASSERT_NE(settings, nullptr);
    home.createFile(QStringLiteral(".config/autostart"));
    emit settings->general()->loginToggle()->toggled(true);
    ASSERT_FALSE(settings->general()->loginError().isEmpty());
    QPointer<QWidget> firstSettings = settings;

    state->setModule(Module::duplicates);
    state->setModule(Module::cleanup);
    settle();
    EXPECT_TRUE(firstCleanup.isNull());
    auto* results = content.screen()->findChild<CleanupResults*>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->header()->title(), formatBytes(found) + QStringLiteral(" of junk found"));
    EXPECT_EQ(&models->cleanup(), cleanup);

    state->setModule(Module::settings);
    settle();
    EXPECT_TRUE(firstSettings.isNull());
    auto* again = qobject_cast<SettingsView*>(content.screen());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->general()->loginError().isEmpty());
}

TEST_F(ContentViewTest, SelectingTheCurrentModuleKeepsItsScreen)
{
    ContentView& content = makeView();
    state->setModule(Module::settings);
    QPointer<QWidget> shown = content.screen();

    state->setModule(Module::settings);
    settle();

    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(content.screen(), shown.data());
}

TEST_F(ContentViewTest, ClickingTheSelectedRowKeepsItsScreen)
{
    ContentView& content = makeView();
    QPointer<QWidget> shown = content.screen();

    content.sidebar()->row(Module::smartScan)->click();
    settle();

    EXPECT_EQ(content.screen(), shown.data());
}

TEST_F(ContentViewTest, TheBackdropBlendsToTheNewModule)
{
    ContentView& content = makeView();
    const Module cleanup = Module::cleanup;
    state->setModule(cleanup);
    EXPECT_TRUE(QTest::qWaitFor([&] { return content.backdrop()->colors()[0] == cleanup.gradient()[0]; }, kPatienceMs));
    EXPECT_EQ(content.backdrop()->colors()[0], cleanup.gradient()[0]);
    EXPECT_EQ(content.backdrop()->colors()[3], cleanup.tint());
}

// The largest difference of a colour channel between `a` and `b` within `area`.
int largestDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The backdrop of `window` painted over black where `dirty` needs it, at
// `pixelRatio` device pixels a point.
QImage paintedBackdrop(const Backdrop& backdrop, const QRect& window, const QRegion& dirty, qreal pixelRatio = 1)
{
    const QSize points(window.right() + 1, window.bottom() + 1);
    QImage image((QSizeF(points) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setClipRegion(dirty); // as a paint event's painter is
    backdrop.paint(painter, window, dirty);
    return image;
}

// A repaint of a tall strip (rows of the process list that moved) fills the
// backdrop in bands too short for Qt's raster engine to split over its thread
// pool, with the same pixels as one fill of the window.
TEST(BackdropTest, ATallRepaintStartsNoPoolTaskAndMatchesTheWholeWindow)
{
    const Backdrop backdrop(Module::performance);
    const QRect window(0, 0, 1000, 700);
    const QRect strip(300, 90, 500, 410);
    const auto painted = [&](const QRegion& dirty) { return paintedBackdrop(backdrop, window, dirty); };
    const QImage whole = painted(window);
    int before = PoolStarts::count();
    {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(strip, QLinearGradient(window.topLeft(), window.bottomRight()));
    }
    ASSERT_GT(PoolStarts::count(), before) << "one gradient fill of the strip is split over the pool";
    before = PoolStarts::count();
    const QImage banded = painted(strip);
    EXPECT_EQ(PoolStarts::count(), before);
    // Within a step of each channel: a gradient is stepped along each line from
    // where the fill starts.
    EXPECT_LE(largestDifference(banded, whole, strip), 1);
}

// Once the colours have settled the backdrop is copied from a kept picture, with
// the pixels painting it afresh gives, and kept only until the module changes.
TEST(BackdropTest, TheKeptPictureShowsWhatPaintingAfreshShows)
{
    const struct {
        QRect window;
        qreal ratio;
    } cases[] = {{{0, 0, 640, 400}, 1}, {{13, 7, 641, 401}, 2}, {{0, 0, 641, 401}, 1.25}};
    for (const auto& c : cases) {
        const QRegion dirty = QRegion(c.window.x() + 10, c.window.y() + 10, 120, 60)
                              + QRegion(c.window.right() - 200, c.window.bottom() - 150, 201, 151);
        const auto painted = [&](const Backdrop& backdrop) {
            return paintedBackdrop(backdrop, c.window, dirty, c.ratio);
        };
        const QRect all(QPoint(), painted(Backdrop(Module::performance)).size());
        Backdrop kept(Module::performance);
        for (const Module module : {Module::performance, Module::duplicates}) {
            kept.setModule(module, false);
            // A blend from the module to itself paints afresh, in the same colours.
            Backdrop afresh(module);
            afresh.setModule(module, true);
            const QImage fresh = painted(afresh);
            // A gradient is stepped along each line from where its fill starts.
            EXPECT_LE(largestDifference(painted(kept), fresh, all), 2) << module.title().toStdString() << c.ratio;
            EXPECT_LE(largestDifference(painted(kept), fresh, all), 2) << "the second time, from the picture";
        }
    }
}

// Closed the way the platform closes a window: the review ends once, with nothing.
TEST_F(ContentViewTest, DismissingTheSheetEndsTheReviewWithNothing)
{
    ContentView& content = makeView();
    const RemovalPlan plan = planOf({QStringLiteral("a"), QStringLiteral("b")});
    QFuture<RemovalCenter::Answer> review = removal->review(plan);
    settle();
    ASSERT_NE(content.sheet(), nullptr);
    EXPECT_EQ(content.sheet()->windowModality(), Qt::WindowModal);
    QSignalSpy pendingChanges(removal.get(), &RemovalCenter::pendingChanged);

    EXPECT_TRUE(content.sheet()->close());

    EXPECT_EQ(resultOf(review), nothing());
    EXPECT_FALSE(removal->pending());
    EXPECT_EQ(pendingChanges.count(), 1);
    settle();
    EXPECT_EQ(content.sheet(), nullptr);
    EXPECT_TRUE(QFile::exists(plan.items[0].path()));
    EXPECT_TRUE(QFile::exists(plan.items[1].path()));
}

// During a removal the sheet stays and the window's close is held: the window
// closes once the removal has ended and the module has its outcome.
TEST_F(ContentViewTest, AWindowClosedDuringARemovalClosesOnceItEnds)
{
    makeState();
    MainWindow window(*context);
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QPromise<void> prelude;
    RemovalPlan plan = planOf({QStringLiteral("a"), QStringLiteral("b")});
    plan.prelude = [&prelude] {
        prelude.start();
        return prelude.future();
    };
    QFuture<RemovalCenter::Answer> review = removal->review(plan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.content()->sheet() != nullptr; }));
    auto* sheet = qobject_cast<ReviewSheet*>(window.content()->sheet());
    ASSERT_NE(sheet, nullptr);
    sheet->confirm();
    ASSERT_TRUE(removal->working());

    EXPECT_FALSE(window.close());
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.content()->closeIsHeld());
    EXPECT_EQ(window.content()->sheet(), sheet);
    EXPECT_FALSE(window.content()->isEnabled());

    prelude.finish();
    ASSERT_TRUE(waitFor(review));
    ASSERT_TRUE(review.result());
    EXPECT_EQ(review.result()->removed.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_FALSE(window.content()->closeIsHeld());
}

// The keyboard's Return on Review opens the sheet with its list's ring showing
// and Remove marked as what Return presses; Escape closes it and the keyboard is
// back on Review (not the sidebar), once the cancelled clean-up gives it back.
TEST_F(ContentViewTest, TheKeyboardKeepsItsPlaceAcrossTheReviewSheet)
{
    DialogFocus keeper;
    qApp->installEventFilter(&keeper);
    home.createFile(QStringLiteral("Library/Caches/com.example.app/cache.db"), 40'000);
    makeState();
    state->setModule(Module::cleanup);
    MainWindow window(*context);
    window.resize(1280, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(resultOf(models->cleanup().scan().then([] { return true; })));
    settle();
    auto* results = window.findChild<CleanupResults*>();
    ASSERT_NE(results, nullptr);
    ActionCircle* review = results->bottomBar()->actionCircle();
    ASSERT_TRUE(review->isEnabled());

    review->setFocus(Qt::TabFocusReason);
    QTest::keyClick(review, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.content()->sheet() != nullptr; }));
    auto* sheet = qobject_cast<ReviewSheet*>(window.content()->sheet());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    EXPECT_EQ(QApplication::focusWidget(), sheet->list());
    EXPECT_TRUE(FocusRing::isShown(sheet->list()));
    EXPECT_TRUE(sheet->removeButton()->isDefault());

    QTest::keyClick(sheet->list(), Qt::Key_Escape);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == review; }));
    EXPECT_TRUE(FocusRing::isShown(review));
}

// A review already waiting when the window is made opens over that window once
// it is shown, not over a view that has no window yet.
TEST_F(ContentViewTest, AReviewWaitingAtStartOpensOverTheShownWindow)
{
    makeState();
    QFuture<RemovalCenter::Answer> review = removal->review(planOf({QStringLiteral("a")}));
    MainWindow window(*context);
    EXPECT_EQ(window.content()->sheet(), nullptr);

    window.show();
    settle();

    ASSERT_NE(window.content()->sheet(), nullptr);
    EXPECT_EQ(window.content()->sheet()->parentWidget(), &window);
    removal->cancel();
    EXPECT_EQ(resultOf(review), nothing());
}

TEST_F(ContentViewTest, TheSheetClosesWhenTheServiceEndsTheReview)
{
    ContentView& content = makeView();
    QFuture<RemovalCenter::Answer> review = removal->review(planOf({QStringLiteral("a")}));
    settle();
    QPointer<QDialog> sheet = content.sheet();
    ASSERT_FALSE(sheet.isNull());

    removal->cancel();
    settle();

    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
    EXPECT_EQ(content.sheet(), nullptr);
    EXPECT_EQ(resultOf(review), nothing());
}

TEST_F(ContentViewTest, ANewerReviewReplacesTheSheet)
{
    ContentView& content = makeView();
    QFuture<RemovalCenter::Answer> older = removal->review(planOf({QStringLiteral("a")}));
    settle();
    QPointer<QDialog> first = content.sheet();

    QFuture<RemovalCenter::Answer> newer = removal->review(planOf({QStringLiteral("b")}));
    settle();

    EXPECT_EQ(resultOf(older), nothing());
    ASSERT_NE(content.sheet(), nullptr);
    EXPECT_NE(content.sheet(), first.data());
    EXPECT_FALSE(newer.isFinished());
    ASSERT_TRUE(removal->pending());
    EXPECT_EQ(removal->pending()->items.at(0).url.fileName(), QStringLiteral("b"));
    removal->cancel();
}

TEST_F(ContentViewTest, BecomingActiveTestsFullDiskAccessAgain)
{
    const QString probe = home.path(QStringLiteral("probe"));
    FullDiskAccess::setProbeFile(probe);
    ContentView& content = makeView();
    ASSERT_FALSE(preferences->hasFDA());
    EXPECT_FALSE(content.sidebar()->accessNotice()->isHidden());

    home.createFile(QStringLiteral("probe"));
    QMetaObject::invokeMethod(qApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));

    EXPECT_TRUE(preferences->hasFDA());
    EXPECT_TRUE(content.sidebar()->accessNotice()->isHidden());
}

} // namespace

// Similar Photos makes its model anew on every visit: what was chosen or
// scanned before is gone.
TEST_F(ContentViewTest, SimilarPhotosStartsAfreshOnEveryVisit)
{
    ContentView& content = makeView();
    state->setModule(Module::similarPhotos);
    auto* first = qobject_cast<SimilarPhotosView*>(content.screen());
    ASSERT_NE(first, nullptr);
    first->model().setRoot(QStringLiteral("/srv/photos"));
    first->model().setStrictness(Strictness::strict);
    state->setModule(Module::settings);
    state->setModule(Module::similarPhotos);
    auto* again = qobject_cast<SimilarPhotosView*>(content.screen());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->model().phase(), SimilarPhotosModel::Phase::intro);
    EXPECT_EQ(again->model().root(), home.path() + QStringLiteral("/Pictures"));
    EXPECT_EQ(again->model().strictness(), Strictness::normal);
    EXPECT_EQ(again->folderLine()->text(), QStringLiteral("Folder: ~/Pictures"));
}
