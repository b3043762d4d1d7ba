/*
 * Builds the coordinate management window: transform controls, a text list of points, edits for
 * the current point and its connections, and the editing buttons. Edits and boxes are registered
 * by control id, so ShowState() can refresh them from `dialog_` in plain loops, while user input
 * goes to the logic under the same ids. The list is plain text, and ShowCurrentLine() marks the
 * current point by highlighting one of its lines. An event filter splits the keys: in the list
 * they move through the points or scroll sideways, elsewhere they go to HandleKey(). The
 * constructor must have parented the controls before it installs the filters and calls
 * ShowState().
 */
#include "tools/widgets/dialog_metry3_window.h"

#include "app/main_frame_state.h"
#include "app/widgets/main_frame.h"
#include "platform/qt/qt_text.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrix {
namespace {

// The first place is this far below the other tool windows', so it shows beside them.
constexpr int kManagementWindowOffset = 240;

using Dialog = CDialog_METRY3;

// The logic and its window host, owned by the main frame as one of its children.
class CoordinateManagementTool final : public QObject {
 public:
  explicit CoordinateManagementTool(CMainFrame* frame)
      : QObject(frame), dialog_(frame->state()), host_(&dialog_, frame, kManagementWindowOffset) {
    // Both members exist by now, so the host can be attached before the frame's state is given the
    // logic.
    dialog_.AttachWindow(&host_);
    frame->state()->RegisterToolDialog(ToolDialogKind::kManagement, &dialog_);
  }

 private:
  // The host is built with this member's address, so the order of the two declarations matters.
  CDialog_METRY3 dialog_;
  Metry3WindowHost host_;
};

// Lines of the list shown at least, and its width in characters (the list scrolls beyond; it
// grows with the window).
constexpr int kListMinimumLines = 10;
constexpr int kListVisibleColumns = 100;

// Characters the No. and connection edits take.
constexpr int kNumberLength = 5;
constexpr int kLinkLength = 4;

QString Text(const char* text) { return QString::fromUtf8(text); }

// Leaves an unchanged field alone, because setText() would throw the cursor to the end while the
// user is typing in it.
void SetTextKeepingCursor(QLineEdit* edit, const std::string& text) {
  const QString shown = ToQString(text);
  if (edit->text() != shown) {
    edit->setText(shown);
  }
}

}  // namespace

