#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

namespace tavrix::bench {

// Painting (text above all) needs an application object: the first benchmark that paints makes
// one on the offscreen platform, the others find it.
inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "tavrix_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
}

}  // namespace tavrix::bench
