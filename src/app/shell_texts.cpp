#include "app/shell_texts.h"

namespace tavrix {

std::string RecentFileSection() { return "Recent File List"; }

std::string RecentFileKey(int index) { return "File" + std::to_string(index + 1); }

}  // namespace tavrix