CDialog_METRY3Window::CDialog_METRY3Window(CDialog_METRY3* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setModal(false);
  // Set before the controls are made; they inherit it when they become children, apart from the
  // list, which gets its own font below.
  setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));

  // Transform: the mode boxes, X, Y, Z with their steps, the increment, 更新 and 変換.
  auto* transform = new QGridLayout;
  // The ids and texts are parallel arrays, so an entry added to one needs its partner at the same
  // index in the other.
  const int modeIds[3] = {Dialog::kIdShiftBox, Dialog::kIdRotateBox, Dialog::kIdScaleBox};
  const char* const modeTexts[3] = {Dialog::kShiftBox, Dialog::kRotateBox, Dialog::kScaleBox};
  for (int mode = 0; mode < 3; ++mode) {
    const int id = modeIds[mode];
    QCheckBox* box = MakeBox(modeTexts[mode], id);
    // `clicked` comes from the user and not from setChecked(). The new check state is not passed
    // on: the logic gets just the id, and ShowState() later sets the box to what the logic holds.
    connect(box, &QCheckBox::clicked, this, [this, id] { dialog_->OnModeClicked(id); });
    transform->addWidget(box, mode, 0);
  }
  const char* const axes[3] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    transform->addWidget(new QLabel(Text(axes[axis])), axis, 1);
    transform->addWidget(
        MakeEdit(Dialog::kValueIds[static_cast<size_t>(axis)], 90, false), axis, 2);
    for (int direction = 0; direction < 2; ++direction) {
      // Direction 0 is the increase step and 1 the decrease step, in the id table as well as in
      // the button text and column.
      const int id = Dialog::kStepIds[static_cast<size_t>(axis)][static_cast<size_t>(direction)];
      QPushButton* step =
          MakeButton(direction == 0 ? Dialog::kIncreaseButton : Dialog::kDecreaseButton, id);
      step->setFixedWidth(32);
      connect(step, &QPushButton::clicked, this, [this, id] { dialog_->OnStepClicked(id); });
      transform->addWidget(step, axis, 3 + direction);
    }
  }
  transform->addWidget(new QLabel(Text(Dialog::kIncrementLabel)), 0, 5);
  transform->addWidget(MakeEdit(Dialog::kIdIncrement, 80, false), 0, 6);
  QPushButton* update = MakeButton(Dialog::kUpdateButton, Dialog::kIdUpdate);
  QPushButton* convert = MakeButton(Dialog::kConvertButton, Dialog::kIdConvert);
  connect(update, &QPushButton::clicked, this, [this] { dialog_->OnUpdateClicked(); });
  connect(convert, &QPushButton::clicked, this, [this] { dialog_->OnConvertClicked(); });
  transform->addWidget(update, 1, 6);
  transform->addWidget(convert, 2, 6);
  // An empty column that takes the spare width, so the controls stay together at the left when the
  // window is widened.
  transform->setColumnStretch(7, 1);

  // The list, in a fixed-width font so that its columns line up.
  list_ = new QPlainTextEdit;
  list_->setObjectName(QStringLiteral("list%1").arg(Dialog::kIdList));
  list_->setReadOnly(true);
  list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont listFont(QStringLiteral("Noto Sans Mono CJK JP"), 9);
  listFont.setStyleHint(QFont::Monospace);
  list_->setFont(listFont);
  const QFontMetrics listMetrics(listFont);
  // The frame and the document margin each count on both sides: a frame of 1 and a margin of 4
  // give 2 * 1 + 2 * 4 = 10 pixels.
  const int listMargins =
      2 * list_->frameWidth() + 2 * static_cast<int>(list_->document()->documentMargin());
  // Room for the horizontal scroll bar is included so that it does not cover the last line. With a
  // line spacing of 15, margins of 10 and a bar of 14, this gives 15 * 10 + 10 + 14 = 174.
  list_->setMinimumHeight(listMetrics.lineSpacing() * kListMinimumLines + listMargins +
                          list_->horizontalScrollBar()->sizeHint().height());
  list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Clicked, the list takes the focus, so that its keys move through it.
  list_->setFocusPolicy(Qt::StrongFocus);
  // One digit's width can stand for a column because the font is fixed-width.
  list_->setMinimumWidth(listMetrics.horizontalAdvance(QLatin1Char('0')) * kListVisibleColumns +
                         listMargins + list_->verticalScrollBar()->sizeHint().width());

  // The current point.
  auto* point = new QHBoxLayout;
  QPushButton* previous = MakeButton(Dialog::kPreviousButton, Dialog::kIdPrevious);
  QPushButton* next = MakeButton(Dialog::kNextButton, Dialog::kIdNext);
  connect(previous, &QPushButton::clicked, this, [this] { dialog_->OnPreviousClicked(); });
  connect(next, &QPushButton::clicked, this, [this] { dialog_->OnNextClicked(); });
  point->addWidget(previous);
  point->addWidget(new QLabel(Text(Dialog::kNumberLabel)));
  QLineEdit* number = MakeEdit(Dialog::kIdNumber, 50, false);
  number->setMaxLength(kNumberLength);
  // A typed No. shows its line at once.
  connect(number, &QLineEdit::textEdited, this, [this] { ShowCurrentLine(true); });
  point->addWidget(number);
  point->addWidget(next);
  for (int axis = 0; axis < 3; ++axis) {
    point->addWidget(new QLabel(Text(axes[axis])));
    point->addWidget(MakeEdit(Dialog::kPointIds[static_cast<size_t>(axis)], 90, false));
  }
  point->addWidget(new QLabel(Text(Dialog::kLinkCountLabel)));
  // Read-only, so it shows the logic's value and sends nothing.
  point->addWidget(MakeEdit(Dialog::kIdLinkCount, 36, true));
  point->addStretch();

  // The connection edits, six to a tab page.
  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("tabs%1").arg(Dialog::kIdTabs));
  for (const char* page : Dialog::kTabPages) {
    tabs_->addTab(Text(page));
  }
  // Connected once the tabs exist, since adding the first one emits currentChanged.
  connect(
      tabs_, &QTabBar::currentChanged, this, [this](int page) { dialog_->OnTabSelected(page); });
  auto* links = new QGridLayout;
  for (int k = 0; k < Dialog::kLinkEditCount; ++k) {
    // With six edits to a page, k = 8 is the third on its page: column 2, with its label "n9" in
    // grid column 4 and its edit in 5.
    const int column = k % Dialog::kLinksPerPage;
    auto* label = new QLabel(QStringLiteral("n%1").arg(k + 1));
    // ShowState() finds the label again by this name, so the two places must build it in the same
    // way.
    label->setObjectName(QStringLiteral("label%1").arg(Dialog::kLinkIds[static_cast<size_t>(k)]));
    QLineEdit* edit = MakeEdit(Dialog::kLinkIds[static_cast<size_t>(k)], 50, false);
    edit->setMaxLength(kLinkLength);
    // Every page shares the same places; the hidden pages' edits are hidden.
    links->addWidget(label, 0, 2 * column);
    links->addWidget(edit, 0, 2 * column + 1);
  }
  QPushButton* clearLinks = MakeButton(Dialog::kClearLinksButton, Dialog::kIdClearLinks);
  connect(clearLinks, &QPushButton::clicked, this, [this] { dialog_->OnClearLinksClicked(); });
  links->addWidget(clearLinks, 0, 2 * Dialog::kLinksPerPage);
  links->setColumnStretch(2 * Dialog::kLinksPerPage + 1, 1);

  // Editing, the network and the display boxes.
  auto* buttons = new QHBoxLayout;
  const std::pair<const char*, int> edits[] = {{Dialog::kInsertButton, Dialog::kIdInsert},
                                               {Dialog::kDeleteButton, Dialog::kIdDelete},
                                               {Dialog::kChangeButton, Dialog::kIdChange},
                                               {Dialog::kNetworkButton, Dialog::kIdNetwork},
                                               {Dialog::kEraseLinesButton, Dialog::kIdEraseLines}};
  for (const auto& [text, id] : edits) {
    QPushButton* button = MakeButton(text, id);
    // The init capture copies the id; a structured binding cannot be captured by its plain name
    // before C++20.
    connect(button, &QPushButton::clicked, this, [this, id = id] {
      switch (id) {
        case Dialog::kIdInsert:
          dialog_->OnInsertClicked();
          break;
        case Dialog::kIdDelete:
          dialog_->OnDeleteClicked();
          break;
        case Dialog::kIdChange:
          dialog_->OnChangeClicked();
          break;
        case Dialog::kIdNetwork:
          dialog_->OnNetworkClicked();
          break;
        // Stands for the erase-lines id, the one table entry without a case of its own. A new
        // entry in the table needs its own case, or its button would erase lines.
        default:
          dialog_->OnEraseLinesClicked();
          break;
      }
    });
    buttons->addWidget(button);
  }
  QCheckBox* numbers = MakeBox(Dialog::kNumbersBox, Dialog::kIdNumbers);
  QCheckBox* circles = MakeBox(Dialog::kCirclesBox, Dialog::kIdCircles);
  // `toggled` is also emitted by setChecked(), which is why ShowState() blocks the boxes' signals
  // while it sets them.
  connect(numbers, &QCheckBox::toggled, this, [this](bool on) { dialog_->OnNumbersToggled(on); });
  connect(circles, &QCheckBox::toggled, this, [this](bool on) { dialog_->OnCirclesToggled(on); });
  buttons->addWidget(numbers);
  buttons->addWidget(circles);
  buttons->addStretch();
  QPushButton* close = MakeButton(Dialog::kCloseButton, Dialog::kIdClose);
  connect(close, &QPushButton::clicked, this, &CDialog_METRY3Window::reject);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(transform);
  // The list is the one item with a stretch factor, so extra window height goes to it.
  layout->addWidget(list_, 1);
  layout->addLayout(point);
  layout->addWidget(tabs_);
  layout->addLayout(links);
  layout->addLayout(buttons);

  // Every control hands the dialog's keys over before it acts on them itself.
  for (QWidget* child : findChildren<QWidget*>()) {
    // The search is recursive, so it also reaches the list's viewport, the widget that receives
    // the mouse events the filter looks for.
    child->installEventFilter(this);
  }
  ShowState();
}

