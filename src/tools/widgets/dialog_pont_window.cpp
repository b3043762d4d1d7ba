/*
 * Puts a window on the photo orientation logic and ties both to the main frame. The tool object
 * owns the logic and gives it a factory, so the window is built when the logic asks for one. From
 * then on a click or an edit calls a handler on the logic, and state comes back through ShowState,
 * which overwrites the widgets. What the user changed but the logic did not take over is therefore
 * reverted at the next ShowState. Closing follows the same path: reject only asks the logic, and
 * Destroy removes the window.
 */
#include "tools/widgets/dialog_pont_window.h"

#include "app/main_frame_state.h"
#include "app/widgets/main_frame.h"
#include "app/widgets/tool_window_placer.h"
#include "platform/qt/qt_text.h"
#include "tools/widgets/qt_analysis_dialog_port.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavrix {
namespace {

// The dialog's logic with the port of its modal questions, owned by the main frame as one of its
// children. Its window is made on first use, a child of the frame.
class PhotoOrientationTool final : public QObject {
 public:
  explicit PhotoOrientationTool(CMainFrame* frame)
      : QObject(frame),
        dialogs_(frame, frame->state()->messages()),
        dialog_(frame->state(), &dialogs_) {
    // The logic keeps this function and is itself a member of this object, so the captured pointer
    // stays valid as long as the function can be called. The window is placed before show() so
    // that it first appears where it belongs.
    dialog_.SetWindowFactory([this, frame](CDialog_PONT* dialog) {
      auto* window = new CDialog_PONTWindow(dialog, frame);
      placer_.Place(window);
      window->show();
      return window;
    });
    // Registered last, with the factory already set, so a request that arrives through the frame's
    // state finds a logic able to make its window.
    frame->state()->RegisterToolDialog(ToolDialogKind::kPhotoOrientation, &dialog_);
  }

 private:
  // The port has to stay declared before the logic, which takes its address in the constructor.
  // Members are destroyed in reverse order, so the logic also goes first, while its port still
  // exists.
  QtAnalysisDialogPort dialogs_;
  CDialog_PONT dialog_;
  ToolWindowPlacer placer_{0};  // beside the photos the first time, where it was left later
};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Sets `text` only when it differs, so typing keeps its cursor position.
void ShowText(QLineEdit* field, const std::string& text) {
  // setText moves the cursor to the end. With "123" in the field and the cursor after the 1,
  // showing "123" again changes nothing, but a text altered by the logic is written and the cursor
  // jumps.
  const QString shown = ToQString(text);
  if (field->text() != shown) {
    field->setText(shown);
  }
}

// Buttons in a QDialog are auto-default unless told otherwise and would take over Enter when
// focused. Switching that off here leaves Enter to the one button that is made the default
// explicitly.
QPushButton* NewButton(const char* text, const char* objectName) {
  auto* button = new QPushButton(Text(text));
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

CDialog_PONTWindow::CDialog_PONTWindow(CDialog_PONT* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setModal(false);
  setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));

  auto* kinds = new QGridLayout;
  // The grid fills column by column, three boxes to a column: index 4 gives row 4 % 3 = 1 and
  // column 4 / 3 = 1. Object names count from one, so that box is "kindBox5", while the logic gets
  // the index 4.
  for (int box = 0; box < kKindBoxCount; ++box) {
    auto* check = new QCheckBox(Text(CDialog_PONT::kKindBoxTexts[box]));
    check->setObjectName(QStringLiteral("kindBox%1").arg(box + 1));
    kinds->addWidget(check, box % 3, box / 3);
    kindBoxes_[static_cast<size_t>(box)] = check;
    // clicked is sent for the user's clicks only, unlike toggled, so the setChecked calls in
    // ShowState do not come back to the logic as input.
    connect(check, &QCheckBox::clicked, this, [this, box](bool checked) {
      dialog_->OnKindBoxClicked(static_cast<KindBox>(box), checked);
    });
  }

  number_ = new QLineEdit;
  number_->setObjectName(QStringLiteral("numberField"));
  number_->setMaxLength(CDialog_PONT::kMaxNumberLength);
  number_->installEventFilter(this);
  connect(number_, &QLineEdit::textEdited, this, [this](const QString& text) {
    dialog_->OnNumberChanged(FromQString(text));
  });

