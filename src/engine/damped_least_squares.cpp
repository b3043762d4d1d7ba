#include "engine/damped_least_squares.h"
