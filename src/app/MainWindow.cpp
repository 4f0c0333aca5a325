#include "app/MainWindow.h"

#include "app/ContentView.h"

#include <QVBoxLayout>

QColor MainWindow::backgroundColor()
{
    return QColor::fromRgbF(0.06f, 0.07f, 0.13f);
}

MainWindow::MainWindow(AppState& state, SystemMonitor& monitor, RemovalCenter& removal, QWidget* parent)
    : QWidget(parent)
    , m_content(new ContentView(state, monitor, removal))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Brimstack"));
    setMinimumSize(minimumWindowSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, backgroundColor());
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

#include "moc_MainWindow.cpp"
