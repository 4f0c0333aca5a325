#pragma once

#include <QWidget>

class GlassButton;

// The notice shown where a scan needs Full Disk Access, with a button that
// opens the matching settings pane.
class FDABanner : public QWidget
{
    Q_OBJECT

public:
    explicit FDABanner(QWidget* parent = nullptr);

    GlassButton* grantButton() const { return m_grant; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GlassButton* m_grant;
};
