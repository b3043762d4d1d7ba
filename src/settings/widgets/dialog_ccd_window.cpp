/*
 * Shows the CCD correction logic in a modeless window and ties both to the main frame.
 * CcdCorrectionTool owns the logic and its window host, joins them and registers the logic with
 * the frame's state. In the window, edits and clicks go to the logic, and ShowState brings its
 * texts and lock labels back. The click handlers do not refresh the widgets themselves; ShowState
 * has to be called for a change to appear.
 */
#include "settings/widgets/dialog_ccd_window.h"

#include "app/main_frame_state.h"
#include "app/widgets/main_frame.h"
#include "platform/qt/qt_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix {
namespace {

// The first place is this far below the other tool windows', so it shows beside them.
constexpr int kCcdWindowOffset = 60;

// The logic and its window host, owned by the main frame as one of its children.
class CcdCorrectionTool final : public QObject {
 public:
  explicit CcdCorrectionTool(CMainFrame* frame)
      : QObject(frame), dialog_(frame->state()), host_(&dialog_, frame, kCcdWindowOffset) {
    // The host is attached before the registration, so the logic already has its window side when
    // the state learns of it.
    dialog_.AttachWindow(&host_);
    frame->state()->RegisterToolDialog(ToolDialogKind::kCcdCorrection, &dialog_);
  }

 private:
  // Declared before host_, which is built from its address; members are destroyed in reverse, so
  // the logic also outlives the host.
  CDialog_CCD dialog_;
  CcdWindowHost host_;
};

// The boxes the user may type in; the others are read-only and get their text from the logic
// through ShowState.
bool IsEditable(int box) {
  return box == CDialog_CCD::kFocal || box == CDialog_CCD::kStaffLength ||
         box == CDialog_CCD::kDistance;
}

}  // namespace

CDialog_CCDWindow::CDialog_CCDWindow(CDialog_CCD* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setModal(false);

  for (int box = 0; box < CDialog_CCD::kBoxCount; ++box) {
    auto* edit = new QLineEdit;
    // The object name uses the box's entry in kBoxIds, not its index in boxes_.
    edit->setObjectName(QStringLiteral("box%1").arg(CDialog_CCD::kBoxIds[box]));
    edit->setFixedWidth(100);
    if (IsEditable(box)) {
      connect(edit, &QLineEdit::textEdited, this, [this, box](const QString& text) {
        dialog_->SetText(box, FromQString(text));
      });
    } else {
      edit->setReadOnly(true);
      // Without focus the box is skipped by Tab and by clicks, so the cursor stays among the boxes
      // that can be edited.
      edit->setFocusPolicy(Qt::NoFocus);
    }
    boxes_[static_cast<size_t>(box)] = edit;
  }
  auto label = [](int box) { return new QLabel(QString::fromUtf8(CDialog_CCD::kBoxLabels[box])); };
  auto box = [this](int b) { return boxes_[static_cast<size_t>(b)]; };

  auto* grid = new QGridLayout;
  int row = 0;
  // Five columns wide, because each pair row below has two labels and two boxes in columns 0 to 3
  // and its lock button in column 4.
  grid->addWidget(new QLabel(QString::fromUtf8(CDialog_CCD::kInstruction)), row++, 0, 1, 5);
  const int pairBoxes[2][2] = {{CDialog_CCD::kTopX, CDialog_CCD::kTopY},
                               {CDialog_CCD::kBottomX, CDialog_CCD::kBottomY}};
  const int lockIds[2] = {CDialog_CCD::kIdTopLock, CDialog_CCD::kIdBottomLock};
  for (int pair = 0; pair < 2; ++pair) {
    grid->addWidget(label(pairBoxes[pair][0]), row, 0);
    grid->addWidget(box(pairBoxes[pair][0]), row, 1);
    grid->addWidget(label(pairBoxes[pair][1]), row, 2);
    grid->addWidget(box(pairBoxes[pair][1]), row, 3);
    QPushButton* lock = MakeButton(CDialog_CCD::kLockLabel, lockIds[pair]);
    connect(lock, &QPushButton::clicked, this, [this, pair] { dialog_->OnLockClicked(pair); });
    lockButtons_[static_cast<size_t>(pair)] = lock;
    grid->addWidget(lock, row++, 4);
  }
  for (int b : {CDialog_CCD::kFocal, CDialog_CCD::kStaffLength, CDialog_CCD::kDistance}) {
    // The label spans columns 0 to 2, which puts the box in column 3, under the second box of the
    // pairs.
    grid->addWidget(label(b), row, 0, 1, 3);
    grid->addWidget(box(b), row++, 3);
  }
  QPushButton* calculate = MakeButton(CDialog_CCD::kCalculateButton, CDialog_CCD::kIdCalculate);
  connect(calculate, &QPushButton::clicked, this, [this] { dialog_->OnCalculateClicked(); });
  grid->addWidget(calculate, row, 0);
  grid->addWidget(label(CDialog_CCD::kWidth), row, 1);
  grid->addWidget(box(CDialog_CCD::kWidth), row, 2);
  grid->addWidget(label(CDialog_CCD::kHeight), row, 3);
  grid->addWidget(box(CDialog_CCD::kHeight), row++, 4);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* registry = MakeButton(CDialog_CCD::kRegistryButton, CDialog_CCD::kIdOk);
  registry->setDefault(true);
  registryButton_ = registry;
  QPushButton* close = MakeButton(CDialog_CCD::kCloseButton, CDialog_CCD::kIdCancel);
  connect(registry, &QPushButton::clicked, this, [this] { dialog_->OnRegistryClicked(); });
  connect(close, &QPushButton::clicked, this, &CDialog_CCDWindow::reject);
  buttons->addWidget(registry);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  ShowState();
}

QPushButton* CDialog_CCDWindow::MakeButton(const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QStringLiteral("button%1").arg(id));
  button->setAutoDefault(false);
  return button;
}

void CDialog_CCDWindow::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int box = 0; box < CDialog_CCD::kBoxCount; ++box) {
    QLineEdit* edit = boxes_[static_cast<size_t>(box)];
    const QString text = ToQString(dialog_->Text(box));
    // A box being typed in keeps its cursor when its text did not change.
    if (edit->text() != text) {
      // No signal blocker is needed here: setText does not emit textEdited, the one signal of the
      // boxes that is connected.
      edit->setText(text);
    }
  }
  for (int pair = 0; pair < 2; ++pair) {
    lockButtons_[static_cast<size_t>(pair)]->setText(ToQString(dialog_->LockLabel(pair)));
  }
}

// QDialog::reject is not called, so hiding the window is left to the logic. Qt ignores a close
// event if the window is still visible after this returns.
void CDialog_CCDWindow::reject() { dialog_->OnCloseClicked(); }

void CDialog_CCDWindow::keyPressEvent(QKeyEvent* event) {
  // Enter presses the default button ﾚｼﾞｽﾄﾘに記録, wherever the focus is in the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    registryButton_->click();
    return;
  }
  // The other keys keep QDialog's handling, which turns Escape into a call of reject().
  QDialog::keyPressEvent(event);
}

// The pointer is not kept, since the frame is the tool's QObject parent and deletes it.
void InstallCcdCorrectionDialog(CMainFrame* frame) { new CcdCorrectionTool(frame); }

}  // namespace tavrix
