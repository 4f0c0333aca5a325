// Prints the allocated bytes of a file or folder as DirWalk::allocatedSize measures them.
#include "platform/FS.h"

#include "platform/DirWalk.h"
#include "util/Pools.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    Pools pools;
    const qint64 bytes = DirWalk::allocatedSize(QString::fromLocal8Bit(argv[1]), &pools.walks());
    std::printf("%lld\n", static_cast<long long>(bytes));
    return 0;
}
