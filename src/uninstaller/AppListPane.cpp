/*
 * Builds the application column and keeps it in step with UninstallerModel in both directions. The
 * widgets write straight into the model: search text, sort choice, the unused toggle, and a row
 * click or Return, which selects. The model's signals then drive showApps, showListing and
 * showControls back. showApps copies the model's visible list into m_shown, which the row binder
 * reads by index, so m_shown has to be replaced before the list is rebound or recounted.
 */
#include "uninstaller/AppListPane.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "platform/places/UninstallerPlaces.h"
#include "uninstaller/AppRow.h"
#include "uninstaller/UninstallerModel.h"
#include "ui/paint/Boxes.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/FilterMenu.h"
#include "ui/lists/LazyRowList.h"
#include "ui/stage/Module.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/controls/ToggleRow.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int appRowHeight = 52;
constexpr int appRowSpacing = 4;

} // namespace

AppListPane::AppListPane(UninstallerModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_search(new FilterField(QStringLiteral("Search apps"), 290))
    , m_listing(makeListingLine())
    , m_empty(makeEmptyLine())
{
    const QColor accent = Module(Module::uninstaller).tint();
    // The first callback makes a row only when the list needs one, and the second binds a row to
    // an index. Rows are rebound to other indexes as the list scrolls, so the click handler reads
    // row->app() at click time instead of capturing an index.
    m_list = new LazyRowList(
        QStringLiteral("Apps"), appRowHeight, appRowSpacing,
        [this, accent]() -> QWidget* {
            auto* row = new AppRow(accent);
            connect(row, &RowBackground::clicked, this, [this, row] { m_model.select(row->app().url); });
            return row;
        },
        [this](QWidget* row, int index) {
            const AppInfo& app = m_shown.at(index);
            // The row is drawn selected when its url equals the model's selected app;
            // selectedAppChanged reaches showApps, so the highlight moves with the selection.
            static_cast<AppRow*>(row)->setApp(app, app.url == m_model.selectedApp());
        });
    m_list->setFocusRadius(RowBackground::cornerRadius);
    m_list->setReturnActivates(true);
    // With setReturnActivates, Return on the focused row selects its app just as a click does.
    connect(m_list, &LazyRowList::activated, this, [this](int index) { m_model.select(m_shown.at(index).url); });

    // The field is filled before its textChanged is connected, so this initial text is not written
    // back into the model.
    m_search->setText(m_model.search());
    connect(m_search, &FilterField::textChanged, &m_model, &UninstallerModel::setSearch);

    QVBoxLayout* column = Boxes::column(this, 10);
    column->addWidget(m_search);
    column->addWidget(makeFilterRow());
    column->addWidget(m_listing);
    column->addWidget(m_empty);
    column->addWidget(m_list, 1);

    // appsChanged feeds both showApps and showListing, because a new list changes the rows and can
    // also make the list empty.
    for (const auto signal : {&UninstallerModel::appsChanged, &UninstallerModel::searchChanged,
                              &UninstallerModel::sortChanged, &UninstallerModel::unusedOnlyChanged,
                              &UninstallerModel::selectedAppChanged})
        connect(&m_model, signal, this, &AppListPane::showApps);
    // Sort and unused changes also resync the menu label and the toggle, so they follow the model
    // however the value was changed.
    connect(&m_model, &UninstallerModel::sortChanged, this, &AppListPane::showControls);
    connect(&m_model, &UninstallerModel::unusedOnlyChanged, this, &AppListPane::showControls);
    for (const auto signal : {&UninstallerModel::listingChanged, &UninstallerModel::loadedChanged,
                              &UninstallerModel::appsChanged})
        connect(&m_model, signal, this, &AppListPane::showListing);
    // Run once here so the pane starts from the model's current state instead of waiting for the
    // first signal.
    showListing();
    showControls();
    showApps();
}

QWidget* AppListPane::makeFilterRow()
{
    using Sort = UninstallerModel::Sort;
    QList<FilterMenu::Choice> choices;
    // The menu order is size, name, last used; each choice carries its Sort inside a QVariant,
    // which the chosen handler reads back.
    for (const Sort sort : {Sort::size, Sort::name, Sort::lastUsed})
        choices.append({UninstallerModel::label(sort), QVariant::fromValue(sort)});
    // The menu starts with no label; showControls sets it from the model's sort.
    m_sort = new FilterMenu({}, choices);
    connect(m_sort, &FilterMenu::chosen, &m_model,
            [this](const QVariant& value) { m_model.setSort(value.value<Sort>()); });
    m_unused = new ToggleRow(QStringLiteral("Unused 90+ days"), m_model.unusedOnly());
    connect(m_unused, &ToggleRow::toggled, &m_model, &UninstallerModel::setUnusedOnly);

    auto* row = new QWidget;
    QHBoxLayout* box = Boxes::row(row, 8);
    box->addWidget(m_sort);
    box->addStretch(1);
    box->addWidget(m_unused);
    return row;
}

QWidget* AppListPane::makeListingLine()
{
    auto* line = new QWidget;
    QHBoxLayout* box = Boxes::row(line, 8);
    box->addWidget(new Spinner(14), 0, Qt::AlignVCenter);
    box->addWidget(TextLabel::oneLine(QStringLiteral("Reading applications…"), Symbols::textFont(12), Theme::faintText()),
                   0, Qt::AlignVCenter);
    box->addStretch(1);
    return line;
}

TextLabel* AppListPane::makeEmptyLine()
{
    QStringList folders;
    for (const QString& folder : UninstallerPlaces::applicationFolders())
        folders.append(prettyPath(folder));
    return TextLabel::wrapped(PlatformWords::noAppsListed(folders), Symbols::textFont(12), Theme::softText());
}

void AppListPane::showListing()
{
    m_listing->setVisible(m_model.listing());
    // For example, loaded true, listing false and no apps shows the empty line; while a read is
    // running, only the spinner line shows.
    m_empty->setVisible(m_model.loaded() && !m_model.listing() && m_model.apps().isEmpty());
}

void AppListPane::showControls()
{
    m_sort->setLabel(UninstallerModel::label(m_model.sort()));
    m_sort->setCurrent(QVariant::fromValue(m_model.sort()));
    m_unused->setOn(m_model.unusedOnly());
}

void AppListPane::showApps()
{
    m_shown = m_model.visible();
    // With an unchanged count the existing rows are rebound in place, as when the selection moves
    // among 40 apps; a search narrowing 40 apps to 3 changes the count instead.
    if (m_list->count() == m_shown.size())
        m_list->rebind();
    else
        m_list->setCount(int(m_shown.size()));
}

#include "moc_AppListPane.cpp"
