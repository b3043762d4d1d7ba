/*
 * Asks the unsaved-work question in a blocking box with three added buttons and turns the one
 * clicked into a SaveChangesAnswer.
 */
#include "platform/qt/qt_question_port.h"

#include "platform/qt/qt_text.h"

#include <QMessageBox>
#include <QPushButton>

namespace tavrix {

QtQuestionPort::QtQuestionPort(QWidget* parent) : parent_(parent) {}

SaveChangesAnswer QtQuestionPort::AskSaveChanges(const std::string& text) {
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(
      QMessageBox::Question, QStringLiteral("Tavrix"), shown, QMessageBox::NoButton, parent_);
  QPushButton* save = box.addButton(QString::fromUtf8(kSaveChangesButton), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QString::fromUtf8(kDiscardChangesButton), QMessageBox::DestructiveRole);
  QPushButton* cancel =
      box.addButton(QString::fromUtf8(kSaveChangesCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Names the button that Escape and the close box count as clicking, so both end in the final
  // return.
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) {
    return SaveChangesAnswer::kSave;
  }
  if (box.clickedButton() == discard) {
    return SaveChangesAnswer::kDiscard;
  }
  // Whatever is neither save nor discard ends here, so work is dropped only when discard itself
  // was chosen.
  return SaveChangesAnswer::kCancel;
}

}  // namespace tavrix
