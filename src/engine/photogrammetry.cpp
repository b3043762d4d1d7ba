/*
 * Construction only stores the two pointers; neither is dereferenced here.
 */
#include "engine/photogrammetry.h"

namespace tavrix {

CPhotogrammetry::CPhotogrammetry(const CData* store, MessagePort* messages)
    : store_(store), messages_(messages) {}

}  // namespace tavrix
