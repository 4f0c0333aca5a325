/*
 * Tests TextLabel's fitting, layout traffic, caching and drawing. LayoutRequests counts the layout
 * passes that setText triggers, and ShapedRuns counts text shaping, to show that an unchanged
 * label does no work again. Other tests compare the label's pixels with the static drawLine and
 * check shrink-before-elide, middle elision, line limits, line feeds, contents margins, coloured
 * runs, and centring in a tall label.
 */
#include "ui/paint/TextLabel.h"

#include "support/LayoutRequests.h"
#include "support/QtPrinters.h"
#include "support/Render.h"
#include "support/ShapedRuns.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace {

using TextLabelTest = KitTest;

const QString longText = QStringLiteral(
    "A subtitle that is very long and goes on and on so that it needs more than two lines to show all of "
    "its words, which it cannot, so it is cut at the end of the second line.");

TEST_F(TextLabelTest, FittedScaleShrinksOnlyDownToTheMinimum)
{
    const QFont font = Symbols::textFont(22, QFont::Bold);
    const QString text = QStringLiteral("Large & Old Files");
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    // fittedScale returns 1 when the text fits and otherwise the ratio of width to natural width,
    // with the given minimum as a floor: at 0.8 of the natural width it returns 0.8, and at 0.5 it
    // returns 0.75.
    EXPECT_EQ(TextLabel::fittedScale(font, text, natural + 1, 0.75), 1.0);
    EXPECT_NEAR(TextLabel::fittedScale(font, text, natural * 0.8, 0.75), 0.8, 1e-9);
    EXPECT_EQ(TextLabel::fittedScale(font, text, natural * 0.5, 0.75), 0.75);
}

// Figures are set again at every monitor sample, mostly to the text shown already.
TEST_F(TextLabelTest, TheSameTextAgainLaysNothingOut)
{
    QWidget box;
    auto* label = TextLabel::oneLine(QStringLiteral("3.1 GB"), Symbols::textFont(15));
    (new QVBoxLayout(&box))->addWidget(label);
    box.show();
    QCoreApplication::processEvents();
    // Counting starts only after the first show has been processed, so the label's initial layout
    // is not counted.
    LayoutRequests requests(&box);
    label->setText(QStringLiteral("3.1 GB"));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    label->setText(QStringLiteral("13.1 GB"));
    QCoreApplication::processEvents();
    // "13.1 GB" is longer than the shown text, so the label's size hint changes and the layout has
    // to run.
    EXPECT_GT(requests.count, 0);
}

// A process row's figures sit in columns of a fixed width, its name in one the
// row gives it: what they show changes no size the row's layout reads.
TEST_F(TextLabelTest, NewTextInAWidthTheLayoutSetsLaysNothingOut)
{
    QWidget box;
    auto* fixed = TextLabel::oneLine(QStringLiteral("12%"), Symbols::textFont(11));
    fixed->setFixedWidth(40);
    auto* ignored = TextLabel::oneLine(QStringLiteral("firefox-esr"), Symbols::textFont(12));
    // With the Ignored policy the layout disregards this label's size hint, and the other label
    // has a fixed width, so no text change alters what the layout reads.
    ignored->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(&box);
    row->addWidget(ignored, 1);
    row->addWidget(fixed);
    box.show();
    QCoreApplication::processEvents();
    LayoutRequests requests(&box);
    fixed->setText(QStringLiteral("100%"));
    ignored->setText(QStringLiteral("Web Content"));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(fixed->text(), QStringLiteral("100%"));

    ignored->setLineLimit(0); // wrapped, its height follows the text
    QCoreApplication::processEvents();
    // The count is reset after setLineLimit, so only the setText below is counted.
    requests.count = 0;
    ignored->setText(QStringLiteral("Web Content and more"));
    QCoreApplication::processEvents();
    EXPECT_GT(requests.count, 0);
}

