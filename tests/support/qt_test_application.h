#pragma once

#include <QApplication>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace tavrix::support {

// Creates the one QApplication of a widget test executable on first use. Qt's standard paths
// are switched to their test locations first, so no test touches the user's settings.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tavrix_widget_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    QStandardPaths::setTestModeEnabled(true);
    return new QApplication(argc, argv);
  }();
  (void)application;
}

// The child of `window` with object name `name`; fails the test (and returns null) when there is
// none.
template <typename T>
T* Child(QWidget* window, const QString& name) {
  T* child = window->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

}  // namespace tavrix::support
