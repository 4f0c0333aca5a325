#include "removal/ChosenItems.h"

#include "removal/RemovalGuard.h"
#include "util/StandardPath.h"

#include <QFileInfo>
#include <QHash>

namespace ChosenItems {

namespace {

// The forms under which an item can be reached: its standardized path and the
// path through its real parent folder, when that differs.
QStringList formsOf(const PlanItem& item)
{
    if (!item.path().startsWith(u'/'))
        return {};
    QStringList forms{standardizedPath(item.path())};
    const RemovalGuard::Checked checked = RemovalGuard::check(item.path());
    if (!checked.path.isEmpty() && checked.path != forms.first())
        forms.append(checked.path);
    return forms;
}

QString parentOf(const QString& path)
{
    return path == u"/" ? QString() : QFileInfo(path).path();
}

} // namespace

QList<PlanItem> of(const QList<PlanItem>& items)
{
    QList<PlanItem> ticked;
    for (const PlanItem& item : items) {
        if (item.include)
            ticked.append(item);
    }

    QList<QStringList> forms;
    QHash<QString, qsizetype> firstWithForm;
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        forms.append(formsOf(ticked[i]));
        for (const QString& form : forms.last())
            firstWithForm.insert(form, firstWithForm.value(form, i));
    }

    auto isCovered = [&](qsizetype i) {
        for (const QString& form : forms[i]) {
            if (firstWithForm.value(form, i) < i)
                return true;
            for (QString folder = parentOf(form); !folder.isEmpty(); folder = parentOf(folder)) {
                if (firstWithForm.contains(folder) && firstWithForm.value(folder) != i)
                    return true;
            }
        }
        return false;
    };

    QList<PlanItem> chosen;
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        if (!isCovered(i))
            chosen.append(ticked[i]);
    }
    return chosen;
}

} // namespace ChosenItems
