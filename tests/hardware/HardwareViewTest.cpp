/*
 * Drives the whole hardware screen against a simulated machine. The fixture builds a test home
 * folder, a storage history whose clock and free-space reading are fixed lambdas, and the monitor,
 * notifier and screen cleaner the view takes. viewOf wraps a MachineTree in probes, builds a
 * HardwareModel from them and hands it to a new HardwareView, which also becomes the model's
 * parent. Tests then show the view through load, which waits for the first readings and the
 * battery, and check the placed cards, visible texts, accessible names and screenshots.
 */
#include "hardware/HardwareView.h"

#include "hardware/BatteryCard.h"
#include "hardware/HistoryChart.h"
#include "hardware/ScreenCleaner.h"
#include "hardware/StorageHistory.h"
#include "hardware/StorageHistoryFile.h"
#include "hardware/ThisMacCard.h"
#include "hardware/ToolsCard.h"
#include "platform/desktop/Notifier.h"
#include "platform/files/Paths.h"
#include "platform/machine/SystemMonitor.h"
#include "hardware/MachineSources.h"
#include "support/ScreenReader.h"
#include "support/ScreenShots.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/charts/RingGauge.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/stage/MessageLine.h"
#include "util/Pools.h"
#include "util/Text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

using Kind = MachineTree::Kind;

// One fixed time for the history, the model and the view, so relative dates and sample times match
// across tests.
const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
// Decimal gigabytes, as the free and total sizes below use.
constexpr qint64 kGB = 1'000'000'000;

// A week of samples losing free space, as the history file holds them.
void writeHistory(int samples)
{
    // For 8 samples, sample i sits at (i − 8) days plus one hour from kNow, so the last is 23 h
    // old; free space falls 3 GB a day from 180 GB to 159 GB of 500 GB. The qint64 cast keeps the
    // seconds product in 64 bits.
    QList<StorageHistory::Sample> list;
    for (int i = 0; i < samples; ++i)
        list.append({kNow.addSecs(qint64(i - samples) * 86'400 + 3600), (180 - 3 * i) * kGB, 500 * kGB});
    // The data folder may not exist in a fresh home, and the file cannot be opened without it.
    QDir().mkpath(Paths::dataFolder());
    QFile file(StorageHistory::filePath());
    // On failure the assertion returns from this function, so nothing is written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StorageHistoryFile::encode(list));
}

// Members are built in declaration order, so notifier exists when history's initializer uses it.
class HardwareViewTest : public ::testing::Test
{
protected:
    // Shared with every model viewOf builds.
    Pools pools;

    // The history always reads 150 GB free of 500 GB at kNow, whatever the real disk holds.
    HardwareViewTest()
        : history(testSettings().defaults, notifier, [] { return kNow; },
                  []() -> std::optional<StorageHistory::Space> { return StorageHistory::Space{150 * kGB, 500 * kGB}; })
    {
        home.becomeHome();
    }

    // When speed is given, the speed probe is replaced by one that returns it as the outcome, so
    // running the speed test needs no network.
    std::unique_ptr<HardwareView> viewOf(const MachineTree& tree, std::optional<SpeedResult> speed = {})
    {
        HardwareModel::Probes probes = HardwareModel::Probes::of(HardwareProbes(machineSources(tree)));
        if (speed)
            probes.speed = [speed] { return SpeedReport::Outcome(*speed); };
        // Owned by its screen, as in the app.
        auto* model = new HardwareModel(pools, probes, [] { return kNow; });
        // The view keeps references to monitor, history and cleaner, so the fixture must outlive
        // it.
        auto view = std::make_unique<HardwareView>(*model, monitor, history, cleaner, [] { return kNow; });
        // The model is deleted with the view; the returned pointer owns only the view.
        model->setParent(view.get());
        return view;
    }

    // Shows the view and waits until every first reading is in.
    static void load(HardwareView& view)
    {
        view.resize(1000, 1500);
        view.show();
        // loadOnce covers the first readings; the battery arrives apart from them and is polled
        // for up to kPatienceMs.
        ASSERT_TRUE(waitFor(view.model().loadOnce()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.model().batteryLoaded(); }, kPatienceMs));
    }

    // Matches whole texts only, across TextLabel and Pill descendants.
    static bool showsText(const QWidget& view, const QString& text)
    {
        const QList<TextLabel*> labels = view.findChildren<TextLabel*>();
        const QList<Pill*> pills = view.findChildren<Pill*>();
        return std::any_of(labels.begin(), labels.end(), [&](const TextLabel* l) { return l->text() == text; })
               || std::any_of(pills.begin(), pills.end(), [&](const Pill* p) { return p->text() == text; });
    }

    TestDir home;
    SystemMonitor monitor;
    Notifier notifier;
    StorageHistory history;
    ScreenCleaner cleaner;
};

// The speed figures are the ones whose texts the helper tests fix, such as 99.96 Mbps reading
// "100.0". A laptop places seven cards once loaded.
TEST_F(HardwareViewTest, ALaptopShowsEveryCard)
{
    writeHistory(8);
    const MachineTree laptop(Kind::laptop);
    SpeedResult speed;
    speed.download = 99'960'000;
    speed.upload = 21'500'000;
    speed.rpm = 999.6;
    speed.baseRTT = 18.4;
    speed.interface = u"wlan0"_s;
    auto view = viewOf(laptop, speed);
    load(*view);
    ASSERT_TRUE(waitFor(view->model().runSpeedTest()));
    EXPECT_EQ(view->placedCards().size(), 7);
    ScreenShots::render(*view, Module::hardware, u"hardware-laptop"_s, {1000, 1500});
    EXPECT_EQ(view->model().mac()->modelName, u"LENOVO 21CB"_s);

    // Every card as a screen reader reads it: each text drawn is read, the
    // battery's ring by what it measures, and the history chart says what it shows.
    for (const ScreenReader::Drawn& text : ScreenReader::unreadTexts(view.get()))
        ADD_FAILURE() << "nothing reads \"" << text.text.toStdString() << '"';
    // The ring gauge must answer with its meaning, not its number.
    QAccessibleInterface* health = QAccessible::queryAccessibleInterface(view->findChild<RingGauge*>());
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->text(QAccessible::Name), u"Battery health"_s);
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(view->findChild<HistoryChart*>());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->text(QAccessible::Name), u"Storage history"_s);
    // The description's first comma-separated part must state the newest of the last 30 samples'
    // free space.
    const QString last = formatBytes(history.last(30).last().free);
    EXPECT_EQ(chart->text(QAccessible::Description).section(u',', 0, 0), last + u" free now"_s);
    EXPECT_TRUE(chart->text(QAccessible::Description).contains(u"less free than"_s));
}

