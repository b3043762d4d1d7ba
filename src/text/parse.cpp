#include "text/parse.h"
