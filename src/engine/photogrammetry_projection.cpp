#include "engine/photogrammetry.h"
