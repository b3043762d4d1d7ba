#include "text/format.h"
