/*
 * Builds a level's donut slices from a largest-first list: one coloured slice for each palette
 * colour, then the sizes of all remaining entries summed into one "Other" slice.
 */
#include "spacemap/SpaceSlices.h"

#include "spacemap/SpacePalette.h"

QList<DonutChart::Slice> spaceSlices(const QList<SpaceItem>& sorted)
{
    const qsizetype named = SpacePalette::colors().size();
    QList<DonutChart::Slice> slices;
    qint64 rest = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const qint64 bytes = sorted[i].size.value_or(0);
        if (i < named)
            slices.append({sorted[i].name(), double(bytes), SpacePalette::row(i)});
        else
            rest += bytes;
    }
    // There is no "Other" slice when every entry fits the palette.
    if (rest >= 1)
        slices.append({QStringLiteral("Other"), double(rest), SpacePalette::otherSlice()});
    return slices;
}
