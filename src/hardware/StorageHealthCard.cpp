/*
 * Builds the storage card from the model's StorageHealth and rebuilds it whenever the model emits
 * storageChanged. Until the model has a reading, the card shows a loading message. After that it
 * clears the body and adds the SMART verdict pill, a usage ring, and detail rows, leaving out any
 * row whose value is absent.
 */
#include "hardware/StorageHealthCard.h"

#include "hardware/HardwareModel.h"
#include "hardware/HardwareTexts.h"
#include "platform/desktop/Symbols.h"
#include "ui/charts/RingStat.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"


namespace {

QColor verdictColor(const QString& verdict)
{
    // These strings must match overallSmart's results exactly; "Not supported", or any other text,
    // falls to the faint colour.
    if (verdict == QStringLiteral("Verified"))
        return HardwareTexts::green();
    if (verdict == QStringLiteral("Failing"))
        return HardwareTexts::red();
    return Theme::faintText();
}

} // namespace

StorageHealthCard::StorageHealthCard(HardwareModel& model, QWidget* parent)
    : HardwareCard(QStringLiteral("Storage health"), QStringLiteral("internaldrive.fill"), HardwareTexts::blue(), 12,
                   parent)
    , m_model(model)
{
    connect(&m_model, &HardwareModel::storageChanged, this, &StorageHealthCard::showStorage);
    // This first call shows whatever the model already holds, without waiting for the next change
    // signal.
    showStorage();
}

QWidget* StorageHealthCard::usage(const StorageHealth& storage)
{
    auto* stat = new RingStat(storage.volumeName, HardwareTexts::blue(),
                              {70, 9, 14, 16, 3, Symbols::textFont(13), Symbols::textFont(20, QFont::Bold),
                               Symbols::textFont(11)});
    stat->readShareAsUsed();
    // The ring's fraction comes from usedFraction: 500 GB total with 125 GB free gives 0.75.
    stat->setFigures(storage.usedFraction(), formatBytes(storage.free) + QStringLiteral(" free"),
                     QStringLiteral("of ") + formatBytes(storage.total));
    return stat;
}

void StorageHealthCard::showStorage()
{
    const std::optional<StorageHealth>& storage = m_model.storage();
    if (!storage) {
        showLoading(QStringLiteral("Checking the disk…"));
        return;
    }
    // The body is cleared first so that repeated storageChanged signals replace the rows instead
    // of stacking them.
    clearBody();
    const QString verdict = storage->overallSmart();
    setTrailing(new Pill(verdict, verdictColor(verdict)));
    addRow(usage(*storage));

    QList<QWidget*> lines;
    if (storage->model)
        lines.append(row(QStringLiteral("Drive"), *storage->model));
    if (storage->capacity)
        lines.append(row(QStringLiteral("Capacity"), formatBytes(*storage->capacity)));
    lines.append(row(QStringLiteral("Format"), HardwareTexts::format(*storage)));
    if (const std::optional<QString> type = HardwareTexts::type(*storage))
        lines.append(row(QStringLiteral("Type"), *type));
    if (storage->trim)
        lines.append(row(QStringLiteral("TRIM"), *storage->trim));
    // The NVMe SMART text is shown when there is one, otherwise the disk utility's text; the pill
    // above weighs both.
    lines.append(row(QStringLiteral("S.M.A.R.T."), storage->nvmeSmart.value_or(storage->smart)));
    addRow(rows(lines));
}

#include "moc_StorageHealthCard.cpp"
