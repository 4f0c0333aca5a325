#pragma once

#include <QWidget>

class GlassButton;

// The sidebar's notice that Full Disk Access is missing, with the way to the
// settings pane that grants it.
class SidebarNotice : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarNotice(QWidget* parent = nullptr);

    GlassButton* openButton() const { return m_open; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlassButton* m_open;
};