  auto* ground = new QGroupBox(Text(CDialog_PONT::kGroundLabel));
  auto* groundGrid = new QGridLayout(ground);
  const char* const axisLabels[3] = {
      CDialog_PONT::kXLabel, CDialog_PONT::kYLabel, CDialog_PONT::kZLabel};
  // The index 0, 1, 2 stands for X, Y, Z in the labels, the object names and coordinates_ alike.
  // ShowState fills the fields in the same order, so all of them have to change together.
  for (int axis = 0; axis < 3; ++axis) {
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("coordinate%1").arg(QLatin1Char("XYZ"[axis])));
    field->setMaxLength(CDialog_PONT::kMaxCoordinateLength);
    groundGrid->addWidget(new QLabel(Text(axisLabels[axis])), axis, 0);
    groundGrid->addWidget(field, axis, 1);
    coordinates_[static_cast<size_t>(axis)] = field;
    connect(field, &QLineEdit::textEdited, this, [this, axis](const QString& text) {
      const std::string typed = FromQString(text);
      if (axis == 0) {
        dialog_->OnXChanged(typed);
      } else if (axis == 1) {
        dialog_->OnYChanged(typed);
      } else {
        dialog_->OnZChanged(typed);
      }
    });
  }

  auto* image = new QGroupBox(Text(CDialog_PONT::kImageLabel));
  auto* imageGrid = new QGridLayout(image);
  imageX_ = new QLineEdit;
  imageY_ = new QLineEdit;
  imageX_->setObjectName(QStringLiteral("imageXField"));
  imageY_->setObjectName(QStringLiteral("imageYField"));
  // These two fields only display: no edit signal is connected, and their text comes from
  // ShowState alone.
  imageX_->setReadOnly(true);
  imageY_->setReadOnly(true);
  imageGrid->addWidget(new QLabel(Text(CDialog_PONT::kImageXLabel)), 0, 0);
  imageGrid->addWidget(imageX_, 0, 1);
  imageGrid->addWidget(new QLabel(Text(CDialog_PONT::kImageYLabel)), 1, 0);
  imageGrid->addWidget(imageY_, 1, 1);

  QPushButton* registerButton = NewButton(CDialog_PONT::kRegisterButton, "registerButton");
  QPushButton* deleteButton = NewButton(CDialog_PONT::kDeleteButton, "deleteButton");
  connect(registerButton, &QPushButton::clicked, this, [this] { dialog_->OnRegister(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { dialog_->OnDelete(); });

  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(new QLabel(Text(CDialog_PONT::kNumberLabel)));
  numberRow->addWidget(number_);
  numberRow->addStretch();
  numberRow->addWidget(registerButton);
  numberRow->addWidget(deleteButton);

  auto* fields = new QHBoxLayout;
  fields->addWidget(ground, 3);
  fields->addWidget(image, 2);

  pointList_ = new QPlainTextEdit;
  pointList_->setObjectName(QStringLiteral("pointList"));
  pointList_->setReadOnly(true);
  pointList_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont listFont(QStringLiteral("Noto Sans Mono CJK JP"), 9);
  listFont.setStyleHint(QFont::Monospace);
  pointList_->setFont(listFont);
  // The size follows from the font. The height is the line spacing times the number of visible
  // lines, plus the frame and the document margin on both sides: a spacing of 15, 10 lines and
  // margins of 10 would give 160. The minimum width allows 56 digits and adds the scroll bar, so
  // the bar does not cover the last columns.
  const QFontMetrics listMetrics(listFont);
  const int listMargins =
      2 * pointList_->frameWidth() + 2 * static_cast<int>(pointList_->document()->documentMargin());
  pointList_->setFixedHeight(listMetrics.lineSpacing() * CDialog_PONT::kListVisibleLines +
                             listMargins);
  pointList_->setMinimumWidth(listMetrics.horizontalAdvance(QLatin1Char('0')) * 56 + listMargins +
                              pointList_->verticalScrollBar()->sizeHint().width());

  mode_ = new QCheckBox;
  mode_->setObjectName(QStringLiteral("modeBox"));
  internal_ = new QCheckBox(Text(CDialog_PONT::kInternalBox));
  internal_->setObjectName(QStringLiteral("internalBox"));
  relative_ = new QCheckBox(Text(CDialog_PONT::kRelativeBox));
  relative_->setObjectName(QStringLiteral("relativeBox"));
  // The new check state is dropped because this box works like a button: the click is only a
  // trigger, and ShowState ticks the box again.
  connect(mode_, &QCheckBox::clicked, this, [this] { dialog_->OnModeClicked(); });
  connect(internal_, &QCheckBox::clicked, this, [this](bool checked) {
    dialog_->OnInternalClicked(checked);
  });
  connect(relative_, &QCheckBox::clicked, this, [this](bool checked) {
    dialog_->OnRelativeClicked(checked);
  });

  QPushButton* analyse = NewButton(CDialog_PONT::kAnalyseButton, "analyseButton");
  QPushButton* back = NewButton(CDialog_PONT::kReturnButton, "returnButton");
  analyse->setDefault(true);
  connect(analyse, &QPushButton::clicked, this, [this] { dialog_->OnAnalyse(); });
  connect(back, &QPushButton::clicked, this, [this] { dialog_->OnReturn(); });

  auto* modes = new QHBoxLayout;
  modes->addWidget(mode_);
  modes->addWidget(internal_);
  modes->addWidget(relative_);
  modes->addStretch();
  modes->addWidget(analyse);
  modes->addWidget(back);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kinds);
  layout->addLayout(numberRow);
  layout->addLayout(fields);
  layout->addWidget(pointList_);
  layout->addLayout(modes);
  ShowState();
}

