#pragma once

#include "photos/PhotoItem.h"

#include <vector>

// A photo with its feature vector, scaled to Euclidean length 1.
struct AnalyzedPhoto
{
    PhotoItem item;
    std::vector<float> vector;
};
