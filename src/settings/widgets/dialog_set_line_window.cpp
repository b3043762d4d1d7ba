/*
 * Builds a table with one row per line kind, holding a width box, a colour swatch and a select
 * button for the screen and again for printing. Row and medium are folded into one style number,
 * which the widgets, their object names and the logic share. Width edits go to the logic as they
 * are typed; select, reset and registry clicks call the logic and then ShowState, which refreshes
 * all widths and swatches.
 */
#include "settings/widgets/dialog_set_line_window.h"

#include "platform/qt/qt_color_port.h"
#include "platform/qt/qt_text.h"
#include "settings/widgets/dialog_buttons.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrix {
namespace {

QLabel* Heading(const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

CDialog_SetLINEWindow::CDialog_SetLINEWindow(CDialog_SetLINE* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  // Columns: row label, then width box, swatch and 選択 for the screen and again for printing.
  auto* grid = new QGridLayout;
  grid->addWidget(Heading(CDialog_SetLINE::kScreenGroup), 0, 1, 1, 3);
  grid->addWidget(Heading(CDialog_SetLINE::kPrintGroup), 0, 4, 1, 3);
  for (int medium = 0; medium < 2; ++medium) {
    // Each medium has three columns: the screen uses 1 to 3 and printing 4 to 6, with column 0
    // left for the row labels. The colour heading spans the swatch and the select button.
    grid->addWidget(Heading(CDialog_SetLINE::kWidthHeading), 1, 1 + 3 * medium);
    grid->addWidget(Heading(CDialog_SetLINE::kColorHeading), 1, 2 + 3 * medium, 1, 2);
  }
  // Room for six digits in the window's font, before the box's own frame and margins are taken
  // off.
  const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000"));
  for (int row = 0; row < CDialog_SetLINE::kRowCount; ++row) {
    grid->addWidget(new QLabel(QString::fromUtf8(CDialog_SetLINE::kRowLabels[row])), row + 2, 0);
    for (int medium = 0; medium < 2; ++medium) {
      // Even styles are for the screen and odd ones for printing: row 2 gives style 4 on the
      // screen and style 5 in print. kStyleCount has to be twice kRowCount for the arrays to be
      // filled exactly.
      const int style = 2 * row + medium;
      auto* width = new QLineEdit;
      width->setObjectName(QStringLiteral("width%1").arg(style));
      width->setFixedWidth(boxWidth);
      auto* swatch = new QLabel;
      swatch->setObjectName(QStringLiteral("swatch%1").arg(style));
      swatch->setFrameShape(QFrame::Panel);
      swatch->setFrameShadow(QFrame::Sunken);
      // A label does not fill its own background by default; without this the Window colour set in
      // ShowState would not show.
      swatch->setAutoFillBackground(true);
      // The height comes from the width box, so swatch and box line up in the row.
      swatch->setFixedSize(boxWidth, width->sizeHint().height());
      auto* select = new QPushButton(QString::fromUtf8(CDialog_SetLINE::kSelectButton));
      select->setObjectName(QStringLiteral("select%1").arg(style));
      select->setAutoDefault(false);
      grid->addWidget(width, row + 2, 1 + 3 * medium);
      grid->addWidget(swatch, row + 2, 2 + 3 * medium);
      grid->addWidget(select, row + 2, 3 + 3 * medium);
      widthBoxes_[style] = width;
      swatches_[style] = swatch;
      connect(width, &QLineEdit::textEdited, this, [this, style](const QString& text) {
        dialog_->SetWidthText(style, FromQString(text));
      });
      connect(select, &QPushButton::clicked, this, [this, style] { OnSelectClicked(style); });
    }
  }

  auto* buttons = new QHBoxLayout;
  QPushButton* reset = AddDialogButton(buttons, CDialog_SetLINE::kResetButton, "resetButton");
  QPushButton* registry =
      AddDialogButton(buttons, CDialog_SetLINE::kRegistryButton, "registryButton");
  buttons->addStretch();
  QPushButton* ok = AddDialogButton(buttons, CDialog_SetLINE::kOkButton, "okButton");
  QPushButton* cancel = AddDialogButton(buttons, CDialog_SetLINE::kCancelButton, "cancelButton");
  ok->setDefault(true);
  connect(reset, &QPushButton::clicked, this, &CDialog_SetLINEWindow::OnResetClicked);
  connect(registry, &QPushButton::clicked, this, &CDialog_SetLINEWindow::OnRegistryClicked);
  // OK needs no call on the logic, which has received every edit already.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  ShowState();
}

void CDialog_SetLINEWindow::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int style = 0; style < CDialog_SetLINE::kStyleCount; ++style) {
    {
      // The inner block limits the blocker to the text update.
      const QSignalBlocker blocker(widthBoxes_[style]);
      widthBoxes_[style]->setText(ToQString(dialog_->WidthText(style)));
    }
    // A copy of the palette is changed and set again, so the swatch's other colours stay as they
    // were.
    QPalette palette = swatches_[style]->palette();
    palette.setColor(QPalette::Window, ToQColor(dialog_->Color(style)));
    swatches_[style]->setPalette(palette);
  }
}

void CDialog_SetLINEWindow::OnSelectClicked(int style) {
  dialog_->OnSelectClicked(style);
  ShowState();
}

void CDialog_SetLINEWindow::OnResetClicked() {
  dialog_->OnResetClicked();
  ShowState();
}

void CDialog_SetLINEWindow::OnRegistryClicked() {
  dialog_->OnRegistryClicked();
  ShowState();
}

}  // namespace tavrix
