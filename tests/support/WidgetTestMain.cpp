#include "TestMain.h"

#include <QApplication>

// The screens' tests: an offscreen QApplication.
int main(int argc, char** argv)
{
    return runTests<QApplication>(argc, argv);
}
