#include "tools/widgets/info_dialog_window.h"

#include "platform/qt/qt_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix {
namespace {

// The dialog's Japanese gothic face at 9 points, and its monospaced cut for the report, whose
// columns are aligned by character count.
QFont DialogFont() { return QFont(QStringLiteral("Noto Sans CJK JP"), 9); }
QFont ReportFont() {
  QFont font(QStringLiteral("Noto Sans Mono CJK JP"), 9);
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace

CInfoDialogWindow::CInfoDialogWindow(const CInfoDialog& dialog, QWidget* parent)
    : QDialog(parent), textField_(new QPlainTextEdit) {
  setWindowTitle(QString::fromUtf8(CInfoDialog::kCaption));
  setFont(DialogFont());

  // The report's CR LF pairs are line breaks; the text itself is shown unchanged.
  QString shown = ToQString(dialog.text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  textField_->setObjectName(QStringLiteral("reportText"));
  textField_->setFont(ReportFont());
  textField_->setReadOnly(true);
  textField_->setLineWrapMode(QPlainTextEdit::NoWrap);
  textField_->setPlainText(shown);
  // Room for about 62 half-width characters by 14 lines, the field's size in dialog units.
  const QFontMetrics metrics(textField_->font());
  textField_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * 62,
                             metrics.lineSpacing() * 14);

  auto* confirm = new QPushButton(QString::fromUtf8(CInfoDialog::kRegisterButton));
  auto* cancel = new QPushButton(QString::fromUtf8(CInfoDialog::kCancelButton));
  confirm->setObjectName(QStringLiteral("confirmButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  confirm->setDefault(true);
  cancel->setAutoDefault(false);
  connect(confirm, &QPushButton::clicked, this, [this] { done(CInfoDialog::kRegister); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(CInfoDialog::kCancel); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(textField_);
  layout->addLayout(buttons);
  confirm->setFocus();
}

void CInfoDialogWindow::reject() { done(CInfoDialog::kCancel); }

}  // namespace tavrix
