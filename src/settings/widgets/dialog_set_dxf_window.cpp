/*
 * Shows the DXF options as check boxes whose marks are held by the logic. A click is reported to
 * the logic, and ShowState then sets all boxes from it, so one click may change several marks.
 */
#include "settings/widgets/dialog_set_dxf_window.h"

#include "settings/widgets/dialog_buttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrix {

CDialog_SetDXFWindow::CDialog_SetDXFWindow(CDialog_SetDXF* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setWindowTitle(QString::fromUtf8(CDialog_SetDXF::kCaption));
  auto* layout = new QVBoxLayout(this);
  for (int box = 0; box < CDialog_SetDXF::kBoxCount; ++box) {
    auto* check = new QCheckBox(QString::fromUtf8(CDialog_SetDXF::kBoxTexts[box]));
    check->setObjectName(QStringLiteral("check%1").arg(box));
    layout->addWidget(check);
    boxes_[box] = check;
    // clicked is emitted for the user's clicks but not for setChecked, so ShowState does not set
    // off another click.
    connect(check, &QCheckBox::clicked, this, [this, box] { OnBoxClicked(box); });
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* ok = AddDialogButton(buttons, CDialog_SetDXF::kOkButton, "okButton");
  QPushButton* cancel = AddDialogButton(buttons, CDialog_SetDXF::kCancelButton, "cancelButton");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(buttons);
  ShowState();
}

void CDialog_SetDXFWindow::ShowState() {
  for (int box = 0; box < CDialog_SetDXF::kBoxCount; ++box) {
    const QSignalBlocker blocker(boxes_[box]);
    boxes_[box]->setChecked(dialog_->Checked(box));
  }
}

void CDialog_SetDXFWindow::OnBoxClicked(int box) {
  dialog_->OnBoxClicked(box);
  // Qt has already toggled the clicked box; this puts the logic's answer in its place, also where
  // that differs from the toggle.
  ShowState();
}

}  // namespace tavrix
