/*
 * Checks ElfLength::of, which reads an ELF header from a QIODevice and returns where the ELF part
 * ends. The end is the later of the end of the section header table and the end of the section
 * named by the table's last entry. No length is given for a bad class or byte order, a cut header,
 * no sections, entries shorter than a header, or a table or section reaching past the file. No
 * length is given either when the offset arithmetic would wrap.
 */
#include "platform/formats/ElfLength.h"

#include "support/AppImageMaker.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// An ELF file of `size` bytes whose section header table (`count` entries of
// `entrySize` bytes at `tableOffset`) ends with a header for a section at
// `sectionOffset` of `sectionSize` bytes.
struct Elf
{
    // These defaults describe a 64-bit little-endian file of 4096 bytes with one 64-byte section
    // header at offset 64. Its section is empty, so the ELF part ends at 64 + 64 = 128.
    int bits = 64;
    bool bigEndian = false;
    quint64 tableOffset = 64;
    quint64 entrySize = 64;
    quint64 count = 1;
    quint64 sectionOffset = 0;
    quint64 sectionSize = 0;
    int size = 4096;

    // Writes the magic, the class byte (2 for 64-bit, 1 for 32), the data byte (2 big-endian, 1
    // little) and version 1. It then writes the section table's offset, entry size and count at
    // their standard header offsets. Only the last entry's section offset and size are filled in.
    QByteArray bytes() const
    {
        QByteArray file(size, '\0');
        file.replace(0, 4, "\x7f" "ELF");
        file[4] = char(bits == 64 ? 2 : 1);
        file[5] = char(bigEndian ? 2 : 1);
        file[6] = 1;
        // Stores the low `width` bytes of value in the chosen byte order. Bytes that fall past the
        // file are dropped, so a table placed outside the file still builds a file.
        const auto put = [&](quint64 at, quint64 value, int width) {
            for (int i = 0; i < width; ++i) {
                const quint64 index = at + quint64(bigEndian ? width - 1 - i : i);
                if (index < quint64(file.size()))
                    file[qsizetype(index)] = char((value >> (8 * i)) & 0xff);
            }
        };
        const bool wide = bits == 64;
        put(wide ? 40 : 32, tableOffset, wide ? 8 : 4);
        put(wide ? 58 : 46, entrySize, 2);
        put(wide ? 60 : 48, count, 2);
        if (count > 0) {
            const quint64 last = tableOffset + entrySize * (count - 1);
            put(last + (wide ? 24 : 16), sectionOffset, wide ? 8 : 4);
            put(last + (wide ? 32 : 20), sectionSize, wide ? 8 : 4);
        }
        return file;
    }
};

std::optional<qint64> lengthOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ElfLength::of(buffer);
}

TEST(ElfLengthTest, TheElfPartEndsWithItsSectionTableOrItsLastSection)
{
    // Worked ends: the default is 64 + 64 = 128, and a section ending at 1200 beats that. Three
    // entries at 2000 end at 2192, past the section's 150. For 32-bit, 52 + 2 × 40 = 132, and for
    // longer entries, 64 + 2 × 80 = 224. A table at 4032 ends exactly at 4096 and is accepted,
    // while one at 4033 ends at 4097 and is refused, as is a section ending at 4097.
    const struct
    {
        const char* name;
        Elf elf;
        std::optional<qint64> length;
    } rows[] = {
        {"table last", {}, 128},
        {"section after the table", {.sectionOffset = 1000, .sectionSize = 200}, 1200},
        {"section before the table end", {.tableOffset = 2000, .count = 3, .sectionOffset = 100, .sectionSize = 50}, 2192},
        {"32-bit", {.bits = 32, .tableOffset = 52, .entrySize = 40, .count = 2}, 132},
        {"32-bit section last", {.bits = 32, .tableOffset = 52, .entrySize = 40, .sectionOffset = 300, .sectionSize = 9}, 309},
        {"big-endian", {.bigEndian = true, .tableOffset = 512, .count = 4, .sectionOffset = 3000, .sectionSize = 1096}, 4096},
        {"longer entries", {.tableOffset = 64, .entrySize = 80, .count = 2}, 224},
        {"ends at the file's end", {.tableOffset = 4032}, 4096},
        {"table past the end", {.tableOffset = 4033}, std::nullopt},
        {"table offset near 2^64", {.tableOffset = ~quint64(0) - 8}, std::nullopt},
        {"section past the end", {.sectionOffset = 4000, .sectionSize = 97}, std::nullopt},
        {"section size wraps", {.sectionOffset = 100, .sectionSize = ~quint64(0) - 50}, std::nullopt},
        {"no sections", {.count = 0}, std::nullopt},
        {"entries shorter than a header", {.entrySize = 63}, std::nullopt},
        {"32-bit entries shorter than a header", {.bits = 32, .tableOffset = 52, .entrySize = 39}, std::nullopt},
        {"cut inside the header", {.size = 60}, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lengthOf(row.elf.bytes()), row.length) << row.name;

    // The header a test AppImage carries ends its ELF part where its payload begins.
    EXPECT_EQ(lengthOf(AppImageMaker::elfHeader(2) + QByteArray(4096, 'x')), 128);
}

TEST(ElfLengthTest, OnlyAnElfHeaderIsRead)
{
    QByteArray bad = Elf{}.bytes();
    // Class 3 is neither 32- nor 64-bit, so no length is read.
    bad[4] = 3; // no such class
    EXPECT_EQ(lengthOf(bad), std::nullopt);
    bad = Elf{}.bytes();
    bad[5] = 0; // no byte order
    EXPECT_EQ(lengthOf(bad), std::nullopt);
    EXPECT_EQ(lengthOf(QByteArray("#!/bin/sh\n") + QByteArray(200, ' ')), std::nullopt);
    EXPECT_EQ(lengthOf(QByteArray()), std::nullopt);

    QBuffer closed;
    // A buffer that was never opened also yields no length.
    EXPECT_EQ(ElfLength::of(closed), std::nullopt);
}

} // namespace
