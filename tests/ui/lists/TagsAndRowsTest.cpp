/*
 * Tests painted pieces through their getters and their rendered pixels. It covers a pill's colours
 * and text-driven size, a row background's fill and stroke for each selection and hover state and
 * its click handling, and a card's padded content and translucent rounded fill. The file icon
 * tests build files in a temporary directory and check the icon drawn for files, folders, missing
 * paths, FIFOs and desktop entries, as well as the kind symbol chosen for each path.
 */
#include "ui/containers/Card.h"
#include "ui/lists/RowBackground.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"

#include "support/Fifo.h"
#include "support/Render.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

using PillTest = KitTest;

TEST_F(PillTest, DrawsInItsOwnColour)
{
    const QColor red(255, 69, 58);
    Pill pill(QStringLiteral("Deletes for good"), red);
    pill.resize(pill.sizeHint());
    const QImage image = Render::onBlack(pill);
    // The capsule's fill, left of the text: the colour at 25 % over black.
    const QColor fill = QColor(image.pixel(3, pill.height() / 2));
    // 255 × 0.25 is about 64 and is accepted within 8; green must stay under 30, since a quarter
    // of the colour's green of 69 is about 17.
    EXPECT_NEAR(fill.red(), 255 * 0.25, 8);
    EXPECT_LT(fill.green(), 30);
    // The text is drawn in the full colour.
    int strongest = 0;
    // Scanning the middle row for its largest red value finds the text; a value over 200 means the
    // text is drawn near the full 255.
    for (int x = 0; x < image.width(); ++x)
        strongest = std::max(strongest, qRed(image.pixel(x, pill.height() / 2)));
    EXPECT_GT(strongest, 200);
    const QColor overall = Render::average(image, image.rect());
    // Over the whole image, the colour's blue of 58 must stay below its red of 255.
    EXPECT_LT(overall.blue(), overall.red());
}

TEST_F(PillTest, SizeFollowsTheText)
{
    const Pill shortPill(QStringLiteral("Review"), Qt::yellow);
    const Pill longPill(QStringLiteral("Managed by its app"), Qt::yellow);
    EXPECT_GT(longPill.sizeHint().width(), shortPill.sizeHint().width());
    // Only the width follows the text; both pills share one height.
    EXPECT_EQ(longPill.sizeHint().height(), shortPill.sizeHint().height());
}

using RowBackgroundTest = KitTest;

// Sends an enter or leave event straight to the widget, so its hover state changes without moving
// a real pointer; the local, scene and global positions are all (1, 1).
void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&widget, &event);
    }
}

TEST_F(RowBackgroundTest, SelectionWinsOverHover)
{
    const QColor tint(251, 146, 60);
    struct Case {
        bool selected, hovered;
        QColor fill, stroke;
    };
    // Selected rows expect the tint at alpha 46 for the fill and 115 for the stroke, hovered or
    // not. Unselected rows expect white at alpha 18 and 20 when hovered, and 9 and 0 when not.
    const Case cases[] = {
        {true, false, QColor(251, 146, 60, 46), QColor(251, 146, 60, 115)},
        {true, true, QColor(251, 146, 60, 46), QColor(251, 146, 60, 115)},
        {false, true, QColor(255, 255, 255, 18), QColor(255, 255, 255, 20)},
        {false, false, QColor(255, 255, 255, 9), QColor(255, 255, 255, 0)},
    };
    for (const Case& c : cases) {
        RowBackground row(tint, c.selected);
        hover(row, c.hovered);
        // Comparing rgba() includes alpha; streaming the two flags names the failing case in the
        // message.
        EXPECT_EQ(row.fillColor().rgba(), c.fill.rgba()) << c.selected << c.hovered;
        EXPECT_EQ(row.strokeColor().rgba(), c.stroke.rgba()) << c.selected << c.hovered;
    }
}

