/*
 * Exercises the stage views built around a Module: the header, the intro, scanning and done
 * screens, the bottom bar and the access banner. Each test builds a view and checks the children
 * it exposes through accessors. Most then size and show it, and either render it with
 * Render::onBlack to sample pixel colours or click it with QTest and count the signals a
 * QSignalSpy catches. Geometry is read right after resize and show, with no waiting. Only the
 * scanning test waits on timers, bounded by kPatienceMs.
 */
#include "ui/controls/ActionCircle.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/HeroIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/DoneView.h"
#include "ui/stage/FDABanner.h"
#include "ui/stage/IntroView.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/stage/ScanningView.h"
#include "ui/stage/SpinningRing.h"

#include "support/QtPrinters.h"
#include "support/Render.h"
#include "support/Wait.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using ModuleHeaderTest = KitTest;

TEST_F(ModuleHeaderTest, ShowsTheModulesIconTitleAndSubtitle)
{
    ModuleHeader header(Module::largeFiles, QStringLiteral("Large & Old Files"), QStringLiteral("12 files"));
    EXPECT_EQ(header.title(), QStringLiteral("Large & Old Files"));
    EXPECT_EQ(header.subtitle(), QStringLiteral("12 files"));
    // The icon's symbol and tint come from the module passed in, not from the title text.
    EXPECT_EQ(header.icon()->symbol(), Module(Module::largeFiles).icon());
    EXPECT_EQ(header.icon()->tint(), Module(Module::largeFiles).tint());
    EXPECT_EQ(header.icon()->tileSize(), 44);

    // The height comes from heightForWidth, so the title and subtitle are laid out for exactly
    // this width before rendering.
    header.resize(851, header.heightForWidth(851));
    const QImage image = Render::onBlack(header);
    // Title text is drawn in white to the right of the tile.
    const QRect titleArea = header.titleLabel()->geometry();
    // This counts pixels above the 700 brightness threshold inside the title label's rectangle.
    // More than 50 of them means text was drawn light on the black backdrop.
    int white = 0;
    for (int y = titleArea.top(); y <= titleArea.bottom(); ++y)
        for (int x = titleArea.left(); x <= titleArea.right(); ++x)
            white += Render::brightness(image.pixel(x, y)) > 700;
    EXPECT_GT(white, 50);
    // The title starts 86 pixels in: 28 + 44 + 14, where 44 is the tile size checked above.
    EXPECT_EQ(titleArea.left(), 28 + 44 + 14);
}

TEST_F(ModuleHeaderTest, LongTitleShrinksWhileTrailingViewsKeepTheirSize)
{
    ModuleHeader header(Module::cleanup, QStringLiteral("A title far too long to fit in the room this header has left"),
                        QStringLiteral("subtitle ").repeated(40));
    auto* rescan = new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise"));
    header.addTrailing(rescan);
    header.resize(500, header.heightForWidth(500));
    header.show();
    // The trailing button keeps its size hint although the title cannot fit, so the squeeze falls
    // on the title and subtitle.
    EXPECT_EQ(rescan->size(), rescan->sizeHint());
    // Mapping the button's right edge into header coordinates must give 472, so the trailing view
    // ends 28 pixels short of the 500-wide header.
    EXPECT_EQ(rescan->mapTo(&header, QPoint(rescan->width(), 0)).x(), 500 - 28);

    const QString shown = header.titleLabel()->visibleText();
    // A title too long for the room is elided at its end with an ellipsis rather than wrapped.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    // Forty repeats of the subtitle would wrap to many lines. A height between the floor and
    // ceiling of two line heights shows it is held to two lines.
    const qreal lineHeight = QFontMetricsF(header.subtitleLabel()->font()).height();
    EXPECT_LE(header.subtitleLabel()->height(), std::ceil(2 * lineHeight));
    EXPECT_GE(header.subtitleLabel()->height(), std::floor(2 * lineHeight));
}

using IntroViewTest = KitTest;

