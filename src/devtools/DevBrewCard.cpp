/*
 * Shows the Homebrew clean-up card and redraws it whole from the model's brew state on every
 * change.
 */
#include "devtools/DevBrewCard.h"

#include "devtools/DevToolCard.h"
#include "devtools/DevToolsModel.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

std::optional<QString> trailing(const DevBrewState& state)
{
    // Nothing until the status is ready, then brew's own total if it gave one, else 0 bytes when
    // the dry run listed nothing; lines without a total show no figure.
    if (!state.status.isReady())
        return std::nullopt;
    if (state.total)
        return state.total;
    return state.lines.isEmpty() ? std::optional(QStringLiteral("0 bytes")) : std::nullopt;
}

} // namespace

DevBrewCard::DevBrewCard(DevToolsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_box(Boxes::column(this, 0))
{
    connect(&m_model, &DevToolsModel::brewChanged, this, &DevBrewCard::rebuild);
    rebuild();
}

void DevBrewCard::rebuild()
{
    // Each rebuild clears the box and creates a fresh card, so no widget from the previous state
    // is kept.
    Boxes::clear(m_box);
    const DevBrewState& state = m_model.brew();
    auto* card = new DevToolCard(QStringLiteral("mug.fill"), QStringLiteral("Homebrew"),
                                 QStringLiteral("Old versions and downloaded bottles in Homebrew's cache"), trailing(state));
    m_box->addWidget(card);
    // When addStatus answers false, the card keeps only its header and status, without the summary
    // and buttons.
    if (!card->addStatus(state.status))
        return;
    auto* row = new QHBoxLayout;
    row->addWidget(TextLabel::wrapped(state.lines.isEmpty()
                                          ? QStringLiteral("Homebrew is already clean.")
                                          : QStringLiteral("%1 item(s) would be removed (dry run).").arg(state.lines.size()),
                                      Symbols::textFont(12), Theme::softText()),
                   1);
    auto* refresh = new GlassButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"));
    connect(refresh, &GlassButton::clicked, &m_model, [this] { m_model.refresh(DevRefresh::brew); });
    row->addWidget(refresh);
    // The clean-up button appears only when the dry run listed something.
    if (!state.lines.isEmpty()) {
        auto* clean = new GlassButton(QStringLiteral("Clean up Homebrew…"), QStringLiteral("sparkles"));
        connect(clean, &GlassButton::clicked, &m_model, &DevToolsModel::confirmBrewCleanup);
        row->addWidget(clean);
    }
    card->add(row);
}

#include "moc_DevBrewCard.cpp"
