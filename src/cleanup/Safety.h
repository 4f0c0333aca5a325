#pragma once

// How far a junk category can be trusted: items of a safe category start
// selected, items of a review category start unselected and carry a tag.
enum class Safety { safe, review };
