#include "app/FootprintReport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>

#include <cstdio>

namespace {

QStringList processArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

// "--footprint PATH" prints its report and ends the process, before anything needs a
// display.
int printFootprintReport(int argc, char** argv, const QString& path)
{
    QCoreApplication core(argc, argv);
    const QByteArray report = FootprintReport::text(path).toUtf8();
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<QString> path = FootprintReport::requestedPath(processArguments(argc, argv)))
        return printFootprintReport(argc, argv, *path);

    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Brimstack"));
    window.setMinimumSize(1080, 700);
    window.show();
    return app.exec();
}
