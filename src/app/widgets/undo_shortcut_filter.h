#pragma once

#include <QObject>

namespace tavrix {

// Lets 元に戻す and やり直し reach the history while a text field has the focus: a field claims
// Ctrl+Z (Ctrl+Y, Ctrl+Shift+Z) for its own text only while it has typing to take back (or do
// again); otherwise the keys go on to the application's commands. Installed on the application.
class UndoShortcutFilter final : public QObject {
 public:
  explicit UndoShortcutFilter(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavrix
