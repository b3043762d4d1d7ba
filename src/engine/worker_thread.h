#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrix {

// One background thread that runs one job at a time for its owner. The thread is started by
// Launch and ends when the object is destroyed.
class WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread();

  // Starts the thread unless it runs already. Returns false when the system refuses a new thread.
  bool Launch();
  // Hands `job` to the launched thread; the previous job must have been waited for.
  void Start(std::function<void()> job);
  // Returns once the job given to Start has finished.
  void Wait();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace tavrix
