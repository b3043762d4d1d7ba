/*
 * Builds the measurement window and keeps it in step with the logic object, which holds the state.
 * Button clicks and tab changes become calls on `dialog_`, and results come back through
 * ShowState(), which copies them into the widgets. The constructor has to create the widgets
 * before it calls ShowState(), since that uses the pointers without checking them.
 * InstallMeasurementDialog() ties the logic and its window host together in one child object of
 * the main frame.
 */
#include "tools/widgets/dialog_metry1_window.h"

#include "app/main_frame_state.h"
#include "app/widgets/main_frame.h"
#include "platform/qt/qt_text.h"

#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <memory>

namespace tavrix {
namespace {

// The first place is this far below the photo orientation window's, so both show when open.
constexpr int kMeasurementWindowOffset = 120;

// The logic and its window host, owned by the main frame as one of its children.
class MeasurementTool final : public QObject {
 public:
  explicit MeasurementTool(CMainFrame* frame)
      : QObject(frame), dialog_(frame->state()), host_(&dialog_, frame, kMeasurementWindowOffset) {
    // Done in the body, when both members are constructed, so the logic has its host before the
    // frame's state learns of it.
    dialog_.AttachWindow(&host_);
    frame->state()->RegisterToolDialog(ToolDialogKind::kMeasurement, &dialog_);
  }

