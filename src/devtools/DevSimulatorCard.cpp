/*
 * Shows the simulator state from DevToolsModel as a DevToolCard and rebuilds every child widget
 * whenever the model emits simulatorsChanged or the runtimes disclosure is toggled. Building stops
 * after the status line unless the state is ready. When ready, it shows the count of unavailable
 * simulators with a delete button that asks the model to confirm. If runtimes exist, a disclosure
 * follows, which when open lists one row per runtime. Rows of deletable runtimes get a button that
 * hands the runtime's delete command to the `Copy` callback.
 */
#include "devtools/DevSimulatorCard.h"

#include "devtools/DevCommands.h"
#include "devtools/DevToolCard.h"
#include "devtools/DevToolsModel.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/ClickArea.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DevSimulatorCard::DevSimulatorCard(DevToolsModel& model, Copy copy, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_copy(std::move(copy))
    , m_box(Boxes::column(this, 0))
{
    // The initial rebuild draws whatever state the model already holds before any signal arrives.
    connect(&m_model, &DevToolsModel::simulatorsChanged, this, &DevSimulatorCard::rebuild);
    rebuild();
}

void DevSimulatorCard::setShowRuntimes(bool show)
{
    // An unchanged flag skips the rebuild, since rebuilding recreates every widget.
    if (m_showRuntimes == show)
        return;
    m_showRuntimes = show;
    rebuild();
}

void DevSimulatorCard::rebuild()
{
    // Nothing from the previous build survives; only m_showRuntimes carries over between builds.
    Boxes::clear(m_box);
    const DevSimulatorState& state = m_model.simulators();
    // The byte total is shown only when ready, so a card that is checking or unavailable shows no
    // figure.
    const std::optional<QString> trailing =
        state.status.isReady() ? std::optional(formatBytes(state.unavailableSize())) : std::nullopt;
    auto* card = new DevToolCard(QStringLiteral("apps.iphone"), QStringLiteral("Simulators"),
                                 QStringLiteral("Simulators whose runtime is gone, and installed simulator runtimes"),
                                 trailing);
    m_box->addWidget(card);
    // When the status is not ready the card ends with its status line.
    if (!card->addStatus(state.status))
        return;

    auto* first = new QHBoxLayout;
    const qsizetype gone = state.unavailable.size();
    first->addWidget(TextLabel::wrapped(gone > 0 ? QStringLiteral("%1 unavailable simulator(s) can't be launched anymore.").arg(gone)
                                                 : QStringLiteral("No unavailable simulators."),
                                        Symbols::textFont(12), Theme::softText()),
                     1);
    if (gone > 0) {
        auto* remove = new GlassButton(QStringLiteral("Delete unavailable…"), QStringLiteral("trash"));
        connect(remove, &GlassButton::clicked, &m_model, &DevToolsModel::confirmDeleteUnavailable);
        first->addWidget(remove);
    }
    card->add(first);
    // With no runtimes there is no disclosure and no runtime rows.
    if (state.runtimes.isEmpty())
        return;

    auto* disclosure = new ClickArea;
    disclosure->setObjectName(QStringLiteral("runtimes"));
    disclosure->setCursor(Qt::PointingHandCursor);
    Boxes::row(disclosure, 0)->addWidget(new SymbolLabel(
        m_showRuntimes ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), Theme::white(),
        QStringLiteral("%1 simulator runtime(s) · %2").arg(state.runtimes.size()).arg(formatBytes(state.runtimesSize())),
        12, QFont::Medium));
    // The click flips the flag through setShowRuntimes, which rebuilds the card with the other
    // chevron.
    connect(disclosure, &ClickArea::clicked, this, [this] { setShowRuntimes(!m_showRuntimes); });
    card->add(disclosure);
    if (!m_showRuntimes)
        return;
    card->add(TextLabel::wrapped(QStringLiteral("Brimstack doesn't remove runtimes. Delete old ones in Xcode → Settings → "
                                                "Platforms, or copy the Terminal command."),
                                 Symbols::textFont(11), Theme::faintText()));
    for (const DevRuntime& runtime : state.runtimes)
        card->add(runtimeRow(runtime));
}

// Size labels get a fixed 70 px width so the sizes line up from row to row. The runtime id is
// copied into the button's lambda, so the button still works after the model's state has been
// replaced.
QWidget* DevSimulatorCard::runtimeRow(const DevRuntime& runtime)
{
    auto* rowWidget = new QWidget;
    AccessibleKit::setItemName(rowWidget, runtime.name);
    QHBoxLayout* row = Boxes::row(rowWidget, 10, {0, 2, 0, 2});
    row->addWidget(new SymbolImage(QStringLiteral("cube.transparent"), 12, Module(Module::devtools).tint()));
    row->addWidget(TextLabel::oneLine(runtime.name, Symbols::textFont(12, QFont::Medium)));
    row->addWidget(TextLabel::oneLine(runtime.build, Symbols::textFont(10), Theme::faintText()));
    row->addStretch(1);
    row->addWidget(TextLabel::oneLine(runtime.lastUsed ? QStringLiteral("used ") + relativeDate(runtime.lastUsed)
                                                       : QStringLiteral("never used"),
                                      Symbols::textFont(11), Theme::faintText()));
    TextLabel* size = TextLabel::oneLine(formatBytes(runtime.size), Symbols::textFont(12), Theme::softText());
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    size->setFixedWidth(70);
    row->addWidget(size);
    if (runtime.deletable) {
        auto* copy = new IconButton(QStringLiteral("doc.on.clipboard"), QStringLiteral("Copy delete command"));
        connect(copy, &IconButton::clicked, this,
                [this, id = runtime.id] { m_copy(DevCommands::runtimeDeleteCommand(id)); });
        row->addWidget(copy);
    }
    return rowWidget;
}

#include "moc_DevSimulatorCard.cpp"
