// Prints the allocated bytes of a file or folder as FS::allocatedSize measures them.
#include "util/FS.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    const qint64 bytes = FS::allocatedSize(QString::fromLocal8Bit(argv[1]));
    std::printf("%lld\n", static_cast<long long>(bytes));
    return 0;
}