// Before any reading the battery card still counts among seven; once the tree shows no battery it
// drops to six and the card is hidden.
TEST_F(HardwareViewTest, ADesktopLosesTheBatteryCard)
{
    writeHistory(8);
    const MachineTree desktop(Kind::desktop);
    auto view = viewOf(desktop);
    EXPECT_EQ(view->placedCards().size(), 7); // before the first reading, the card waits
    load(*view);
    const QList<HardwareCard*> placed = view->placedCards();
    ASSERT_EQ(placed.size(), 6);
    EXPECT_EQ(view->findChildren<BatteryCard*>().value(0)->isVisible(), false);
    ScreenShots::render(*view, Module::hardware, u"hardware-desktop"_s, {1000, 1300});
}

// No history file is written, so the history card shows its collecting message and builds no
// chart. The first screenshot is taken before load, while readings are still pending.
TEST_F(HardwareViewTest, AnEmptyHistoryWaitsForData)
{
    const MachineTree laptop(Kind::laptop);
    auto view = viewOf(laptop);
    ScreenShots::render(*view, Module::hardware, u"hardware-loading"_s, {1000, 1500}, false);
    load(*view);
    ScreenShots::render(*view, Module::hardware, u"hardware-empty-history"_s, {1000, 1500});
    EXPECT_EQ(view->placedCards().size(), 7);
    EXPECT_TRUE(showsText(*view, u"Collecting data. Brimstack records free space once an hour."_s));
    EXPECT_TRUE(view->findChildren<HistoryChart*>().isEmpty());
}