TEST_F(IntroViewTest, AccentIsTintedAndTheHeadlineWhite)
{
    const Module cleanup = Module::cleanup;
    IntroView intro(cleanup, QStringLiteral("Clear out"), QStringLiteral("the junk you never see"),
                    QStringLiteral("Caches and logs."), {QStringLiteral("App caches & logs")}, QStringLiteral("Scan"));
    const TextLabel* headline = intro.headlineLabel();
    EXPECT_EQ(headline->text(), QStringLiteral("Clear out the junk you never see"));
    // The headline joins accent and rest with one space. "Clear out" fills indices 0 to 8, the
    // joining space at 9 still takes the tint, and the 't' at 10 is the first white character.
    EXPECT_EQ(headline->colorAt(0), cleanup.tint());
    EXPECT_EQ(headline->colorAt(9), cleanup.tint());
    EXPECT_EQ(headline->colorAt(10), QColor(Qt::white));
    EXPECT_EQ(intro.actionCircle()->title(), QStringLiteral("Scan"));
    // Leaving out the optional extra argument gives a 100-wide circle with no subtitle.
    EXPECT_EQ(intro.actionCircle()->diameter(), 100);
    EXPECT_FALSE(intro.actionCircle()->subtitle().has_value());
}

TEST_F(IntroViewTest, OneRowPerBulletAndExtraLast)
{
    // findChildren searches the whole tree, so labels nested inside bullet rows are counted too.
    auto labels = [](const IntroView& view) { return view.findChildren<TextLabel*>().size(); };
    const IntroView none(Module::cleanup, QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"), {},
                         QStringLiteral("Scan"));
    const IntroView three(Module::cleanup, QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"),
                          {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")},
                          QStringLiteral("Scan"));
    EXPECT_EQ(labels(none), 2);               // headline and text
    EXPECT_EQ(labels(three), 2 + 3 * 2);       // each bullet: mark and text

    // The extra widget is handed over as a raw pointer; isAncestorOf checks only that it lands
    // somewhere inside the view.
    auto* extra = new QWidget;
    const IntroView withExtra(Module::cleanup, QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"), {},
                              QStringLiteral("Scan"), extra);
    EXPECT_TRUE(withExtra.isAncestorOf(extra));
}

TEST_F(IntroViewTest, ActionCircleRunsTheAction)
{
    IntroView intro(Module::dozozEdor, QStringLiteral("See"), QStringLiteral("where your storage went"),
                    QStringLiteral("text"), {}, QStringLiteral("Map Home"));
    intro.resize(851, 700);
    intro.show();
    QSignalSpy action(&intro, &IntroView::actionClicked);
    // The click lands at (50, 50) in the circle's own coordinates and must emit actionClicked
    // exactly once.
    QTest::mouseClick(intro.actionCircle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(action.count(), 1);
    // 36 points of room below the circle.
    EXPECT_EQ(intro.actionCircle()->geometry().bottom() + 1, 700 - 36);
}

using ScanningViewTest = KitTest;

TEST_F(ScanningViewTest, RingSpinsWhileShownAndStartsAfreshWhenShownAgain)
{
    ScanningView view(Module::duplicates, QStringLiteral("Hashing…"), QStringLiteral("~/Downloads"));
    SpinningRing* ring = view.ring();
    // The ring stays still until the view is shown.
    EXPECT_FALSE(ring->isSpinning());
    view.resize(851, 700);
    view.show();
    EXPECT_TRUE(ring->isSpinning());
    // This polls until the rotation passes 20 or kPatienceMs runs out.
    QTRY_VERIFY_WITH_TIMEOUT(ring->rotation() > 20, kPatienceMs);
    // The tile breathes: it grows past its full size and back, never beyond
    // 97 % to 103 %.
    qreal smallest = 2, largest = 0;
    // smallest and largest start outside any possible scale, so the first sample replaces both.
    // The lambda returns true only once the tile has swelled past 1.02 and then dropped back under
    // 1.0.
    const auto breathedOut = [&] {
        const qreal scale = ring->icon()->scale();
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
        return largest > 1.02 && scale < 1.0;
    };
    EXPECT_TRUE(QTest::qWaitFor(breathedOut, kPatienceMs));
    EXPECT_GE(smallest, 0.97 - 1e-9);
    EXPECT_LE(largest, 1.03 + 1e-9);

    // Hiding resets the ring fully: rotation goes back to 0 and the tile to 0.97, the bottom of
    // its breathing range.
    view.hide();
    EXPECT_FALSE(ring->isSpinning());
    EXPECT_EQ(ring->rotation(), 0);
    EXPECT_DOUBLE_EQ(ring->icon()->scale(), 0.97);
}

TEST_F(ScanningViewTest, ArcCoversAFractionOfTheTrackInTheTint)
{
    const Module module = Module::duplicates;
    ScanningView view(module, QStringLiteral("Hashing…"), QString());
    SpinningRing* ring = view.ring();
    ring->resize(ring->size());
    // This renders without showing the view, so the ring is not spinning and the arc stays at its
    // starting position.
    const QImage image = Render::onBlack(*ring);
    const QPointF centre = QRectF(ring->rect()).center();
    int tinted = 0, samples = 0;
    // This takes 180 samples, one every 2 degrees, on a circle of radius 125 around the ring's
    // centre.
    for (int degree = 0; degree < 360; degree += 2, ++samples) {
        const qreal angle = degree * M_PI / 180; // clockwise from three o'clock
        const QPointF p = centre + QPointF(std::cos(angle), std::sin(angle)) * 125;
        const QColor c = QColor(image.pixel(p.toPoint()));
        // A sample counts as tint when it has both strong blue and strong red; the bare track
        // fails this.
        tinted += c.blue() > 150 && c.red() > 100;
    }
    // Before it spins the arc spans 0 to 0.28 of the circle from three o'clock.
    EXPECT_NEAR(double(tinted) / samples, 0.28, 0.04);
    // Six o'clock lies 0.25 of the way round, inside the 0.28 arc. Nine o'clock, at 0.5, lies
    // outside it.
    EXPECT_GT(QColor(image.pixel((centre + QPointF(0, 125)).toPoint())).blue(), 150);   // six o'clock: on the arc
    EXPECT_LT(QColor(image.pixel((centre + QPointF(-125, 0)).toPoint())).blue(), 60);   // nine o'clock: track only
}

TEST_F(ScanningViewTest, LongDetailIsCutInTheMiddle)
{
    // The path is 12 + 300 + 8 characters long, far more than any label width can show.
    const QString path = QStringLiteral("/home/alice/") + QStringLiteral("deep/").repeated(60) + QStringLiteral("last.tmp");
    ScanningView view(Module::cleanup, QStringLiteral("Scanning"), path);
    view.resize(851, 700);
    view.show();
    const TextLabel* detail = view.detailLabel();
    // The detail width is capped at 520 even inside an 851-wide view.
    EXPECT_LE(detail->width(), 520);
    const QString shown = detail->visibleText();
    // Middle elision keeps both ends of the path and puts the ellipsis between them.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/alice/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("last.tmp"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
}

using DoneViewTest = KitTest;

TEST_F(DoneViewTest, AlwaysShowsTheCheckmarkInTheModulesTint)
{
    DoneView done(Module::privacy, QStringLiteral("Done"), QStringLiteral("Freed 1 GB."), QStringLiteral("Back"));
    const HeroIcon* icon = done.findChild<HeroIcon*>();
    ASSERT_NE(icon, nullptr);
    // The symbol is a checkmark whatever the module; privacy's own icon in the catalogue is
    // hand.raised.fill.
    EXPECT_EQ(icon->symbol(), QStringLiteral("checkmark"));
    EXPECT_EQ(icon->tint(), Module(Module::privacy).tint());
    EXPECT_EQ(icon->tileSize(), 160);

    done.resize(851, 700);
    done.show();
    QSignalSpy action(&done, &DoneView::actionClicked);
    QTest::mouseClick(done.actionCircle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(action.count(), 1);
}

using BottomBarTest = KitTest;

TEST_F(BottomBarTest, DisabledActionLeavesLeadingViewsUsable)
{
    // The final true starts the bar with its action disabled, as isActionDisabled confirms below.
    BottomBar bar(Module::cleanup, QStringLiteral("Review"), QStringLiteral("Zero KB"), true);
    auto* toggle = new CheckBox(false, false);
    bar.addLeading(toggle);
    bar.resize(851, bar.sizeHint().height());
    bar.show();
    EXPECT_TRUE(bar.isActionDisabled());
    // Disabling reaches only the circle; the leading checkbox stays enabled.
    EXPECT_FALSE(bar.actionCircle()->isEnabled());
    EXPECT_TRUE(toggle->isEnabled());

    QSignalSpy action(&bar, &BottomBar::actionClicked);
    QSignalSpy toggled(toggle, &CheckBox::clicked);
    // The click on the disabled circle emits nothing, while the checkbox still registers its
    // click.
    QTest::mouseClick(bar.actionCircle(), Qt::LeftButton, {}, QPoint(42, 42));
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    EXPECT_EQ(action.count(), 0);
    EXPECT_EQ(toggled.count(), 1);

    // Re-enabling restores the circle, so the same click now counts once.
    bar.setActionDisabled(false);
    QTest::mouseClick(bar.actionCircle(), Qt::LeftButton, {}, QPoint(42, 42));
    EXPECT_EQ(action.count(), 1);
}

TEST_F(BottomBarTest, CircleSitsInTheMiddleWhateverLeadsIt)
{
    // A nullopt subtitle leaves the circle with no subtitle, as checked below.
    BottomBar bar(Module::largeFiles, QStringLiteral("Review"), std::nullopt, false);
    auto* leading = new TextLabel(QStringLiteral("3 selected"));
    bar.addLeading(leading);
    bar.resize(851, bar.sizeHint().height());
    bar.show();
    // The height is 108: 84 plus 12 above and 12 below.
    EXPECT_EQ(bar.height(), 84 + 2 * 12);
    const QPoint centre = bar.actionCircle()->geometry().center();
    // 851 / 2 is 425 in integer division, and the circle's centre may sit within 1 pixel of it on
    // either axis.
    EXPECT_LE(std::abs(centre.x() - 851 / 2), 1);
    EXPECT_LE(std::abs(centre.y() - bar.height() / 2), 1);
    EXPECT_EQ(leading->x(), 28);
    EXPECT_FALSE(bar.actionCircle()->subtitle().has_value());

    // A hairline of white at 8 % along the top edge over the darkened band.
    const QImage image = Render::onBlack(bar);
    // The top row must be brighter than the row five pixels down, which shows a hairline drawn
    // along the edge.
    EXPECT_GT(Render::brightness(image.pixel(5, 0)), Render::brightness(image.pixel(5, 5)));
}

using FDABannerTest = KitTest;

TEST_F(FDABannerTest, NoticeAndGrantButton)
{
    FDABanner banner;
    // The height comes from the banner's own size hint.
    banner.resize(700, banner.sizeHint().height());
    banner.show();
    bool noticeFound = false;
    // The notice has no accessor of its own, so every TextLabel is searched for its text.
    for (const TextLabel* label : banner.findChildren<TextLabel*>())
        noticeFound |= label->text() == QStringLiteral("Some folders need read access to be scanned.");
    EXPECT_TRUE(noticeFound);
    EXPECT_EQ(banner.grantButton()->title(), QStringLiteral("Grant Access"));
    // The grant button carries a title but no symbol.
    EXPECT_TRUE(banner.grantButton()->symbol().isEmpty());
    // Orange at 12 % behind the row.
    const QColor fill = QColor(Render::onBlack(banner).pixel(350, 3));
    // This samples the middle of row 3; red above blue shows the orange wash behind the row.
    EXPECT_GT(fill.red(), fill.blue());
    // Opening the settings pane has no counterpart here and must not fail.
    QTest::mouseClick(banner.grantButton(), Qt::LeftButton, {}, banner.grantButton()->rect().center());
}

} // namespace
