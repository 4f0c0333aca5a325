/*
 * Converts raw integers to strictness levels and maps each level to the distance threshold used
 * for grouping.
 */
#include "photos/Strictness.h"

namespace Strictnesses {

std::optional<Strictness> fromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return Strictness(raw);
}

float threshold(Strictness strictness)
{
    // Indexed by the enum's value, so the order must match loose, normal, strict; a stricter level
    // gives a smaller distance.
    static constexpr std::array<float, 3> thresholds = {0.5f, 0.35f, 0.2f};
    return thresholds[std::size_t(strictness)];
}

} // namespace Strictnesses
