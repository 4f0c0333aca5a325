#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// The floor the application's start-up is measured against (bench/startup.sh): a
// minimal Qt Widgets window with one line of text, shown at once.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hello"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Hello, world")));
    window.resize(1080, 700);
    window.show();
    return app.exec();
}
