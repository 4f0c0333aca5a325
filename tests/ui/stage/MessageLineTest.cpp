#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"

#include "support/QtPrinters.h"
#include "support/Render.h"

#include <QDialog>
#include <QVBoxLayout>

namespace {

using MessageLineTest = KitTest;

// A screen built on the kit: its header holds the message line, a control
// deep in its content posts to it.
TEST_F(MessageLineTest, APostReachesTheHeaderOfItsScreen)
{
    QWidget screen;
    auto* header = new ModuleHeader(Module::largeFiles, QStringLiteral("Files"), QStringLiteral("In ~"));
    auto* content = new QWidget;
    auto* control = new QWidget(new QWidget(content));
    auto* column = new QVBoxLayout(&screen);
    column->addWidget(header);
    column->addWidget(content);

    EXPECT_FALSE(header->messageLine()->isVisibleTo(&screen));
    EXPECT_TRUE(MessageLine::post(control, QStringLiteral("Could not open it.")));
    EXPECT_EQ(header->messageLine()->message(), QStringLiteral("Could not open it."));
    EXPECT_TRUE(header->messageLine()->isVisibleTo(&screen));
    EXPECT_EQ(header->subtitle(), QStringLiteral("In ~")); // beside the subtitle, not instead of it

    header->setMessage({});
    EXPECT_FALSE(header->messageLine()->isVisibleTo(&screen));
}

// A dialog over the screen does not post into the window behind it.
TEST_F(MessageLineTest, StaysInsideItsOwnWindow)
{
    QWidget screen;
    auto* header = new ModuleHeader(Module::largeFiles, QStringLiteral("Files"), QString(), &screen);
    auto* dialog = new QDialog(&screen);
    auto* control = new QWidget(dialog);

    EXPECT_EQ(MessageLine::nearest(control), nullptr);
    EXPECT_FALSE(MessageLine::post(control, QStringLiteral("Lost")));
    EXPECT_TRUE(header->messageLine()->message().isEmpty());

    // A reply that comes after its widget is gone goes nowhere.
    const auto poster = MessageLine::poster(control);
    delete dialog;
    poster(QStringLiteral("Late"));
    EXPECT_TRUE(header->messageLine()->message().isEmpty());
}

} // namespace
