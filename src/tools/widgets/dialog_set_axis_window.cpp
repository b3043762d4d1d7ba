/*
 * Shows the axis display logic as a window and feeds the user's clicks, texts and keys to it. A
 * tool object owned by the frame joins the logic to its window host. Buttons and two-state boxes
 * are stored under the logic's numeric ids, so ShowState can walk the maps and ask the logic about
 * each one. Keys take a separate path: a filter on the child widgets and the window's own key
 * handler both lead to HandleKey, so a step or Enter reaches the logic before the focused control
 * can use it.
 */
#include "tools/widgets/dialog_set_axis_window.h"

#include "app/main_frame_state.h"
#include "app/widgets/main_frame.h"
#include "platform/qt/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrix {
namespace {

// The first place is this far below the other tool windows'. The axis window never shows with
// the setting window, which stands at the same height.
constexpr int kAxisWindowOffset = 180;

// The logic and its window host, owned by the main frame as one of its children.
class AxisDisplayTool final : public QObject {
 public:
  // The host takes the logic's address, so dialog_ has to stay declared first; it is then also
  // destroyed last. The host is attached before the logic is registered, so a request through the
  // frame's state already finds a window side.
  explicit AxisDisplayTool(CMainFrame* frame)
      : QObject(frame), dialog_(frame->state()), host_(&dialog_, frame, kAxisWindowOffset) {
    dialog_.AttachWindow(&host_);
    frame->state()->RegisterToolDialog(ToolDialogKind::kAxisDisplay, &dialog_);
  }

 private:
  CDialog_SetAXIS dialog_;
  SetAxisWindowHost host_;
};

// Equal text is left alone because setText sends the cursor to the end and clears the selection,
// which would disturb a user in the middle of a number.
void SetTextKeepingCursor(QLineEdit* edit, const std::string& text) {
  const QString shown = ToQString(text);
  if (edit->text() != shown) {
    edit->setText(shown);
  }
}

// There is no default label, so a compiler can warn when a new state is added. Unchecked leaves
// the switch and shares the final return.
Qt::CheckState CheckStateOf(CDialog_SetAXIS::BoxState state) {
  switch (state) {
    case CDialog_SetAXIS::BoxState::kChecked:
      return Qt::Checked;
    case CDialog_SetAXIS::BoxState::kIndeterminate:
      return Qt::PartiallyChecked;
    case CDialog_SetAXIS::BoxState::kUnchecked:
      break;
  }
  return Qt::Unchecked;
}

}  // namespace