TEST_F(RowBackgroundTest, SelectedRowIsTinted)
{
    const QColor tint(96, 165, 250);
    RowBackground selected(tint, true), plain(tint, false);
    selected.resize(300, 40);
    plain.resize(300, 40);
    const QColor inSelected = QColor(Render::onBlack(selected).pixel(150, 20));
    const QColor inPlain = QColor(Render::onBlack(plain).pixel(150, 20));
    // In the tint, blue (250) outweighs red (96), so the selected row's middle pixel must lean
    // blue as well.
    EXPECT_GT(inSelected.blue(), inSelected.red());
    EXPECT_GT(inSelected.blue(), inPlain.blue());
    EXPECT_EQ(inPlain.red(), inPlain.blue()); // neutral white veil
}

TEST_F(RowBackgroundTest, ClickOnTheRowButNotOnItsButtons)
{
    RowBackground row(Qt::white);
    auto* layout = new QHBoxLayout(&row);
    auto* inner = new QWidget;
    inner->setFixedSize(20, 20);
    // WA_NoMousePropagation stops mouse events that inner leaves unhandled from passing up to the
    // row, so a click on inner must not emit the row's clicked.
    inner->setAttribute(Qt::WA_NoMousePropagation);
    layout->addWidget(inner);
    layout->addStretch();
    row.resize(300, 40);
    row.show();
    QSignalSpy clicked(&row, &RowBackground::clicked);
    // The point (250, 20) lies in the stretch to the right of the 20 px inner widget, so the click
    // lands on the row itself.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(250, 20));
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

using CardTest = KitTest;

TEST_F(CardTest, ContentSpansTheWidthInsideThePadding)
{
    auto* content = new QWidget;
    content->setMinimumHeight(30);
    Card card(18, content);
    card.resize(400, 66);
    card.show();
    // 400 − 2 × 18 = 364 wide at (18, 18); the height is the content's 30, and 18 + 30 + 18 = 66
    // fills the card.
    EXPECT_EQ(content->geometry(), QRect(18, 18, 364, 30));
}

TEST_F(CardTest, TranslucentRoundedBackground)
{
    Card card(10);
    card.resize(200, 100);
    const QImage image = Render::onBlack(card);
    EXPECT_EQ(Render::brightness(image.pixel(0, 0)), 0); // rounded corner
    const QColor inside = QColor(image.pixel(100, 50));
    // 255 × 0.07 ≈ 17.9, accepted within 2; equal red and blue mean a neutral, uncoloured fill.
    EXPECT_NEAR(inside.red(), 255 * 0.07, 2);
    EXPECT_EQ(inside.red(), inside.blue());
    // The outline is brighter than the fill.
    EXPECT_GT(QColor(image.pixel(100, 0)).red(), inside.red());
}

using FileIconTest = KitTest;

TEST_F(FileIconTest, DrawsTheIconOfFilesFoldersAndMissingItems)
{
    TestDir dir;
    const QString file = dir.createFile(QStringLiteral("notes.txt"), QByteArray("hello"));
    const QString folder = dir.createDir(QStringLiteral("Projects"));
    for (const QString& path : {file, folder, dir.path() + QStringLiteral("/gone.pdf")}) {
        FileIcon icon(QUrl::fromLocalFile(path), 32);
        EXPECT_EQ(icon.size(), QSize(32, 32));
        // gone.pdf was never created, yet iconFor must still return a non-null icon for it, as it
        // does for the file and the folder.
        EXPECT_FALSE(FileIcon::iconFor(icon.url()).isNull()) << path.toStdString();
        // More than 50 lit pixels shows that an icon was drawn, not a blank square.
        EXPECT_GT(Render::litPixels(Render::onBlack(icon)), 50) << path.toStdString();
    }
}

// A FIFO (named like a desktop entry, or not) gets the symbol of its kind, and is
// never opened for it: the GUI thread would wait for a writer.
TEST_F(FileIconTest, AFifoIsNeverOpenedForItsIcon)
{
    TestDir dir;
    // One name ends in .desktop and one in an image extension; each FIFO must still get a non-null
    // icon.
    for (const QString& name : {QStringLiteral("x.desktop"), QStringLiteral("photo.png")}) {
        const Fifo fifo(dir.path(name));
        EXPECT_TRUE(fifo.returnsOnItsOwn([&] {
            EXPECT_FALSE(FileIcon::iconFor(QUrl::fromLocalFile(dir.path(name))).isNull());
        })) << name.toStdString();
    }
}

// A desktop entry shows the icon of the application it starts (as a file manager
// does), not the generic icon of its file; without one it shows the generic icon.
TEST_F(FileIconTest, ADesktopEntryShowsItsApplicationsIcon)
{
    TestDir dir;
    QImage logo(64, 64, QImage::Format_ARGB32);
    logo.fill(QColor(200, 30, 30));
    // The logo is a single flat colour, so the centre pixel (17, 17) of a 34 px icon must be
    // exactly that colour if the entry's Icon= path was used.
    ASSERT_TRUE(logo.save(dir.path(QStringLiteral("chromium.png"))));
    const QString entry = dir.createFile(QStringLiteral("chromium.desktop"),
                                         QByteArray("[Desktop Entry]\nName=Chromium\nIcon=")
                                             + dir.path(QStringLiteral("chromium.png")).toUtf8() + '\n');
    FileIcon icon(QUrl::fromLocalFile(entry), 34);
    const QColor middle(Render::onBlack(icon).pixel(17, 17));
    EXPECT_EQ(middle, QColor(200, 30, 30));

    // Debian's python3.11.desktop names an XPM, its only icon.
    QByteArray xpm = "/* XPM */\nstatic char *python[] = {\n\"32 32 1 1\",\n\". c #C81E1E\",\n";
    for (int row = 0; row < 32; ++row)
        xpm += '"' + QByteArray(32, '.') + "\",\n";
    const QString python = dir.createFile(QStringLiteral("python3.11.xpm"), xpm + "};\n");
    const QString pythonEntry = dir.createFile(QStringLiteral("python3.11.desktop"),
                                               "[Desktop Entry]\nName=Python\nIcon=" + python.toUtf8() + '\n');
    FileIcon pythonIcon(QUrl::fromLocalFile(pythonEntry), 34);
    EXPECT_EQ(QColor(Render::onBlack(pythonIcon).pixel(17, 17)), QColor(200, 30, 30));

    // Icon=missing names nothing that can be found, so the centre pixel must not be the logo
    // colour.
    const QString bare = dir.createFile(QStringLiteral("bare.desktop"), QByteArray("[Desktop Entry]\nIcon=missing\n"));
    FileIcon generic(QUrl::fromLocalFile(bare), 34);
    EXPECT_NE(QColor(Render::onBlack(generic).pixel(17, 17)), QColor(200, 30, 30));
}

// One mapping from an item to the symbol of its kind, drawn where the desktop
// has no icon theme (as here).
TEST_F(FileIconTest, KindSymbolOfEachItem)
{
    TestDir dir;
    const struct {
        QString path;
        const char* symbol;
    } cases[] = {
        {dir.createDir(QStringLiteral("Projects")), "folder"},
        {dir.createFile(QStringLiteral("holiday.JPG"), 1), "photo.fill"},
        {dir.createFile(QStringLiteral("clip.mp4"), 1), "film"},
        {dir.createFile(QStringLiteral("song.flac"), 1), "music.note"},
        {dir.createFile(QStringLiteral("backup.tar.gz"), 1), "archivebox.fill"},
        {dir.createFile(QStringLiteral("debian.iso"), 1), "opticaldiscdrive"},
        {dir.createFile(QStringLiteral("notes.txt"), 1), "doc.text"},
        {dir.path() + QStringLiteral("/gone.mp4"), "doc"}, // no longer there: the generic file
        {QString(), "doc"},
    };
    // holiday.JPG expects photo.fill, so upper-case extensions must map too; backup.tar.gz expects
    // archivebox.fill; a missing path and an empty one both expect doc.
    for (const auto& c : cases)
        EXPECT_EQ(FileIcon::kindSymbol(c.path), QString::fromLatin1(c.symbol)) << c.path.toStdString();

    // Without an icon theme the kinds look apart, not one blank page each.
    FileIcon video(QUrl::fromLocalFile(cases[2].path), 32), audio(QUrl::fromLocalFile(cases[3].path), 32);
    // The whole images are compared, and any differing pixel is enough for the video and audio
    // icons to count as apart.
    EXPECT_NE(Render::onBlack(video), Render::onBlack(audio));
}

} // namespace
