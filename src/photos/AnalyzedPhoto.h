#pragma once

#include "photos/PhotoItem.h"

#include <vector>

// A photo with its feature vector, scaled to Euclidean length 1; when it is a
// page of paper, its layout print; and when it shows one, even photographed on a
// desk in any light, the coarse print of that page (PhotographedPage). Each is
// empty otherwise.
struct AnalyzedPhoto
{
    PhotoItem item;
    std::vector<float> vector;
    std::vector<float> page;
    std::vector<float> paper;
};