// Buttons are not kept in a map, unlike edits and boxes, because ShowState() does not touch them.
QPushButton* CDialog_METRY3Window::MakeButton(const char* text, int id) {
  auto* button = new QPushButton(Text(text));
  button->setObjectName(QStringLiteral("button%1").arg(id));
  button->setAutoDefault(false);
  return button;
}

// Registers the edit under its id whether or not it is read-only, so ShowState() fills both kinds.
// The id is also the key for the logic's Text() and SetText(), so one id must name the same value
// everywhere.
QLineEdit* CDialog_METRY3Window::MakeEdit(int id, int width, bool readOnly) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("field%1").arg(id));
  edit->setFixedWidth(width);
  edit->setReadOnly(readOnly);
  if (!readOnly) {
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
      dialog_->SetText(id, FromQString(text));
    });
  }
  edits_[id] = edit;
  return edit;
}

// Leaves the signal to the caller, because the mode boxes use `clicked` and the display boxes
// `toggled`.
QCheckBox* CDialog_METRY3Window::MakeBox(const char* text, int id) {
  auto* box = new QCheckBox(Text(text));
  box->setObjectName(QStringLiteral("check%1").arg(id));
  boxes_[id] = box;
  return box;
}

void CDialog_METRY3Window::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  for (const auto& [id, edit] : edits_) {
    SetTextKeepingCursor(edit, dialog_->Text(id));
  }
  // Compared with the last text shown, so the costly replacement and the loss of the highlight
  // happen just when the list has changed.
  const std::string& list = dialog_->Text(Dialog::kIdList);
  if (list != shownList_) {
    // The list keeps its scroll position, so paging and steps do not jump back to the top.
    const int vertical = list_->verticalScrollBar()->value();
    const int horizontal = list_->horizontalScrollBar()->value();
    // Resets both scroll bars, hence the values saved above. If the new list is shorter,
    // setValue() limits them to the new range.
    list_->setPlainText(ToQString(list));
    list_->verticalScrollBar()->setValue(vertical);
    list_->horizontalScrollBar()->setValue(horizontal);
    shownList_ = list;
    // Differs from any point number from 0 up, so the ShowCurrentLine() call below does not return
    // early although the point may be unchanged.
    shownPoint_ = -2;  // the highlight went with the old text
  }
  // Has to follow the text replacement, because it looks the line up in the list's present
  // document.
  ShowCurrentLine(false);
  for (const auto& [id, box] : boxes_) {
    const QSignalBlocker blocker(box);
    box->setChecked(dialog_->IsChecked(id));
  }
  {
    // Keeps the logic's own page from coming back to it through OnTabSelected().
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(dialog_->TabPage());
  }
  for (int k = 0; k < Dialog::kLinkEditCount; ++k) {
    const int id = Dialog::kLinkIds[static_cast<size_t>(k)];
    // Integer division gives the edit's page: k = 8 with six to a page is page 1, so it is visible
    // while TabPage() is 1.
    const bool shown = k / Dialog::kLinksPerPage == dialog_->TabPage();
    edits_[id]->setVisible(shown);
    findChild<QLabel*>(QStringLiteral("label%1").arg(id))->setVisible(shown);
  }
}

