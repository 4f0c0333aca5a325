#pragma once

#include "photos/PhotoItem.h"

#include <vector>

// A photo with its feature vector, scaled to Euclidean length 1, and, when it
// shows a page of paper, its layout print (empty otherwise).
struct AnalyzedPhoto
{
    PhotoItem item;
    std::vector<float> vector;
    std::vector<float> page;
};
