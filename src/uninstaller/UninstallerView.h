#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class AppDetail;
class AppListPane;
class GlassButton;
class ModuleHeader;
class UninstallerModel;

// The Uninstaller screen: the application list beside the selected application's
// detail. It keeps nothing of its own: everything shown comes from the model,
// which outlives it. Applications dropped anywhere on it are handed to the model.
class UninstallerView : public QWidget
{
    Q_OBJECT

public:
    explicit UninstallerView(UninstallerModel& model, QWidget* parent = nullptr);

    ModuleHeader* header() const { return m_header; }
    GlassButton* refreshButton() const { return m_refresh; }
    AppListPane* listPane() const { return m_list; }
    AppDetail* detail() const { return m_detail; }
    // The failure alert while it is open; nullptr otherwise.
    QMessageBox* alertBox() const { return m_alertBox; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showAlert();

    UninstallerModel& m_model;
    ModuleHeader* m_header;
    GlassButton* m_refresh;
    AppListPane* m_list;
    AppDetail* m_detail;
    QPointer<QMessageBox> m_alertBox;
};