 private:
  // Declared before `host_`, which is constructed with its address. Members are destroyed in
  // reverse order, so the logic also outlives the host.
  CDialog_METRY1 dialog_;
  Metry1WindowHost host_;
};

// The report field shows each CR LF as one line break.
QString ReportForDisplay(const std::string& text) {
  // Works on a copy, so the logic's text keeps its CR LF pairs: "a\r\nb" is shown as "a\nb". A
  // lone CR or LF is left as it is.
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

CDialog_METRY1Window::CDialog_METRY1Window(CDialog_METRY1* dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  setModal(false);

  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("tab%1").arg(CDialog_METRY1::kIdTab));
  pages_ = new QStackedWidget;
  // Tabs and stacked pages are added in the same order, so one page index selects the matching
  // pair in ShowState().
  for (int page = 0; page < CDialog_METRY1::kPageCount; ++page) {
    tabs_->addTab(QString::fromUtf8(CDialog_METRY1::kPageLabels[page]));
    pages_->addWidget(BuildPage(page));
  }
  // Connected after the tabs are added, because the first tab added to an empty bar becomes
  // current and emits currentChanged, which would reach the logic during construction.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int page) { dialog_->OnTabChanged(page); });

  auto* buttons = new QHBoxLayout;
  QPushButton* measure =
      AddButton(buttons, CDialog_METRY1::kMeasureButton, CDialog_METRY1::kIdMeasure);
  QPushButton* distance =
      AddButton(buttons, CDialog_METRY1::kDistanceButton, CDialog_METRY1::kIdDistance);
  QPushButton* area = AddButton(buttons, CDialog_METRY1::kAreaButton, CDialog_METRY1::kIdArea);
  QPushButton* record =
      AddButton(buttons, CDialog_METRY1::kRecordButton, CDialog_METRY1::kIdRecord);
  QPushButton* erase = AddButton(buttons, CDialog_METRY1::kEraseButton, CDialog_METRY1::kIdErase);
  buttons->addStretch();
  QPushButton* close = AddButton(buttons, CDialog_METRY1::kCloseButton, CDialog_METRY1::kIdClose);
  connect(measure, &QPushButton::clicked, this, [this] { dialog_->OnMeasureClicked(); });
  connect(distance, &QPushButton::clicked, this, [this] { dialog_->OnDistanceClicked(); });
  connect(area, &QPushButton::clicked, this, [this] { dialog_->OnAreaClicked(); });
  connect(record, &QPushButton::clicked, this, [this] { dialog_->OnRecordClicked(); });
  connect(erase, &QPushButton::clicked, this, [this] { dialog_->OnEraseClicked(); });
  // Goes through reject(), so the button and Escape take the same path into the logic.
  connect(close, &QPushButton::clicked, this, &CDialog_METRY1Window::reject);

  report_ = new QPlainTextEdit;
  report_->setObjectName(QStringLiteral("report%1").arg(CDialog_METRY1::kIdReport));
  report_->setReadOnly(true);
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  report_->setMinimumSize(560, 160);
  // The precision of every line of the report, in a fixed-width face that holds the Japanese
  // heading in whole columns.
  precision_ = new QPlainTextEdit;
  precision_->setObjectName(QStringLiteral("precision"));
  precision_->setReadOnly(true);
  precision_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont precisionFont(QStringLiteral("Noto Sans Mono CJK JP"), 9);
  precisionFont.setStyleHint(QFont::Monospace);
  precision_->setFont(precisionFont);
  precision_->setMinimumSize(560, 110);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  layout->addWidget(report_, 1);
  layout->addWidget(precision_, 1);
  // Fills the new widgets at once, so the window never appears with blank fields and default
  // enable states.
  ShowState();
}

// Lays out one page as a grid with the camera numbers in row 0, X in row 1 and Y in row 2. The
// page has no parent here; the stacked widget takes ownership when it is added.
QWidget* CDialog_METRY1Window::BuildPage(int page) {
  auto* widget = new QWidget;
  auto* grid = new QGridLayout(widget);
  grid->addWidget(new QLabel(QString::fromUtf8(CDialog_METRY1::kCameraLabel)), 0, 0);
  grid->addWidget(new QLabel(QString::fromUtf8(CDialog_METRY1::kPixelXLabel)), 1, 0);
  grid->addWidget(
      new QLabel(QString::fromUtf8(CDialog_METRY1::kPixelYLabel)), 2, 0, Qt::AlignRight);
  for (int column = 0; column < CDialog_METRY1::kCamerasPerPage; ++column) {
    // Camera numbers start at 1 and run on across the pages: with five to a page, page 2, column 3
    // is 2 * 5 + 3 + 1 = 14.
    const int camera = page * CDialog_METRY1::kCamerasPerPage + column + 1;
    auto* number = new QLabel(ToQString(CDialog_METRY1::CameraNumberText(camera)));
    number->setAlignment(Qt::AlignCenter);
    grid->addWidget(number, 0, column + 1);
    // Axis 0 goes to `pickX_` and axis 1 to `pickY_`, both at index camera - 1, so camera 14 uses
    // slot 13. ShowState() reads them back by the same rule.
    for (int axis = 0; axis < 2; ++axis) {
      auto* edit = new QLineEdit;
      edit->setReadOnly(true);
      // Neither a click nor Tab moves the focus into a pick field.
      edit->setFocusPolicy(Qt::NoFocus);
      const int id = axis == 0 ? CDialog_METRY1::PickXId(camera) : CDialog_METRY1::PickYId(camera);
      edit->setObjectName(QStringLiteral("pick%1").arg(id));
      edit->setFixedWidth(80);
      grid->addWidget(edit, axis + 1, column + 1);
      (axis == 0 ? pickX_ : pickY_)[static_cast<size_t>(camera - 1)] = edit;
    }
  }
  return widget;
}

QPushButton* CDialog_METRY1Window::AddButton(QLayout* row, const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(QStringLiteral("button%1").arg(id));
  // Push buttons inside a QDialog are auto-default otherwise, and Enter could then press one.
  button->setAutoDefault(false);
  row->addWidget(button);
  // ShowState() enables buttons through this map, so each id must be unique; a repeated id would
  // replace the earlier button, which would then no longer be updated.
  buttons_[id] = button;
  return button;
}

void CDialog_METRY1Window::ShowState() {
  setWindowTitle(ToQString(dialog_->Caption()));
  {
    // Without the blocker, setting the index would emit currentChanged and send the logic its own
    // page back as a user's choice.
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(dialog_->CurrentPage());
  }
  // The visible page follows the logic, not the tab bar directly.
  pages_->setCurrentIndex(dialog_->CurrentPage());
  for (int camera = 1; camera <= CDialog_METRY1::kCameraCount; ++camera) {
    pickX_[static_cast<size_t>(camera - 1)]->setText(ToQString(dialog_->PickX(camera)));
    pickY_[static_cast<size_t>(camera - 1)]->setText(ToQString(dialog_->PickY(camera)));
  }
  // Only a changed report is put in again, so the reader's scroll position survives picks.
  if (dialog_->ReportText() != shownReport_) {
    // The unconverted text is remembered, since the displayed form has lost its CRs and would
    // compare as different on each call.
    shownReport_ = dialog_->ReportText();
    report_->setPlainText(ReportForDisplay(shownReport_));
    report_->verticalScrollBar()->setValue(report_->verticalScrollBar()->maximum());
  }
  if (dialog_->PrecisionText() != shownPrecision_) {
    shownPrecision_ = dialog_->PrecisionText();
    precision_->setPlainText(ReportForDisplay(shownPrecision_));
    precision_->verticalScrollBar()->setValue(precision_->verticalScrollBar()->maximum());
  }
  for (const auto& [id, button] : buttons_) {
    button->setEnabled(dialog_->IsEnabled(id));
  }
}

// Does not call QDialog::reject(), so nothing is hidden here; what closing means is left to the
// logic.
void CDialog_METRY1Window::reject() { dialog_->OnCloseClicked(); }

void CDialog_METRY1Window::keyPressEvent(QKeyEvent* event) {
  // Accepted and dropped, so that it neither presses a default button nor travels on to the
  // parent. Other keys go to QDialog, which turns Escape into reject().
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The result of `new` is not kept because the frame, as the parent, deletes the object.
void InstallMeasurementDialog(CMainFrame* frame) { new MeasurementTool(frame); }

}  // namespace tavrix
