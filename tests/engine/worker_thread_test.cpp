/*
 * Takes a worker through launch, repeated start and wait, and destruction, checking that jobs run
 * in order and off the calling thread.
 */
#include "engine/worker_thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tavrix {
namespace {

TEST(WorkerThread, RunsEachJobOnItsOwnThreadBeforeWaitReturns) {
  WorkerThread worker;
  std::vector<int> done;
  std::thread::id ran;
  ASSERT_TRUE(worker.Launch());
  ASSERT_TRUE(worker.Launch());  // a second call keeps the running thread
  for (int job = 0; job < 3; ++job) {
    // The job writes to done and ran without a lock, so nothing may read them before Wait returns.
    worker.Start([&done, &ran, job] {
      ran = std::this_thread::get_id();
      done.push_back(job);
    });
    worker.Wait();
    EXPECT_EQ(done.size(), static_cast<size_t>(job + 1));
  }
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  EXPECT_NE(ran, std::this_thread::get_id());
}

TEST(WorkerThread, UnusedWorkerEndsQuietly) { WorkerThread worker; }

}  // namespace
}  // namespace tavrix
