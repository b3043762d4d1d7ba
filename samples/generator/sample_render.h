#pragma once

#include <QImage>

namespace tavrix {

struct SampleStation;

// Renders the photo of `station`: sky, lawn, paving, trees, the house with its windows and door,
// the target stands and every numbered target, seen from the true station with the default
// camera. Every drawn point of the scene goes through the program's own ground-to-image
// projection and pixel mapping, so a target's centre lies in the pixel the program computes for
// its ground coordinates. Deterministic: the same station gives the same pixels.
QImage RenderSamplePhoto(const SampleStation& station);

}  // namespace tavrix
