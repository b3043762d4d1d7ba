/*
 * Creates a button without a parent; the widget on which the row's layout is finally installed
 * adopts and deletes it.
 */
#include "settings/widgets/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tavrix {

QPushButton* AddDialogButton(QHBoxLayout* row, const char* text, const char* objectName) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

}  // namespace tavrix
