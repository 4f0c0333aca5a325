// Runs the junk cleanup's scan of every category on the current HOME (and the XDG
// folders the environment names) and prints what each offers, one item a line:
// "ID<TAB>ALLOCATED-BYTES<TAB>PATH", after a "== ID TITLE (N ms)" line per category.
// Nothing is removed. `bench_cleanup_scan` (point HOME elsewhere to scan a copy).
#include "TypicalNeverTouch.h"
#include "cleanup/JunkScan.h"
#include "cleanup/JunkTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QThreadPool walks;
    for (const JunkSpec& spec : JunkTable::specs()) {
        QElapsedTimer clock;
        clock.start();
        const JunkCategory category = JunkScan::scan(spec, typicalNeverTouchList(), walks);
        std::printf("== %s %s (%lld ms)%s\n", qPrintable(spec.id), qPrintable(spec.title),
                    static_cast<long long>(clock.elapsed()),
                    category.error ? qPrintable(QStringLiteral(" error: ") + *category.error) : "");
        for (const JunkItem& item : category.items)
            std::printf("%s\t%lld\t%s\n", qPrintable(spec.id), static_cast<long long>(item.size),
                        QFile::encodeName(item.url.toLocalFile()).constData());
    }
    return 0;
}
