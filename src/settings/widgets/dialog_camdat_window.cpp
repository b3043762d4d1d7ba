/*
 * Lays out the camera dialog's edit boxes in a grid and keeps them in step with the logic object,
 * which holds the texts. Typing goes straight into the logic through SetText; a button click calls
 * the logic first and then ShowState, which copies the caption, texts and EXIF state back. An OK
 * click closes the window only when the logic accepts it.
 */
#include "settings/widgets/dialog_camdat_window.h"

#include "platform/qt/qt_text.h"
#include "settings/widgets/dialog_buttons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrix {
namespace {

// The boxes of each row, two to a row where they belong together; -1 leaves the place empty.
constexpr int kRows[][2] = {
    {CDialog_CAMDAT::cf, -1},
    {CDialog_CAMDAT::cw, CDialog_CAMDAT::ch},
    {CDialog_CAMDAT::x0, CDialog_CAMDAT::y0},
    {CDialog_CAMDAT::k1, CDialog_CAMDAT::k2},
    {CDialog_CAMDAT::k3, -1},
    {CDialog_CAMDAT::kp1, CDialog_CAMDAT::kp2},
    {CDialog_CAMDAT::p1, CDialog_CAMDAT::p2},
    {CDialog_CAMDAT::p3, CDialog_CAMDAT::p4},
    {CDialog_CAMDAT::p5, CDialog_CAMDAT::p6},
};

}  // namespace

CDialog_CAMDATWindow::CDialog_CAMDATWindow(CDialog_CAMDAT* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  auto* grid = new QGridLayout;
  int gridRow = 0;
  for (const auto& row : kRows) {
    for (int column = 0; column < 2; ++column) {
      // The same number indexes kBoxLabels, boxes_ and the logic's texts. kRows has to name each
      // box once, since a box left out would stay null in boxes_ and ShowState would dereference
      // it.
      const int value = row[column];
      if (value < 0) {
        continue;
      }
      auto* label = new QLabel(QString::fromUtf8(CDialog_CAMDAT::kBoxLabels[value]));
      auto* box = new QLineEdit;
      box->setObjectName(QStringLiteral("box%1").arg(value));
      label->setBuddy(box);
      // Label and box take two grid columns per place: 0 and 1 on the left, 2 and 3 on the right.
      grid->addWidget(label, gridRow, 2 * column, Qt::AlignRight);
      grid->addWidget(box, gridRow, 2 * column + 1);
      boxes_[value] = box;
      // textEdited reports the user's edits but not setText, so ShowState does not send its own
      // text back to the logic.
      connect(box, &QLineEdit::textEdited, this, [this, value](const QString& text) {
        dialog_->SetText(value, FromQString(text));
      });
    }
    ++gridRow;
  }

  auto* buttons = new QHBoxLayout;
  QPushButton* registry =
      AddDialogButton(buttons, CDialog_CAMDAT::kRegistryButton, "registryButton");
  QPushButton* defaults =
      AddDialogButton(buttons, CDialog_CAMDAT::kDefaultsButton, "defaultsButton");
  exifButton_ = AddDialogButton(buttons, CDialog_CAMDAT::kExifButton, "exifButton");
  buttons->addStretch();
  QPushButton* ok = AddDialogButton(buttons, CDialog_CAMDAT::kOkButton, "okButton");
  QPushButton* cancel = AddDialogButton(buttons, CDialog_CAMDAT::kCancelButton, "cancelButton");
  ok->setDefault(true);
  connect(registry, &QPushButton::clicked, this, &CDialog_CAMDATWindow::OnRegistryClicked);
  connect(defaults, &QPushButton::clicked, this, &CDialog_CAMDATWindow::OnDefaultsClicked);
  connect(ok, &QPushButton::clicked, this, &CDialog_CAMDATWindow::OnOkClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(exifButton_, &QPushButton::clicked, this, &CDialog_CAMDATWindow::OnExifClicked);

  // The EXIF line of a new photo, across the dialog above the buttons; hidden when there is none.
  exifLine_ = new QLabel;
  exifLine_->setObjectName(QStringLiteral("exifLine"));
  exifLine_->setTextFormat(Qt::PlainText);
  exifLine_->setWordWrap(true);

  // Installing the layout on the window makes it the parent of the widgets added below. This has
  // to come before ShowState, because setVisible(true) on a widget without a parent would open it
  // as a window of its own.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(exifLine_);
  layout->addLayout(buttons);
  ShowState();
}

void CDialog_CAMDATWindow::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int value = 0; value < CDialog_CAMDAT::kBoxCount; ++value) {
    const QSignalBlocker blocker(boxes_[value]);
    boxes_[value]->setText(ToQString(dialog_->Text(value)));
  }
  const bool hasExifLine = !dialog_->ExifLine().empty();
  exifLine_->setText(ToQString(dialog_->ExifLine()));
  exifLine_->setVisible(hasExifLine);
  exifButton_->setVisible(hasExifLine);
  exifButton_->setEnabled(dialog_->ExifButtonEnabled());
}

void CDialog_CAMDATWindow::OnExifClicked() {
  dialog_->OnExifClicked();
  ShowState();
}

void CDialog_CAMDATWindow::OnRegistryClicked() {
  dialog_->OnRegistryClicked();
  ShowState();
}

void CDialog_CAMDATWindow::OnDefaultsClicked() {
  dialog_->OnDefaultsClicked();
  ShowState();
}

void CDialog_CAMDATWindow::OnOkClicked() {
  // The answer is held until ShowState has run, so what the logic changed is shown even when it
  // refuses and the window stays open.
  const bool accepted = dialog_->OnOkClicked();
  ShowState();
  if (accepted) {
    accept();
  }
}

}  // namespace tavrix
