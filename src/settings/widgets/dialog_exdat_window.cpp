/*
 * Shows six orientation values in two groups of three boxes and passes each edit to the logic,
 * which holds the texts. Because the logic is up to date after every keystroke, OK and Cancel only
 * end the dialog, and it is for the caller to use or discard the values. The defaults button
 * changes the logic first and then refreshes the boxes through ShowState.
 */
#include "settings/widgets/dialog_exdat_window.h"

#include "platform/qt/qt_text.h"
#include "settings/widgets/dialog_buttons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrix {
CDialog_ExDATWindow::CDialog_ExDATWindow(CDialog_ExDAT* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  auto* groups = new QHBoxLayout;
  const char* const headings[2] = {CDialog_ExDAT::kCentreHeading, CDialog_ExDAT::kAnglesHeading};
  for (int group = 0; group < 2; ++group) {
    auto* box = new QGroupBox(QString::fromUtf8(headings[group]));
    auto* form = new QFormLayout(box);
    // Group 0 takes values 0, 1 and 2, group 1 takes 3, 4 and 5, so the logic has to number the
    // centre's values before the angles.
    for (int value = 3 * group; value < 3 * group + 3; ++value) {
      auto* edit = new QLineEdit;
      edit->setObjectName(QStringLiteral("box%1").arg(value));
      form->addRow(QString::fromUtf8(CDialog_ExDAT::kBoxLabels[value]), edit);
      boxes_[value] = edit;
      connect(edit, &QLineEdit::textEdited, this, [this, value](const QString& text) {
        dialog_->SetText(value, FromQString(text));
      });
    }
    groups->addWidget(box);
  }

  auto* buttons = new QHBoxLayout;
  QPushButton* defaults =
      AddDialogButton(buttons, CDialog_ExDAT::kDefaultsButton, "defaultsButton");
  buttons->addStretch();
  QPushButton* ok = AddDialogButton(buttons, CDialog_ExDAT::kOkButton, "okButton");
  QPushButton* cancel = AddDialogButton(buttons, CDialog_ExDAT::kCancelButton, "cancelButton");
  ok->setDefault(true);
  connect(defaults, &QPushButton::clicked, this, &CDialog_ExDATWindow::OnDefaultsClicked);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  ShowState();
}

void CDialog_ExDATWindow::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int value = 0; value < CDialog_ExDAT::kValueCount; ++value) {
    // Silences the box while the program sets its text; the blocker ends with each pass of the
    // loop.
    const QSignalBlocker blocker(boxes_[value]);
    boxes_[value]->setText(ToQString(dialog_->Text(value)));
  }
}

void CDialog_ExDATWindow::OnDefaultsClicked() {
  dialog_->OnDefaultsClicked();
  ShowState();
}

}  // namespace tavrix
