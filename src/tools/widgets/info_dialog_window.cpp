#include "tools/widgets/info_dialog_window.h"

#include "platform/qt/qt_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace tavrix {
namespace {

// The dialog's Japanese gothic face at 9 points, and its monospaced cut for the report, whose
// columns are aligned by character count.
// Lines of report the window shows at once when it opens, at most.
constexpr int kOpeningLines = 40;
// Room between the field's frame and its text, in pixels.
constexpr int kDocumentMargin = 4;

QFont DialogFont() { return QFont(QStringLiteral("Noto Sans CJK JP"), 9); }
QFont ReportFont() {
  QFont font(QStringLiteral("Noto Sans Mono CJK JP"), 9);
  font.setStyleHint(QFont::Monospace);
  return font;
}

// A read-only, unwrapped page showing `text` (lines separated by CR LF) unchanged.
QPlainTextEdit* NewPage(const std::string& text, const QString& objectName) {
  auto* field = new QPlainTextEdit;
  // The text's CR LF pairs are line breaks; the text itself is shown unchanged.
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  field->setObjectName(objectName);
  field->setFont(ReportFont());
  field->setReadOnly(true);
  field->setLineWrapMode(QPlainTextEdit::NoWrap);
  field->setPlainText(shown);
  field->document()->setDocumentMargin(kDocumentMargin);
  return field;
}

// The room `field` needs to show its text without scrolling: its widest line, and its first
// kOpeningLines lines as laid out (fallback glyphs included), with frame and scroll bar.
QSize Extent(const QPlainTextEdit* field) {
  const QFontMetrics metrics(field->font());
  const auto* textLayout =
      qobject_cast<QPlainTextDocumentLayout*>(field->document()->documentLayout());
  qreal widest = 0.0;
  qreal tallest = 0.0;
  int lines = 0;
  for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
    widest = std::max(widest, static_cast<qreal>(metrics.horizontalAdvance(block.text())));
    if (textLayout != nullptr && lines < kOpeningLines) {
      tallest += textLayout->blockBoundingRect(block).height();
    }
    ++lines;
  }
  const int margins = 2 * (field->frameWidth() + kDocumentMargin) + 2;
  const int scrollBar = field->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return QSize(qCeil(widest) + margins + scrollBar, qCeil(tallest) + margins);
}

}  // namespace

CInfoDialogWindow::CInfoDialogWindow(const CInfoDialog& dialog, QWidget* parent)
    : QDialog(parent),
      pages_(new QTabWidget),
      textField_(NewPage(dialog.text, QStringLiteral("reportText"))),
      residualField_(NewPage(dialog.ResidualText(), QStringLiteral("residualText"))),
      precisionField_(NewPage(dialog.PrecisionText(), QStringLiteral("precisionText"))) {
  setWindowTitle(QString::fromUtf8(CInfoDialog::kCaption));
  setFont(DialogFont());

  // At least room for about 62 half-width characters by 14 lines, the field's size in dialog
  // units; it opens large enough for the whole report (up to kOpeningLines lines and the
  // screen), so the report of two or more photos needs no horizontal scrolling. The residual
  // and precision pages share the size and widen it for their own lines.
  const QFontMetrics metrics(textField_->font());
  const QSize smallest(metrics.horizontalAdvance(QLatin1Char('0')) * 62,
                       metrics.lineSpacing() * 14);
  QSize opening = Extent(textField_).expandedTo(QSize(Extent(residualField_).width(), 0));
  opening = opening.expandedTo(QSize(Extent(precisionField_).width(), 0));
  opening = opening.expandedTo(smallest);
  if (const QScreen* screen = textField_->screen()) {
    opening = opening.boundedTo(screen->availableGeometry().size() * 4 / 5);
  }
  textField_->setMinimumSize(opening);

  pages_->setObjectName(QStringLiteral("pages"));
  pages_->addTab(textField_, QString::fromUtf8(CInfoDialog::kReportPage));
  pages_->addTab(residualField_, QString::fromUtf8(CInfoDialog::kResidualPage));
  pages_->addTab(precisionField_, QString::fromUtf8(CInfoDialog::kPrecisionPage));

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
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  confirm->setFocus();
  // Open at the report's size, but let the user make the window smaller again.
  resize(sizeHint());
  textField_->setMinimumSize(smallest);
}

void CInfoDialogWindow::reject() { done(CInfoDialog::kCancel); }

}  // namespace tavrix