CDialog_SetAXISWindow::CDialog_SetAXISWindow(CDialog_SetAXIS* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setModal(false);

  auto* modes = new QHBoxLayout;
  QCheckBox* origin = MakeBox(CDialog_SetAXIS::kOriginBox, CDialog_SetAXIS::kIdOriginBox);
  QCheckBox* extension = MakeBox(CDialog_SetAXIS::kExtensionBox, CDialog_SetAXIS::kIdExtensionBox);
  // Made by hand instead of with MakeBox to keep it out of boxes_: ShowState treats the boxes
  // there as two-state, and setChecked cannot show the indeterminate state.
  rotation_ = new QCheckBox(QString::fromUtf8(CDialog_SetAXIS::kRotationBox));
  rotation_->setObjectName(QStringLiteral("check%1").arg(CDialog_SetAXIS::kIdRotationBox));
  rotation_->setTristate(true);
  QCheckBox* camera = MakeBox(CDialog_SetAXIS::kCameraBox, CDialog_SetAXIS::kIdCameraBox);
  QCheckBox* angles = MakeBox(CDialog_SetAXIS::kAnglesBox, CDialog_SetAXIS::kIdAnglesBox);
  for (QCheckBox* box : {origin, extension, rotation_, camera, angles}) {
    modes->addWidget(box);
  }
  modes->addStretch();
  // The handler gets the id but not the new check state, so the logic works out which modes
  // result. The boxes must already be made, because boxes_[id] would insert a null pointer for an
  // unknown id.
  for (int id : {CDialog_SetAXIS::kIdOriginBox,
                 CDialog_SetAXIS::kIdExtensionBox,
                 CDialog_SetAXIS::kIdCameraBox,
                 CDialog_SetAXIS::kIdAnglesBox}) {
    connect(boxes_[id], &QCheckBox::clicked, this, [this, id] { dialog_->OnModeBoxClicked(id); });
  }
  // The logic decides the box's next state; ShowState puts it back whatever Qt's cycle did.
  connect(rotation_, &QCheckBox::clicked, this, [this] { dialog_->OnRotationBoxClicked(); });

  auto* options = new QHBoxLayout;
  QCheckBox* linkage = MakeBox(CDialog_SetAXIS::kLinkageBox, CDialog_SetAXIS::kIdLinkageBox);
  QCheckBox* connectBox = MakeBox(CDialog_SetAXIS::kConnectBox, CDialog_SetAXIS::kIdConnectBox);
  connect(linkage, &QCheckBox::clicked, this, [this](bool on) { dialog_->OnLinkageToggled(on); });
  connect(
      connectBox, &QCheckBox::clicked, this, [this](bool on) { dialog_->OnConnectToggled(on); });
  options->addWidget(linkage);
  options->addWidget(connectBox);
  options->addStretch();

  auto* grid = new QGridLayout;
  const char* const axes[3] = {"X", "Y", "Z"};
  // Each axis takes two grid columns, 2 * field and 2 * field + 1. The label and the edit span
  // both, and the two step buttons take one each. For Y, field 1, these are columns 2 and 3; Z
  // ends at column 5, so the increment stands in column 6.
  for (int field = 0; field < 3; ++field) {
    grid->addWidget(
        new QLabel(QString::fromUtf8(axes[field])), 0, 2 * field, 1, 2, Qt::AlignCenter);
    auto* edit = new QLineEdit;
    edit->setObjectName(
        QStringLiteral("field%1").arg(CDialog_SetAXIS::kFieldIds[static_cast<size_t>(field)]));
    edit->setFixedWidth(90);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
      dialog_->SetFieldText(field, FromQString(text));
    });
    fields_[static_cast<size_t>(field)] = edit;
    grid->addWidget(edit, 1, 2 * field, 1, 2);
    for (int direction = 0; direction < 2; ++direction) {
      // The first index is the axis and the second the direction, 0 for increase and 1 for
      // decrease. The id alone carries both, so one handler serves all six buttons.
      const int id =
          CDialog_SetAXIS::kStepIds[static_cast<size_t>(field)][static_cast<size_t>(direction)];
      QPushButton* step = MakeButton(
          direction == 0 ? CDialog_SetAXIS::kIncreaseButton : CDialog_SetAXIS::kDecreaseButton, id);
      step->setFixedWidth(44);
      connect(step, &QPushButton::clicked, this, [this, id] { dialog_->OnStepClicked(id); });
      grid->addWidget(step, 2, 2 * field + direction);
    }
  }
  grid->addWidget(
      new QLabel(QString::fromUtf8(CDialog_SetAXIS::kIncrementLabel)), 0, 6, Qt::AlignCenter);
  increment_ = new QLineEdit;
  increment_->setObjectName(QStringLiteral("field%1").arg(CDialog_SetAXIS::kIdIncrement));
  increment_->setFixedWidth(90);
  connect(increment_, &QLineEdit::textEdited, this, [this](const QString& text) {
    dialog_->SetIncrementText(FromQString(text));
  });
  grid->addWidget(increment_, 1, 6);

  auto* buttons = new QHBoxLayout;
  QPushButton* update = MakeButton(CDialog_SetAXIS::kUpdateButton, CDialog_SetAXIS::kIdUpdate);
  QPushButton* move = MakeButton(CDialog_SetAXIS::kMoveButton, CDialog_SetAXIS::kIdMove);
  QPushButton* record = MakeButton(CDialog_SetAXIS::kRecordButton, CDialog_SetAXIS::kIdRecord);
  QPushButton* close = MakeButton(CDialog_SetAXIS::kCloseButton, CDialog_SetAXIS::kIdClose);
  connect(update, &QPushButton::clicked, this, [this] { dialog_->OnUpdateClicked(); });
  connect(move, &QPushButton::clicked, this, [this] { dialog_->OnMoveClicked(); });
  connect(record, &QPushButton::clicked, this, [this] { dialog_->OnRecordClicked(); });
  // Goes through reject so that the button, Escape and the close box share one way out.
  connect(close, &QPushButton::clicked, this, &CDialog_SetAXISWindow::reject);
  buttons->addWidget(update);
  buttons->addWidget(move);
  buttons->addWidget(record);
  buttons->addStretch();
  buttons->addWidget(close);

  // The controls were created without a parent and become children of the window through this
  // layout. The findChildren loop below depends on that, and a control added after the loop would
  // not hand over its keys.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(modes);
  layout->addLayout(options);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Every control hands the dialog's keys over before it acts on them itself.
  for (QWidget* child : findChildren<QWidget*>()) {
    child->installEventFilter(this);
  }
  ShowState();
}

// Also enters the button in buttons_, which is how ShowState finds it to enable or disable it. Ids
// must be unique, since a second button with the same id would replace the first in the map.
QPushButton* CDialog_SetAXISWindow::MakeButton(const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QStringLiteral("button%1").arg(id));
  button->setAutoDefault(false);
  buttons_[id] = button;
  return button;
}

QCheckBox* CDialog_SetAXISWindow::MakeBox(const char* text, int id) {
  auto* box = new QCheckBox(QString::fromUtf8(text));
  box->setObjectName(QStringLiteral("check%1").arg(id));
  boxes_[id] = box;
  return box;
}

void CDialog_SetAXISWindow::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int field = 0; field < 3; ++field) {
    QLineEdit* edit = fields_[static_cast<size_t>(field)];
    SetTextKeepingCursor(edit, dialog_->FieldText(field));
  }
  SetTextKeepingCursor(increment_, dialog_->IncrementText());
  increment_->setEnabled(dialog_->IsEnabled(CDialog_SetAXIS::kIdIncrement));
  for (const auto& [id, button] : buttons_) {
    button->setEnabled(dialog_->IsEnabled(id));
  }
  // The blocker keeps the box from announcing a change that came from the logic. It lasts for one
  // turn of the loop, so each box is released before the next is handled.
  for (const auto& [id, box] : boxes_) {
    const QSignalBlocker blocker(box);
    box->setChecked(dialog_->IsChecked(id));
    box->setEnabled(dialog_->IsEnabled(id));
  }
  const QSignalBlocker blocker(rotation_);
  // A click on an unchecked three-state box makes Qt show it as partially checked. If the logic
  // then reports kChecked, this line sets it to checked.
  rotation_->setCheckState(CheckStateOf(dialog_->RotationBoxState()));
}

// The base version is not called, so hiding or removing the window is left to the logic and its
// host.
void CDialog_SetAXISWindow::reject() { dialog_->OnCloseClicked(); }

// Both Enter keys count as one. StepKeyOf returns an empty optional for a key that is no step, and
// the false result leaves such a key to Qt, so digits still reach the field. Only the key code is
// looked at, so an arrow with Shift steps like a plain arrow.
bool CDialog_SetAXISWindow::HandleKey(QKeyEvent* event) {
  using Key = CDialog_SetAXIS::Key;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    dialog_->OnKey(Key::kEnter);
    return true;
  }
  if (const std::optional<Key> step = StepKeyOf<Key>(event->key())) {
    dialog_->OnKey(*step);
    return true;
  }
  return false;
}

// Returning true ends the event here, so an arrow key steps the axis and does not also move the
// cursor in a field. Other events go on to the control as usual.
bool CDialog_SetAXISWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Serves the window itself, which the filter does not watch. A key that a child ignored also
// arrives here and is offered to HandleKey a second time, with the same result, before QDialog
// gets it and can treat Escape as reject.
void CDialog_SetAXISWindow::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The frame becomes the tool's QObject parent and deletes it, so no pointer is kept.
void InstallAxisDisplayDialog(CMainFrame* frame) { new AxisDisplayTool(frame); }

}  // namespace tavrix
