#pragma once

#include <array>
#include <optional>

// How alike photos must be to share a group. The threshold is a Euclidean
// distance between unit-length feature vectors.
enum class Strictness { loose = 0, normal = 1, strict = 2 };

namespace Strictnesses {

constexpr std::array<Strictness, 3> all = {Strictness::loose, Strictness::normal, Strictness::strict};

// Nothing for a raw value outside 0 to 2.
std::optional<Strictness> fromRaw(int raw);
float threshold(Strictness strictness);

} // namespace Strictnesses
