/*
 * Runs submitted tasks on threads started on demand, which share one queue under one mutex.
 */
#include "bridge/worker_pool.h"

namespace vantix::bridge {

WorkerPool::WorkerPool(std::size_t max_threads) : max_threads_(max_threads == 0 ? 1 : max_threads) {}

WorkerPool::~WorkerPool() {
  stop_.request_stop();
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void WorkerPool::submit(Task task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // Idle workers are compared with the queue length, not with zero, since a woken worker counts
    // as idle until it takes its task.
    if (idle_ < queue_.size() && threads_.size() < max_threads_) threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    --idle_;
    // Reached with an empty queue only when closing, so queued tasks still run first.
    if (queue_.empty()) return;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    // Runs unlocked so that submit() and the other workers can go on.
    task(stop_.get_token());
    lock.lock();
  }
}

}  // namespace vantix::bridge