// A label shown again unchanged (under a ring's frames, beside a moved row) or
// measured again by its layout draws and answers from what it laid out before.
TEST_F(TextLabelTest, AnUnchangedLabelShapesNothingAgain)
{
    struct Case {
        const char* name;
        std::function<TextLabel*()> make;
        QSize size;
    };
    const Case cases[] = {
        {"one line", [] { return TextLabel::oneLine(QStringLiteral("4.2 GB"), Symbols::textFont(20, QFont::Bold)); },
         {120, 30}},
        {"shrunk and elided",
         [] {
             auto* label = TextLabel::oneLine(QStringLiteral("Thin Time Machine Snapshots"), Symbols::textFont(13));
             label->setMinimumScale(0.8);
             return label;
         },
         {90, 20}},
        {"runs",
         [] {
             auto* label = TextLabel::oneLine({}, Symbols::textFont(13));
             label->setRuns({{QStringLiteral("Clear out "), Qt::green}, {QStringLiteral("the junk"), QColor()}});
             return label;
         },
         {200, 20}},
        {"wrapped", [] { return TextLabel::wrapped(longText, Symbols::textFont(11)); }, {300, 80}},
        {"empty", [] { return TextLabel::oneLine({}, Symbols::textFont(11)); }, {40, 20}},
        {"wrapped and cut", [] { return TextLabel::wrapped(longText, Symbols::textFont(11), Qt::white, 2); },
         {300, 40}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QWidget box;
        TextLabel* label = test.make();
        (new QVBoxLayout(&box))->addWidget(label);
        box.show();
        QCoreApplication::processEvents();
        label->resize(test.size);
        // Queries the sizes and forces a synchronous repaint; the first call fills any caches, and
        // the count is taken after it.
        const auto measureAndDraw = [label] {
            (void)label->heightForWidth(300);
            (void)label->sizeHint();
            (void)label->minimumSizeHint();
            label->repaint();
        };
        measureAndDraw();
        const int before = ShapedRuns::count();
        measureAndDraw();
        measureAndDraw();
        EXPECT_EQ(ShapedRuns::count(), before);

        // Appending text must throw away the kept layout, so the repaint shapes the text again.
        label->setText(label->text() + QStringLiteral(" more"));
        label->repaint();
        EXPECT_GT(ShapedRuns::count(), before);
    }
}

// What a label keeps and draws again is what QPainter::drawText() draws.
TEST_F(TextLabelTest, KeptLinesDrawWhatDrawTextDraws)
{
    struct Case {
        const char* name;
        QString text;
        Qt::Alignment alignment;
        QSize size;
        qreal minimumScale;
    };
    const Case cases[] = {
        {"left", QStringLiteral("Using the most memory"), Qt::AlignLeft, {220, 24}, 1.0},
        {"right", QStringLiteral("1.2 GB"), Qt::AlignRight, {70, 18}, 1.0},
        {"centred", QStringLiteral("42%"), Qt::AlignHCenter, {50, 30}, 1.0},
        {"trailing blanks", QStringLiteral("Quit   "), Qt::AlignRight, {60, 18}, 1.0},
        {"centred trailing blanks", QStringLiteral("Run   "), Qt::AlignHCenter, {60, 18}, 1.0},
        {"shrunk", QStringLiteral("Large & Old Files"), Qt::AlignLeft, {100, 20}, 0.75},
        {"elided", QStringLiteral("Thin Time Machine Snapshots"), Qt::AlignLeft, {80, 20}, 1.0},
        {"lower than a line", QStringLiteral("Maintenance"), Qt::AlignLeft, {120, 8}, 1.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TextLabel label(test.text, Symbols::textFont(13));
        label.setLineLimit(1);
        label.setAlignment(test.alignment);
        label.setMinimumScale(test.minimumScale);
        label.resize(test.size);
        const QImage kept = Render::onBlack(label);
        // A second rendering must equal the first pixel for pixel.
        EXPECT_EQ(Render::onBlack(label), kept); // drawn again from what it kept

        QImage drawn(test.size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::TextAntialiasing);
            // drawLine gets the same font, white colour, minimum scale, ElideRight and alignment,
            // so the images can only match if the label draws with those settings too.
            TextLabel::drawLine(painter, QRectF(QPointF(), test.size), test.text,
                                {label.font(), Qt::white, test.minimumScale, Qt::ElideRight, test.alignment});
        }
        // Requiring lit pixels keeps two blank images from passing the equality check, even in the
        // 8 px high case.
        EXPECT_GT(Render::litPixels(kept), 0);
        EXPECT_EQ(kept, drawn);
    }
}

TEST_F(TextLabelTest, OneLineShrinksBeforeItElides)
{
    TextLabel label(QStringLiteral("Developer Tools"), Symbols::textFont(22, QFont::Bold));
    label.setLineLimit(1);
    label.setMinimumScale(0.75);
    const qreal natural = QFontMetricsF(label.font()).horizontalAdvance(label.text());

    // At 0.8 of the natural width plus 1, the needed scale stays above the 0.75 floor, so the text
    // shrinks whole; at 0.5 it would need less than 0.75, so it elides.
    label.resize(int(natural * 0.8) + 1, 30);
    EXPECT_EQ(label.visibleText(), label.text()); // shrunk, whole

    label.resize(int(natural * 0.5), 30);
    EXPECT_TRUE(label.visibleText().endsWith(QStringLiteral("…"))) << label.visibleText().toStdString();
}

TEST_F(TextLabelTest, MiddleElisionKeepsBeginningAndEnd)
{
    TextLabel label(QStringLiteral("/home/alice/Library/Caches/com.example.some.long.identifier/data/file.bin"),
                    Symbols::textFont(13));
    label.setLineLimit(1);
    label.setElideMode(Qt::ElideMiddle);
    label.resize(200, 20);
    const QString shown = label.visibleText();
    // Middle elision keeps both the leading "/home" and the trailing ".bin" and puts the ellipsis
    // between them.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".bin"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("…")));
}

TEST_F(TextLabelTest, LineLimitCapsTheHeightOfWrappedText)
{
    TextLabel label(longText, Symbols::textFont(12));
    const int lineHeight = int(std::ceil(QFontMetricsF(label.font()).height()));
    // At width 300 the long text needs more than two lines.
    const int unlimited = label.heightForWidth(300);
    EXPECT_GT(unlimited, 2 * lineHeight);

    label.setLineLimit(2);
    EXPECT_EQ(label.heightForWidth(300), 2 * lineHeight);
    // At width 5000 the text fits on one line, so a limit of 2 does not pad the height to two
    // lines.
    EXPECT_EQ(label.heightForWidth(5000), lineHeight);
}

TEST_F(TextLabelTest, NaturalWidthNeverWraps)
{
    TextLabel label(QStringLiteral("Move to Trash by default"), Symbols::textFont(12));
    const int lineHeight = int(std::ceil(QFontMetricsF(label.font()).height()));
    // The size hint's width is the single-line width, so asking for exactly that width must give
    // one line, with no wrap caused by rounding.
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), lineHeight);
}

