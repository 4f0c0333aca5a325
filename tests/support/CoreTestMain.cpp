#include "TestMain.h"

#include <QCoreApplication>

// The core library's tests: no widgets, no GUI application.
int main(int argc, char** argv)
{
    return runTests<QCoreApplication>(argc, argv);
}
