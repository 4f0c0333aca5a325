/*
 * Builds the results page of the photo module. A header carries the folder buttons, a toolbar
 * holds the tab picker and each tab's tools, the similar-groups list and the screenshot grid share
 * one column, and a bottom bar's action starts the model's review and removal. The widget keeps no
 * state beyond its child pointers. Every model signal that can change a number ends in showTotals,
 * which rereads titles, counts and sizes from the model, while showTab switches which tools and
 * which list are visible. The toolbar and bottom bar must exist before the first showTab, because
 * showTotals writes into the chips, age picker and count label they create.
 */
#include "photos/SimilarPhotosResults.h"

#include "photos/ScreenshotGrid.h"
#include "photos/SimilarList.h"
#include "photos/SimilarPhotosModel.h"
#include "photos/StrictnessPicker.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/Chip.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/FolderButtons.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using Tab = SimilarPhotosModel::PhotoTab;

// Both chip pickers take this tint, so their chips carry the module's colour.
const QColor photosTint()
{
    return Module(Module::similarPhotos).tint();
}

} // namespace

SimilarPhotosResults::SimilarPhotosResults(SimilarPhotosModel& model, FolderChooser chooseFolder, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chooseFolder(std::move(chooseFolder))
{
    m_header = new ModuleHeader(Module::similarPhotos, {}, {});
    FolderButtons::addTo(*m_header, m_model, m_chooseFolder);

    // Both the list and the grid go into the column with the same stretch; showTab hides one, so
    // only the current tab's content fills the space.
    m_similar = new SimilarList(m_model);
    m_screenshots = new ScreenshotGrid(m_model);
    m_bottom = new BottomBar(Module::similarPhotos, QStringLiteral("Review"), QString(), true);
    m_bottom->addLeading(makeBottomLeading());
    // The future from reviewAndRemove is not kept here; whatever the removal changes comes back
    // through the model signals connected below.
    connect(m_bottom, &BottomBar::actionClicked, &m_model, [this] { m_model.reviewAndRemove(); });

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(makeToolbar());
    column->addWidget(m_similar, 1);
    column->addWidget(m_screenshots, 1);
    column->addWidget(m_bottom);

    // Groups, screenshots, ticks and messages can each change the title, the chip counts or the
    // selected size, so every one of them redraws all the totals rather than a single field.
    connect(&m_model, &SimilarPhotosModel::tabChanged, this, &SimilarPhotosResults::showTab);
    connect(&m_model, &SimilarPhotosModel::groupsChanged, this, &SimilarPhotosResults::showTotals);
    connect(&m_model, &SimilarPhotosModel::screenshotsChanged, this, &SimilarPhotosResults::showTotals);
    connect(&m_model, &SimilarPhotosModel::selectionChanged, this, &SimilarPhotosResults::showTotals);
    connect(&m_model, &SimilarPhotosModel::messageChanged, this, &SimilarPhotosResults::showTotals);
    // Keeps the toolbar picker in step when the strictness changes by any route other than this
    // picker.
    connect(&m_model, &SimilarPhotosModel::strictnessChanged, this,
            [this] { m_strictness->setStrictness(m_model.strictness()); });
    // No model signal has fired yet, so this first call sets the visibility and fills every label.
    showTab();
}

QWidget* SimilarPhotosResults::makeToolbar()
{
    auto* bar = new QWidget;
    QHBoxLayout* row = Boxes::row(bar, 14, {28, 10, 28, 10});
    // The "· 0" texts last only until showTotals rewrites chips 0 and 1 by position, so this
    // order, similar then screenshots, must stay as it is.
    m_tabs = new ChipPicker({{int(Tab::similar), QStringLiteral("Similar · 0")},
                             {int(Tab::screenshots), QStringLiteral("Screenshots · 0")}},
                            int(m_model.tab()), photosTint());
    m_tabs->fitToChips();
    // Any value other than the screenshots one maps to the similar tab, so the round trip through
    // an int never yields an unknown tab.
    connect(m_tabs, &ChipPicker::activated, &m_model,
            [this](const QVariant& value) { m_model.setTab(value.toInt() == int(Tab::screenshots) ? Tab::screenshots : Tab::similar); });
    row->addWidget(m_tabs, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Both tool sets sit in the same row, and showTab shows only one of them at a time.
    m_similarTools = makeSimilarTools();
    m_screenshotTools = makeScreenshotTools();
    row->addWidget(m_similarTools, 0, Qt::AlignVCenter);
    row->addWidget(m_screenshotTools, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* SimilarPhotosResults::makeSimilarTools()
{
    auto* tools = new QWidget;
    QHBoxLayout* row = Boxes::row(tools, 14);
    m_strictness = new StrictnessPicker(m_model.strictness());
    connect(m_strictness, &StrictnessPicker::chosen, &m_model, &SimilarPhotosModel::setStrictness);
    auto* select = new GlassButton(QStringLiteral("Select duplicates"), QStringLiteral("checkmark.square"));
    connect(select, &GlassButton::clicked, &m_model, &SimilarPhotosModel::selectAllButKeepers);
    auto* deselect = new GlassButton(QStringLiteral("Deselect all"));
    connect(deselect, &GlassButton::clicked, &m_model, &SimilarPhotosModel::deselectAll);
    row->addWidget(m_strictness);
    row->addWidget(select);
    row->addWidget(deselect);
    return tools;
}

QWidget* SimilarPhotosResults::makeScreenshotTools()
{
    auto* tools = new QWidget;
    QHBoxLayout* row = Boxes::row(tools, 14);
    // Each chip's value is the day count itself and is passed straight to setMinAgeDays;
    // showTotals reselects the chip from the model after every change.
    m_ages = new ChipPicker({{7, QStringLiteral("7 days")}, {30, QStringLiteral("30 days")}, {90, QStringLiteral("90 days")}},
                            m_model.minAgeDays(), photosTint());
    m_ages->fitToChips();
    connect(m_ages, &ChipPicker::activated, &m_model, [this](const QVariant& value) { m_model.setMinAgeDays(value.toInt()); });
    // This ticks only the screenshots the age filter shows, whereas Deselect all also clears ticks
    // on the hidden ones.
    auto* select = new GlassButton(QStringLiteral("Select all"), QStringLiteral("checkmark.square"));
    connect(select, &GlassButton::clicked, &m_model, &SimilarPhotosModel::selectShownScreenshots);
    auto* deselect = new GlassButton(QStringLiteral("Deselect all"));
    connect(deselect, &GlassButton::clicked, &m_model, &SimilarPhotosModel::deselectAllScreenshots);
    row->addWidget(TextLabel::oneLine(QStringLiteral("Older than"), Symbols::textFont(12), Theme::softText()), 0,
                   Qt::AlignVCenter);
    row->addWidget(m_ages);
    row->addWidget(select);
    row->addWidget(deselect);
    return tools;
}

QWidget* SimilarPhotosResults::makeBottomLeading()
{
    auto* leading = new QWidget;
    QVBoxLayout* column = Boxes::column(leading, 2);
    // Starts empty; showTotals fills it with the count and the noun for the current tab.
    m_count = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    column->addWidget(m_count);
    column->addWidget(TextLabel::oneLine(QStringLiteral("You'll see every file before anything is removed."),
                                         Symbols::textFont(11), Theme::faintText()));
    return leading;
}

// Follows the model's tab, not the click, so the picker also stays right when the model changes
// the tab itself. It ends in showTotals because the title, counts and size all depend on the tab.
void SimilarPhotosResults::showTab()
{
    const bool screenshots = m_model.tab() == Tab::screenshots;
    m_tabs->setSelection(int(m_model.tab()));
    m_similarTools->setVisible(!screenshots);
    m_screenshotTools->setVisible(screenshots);
    m_similar->setVisible(!screenshots);
    m_screenshots->setVisible(screenshots);
    showTotals();
}

// On the screenshots tab only the shown, old-enough shots are summed: two of 1 MB and 3 MB give
// formatBytes of 4 MB "in old screenshots". The similar tab uses the model's reclaimable bytes. An
// empty list gives a "No …" title instead of a zero size.
QString SimilarPhotosResults::headerTitle() const
{
    if (m_model.tab() == Tab::screenshots) {
        const QList<ScreenshotItem> shown = m_model.shownScreenshots();
        if (shown.isEmpty())
            return QStringLiteral("No old screenshots");
        qint64 total = 0;
        for (const ScreenshotItem& shot : shown)
            total += shot.size;
        return formatBytes(total) + QStringLiteral(" in old screenshots");
    }
    if (m_model.groups().isEmpty())
        return QStringLiteral("No similar photos found");
    return formatBytes(m_model.reclaimable()) + QStringLiteral(" in similar photos");
}

// With 12 screenshots, of which 5 pass a 30-day filter, this reads "5 of 12 screenshots are older
// than 30 days." The similar tab counts groups against every analysed photo.
QString SimilarPhotosResults::headerSubtitle() const
{
    if (m_model.tab() == Tab::screenshots)
        return QString::number(m_model.shownScreenshots().size()) + QStringLiteral(" of ")
            + QString::number(m_model.screenshots().size()) + QStringLiteral(" screenshots are older than ")
            + QString::number(m_model.minAgeDays()) + QStringLiteral(" days.");
    return QString::number(m_model.groups().size()) + QStringLiteral(" groups among ")
        + QString::number(m_model.photoCount()) + QStringLiteral(" photos in ") + prettyPath(m_model.root())
        + QStringLiteral(". The best shot of each group is kept.");
}

void SimilarPhotosResults::showTotals()
{
    m_header->setTitle(headerTitle());
    m_header->setSubtitle(headerSubtitle());
    // Pictures that could not be read are told beside the groups, not the screenshots;
    // with no photo read at all, the empty list tells it instead.
    QStringList messages = {m_model.message()};
    if (m_model.tab() == Tab::similar && m_model.photoCount() != 0)
        messages.append(m_model.unreadableText());
    messages.removeAll(QString());
    m_header->messageLine()->setMessage(messages.join(u' '));
    // Indices 0 and 1 rely on the chip order set in makeToolbar; the screenshot count is the
    // filtered one, not the total.
    m_tabs->chips()[0]->setLabel(QStringLiteral("Similar · ") + QString::number(m_model.groups().size()));
    m_tabs->chips()[1]->setLabel(QStringLiteral("Screenshots · ") + QString::number(m_model.shownScreenshots().size()));
    m_ages->setSelection(m_model.minAgeDays());
    // Count and size are those of the current tab's ticks. Zero disables Review, so an empty plan
    // is never sent to the review.
    const qsizetype count = m_model.selectedCount();
    m_bottom->setSubtitle(formatBytes(m_model.selectedSize()));
    m_bottom->setActionDisabled(count == 0);
    m_count->setText(QString::number(count) + (m_model.tab() == Tab::screenshots ? QStringLiteral(" screenshots")
                                                                               : QStringLiteral(" photos"))
                     + QStringLiteral(" selected"));
}

#include "moc_SimilarPhotosResults.cpp"