// A line feed starts a new line wherever the text wraps; on one line it reads as a blank.
TEST_F(TextLabelTest, LineFeedsStartNewLines)
{
    const QString first = QStringLiteral("git (formula): 2.44.0 → 2.45.1");
    TextLabel label(first + QStringLiteral("\nwget (formula): 1.24.5 → 1.25.0"), Symbols::textFont(12));
    const qreal lineHeight = QFontMetricsF(label.font()).height();
    // Rounds up after multiplying, so two lines measure ceil(2 × height), not 2 × ceil(height).
    const auto linesHigh = [lineHeight](int lines) { return int(std::ceil(lines * lineHeight)); };
    ASSERT_EQ(label.lineWidths().size(), 2);
    TextLabel alone(first, Symbols::textFont(12));
    // The first line is measured the same as when the text stands alone.
    EXPECT_EQ(label.lineWidths()[0], alone.lineWidths()[0]);
    // The size hint's width is the widest line, rounded up.
    EXPECT_EQ(label.sizeHint().width(), int(std::ceil(std::max(label.lineWidths()[0], label.lineWidths()[1]))));
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), linesHigh(2));
    EXPECT_EQ(label.heightForWidth(5000), linesHigh(2));
    EXPECT_LT(label.minimumSizeHint().width(), alone.sizeHint().width()); // words, not lines, set the minimum

    label.setText(QStringLiteral("one\n\nthree"));
    // The empty line between the two line feeds counts as a line of its own, so the text is three
    // lines high.
    EXPECT_EQ(label.heightForWidth(5000), linesHigh(3));

    label.setLineLimit(1);
    label.resize(5000, linesHigh(1));
    // On one line each line feed reads as a blank, so two feeds leave two blanks between the
    // words.
    EXPECT_EQ(label.visibleText(), QStringLiteral("one  three"));
}