// Highlights the current point's line and scrolls to it. Without `force` it does nothing while the
// point is unchanged, so a refresh does not pull the list away from where the user scrolled.
void CDialog_METRY3Window::ShowCurrentLine(bool force) {
  const int point = dialog_->CurrentPoint();
  if (point == shownPoint_ && !force) {
    return;
  }
  shownPoint_ = point;
  QList<QTextEdit::ExtraSelection> selections;
  // One line of the list comes before the points, so point 4 is block 5.
  const QTextBlock block = list_->document()->findBlockByNumber(point + 1);
  // With a negative point, or one past the end of the list, the selections stay empty and the call
  // at the end removes the old highlight.
  if (point >= 0 && block.isValid()) {
    QTextEdit::ExtraSelection line;
    // Taken from the active colour group, so the line looks the same while another window is
    // active.
    line.format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    line.format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    // The cursor has no selection of its own, which full-width selection needs to colour the
    // entire line, even beyond its text.
    line.cursor = QTextCursor(block);
    selections.append(line);
    // Scrolled into view vertically only: the columns the user scrolled to stay.
    const int horizontal = list_->horizontalScrollBar()->value();
    // ensureCursorVisible() follows the text cursor, so that is moved first. Both calls can scroll
    // sideways as well, since the cursor sits at the start of the line.
    list_->setTextCursor(QTextCursor(block));
    list_->ensureCursorVisible();
    list_->horizontalScrollBar()->setValue(horizontal);
  }
  // Replaces the previous selections, so at most one line is highlighted.
  list_->setExtraSelections(selections);
}

