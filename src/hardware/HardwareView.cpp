/*
 * Lays out the hardware screen's cards in a two-column grid and drives the model's reads around
 * it. The constructor builds the cards once, in a fixed order. placeCards puts them into the grid
 * and leaves the Battery card out once the model knows there is no battery; it runs again whenever
 * the battery state changes. While the screen is shown, pollBattery reads the battery and thermal
 * zones and rearms a single-shot timer when each read finishes. The Refresh button chains battery,
 * storage and device reads before taking a history sample, and m_closing makes every pending
 * continuation do nothing.
 */
#include "hardware/HardwareView.h"

#include "hardware/BatteryCard.h"
#include "hardware/DevicesCard.h"
#include "hardware/SpeedCard.h"
#include "hardware/StorageHealthCard.h"
#include "hardware/StorageHistory.h"
#include "hardware/StorageHistoryCard.h"
#include "hardware/ThisMacCard.h"
#include "hardware/ToolsCard.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/stage/ModuleHeader.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

HardwareView::HardwareView(HardwareModel& model, SystemMonitor& monitor, StorageHistory& history,
                           ScreenCleaner& cleaner, Clock now, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_history(history)
    , m_refresh(new GlassButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise")))
{
    auto* header = new ModuleHeader(Module::hardware, QStringLiteral("Battery & Hardware"),
                                    QStringLiteral("Battery health, storage condition, network speed and connected "
                                                   "devices."));
    header->addTrailing(m_refresh);
    connect(m_refresh, &GlassButton::clicked, this, &HardwareView::refresh);

    m_battery = new BatteryCard(m_model);
    // The order of this list is the grid's reading order. m_battery is kept apart so placeCards
    // can tell which card it may hide.
    m_cards = {new ThisMacCard(m_model, monitor), m_battery, new StorageHealthCard(m_model),
               new StorageHistoryCard(history, now), new SpeedCard(m_model, now), new DevicesCard(m_model),
               new ToolsCard(cleaner)};

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(header);
    column->addWidget(ScrollArea::over(buildGrid(), ScrollArea::Bar::thin), 1);

    // Single-shot, so the next poll is armed only when a battery read has finished. Reads never
    // overlap, and the 30 s are counted from the end of the last read.
    m_batteryTimer.setSingleShot(true);
    m_batteryTimer.setInterval(batteryPollMs);
    connect(&m_batteryTimer, &QTimer::timeout, this, &HardwareView::pollBattery);
    // Either signal can change whether the Battery card belongs in the grid.
    connect(&m_model, &HardwareModel::batteryChanged, this, &HardwareView::placeCards);
    connect(&m_model, &HardwareModel::batteryLoadedChanged, this, &HardwareView::placeCards);
}

// The model may outlive this screen's members (it is often a child of the screen),
// so its reads end now, while what follows them can still see the screen going.
HardwareView::~HardwareView()
{
    m_closing = true;
    m_model.stop();
}

QWidget* HardwareView::buildGrid()
{
    auto* content = new QWidget;
    QVBoxLayout* outer = Boxes::column(content, 0, {28, 0, 28, 24});
    auto* grid = new QWidget;
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(14);
    // Equal stretch on both columns, together with the cards' Ignored horizontal policy below,
    // splits the width in half.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    for (HardwareCard* card : std::as_const(m_cards)) {
        // Both columns share the width evenly, whatever each card would like.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Ignored lets a card shrink down to its minimum width, and 10 px keeps that from reaching
        // zero.
        card->setMinimumWidth(10);
    }
    outer->addWidget(grid);
    // The stretch under the grid keeps the cards at the top when they are shorter than the scroll
    // area.
    outer->addStretch(1);
    placeCards();
    return content;
}

QList<HardwareCard*> HardwareView::placedCards() const
{
    QList<HardwareCard*> placed;
    for (HardwareCard* card : m_cards) {
        // A hidden Battery card has been taken out of the layout, so indexOf is -1 for it and it
        // is left out.
        if (m_grid->indexOf(card) >= 0)
            placed.append(card);
    }
    return placed;
}

void HardwareView::placeCards()
{
    // A machine without a battery shows no Battery card once that is known.
    const bool withBattery = m_model.battery() || !m_model.batteryLoaded();
    // Every card is taken out first, so the places can be handed out again without a gap where the
    // Battery card was.
    for (HardwareCard* card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    int place = 0;
    for (HardwareCard* card : std::as_const(m_cards)) {
        const bool shown = card != m_battery || withBattery;
        card->setVisible(shown);
        if (shown) {
            // Two cards fit in a row: the n-th shown card goes to row n/2, column n%2. Without a
            // battery, the six remaining cards fill rows 0 to 2, and Storage health moves up to
            // row 0, column 1.
            m_grid->addWidget(card, place / 2, place % 2, Qt::AlignTop);
            ++place;
        }
    }
}

QFuture<void> HardwareView::refresh()
{
    // next wraps a model read so that, once the screen is closing, it returns a ready future
    // instead of reading. The chain then runs to its end without touching the model.
    const auto next = [this](QFuture<void> (HardwareModel::*read)()) {
        return [this, read] { return m_closing ? QtFuture::makeReadyFuture() : (m_model.*read)(); };
    };
    // Each then gives a future of a future, and unwrap flattens it so the next step waits for the
    // read itself. Battery, storage and devices therefore run one after another.
    return m_model.refreshBattery()
        .then(this, next(&HardwareModel::refreshStorage))
        .unwrap()
        .then(this, next(&HardwareModel::refreshDevices))
        .unwrap()
        .then(this, [this] {
            // The free-space sample is taken last, after the storage read has finished.
            if (!m_closing)
                m_history.tick();
        });
}

void HardwareView::pollBattery()
{
    // The kernel sends no notice when its thermal zones warm up: they are read with
    // the battery.
    m_model.refreshThermal();
    // The timer is rearmed only while the screen is shown and not closing, so a read that ends
    // after a hide does not restart polling.
    m_model.refreshBattery().then(this, [this] {
        if (m_shown && !m_closing)
            m_batteryTimer.start();
    });
}

void HardwareView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Repeated show events with no hide between them do not start the reads again. hideEvent
    // clears m_shown, so the next visit does start them.
    if (m_shown)
        return;
    m_shown = true;
    m_history.start();
    m_model.loadOnce();
    // Reads at once, instead of waiting for the first 30 s to pass.
    pollBattery();
}

void HardwareView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    // A read still running may finish later, but with m_shown false its continuation leaves the
    // timer stopped.
    m_batteryTimer.stop();
}

#include "moc_HardwareView.cpp"