// Reads everything from the logic and touches every control, so the constructor may call it only
// after the last widget exists.
void CDialog_PONTWindow::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (int box = 0; box < kKindBoxCount; ++box) {
    kindBoxes_[static_cast<size_t>(box)]->setChecked(
        dialog_->KindBoxChecked(static_cast<KindBox>(box)));
  }
  ShowText(number_, dialog_->NumberText());
  // The addresses refer to strings the logic returns by reference. They are used only within this
  // call, before the logic can change them.
  const std::string* texts[3] = {&dialog_->XText(), &dialog_->YText(), &dialog_->ZText()};
  const bool enabled[3] = {dialog_->XEnabled(), dialog_->YEnabled(), dialog_->ZEnabled()};
  for (size_t axis = 0; axis < 3; ++axis) {
    ShowText(coordinates_[axis], *texts[axis]);
    coordinates_[axis]->setEnabled(enabled[axis]);
  }
  ShowText(imageX_, dialog_->ImageXText());
  ShowText(imageY_, dialog_->ImageYText());

  // The logic's lines end in CR LF; the field breaks lines at LF.
  QString list = ToQString(dialog_->PointListText());
  list.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Replacing the text drops the selection and the scroll position, so it is done only on a
  // difference. toPlainText() separates lines with LF, and without the conversion above a list
  // with CR LF would differ every time.
  if (pointList_->toPlainText() != list) {
    pointList_->setPlainText(list);
  }
  // The vertical scroll bar of a QPlainTextEdit counts lines, not pixels, so the line index can be
  // set directly. It has to come after setPlainText, which returns to the top.
  pointList_->verticalScrollBar()->setValue(dialog_->PointListTopLine());

  mode_->setText(Text(dialog_->ModeCaption()));
  mode_->setFixedWidth(dialog_->ModeCaptionWidth());
  mode_->setChecked(true);
  mode_->setEnabled(dialog_->ModeEnabled());
  internal_->setVisible(dialog_->InternalShown());
  internal_->setEnabled(dialog_->InternalEnabled());
  internal_->setChecked(dialog_->InternalChecked());
  relative_->setVisible(dialog_->RelativeShown());
  relative_->setEnabled(dialog_->RelativeEnabled());
  relative_->setChecked(dialog_->relativeMode);
}

// The first three calls are enough for a free-standing window. A docked one is an ordinary child
// widget, for which activateWindow() acts on the window around it, so the container is raised and
// the focus is set separately.
void CDialog_PONTWindow::Activate() {
  show();
  raise();
  activateWindow();
  if (!isWindow()) {
    // Docked: its tab comes to the front and the keys go to it.
    parentWidget()->raise();
    setFocus(Qt::OtherFocusReason);
  }
}

// The logic may call this from a handler that one of this window's own buttons started.
// deleteLater waits for the event loop, so the signal code does not return into a deleted object,
// and hide() makes the window vanish at once.
void CDialog_PONTWindow::Destroy() {
  hide();
  deleteLater();
}

// The base version is not called, so the window stays until the logic decides to close it.
void CDialog_PONTWindow::reject() { dialog_->OnReturn(); }

// Watches the number field and tells the logic when the user enters it. The event is passed on in
// every case, so the field still gets its focus and cursor.
bool CDialog_PONTWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == number_ && event->type() == QEvent::FocusIn) {
    // Only the user moving into the field counts; the window regaining the focus does not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
        reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
      dialog_->OnNumberFocus();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The pointer is not kept because the tool makes the frame its QObject parent, and the frame
// deletes it.
void InstallPhotoOrientationDialog(CMainFrame* frame) { new PhotoOrientationTool(frame); }

}  // namespace tavrix