// Contents margins inset the text, as a screen that sets them expects.
TEST_F(TextLabelTest, TheTextKeepsWithinTheContentsMargins)
{
    TextLabel label(QStringLiteral("No shell history files found."), Symbols::textFont(12));
    const QSize bare = label.sizeHint();
    const int bareHeight = label.heightForWidth(bare.width());
    label.setContentsMargins(16, 0, 16, 12);
    // Margins of 16 + 16 widen the hint by 32, and 0 + 12 make it 12 taller.
    EXPECT_EQ(label.sizeHint(), bare + QSize(32, 12));
    EXPECT_EQ(label.heightForWidth(bare.width() + 32), bareHeight + 12);

    label.resize(label.sizeHint());
    const QImage image = Render::onBlack(label);
    // The left 16 columns and the bottom 12 rows must stay dark, while the text elsewhere lights
    // up.
    EXPECT_EQ(Render::litPixels(image.copy(0, 0, 16, image.height())), 0);
    EXPECT_EQ(Render::litPixels(image.copy(0, image.height() - 12, image.width(), 12)), 0);
    EXPECT_GT(Render::litPixels(image), 0);
}

TEST_F(TextLabelTest, RunsColourTheirOwnStretch)
{
    TextLabel label;
    label.setRuns({{QStringLiteral("Clear out "), Qt::green}, {QStringLiteral("the junk"), QColor()}});
    EXPECT_EQ(label.text(), QStringLiteral("Clear out the junk"));
    // Index 9 is the blank that ends "Clear out " and keeps the accent; index 10 starts "the
    // junk", whose invalid QColor() falls back to white.
    EXPECT_EQ(label.colorAt(0), QColor(Qt::green));
    EXPECT_EQ(label.colorAt(9), QColor(Qt::green)); // the blank after the accent
    EXPECT_EQ(label.colorAt(10), QColor(Qt::white));
}

} // namespace

namespace {

// Wrapped text in a label taller than the text sits in the middle, and is drawn there.
TEST(TextLabelWrapped, TextCentredInATallLabelIsDrawn)
{
    // A plain TEST without the KitTest fixture, so it loads the fonts itself.
    Symbols::loadFonts();
    TextLabel* label = TextLabel::wrapped(QStringLiteral("Nothing here yet"), Symbols::textFont(12));
    // The unique_ptr owns the label and deletes it at the end of the test.
    std::unique_ptr<TextLabel> owner(label);
    label->setMinimumHeight(60);
    label->resize(200, 60);
    const QImage image = Render::onBlack(*label);
    int lit = 0;
    // Rows 20 to 39 are the middle third of the 60 px label; more than 20 pixels with lightness
    // above 60 there show that the text is drawn in the middle.
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            lit += image.pixelColor(x, y).lightness() > 60;
    EXPECT_GT(lit, 20);
}

} // namespace
