#include "app/widgets/step_timer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>

namespace tavrix {

StepTimer* StepTimer::InstallIfWanted(QObject* parent) {
  if (qEnvironmentVariableIsEmpty("TAVRIX_STEP_TIMING")) {
    return nullptr;
  }
  auto* timer = new StepTimer(parent);
  qApp->installEventFilter(timer);
  return timer;
}

StepTimer::StepTimer(QObject* parent) : QObject(parent) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMilliseconds);
  connect(&quiet_, &QTimer::timeout, this, &StepTimer::Report);
}

bool StepTimer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool input =
      type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Shortcut;
  if (input && watched->isWidgetType() && (!measuring_ || clock_.elapsed() > 0)) {
    // A new step starts (an unfinished one is reported first). The handlers run after this
    // filter; the first repaint or the quiet timer ends their time.
    if (measuring_) {
      Report();
    }
    measuring_ = true;
    handled_ = lastPaint_ = painting_ = 0;
    paints_ = 0;
    what_ = type == QEvent::KeyPress
                ? QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()).toString()
                : (type == QEvent::Shortcut ? QStringLiteral("shortcut") : QStringLiteral("click"));
    clock_.start();
    quiet_.start();
    return false;
  }
  if (measuring_ && type == QEvent::UpdateRequest && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    // Every repaint of a window happens inside its update request: time it whole.
    const qint64 start = clock_.nsecsElapsed();
    if (paints_ == 0) {
      handled_ = start;  // the handlers and whatever ran before the first repaint
    }
    const bool done = static_cast<QObject*>(watched)->event(event);
    lastPaint_ = clock_.nsecsElapsed();
    painting_ += lastPaint_ - start;
    ++paints_;
    quiet_.start();
    (void)done;
    return true;
  }
  return false;
}

void StepTimer::Report() {
  if (!measuring_) {
    return;
  }
  measuring_ = false;
  quiet_.stop();
  std::fprintf(stderr,
               "step %s: %.1f ms to the last paint (before the first repaint %.1f ms, %d window "
               "repaints %.1f ms)\n",
               what_.toUtf8().constData(),
               std::max(handled_, lastPaint_) / 1e6,
               handled_ / 1e6,
               paints_,
               painting_ / 1e6);
  std::fflush(stderr);
}

}  // namespace tavrix
