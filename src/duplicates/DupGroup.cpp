/*
 * Counts distinct inodes, so hard links of one file add no wasted or freed bytes.
 */
#include "duplicates/DupGroup.h"

#include <algorithm>

qsizetype DupGroup::inodeCount() const
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto earlier = files.cbegin() + i;
        // A file counts only when no earlier file in the list shares its inode.
        if (std::none_of(files.cbegin(), earlier, [&](const DupFile& file) { return file.stamp.sameInode(earlier->stamp); }))
            ++count;
    }
    return count;
}

qint64 DupGroup::wasted() const
{
    const qsizetype inodes = inodeCount();
    // Three 100-byte copies, two of them one inode: 2 inodes, 100 bytes wasted.
    return inodes > 0 ? size * (inodes - 1) : 0;
}

qint64 DupGroup::freedBy(qsizetype index) const
{
    const DupFile& copy = files.at(index);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const DupFile& other = files.at(i);
        if (i == index || !other.stamp.sameInode(copy.stamp))
            continue;
        // Of several selected names of one inode, only the first listed carries the size, so
        // totals count it once.
        if (!other.selected || i < index)
            return 0;
    }
    return size;
}
