/*
 * The startup screen. It shows a header with the flagged count, a disabled Login Items button and
 * a Rescan button, then the items grouped by scope in a fixed section order, an empty note and a
 * closing note. It follows the model's three signals: itemsChanged rebuilds every row and the
 * header, messageChanged redraws only the header, and phaseChanged enables or disables Rescan. A
 * row's remove request opens a confirmation, and only a confirmed request reaches the model's
 * remove.
 */
#include "startup/StartupResults.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "startup/StartupModel.h"
#include "startup/StartupRow.h"
#include "ui/paint/Boxes.h"
#include "ui/containers/Card.h"
#include "ui/paint/Dimming.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/containers/ScrollArea.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Sections follow this order whatever the order of the model's items. A scope with no items gets
// no section.
constexpr StartupItem::Scope sectionOrder[] = {StartupItem::Scope::user, StartupItem::Scope::systemAgent,
                                               StartupItem::Scope::daemon};

// A section is its upper-cased title above one card holding its rows.
QWidget* section(const QString& title, const QList<StartupRow*>& rows)
{
    auto* box = new QWidget;
    QVBoxLayout* column = Boxes::column(box, 8);
    auto* heading = TextLabel::oneLine(title.toUpper(), Symbols::textFont(11, QFont::DemiBold), Theme::faintText());
    // sectionTitles finds the headings by this object name.
    heading->setObjectName(QStringLiteral("sectionTitle"));
    column->addWidget(heading);
    auto* rowBox = new QWidget;
    QVBoxLayout* rowColumn = Boxes::column(rowBox, 0);
    for (StartupRow* row : rows)
        rowColumn->addWidget(row);
    column->addWidget(new Card(6, rowBox));
    return box;
}

} // namespace

StartupResults::StartupResults(StartupModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_header(new ModuleHeader(Module::startup, {}, {}))
    , m_loginItems(new GlassButton(QStringLiteral("Login Items…"), QStringLiteral("person.crop.circle")))
    , m_rescan(new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise")))
{
    // Login Items stays disabled and dimmed; nothing here connects its click.
    m_loginItems->setEnabled(false);
    Dimming::set(m_loginItems, true);
    // The note under the header says why; a reader hears it with the button.
    m_loginItems->setAccessibleDescription(loginItemsUnavailable());
    // The model is the context object, so the connection ends with the model. The returned future
    // is not kept.
    connect(m_rescan, &GlassButton::clicked, &m_model, [this] { m_model.scan(); });
    m_header->addTrailing(m_loginItems);
    m_header->addTrailing(m_rescan);
    auto* loginItemsNote = TextLabel::oneLine(loginItemsUnavailable(), Symbols::textFont(11), Theme::faintText());
    loginItemsNote->setAlignment(Qt::AlignRight);
    loginItemsNote->setContentsMargins(28, 0, 28, 8);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(loginItemsNote);
    // Stretch factor 1 gives the scrolling list all the spare height.
    column->addWidget(ScrollArea::over(makeList(), ScrollArea::Bar::thin), 1);

    connect(&m_model, &StartupModel::itemsChanged, this, &StartupResults::showItems);
    connect(&m_model, &StartupModel::messageChanged, this, &StartupResults::showHeader);
    // One scan at a time: a second press would only wait for the one running.
    connect(&m_model, &StartupModel::phaseChanged, this, &StartupResults::showScanning);
    // Run once at construction so the widgets match the model's state before any signal arrives,
    // for example when the screen is built after a scan.
    showScanning();
    showItems();
}

QString StartupResults::loginItemsUnavailable()
{
    return PlatformWords::noLoginItemsPage();
}

QWidget* StartupResults::makeList()
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 14, {28, 0, 28, 20});
    // m_sections holds only the sections, so showItems can clear it without touching the empty
    // note or the closing note.
    m_sections = new QVBoxLayout;
    m_sections->setSpacing(14);
    column->addLayout(m_sections);
    m_empty = TextLabel::wrapped(QStringLiteral("No background launch items found."), Symbols::textFont(13),
                                 Theme::softText());
    m_empty->setContentsMargins(30, 30, 30, 30);
    column->addWidget(m_empty);
    column->addWidget(TextLabel::wrapped(PlatformWords::loginItemsNote(),
                                         Symbols::textFont(11), Theme::faintText()));
    column->addStretch(1);
    return list;
}

QList<StartupRow*> StartupResults::rows() const
{
    // findChildren searches recursively, so it finds the rows inside every section's card.
    return findChildren<StartupRow*>();
}

QStringList StartupResults::sectionTitles() const
{
    QStringList titles;
    for (const TextLabel* label : findChildren<TextLabel*>(QStringLiteral("sectionTitle")))
        titles.append(label->text());
    return titles;
}

void StartupResults::showItems()
{
    // Every call rebuilds all sections and rows from the model's current items.
    Boxes::clear(m_sections);
    for (const StartupItem::Scope scope : sectionOrder) {
        QList<StartupRow*> rows;
        // One pass over all items per scope, three passes in all.
        for (const StartupItem& item : m_model.items()) {
            if (item.scope != scope)
                continue;
            // Each row gets its own item, which its removeRequested signal hands back to
            // confirmRemoval.
            auto* row = new StartupRow(item);
            connect(row, &StartupRow::removeRequested, this, &StartupResults::confirmRemoval);
            rows.append(row);
        }
        if (!rows.isEmpty())
            m_sections->addWidget(section(StartupItem::rawValue(scope), rows));
    }
    // The empty note shows only when the model holds no items at all.
    m_empty->setVisible(m_model.items().isEmpty());
    // The header is redrawn here because both of its lines depend on the items.
    showHeader();
}

void StartupResults::showScanning()
{
    // Rescan is disabled and dimmed for as long as the model reports a scan.
    m_rescan->setEnabled(!m_model.scanning());
    Dimming::set(m_rescan, m_model.scanning());
}

void StartupResults::showHeader()
{
    const int flagged = m_model.flaggedCount();
    // Example: 2 flagged items give "2 item(s) need attention"; 0 gives the all-clear title.
    m_header->setTitle(flagged > 0 ? QString::number(flagged) + QStringLiteral(" item(s) need attention")
                                   : QStringLiteral("Everything looks fine"));
    // A removal's message, when present, takes the subtitle in place of the checked-items count.
    m_header->setSubtitle(m_model.message().value_or(
        QString::number(m_model.items().size()) + QStringLiteral(" background items checked. ")
        + PlatformWords::startupVerdictNote()));
}

void StartupResults::confirmRemoval(const StartupItem& item)
{
    // Uses the same test that makes StartupRemoval hide an entry instead of moving it, so the
    // dialog describes what will really happen.
    const QString what = item.isSystemAutostartEntry()
                             ? QStringLiteral("The system's file stays where it is; the entry stops starting for you.")
                             : QStringLiteral("The item is stopped and its file is moved to the Trash.");
    // The item is captured by value, so the callback still holds it after showItems has rebuilt
    // the rows.
    ConfirmDialog::ask(this, QStringLiteral("Remove ") + item.label + u'?',
                       what + QStringLiteral(" The app that installed it may stop working fully."),
                       QStringLiteral("Remove"), [this, item] { m_model.remove(item); });
}

#include "moc_StartupResults.cpp"