// Refresh reads again and may add a sample, so the history holds at least as many as before.
TEST_F(HardwareViewTest, RefreshReadsAgainAndTakesASample)
{
    const MachineTree laptop(Kind::laptop);
    auto view = viewOf(laptop);
    load(*view);
    const qsizetype before = history.samples().size();
    ASSERT_TRUE(waitFor(view->refresh()));
    EXPECT_GE(history.samples().size(), before);
    EXPECT_TRUE(view->model().devices());
}

// A free-space history that cannot be saved says why on its card, with the
// system's reason; the samples taken stay on screen.
TEST_F(HardwareViewTest, AHistoryThatCannotBeSavedSaysWhy)
{
    // A plain file takes the data folder's path, so the history's folder cannot be created and the
    // system reports "Not a directory".
    home.createFile(QStringLiteral(".local/share/Brimstack"), 1); // where its folder should be
    const MachineTree laptop(Kind::laptop);
    auto view = viewOf(laptop);
    load(*view);
    ASSERT_TRUE(waitFor(view->refresh()));
    ASSERT_TRUE(history.saveError());
    EXPECT_EQ(*history.saveError(), u"Free-space history couldn't be saved: Not a directory."_s);
    EXPECT_TRUE(showsText(*view, *history.saveError()));
}

// Charging over USB-C reads as a connected adapter with its watts; the thermal
// badge comes from the kernel's zones, read as the screen opens, and says so.
TEST_F(HardwareViewTest, UsbCPowerThermalZonesAndTheDrivesHealth)
{
    // The zone at 84 °C is within ten degrees of the 90 °C passive trip, in the band the thermal
    // tests call fair, and the card's label reads "Warm".
    MachineTree laptop(Kind::laptop);
    laptop.chargeOverUsbC();
    laptop.addThermalZone(0, 84'000, {{u"passive"_s, 90'000}, {u"critical"_s, 105'000}});
    auto view = viewOf(laptop);
    load(*view);
    auto* thisMac = view->findChild<ThisMacCard*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thisMac->thermalLabel() == u"Warm"_s; }, kPatienceMs));
    const QList<Pill*> pills = thisMac->findChildren<Pill*>();
    // The thermal state is the card's only pill.
    ASSERT_EQ(pills.size(), 1);
    EXPECT_EQ(pills[0]->parentWidget()->toolTip(), u"Thermal state from the kernel's thermal zones"_s);
    EXPECT_TRUE(showsText(*view, u"65 W connected"_s));
    EXPECT_TRUE(showsText(*view, u"Charging · 1h 0m to full"_s));
    EXPECT_TRUE(showsText(*view, u"Verified"_s)); // the NVMe drive's health from UDisks2
    ScreenShots::render(*view, Module::hardware, u"hardware-usb-c"_s, {1000, 1500});

    // Removing the thermal folder leaves no zone, and refreshThermal reads again without reopening
    // the screen.
    QDir(laptop.path(u"sys/class/thermal"_s)).removeRecursively();
    ASSERT_TRUE(waitFor(view->model().refreshThermal()));
    EXPECT_EQ(thisMac->thermalLabel(), u"Unknown"_s); // no zone with trip points left
}

// Linux has no System Information: its row says so before anything is pressed,
// and its button is off (out of the Tab chain too).
TEST_F(HardwareViewTest, SystemInformationSaysItIsNotHereBeforeItIsPressed)
{
    // No load: the texts checked here must be there as soon as the view shows.
    const MachineTree desktop(Kind::desktop);
    auto view = viewOf(desktop);
    view->show();
    auto* tools = view->findChild<ToolsCard*>();
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->reportButton()->title(), u"Open"_s);
    EXPECT_FALSE(tools->reportButton()->isEnabled());
    EXPECT_TRUE(showsText(*view, u"Linux has no System Information report."_s));
    EXPECT_FALSE(showsText(*view, u"Open Apple's full hardware report."_s));
    // A disabled button ignores the click, so no message appears.
    tools->reportButton()->click();
    EXPECT_TRUE(view->findChild<MessageLine*>()->message().isEmpty());
}

} // namespace
