/*
 * Shows a core text as a blocking warning box, turning its "\r\n" line breaks into "\n" for Qt
 * before the box is built.
 */
#include "platform/qt/qt_message_port.h"

#include "platform/qt/qt_text.h"

#include <QMessageBox>

namespace tavrix {

QtMessagePort::QtMessagePort(QWidget* parent) : parent_(parent) {}

void QtMessagePort::ShowMessage(const std::string& text) {
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrix"), shown, QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace tavrix