bool CDialog_METRY3Window::HandleListKey(QKeyEvent* event) {
  using Key = Dialog::ListKey;
  // At least 1, because the next line divides by it.
  const int lineHeight = std::max(1, list_->fontMetrics().lineSpacing());
  // One line less than fits, so a page step keeps a line in common with the previous view: 180
  // pixels at 15 a line give 12 - 1 = 11. A very low list still moves by 1.
  const int pageLines = std::max(1, list_->viewport()->height() / lineHeight - 1);
  switch (event->key()) {
    case Qt::Key_Up:
      // The vertical keys are handed to the logic instead of scrolling the list; the view follows
      // when ShowCurrentLine() sees the new point.
      dialog_->OnListKey(Key::kUp, pageLines);
      return true;
    case Qt::Key_Down:
      dialog_->OnListKey(Key::kDown, pageLines);
      return true;
    case Qt::Key_PageUp:
      dialog_->OnListKey(Key::kPageUp, pageLines);
      return true;
    case Qt::Key_PageDown:
      dialog_->OnListKey(Key::kPageDown, pageLines);
      return true;
    case Qt::Key_Home:
      dialog_->OnListKey(Key::kHome, pageLines);
      return true;
    case Qt::Key_End:
      dialog_->OnListKey(Key::kEnd, pageLines);
      return true;
    case Qt::Key_Left:
      // Sideways movement changes no point, so it is handled here without the logic.
      list_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      return true;
    case Qt::Key_Right:
      list_->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Reported as handled, so Enter has no effect in the list either.
      return true;
    default:
      // Other keys, such as the copy shortcut or Escape, go on to the list, and those it ignores
      // reach the window.
      return false;
  }
}

// The base class is not called, so hiding the window is up to the logic.
void CDialog_METRY3Window::reject() { dialog_->OnCloseClicked(); }

bool CDialog_METRY3Window::HandleKey(QKeyEvent* event) {
  using Key = Dialog::StepKey;
  // Empty for keys that are not steps. A step key that the logic refuses is returned as unhandled,
  // so the focused control can still use it.
  if (const std::optional<Key> step = StepKeyOf<Key>(event->key())) {
    return dialog_->OnKey(*step);
  }
  // Enter never presses a button nor closes the window.
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool CDialog_METRY3Window::eventFilter(QObject* watched, QEvent* event) {
  // Key presses arrive at the list and mouse events at its viewport, so both count as being in the
  // list.
  const bool inList = watched == list_ || watched == list_->viewport();
  if (event->type() == QEvent::KeyPress) {
    // With the focus in the list its keys move through it; everywhere else they step the
    // transform.
    auto* key = static_cast<QKeyEvent*>(event);
    if (inList ? HandleListKey(key) : HandleKey(key)) {
      return true;
    }
  }
  // The release is reported but not consumed, so the list still finishes its own mouse handling.
  if (inList && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // cursorForPosition() turns the position into a text line. The block number is passed as it
      // is, still counting the line before the points, so a click on point 4 sends 5.
      dialog_->OnListLineClicked(
          list_->cursorForPosition(mouse->position().toPoint()).blockNumber());
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Reached when the window itself has the focus or a control ignored the key. Step keys act on the
// transform here, while Escape goes on to QDialog and ends in reject().
void CDialog_METRY3Window::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The frame owns the new object as its parent and deletes it, so the pointer is dropped.
void InstallCoordinateManagementDialog(CMainFrame* frame) { new CoordinateManagementTool(frame); }

}  // namespace tavrix
