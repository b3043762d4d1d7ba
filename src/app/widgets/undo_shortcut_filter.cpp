/*
 * Decides who gets the undo and redo keys while a line edit has the focus. Qt sends
 * ShortcutOverride before it runs a shortcut, and a widget that accepts it receives the key as
 * ordinary typing. The filter stops that event only when the field has nothing to undo or redo;
 * everything else passes through.
 */
#include "app/widgets/undo_shortcut_filter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace tavrix {

bool UndoShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) {
    return QObject::eventFilter(watched, event);
  }
  const auto* edit = qobject_cast<const QLineEdit*>(watched);
  if (edit == nullptr || edit->isReadOnly()) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<const QKeyEvent*>(event);
  const QKeyCombination combination = key->keyCombination();
  const bool undo = combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z);
  const bool redo =
      combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
      combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
  // Withheld from the field, the override stays unaccepted and the shortcut runs.
  if ((undo && !edit->isUndoAvailable()) || (redo && !edit->isRedoAvailable())) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavrix
