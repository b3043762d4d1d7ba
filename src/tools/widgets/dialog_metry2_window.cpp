/*
 * Builds the coordinate setting window, a grid of three rows by three axes with step buttons, and
 * links it to the logic object. Edits and clicks go to `dialog_` as they happen, and ShowState()
 * copies the logic's texts and states back. An event filter on the child controls offers each key
 * press to HandleKey() first, so step keys work even while a field is being edited. The
 * constructor sets up the layouts, then the filters, then the first ShowState(), and that order
 * matters.
 */
#include "tools/widgets/dialog_metry2_window.h"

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

// The first place is this far below the other tool windows', so it shows beside them.
constexpr int kSettingWindowOffset = 180;

// The logic and its window host, owned by the main frame as one of its children.
class CoordinateSettingTool final : public QObject {
 public:
  explicit CoordinateSettingTool(CMainFrame* frame)
      : QObject(frame), dialog_(frame->state()), host_(&dialog_, frame, kSettingWindowOffset) {
    // The logic must have its window host before it is registered and can be reached through the
    // frame's state.
    dialog_.AttachWindow(&host_);
    frame->state()->RegisterToolDialog(ToolDialogKind::kSetting, &dialog_);
  }

 private:
  // Has to stay ahead of `host_`, which receives its address during construction and is destroyed
  // first.
  CDialog_METRY2 dialog_;
  Metry2WindowHost host_;
};

// QLineEdit::setText() moves the cursor to the end and drops the selection, even for the same
// text. Skipping equal text lets ShowState() run while the user types in the middle of a field; a
// text that does differ still moves the cursor.
void SetTextKeepingCursor(QLineEdit* edit, const std::string& text) {
  const QString shown = ToQString(text);
  if (edit->text() != shown) {
    edit->setText(shown);
  }
}

}  // namespace

CDialog_METRY2Window::CDialog_METRY2Window(CDialog_METRY2* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setModal(false);

  auto* grid = new QGridLayout;
  const char* const axes[3] = {"X", "Y", "Z"};
  // Each axis takes three grid columns, one for the field and two for its steps. Y, for example,
  // has its field in column 4 and its steps in 5 and 6; column 10 is left for the increment.
  for (int axis = 0; axis < 3; ++axis) {
    grid->addWidget(new QLabel(QString::fromUtf8(axes[axis])), 0, 1 + 3 * axis, Qt::AlignCenter);
  }
  grid->addWidget(new QLabel(QString::fromUtf8(CDialog_METRY2::kIncrementLabel)), 0, 10);
  for (int row = 0; row < CDialog_METRY2::kRowCount; ++row) {
    grid->addWidget(new QLabel(QString::fromUtf8(CDialog_METRY2::kRowLabels[row])), row + 1, 0);
    for (int axis = 0; axis < 3; ++axis) {
      // Fields are numbered row by row, so Y in row 1 is 3 * 1 + 1 = 4. The logic's field ids,
      // step ids and texts are indexed by the same number.
      const int field = 3 * row + axis;
      auto* edit = new QLineEdit;
      edit->setObjectName(QStringLiteral("field%1").arg(CDialog_METRY2::kFieldIds[field]));
      edit->setFixedWidth(90);
      // textEdited is emitted for user edits but not for setText(), so ShowState() does not send
      // the logic its own text back.
      connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        dialog_->SetFieldText(field, FromQString(text));
      });
      fields_[static_cast<size_t>(field)] = edit;
      grid->addWidget(edit, row + 1, 1 + 3 * axis);
      for (int direction = 0; direction < 2; ++direction) {
        // The second index is 0 for increase and 1 for decrease, matching the button text chosen
        // below.
        const int id =
            CDialog_METRY2::kStepIds[static_cast<size_t>(field)][static_cast<size_t>(direction)];
        QPushButton* step = MakeButton(
            direction == 0 ? CDialog_METRY2::kIncreaseButton : CDialog_METRY2::kDecreaseButton, id);
        step->setFixedWidth(32);
        connect(step, &QPushButton::clicked, this, [this, id] { dialog_->OnStepClicked(id); });
        grid->addWidget(step, row + 1, 2 + 3 * axis + direction);
      }
    }
    auto* increment = new QLineEdit;
    increment->setObjectName(QStringLiteral("field%1").arg(CDialog_METRY2::kIncrementIds[row]));
    increment->setFixedWidth(90);
    connect(increment, &QLineEdit::textEdited, this, [this, row](const QString& text) {
      dialog_->SetIncrementText(row, FromQString(text));
    });
    increments_[static_cast<size_t>(row)] = increment;
    grid->addWidget(increment, row + 1, 10);
  }

  auto* buttons = new QHBoxLayout;
  QPushButton* draw = MakeButton(CDialog_METRY2::kDrawButton, CDialog_METRY2::kIdDraw);
  QPushButton* record = MakeButton(CDialog_METRY2::kRecordButton, CDialog_METRY2::kIdRecord);
  QPushButton* erase = MakeButton(CDialog_METRY2::kEraseButton, CDialog_METRY2::kIdErase);
  numbers_ = new QCheckBox(QString::fromUtf8(CDialog_METRY2::kNumbersBox));
  numbers_->setObjectName(QStringLiteral("check%1").arg(CDialog_METRY2::kIdNumbers));
  circles_ = new QCheckBox(QString::fromUtf8(CDialog_METRY2::kCirclesBox));
  circles_->setObjectName(QStringLiteral("check%1").arg(CDialog_METRY2::kIdCircles));
  QPushButton* close = MakeButton(CDialog_METRY2::kCloseButton, CDialog_METRY2::kIdClose);
  connect(draw, &QPushButton::clicked, this, [this] { dialog_->OnDrawClicked(); });
  connect(record, &QPushButton::clicked, this, [this] { dialog_->OnRecordClicked(); });
  connect(erase, &QPushButton::clicked, this, [this] { dialog_->OnEraseClicked(); });
  connect(numbers_, &QCheckBox::toggled, this, [this](bool on) { dialog_->OnNumbersToggled(on); });
  connect(circles_, &QCheckBox::toggled, this, [this](bool on) { dialog_->OnCirclesToggled(on); });
  connect(close, &QPushButton::clicked, this, &CDialog_METRY2Window::reject);
  // The casts give the list one element type, which the loop needs to deduce it. The order here is
  // the order on screen.
  for (QWidget* widget : {static_cast<QWidget*>(draw),
                          static_cast<QWidget*>(record),
                          static_cast<QWidget*>(erase),
                          static_cast<QWidget*>(numbers_),
                          static_cast<QWidget*>(circles_)}) {
    buttons->addWidget(widget);
  }
  buttons->addStretch();
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  // Adding the sub-layouts to the window's layout makes their widgets children of the window.
  // findChildren() below would not find them before that.
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Every control hands the dialog's keys over before it acts on them itself.
  for (QWidget* child : findChildren<QWidget*>()) {
    child->installEventFilter(this);
  }
  ShowState();
}

// Creates a button without a parent and records it by id, so that ShowState() can enable or
// disable it. The caller must put it in a layout, which gives it an owner.
QPushButton* CDialog_METRY2Window::MakeButton(const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QStringLiteral("button%1").arg(id));
  button->setAutoDefault(false);
  buttons_[id] = button;
  return button;
}

void CDialog_METRY2Window::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int field = 0; field < CDialog_METRY2::kFieldCount; ++field) {
    SetTextKeepingCursor(fields_[static_cast<size_t>(field)], dialog_->FieldText(field));
  }
  for (int row = 0; row < CDialog_METRY2::kRowCount; ++row) {
    SetTextKeepingCursor(increments_[static_cast<size_t>(row)], dialog_->IncrementText(row));
  }
  for (const auto& [id, button] : buttons_) {
    button->setEnabled(dialog_->IsEnabled(id));
  }
  for (QCheckBox* box : {numbers_, circles_}) {
    const int id = box == numbers_ ? CDialog_METRY2::kIdNumbers : CDialog_METRY2::kIdCircles;
    // setChecked() would otherwise emit toggled and call the logic as if the user had changed the
    // box.
    const QSignalBlocker blocker(box);
    box->setChecked(dialog_->IsChecked(id));
    box->setEnabled(dialog_->IsEnabled(id));
  }
}

// Leaves out QDialog::reject(), so the window stays up until the logic has it hidden.
void CDialog_METRY2Window::reject() { dialog_->OnCloseClicked(); }

bool CDialog_METRY2Window::HandleKey(QKeyEvent* event) {
  using Key = CDialog_METRY2::StepKey;
  // Empty for a key that is not a step key. For a step key the logic's answer counts: when OnKey()
  // returns false, the key goes on to the focused control.
  if (const std::optional<Key> step = StepKeyOf<Key>(event->key())) {
    return dialog_->OnKey(*step);
  }
  // Enter never presses a button nor closes the window.
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Returning true ends the event before the control sees it. Key presses that HandleKey() declines,
// and other kinds of event, pass through unchanged.
bool CDialog_METRY2Window::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Takes keys while the window itself has the focus, and those that a control ignored after the
// filter let them through. Escape is not handled here and reaches QDialog, which calls reject().
void CDialog_METRY2Window::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Ownership passes to the frame through the parent pointer, so nothing is stored here.
void InstallCoordinateSettingDialog(CMainFrame* frame) { new CoordinateSettingTool(frame); }

}  // namespace tavrix
