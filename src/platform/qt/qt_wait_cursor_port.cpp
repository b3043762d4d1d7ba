/*
 * Pushes and pops Qt's stack of override cursors, so each Begin needs one matching End.
 */
#include "platform/qt/qt_wait_cursor_port.h"

#include <QCursor>
#include <QGuiApplication>

namespace tavrix {

void QtWaitCursorPort::BeginWaitCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtWaitCursorPort::EndWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace tavrix
