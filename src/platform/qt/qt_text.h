#pragma once

#include <QString>

#include <string>

namespace tavrix {

// Core texts are UTF-8 std::string; these convert at the Qt boundary.
inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQString(const QString& text) { return text.toStdString(); }

}  // namespace tavrix
