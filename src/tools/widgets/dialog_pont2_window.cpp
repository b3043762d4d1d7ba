/*
 * Builds a form with two text fields over a logic object that holds the values. Edits flow to the
 * logic through textEdited as they are made, and ShowState copies the logic's texts back, the
 * first time at the end of construction. OK hands control to the logic's OnOK and ends the window
 * only if that returns true, while reject ends it without asking.
 */
#include "tools/widgets/dialog_pont2_window.h"

#include "platform/qt/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The field shows the logic's text on one line; its trailing CR LF is not shown.
QString FieldText(const std::string& text) {
  // Both characters go wherever they stand, so "12.5\r\n" shows as "12.5" and a text of two lines
  // would be joined into one.
  QString shown = ToQString(text);
  shown.remove(QLatin1Char('\r'));
  shown.remove(QLatin1Char('\n'));
  return shown;
}

}  // namespace

CDialog_PONT2Window::CDialog_PONT2Window(CDialog_PONT2* dialog,
                                         MessagePort* messages,
                                         QWidget* parent)
    : QDialog(parent),
      dialog_(dialog),
      messages_(messages),
      baseDistance_(new QLineEdit),
      elevation_(new QLineEdit) {
  setWindowTitle(Text(CDialog_PONT2::kCaption));
  setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));

  baseDistance_->setObjectName(QStringLiteral("baseDistanceField"));
  elevation_->setObjectName(QStringLiteral("elevationField"));
  baseDistance_->setMaxLength(CDialog_PONT2::kMaxFieldLength);
  elevation_->setMaxLength(CDialog_PONT2::kMaxFieldLength);
  // textEdited reports the user's edits but not setText, so ShowState never writes its stripped
  // text back into the logic.
  connect(baseDistance_, &QLineEdit::textEdited, this, [this](const QString& text) {
    dialog_->SetBaseDistanceText(FromQString(text));
  });
  connect(elevation_, &QLineEdit::textEdited, this, [this](const QString& text) {
    dialog_->SetElevationText(FromQString(text));
  });

  auto* baseRow = new QHBoxLayout;
  baseRow->addWidget(new QLabel(Text(CDialog_PONT2::kBaseLabel)));
  baseRow->addWidget(baseDistance_);
  auto* elevationRow = new QHBoxLayout;
  elevationRow->addWidget(new QLabel(Text(CDialog_PONT2::kElevationLabel)));
  elevationRow->addWidget(elevation_);

  auto* ok = new QPushButton(Text(CDialog_PONT2::kOkButton));
  auto* cancel = new QPushButton(Text(CDialog_PONT2::kCancelButton));
  ok->setObjectName(QStringLiteral("okButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &CDialog_PONT2Window::accept);
  connect(cancel, &QPushButton::clicked, this, &CDialog_PONT2Window::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(Text(CDialog_PONT2::kBaseQuestion)));
  layout->addLayout(baseRow);
  layout->addWidget(new QLabel(Text(CDialog_PONT2::kElevationQuestion)));
  layout->addLayout(elevationRow);
  layout->addWidget(new QLabel(Text(CDialog_PONT2::kElevationHint)));
  layout->addLayout(buttons);
  ShowState();
}

void CDialog_PONT2Window::ShowState() {
  baseDistance_->setText(FieldText(dialog_->BaseDistanceText()));
  elevation_->setText(FieldText(dialog_->ElevationText()));
}

// When OnOK returns false, done() is not reached, so exec() keeps running and the user can correct
// the fields.
void CDialog_PONT2Window::accept() {
  if (dialog_->OnOK(messages_)) {
    done(CDialog_PONT2::kOk);
  }
}

// Nothing here undoes the edits already passed to the logic; the caller has to go by the result
// code.
void CDialog_PONT2Window::reject() { done(CDialog_PONT2::kCancel); }

}  // namespace tavrix
