#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vantix::bridge {

// Threads are added while every worker is busy, up to `max_threads`, so a
// slow download does not hold back the calls behind it.
class WorkerPool final {
 public:
  using Task = std::function<void(std::stop_token)>;

  explicit WorkerPool(std::size_t max_threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Requests a stop, then runs what is still queued and joins every worker.
  ~WorkerPool();

  void submit(Task task);

 private:
  void work();

  std::size_t max_threads_;
  std::stop_source stop_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  std::size_t idle_ = 0;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vantix::bridge
