/*
 * Drives the hardware screen through the shell's content view over this machine's real probes. It
 * waits until the model reports devices and a loaded battery, checks that the machine's cores,
 * memory and storage readings hold data, and renders a screenshot. It then switches to settings
 * and back, checking that the first screen is destroyed and that the new screen's model has not
 * read its devices yet.
 */
#include "ShellFixture.h"
#include "app/ContentView.h"
#include "support/ScreenShots.h"
#include "hardware/HardwareView.h"
#include "support/Wait.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class HardwareScreenTest : public ShellFixture
{};

// The sidebar's Battery & Hardware opens the screen over this machine's real
// probes; each visit builds a new screen and model.
TEST_F(HardwareScreenTest, OpensOverThisMachine)
{
    // Both fixture fields are set before makeState, so the state built from them reads the real
    // probes for this test.
    machine = {};
    readSpace = StorageHistory::currentSpace;
    makeState();
    ContentView content(*context);
    state->setModule(Module::hardware);
    auto* screen = qobject_cast<HardwareView*>(content.screen());
    ASSERT_NE(screen, nullptr);
    content.resize(1280, 1400);
    content.show();
    HardwareModel& model = screen->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.devices() && model.batteryLoaded(); }, kPatienceMs));
    ASSERT_TRUE(model.mac());
    EXPECT_FALSE(model.mac()->cores.isEmpty());
    EXPECT_FALSE(model.mac()->memory.isEmpty());
    ASSERT_TRUE(model.storage());
    EXPECT_GT(model.storage()->total, 0);
    ScreenShots::render(content, Module::hardware, u"hardware-this-machine"_s, {1280, 1400});

    QPointer<HardwareView> first = screen;
    state->setModule(Module::settings);
    state->setModule(Module::hardware);
    // The old screen may go away only once events have run, so the QPointer is polled until it
    // turns null rather than checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kPatienceMs));
    auto* second = qobject_cast<HardwareView*>(content.screen());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->model().devices()); // a new visit reads afresh
}

} // namespace
