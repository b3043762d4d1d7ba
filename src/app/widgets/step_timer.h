#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace tavrix {

// The on-screen time of one step, for finding where it goes: from a key press or a mouse click
// to the end of the last repaint it caused, logged as one line to standard error. Opt-in: it is
// installed only when the environment variable TAVRIX_STEP_TIMING is set. A step ends once no
// repaint has happened for kQuietMilliseconds; its line gives the total, the time before the first
// repaint (the event handlers), and the number and total time of the window repaints in it.
class StepTimer final : public QObject {
 public:
  // Installs the timer on the application when TAVRIX_STEP_TIMING is set; returns it or null.
  static StepTimer* InstallIfWanted(QObject* parent);

  explicit StepTimer(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kQuietMilliseconds = 150;
  void Report();

  QElapsedTimer clock_;
  QTimer quiet_;
  bool measuring_ = false;
  qint64 handled_ = 0;    // ns from the event to the first repaint
  qint64 lastPaint_ = 0;  // ns from the event to the end of the last repaint
  qint64 painting_ = 0;   // ns spent in repaints
  int paints_ = 0;
  QString what_;
};

}  // namespace tavrix
