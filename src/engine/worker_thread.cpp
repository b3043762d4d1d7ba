/*
 * Owner and background thread pass one job at a time through busy_, guarded by mutex_, with
 * changed_ signalling both hand-over and completion.
 */
#include "engine/worker_thread.h"

#include <system_error>
#include <utility>

namespace tavrix {

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool WorkerThread::Launch() {
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&WorkerThread::Run, this);
    } catch (const std::system_error&) {
      return false;
    }
  }
  return true;
}

void WorkerThread::Start(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    busy_ = true;
  }
  changed_.notify_all();
}

void WorkerThread::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void WorkerThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || quit_; });
    // Testing busy_ before quit_ lets a job still pending at destruction run before the thread
    // ends.
    if (busy_) {
      std::function<void()> job = std::move(job_);
      // Unlocked so the owner can enter Wait or set quit_ meanwhile; busy_ stays true until the
      // job returns.
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    } else {
      return;
    }
  }
}

}  // namespace tavrix
