/*
 * Builds the Uninstaller screen, placing a header with a Refresh button above a fixed-width
 * application list that sits beside the detail pane, all drawn from the model. Every URL dropped
 * on the screen is handed to the model, and the model's alert is mirrored in a single warning box
 * that is reused while it stays open.
 */
#include "uninstaller/UninstallerView.h"

#include "uninstaller/AppDetail.h"
#include "uninstaller/AppListPane.h"
#include "uninstaller/UninstallerModel.h"
#include "ui/paint/Boxes.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/ModuleHeader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

constexpr int listWidth = 330;

} // namespace

UninstallerView::UninstallerView(UninstallerModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_header(new ModuleHeader(Module::uninstaller, QStringLiteral("Uninstaller"),
                                QStringLiteral("Remove apps with everything they installed — including background "
                                               "services. Drop an app here to start.")))
    , m_refresh(new GlassButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise")))
    , m_list(new AppListPane(model))
    , m_detail(new AppDetail(model))
{
    setAcceptDrops(true);
    m_header->addTrailing(m_refresh);
    // Each click on Refresh starts a new load; the future that load returns is not kept.
    connect(m_refresh, &GlassButton::clicked, &m_model, &UninstallerModel::load);
    m_list->setFixedWidth(listWidth);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(20);
    columns->setContentsMargins(28, 0, 28, 24);
    columns->addWidget(m_list);
    columns->addWidget(m_detail, 1);
    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addLayout(columns, 1);

    connect(&m_model, &UninstallerModel::alertChanged, this, &UninstallerView::showAlert);
    // The view loads only a model that has never loaded, so a view built again reuses the list
    // already read.
    if (!m_model.loaded())
        m_model.load();
    // This call at construction shows an alert that was already set before the view existed.
    showAlert();
}

void UninstallerView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry URLs are accepted; any other drag is refused and cannot be dropped.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void UninstallerView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Whatever is dropped counts as taken; which items are applications is the model's call.
void UninstallerView::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls())
        m_model.add(url);
    event->acceptProposedAction();
}

void UninstallerView::showAlert()
{
    // An empty alert closes an open box; WA_DeleteOnClose then deletes it, and the QPointer turns
    // null.
    if (m_model.alert().isEmpty()) {
        if (m_alertBox)
            m_alertBox->close();
        return;
    }
    // The box is built only once; later alert changes only replace its informative text.
    if (!m_alertBox) {
        m_alertBox = new QMessageBox(this);
        m_alertBox->setAttribute(Qt::WA_DeleteOnClose);
        m_alertBox->setIcon(QMessageBox::Warning);
        m_alertBox->setWindowTitle(QStringLiteral("Couldn't finish uninstalling"));
        m_alertBox->setText(QStringLiteral("Couldn't finish uninstalling"));
        m_alertBox->addButton(QMessageBox::Ok);
        // Dismissing the box in any way clears the model's alert.
        connect(m_alertBox, &QDialog::finished, &m_model, &UninstallerModel::clearAlert);
        // open shows the box window-modal without blocking, unlike exec.
        m_alertBox->open();
    }
    m_alertBox->setInformativeText(m_model.alert());
}

#include "moc_UninstallerView.cpp"
