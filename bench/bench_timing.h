#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace vantix::bench {

// VANTIX_BENCH_SMALL set: a quick run at a small size, so CI sees that the
// benchmark still works; its figures mean nothing.
inline bool small_run() { return std::getenv("VANTIX_BENCH_SMALL") != nullptr; }

// Runs `subject` and `reference` alternately, `rounds` times each, and prints
// both medians and their ratio. Returns the subject's median in ms.
inline double compare(const char* subject_name, const std::function<void()>& subject, const char* reference_name,
                      const std::function<void()>& reference, int rounds) {
  auto time = [](const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> subject_ms;
  std::vector<double> reference_ms;
  subject();  // warm-up: page cache, connections, allocator
  reference();
  for (int i = 0; i < rounds; ++i) {
    subject_ms.push_back(time(subject));
    reference_ms.push_back(time(reference));
  }
  auto median = [](std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
  };
  double s = median(subject_ms);
  double r = median(reference_ms);
  std::printf("%-28s median %8.1f ms\n%-28s median %8.1f ms\nratio %.2f (%d rounds)\n", subject_name, s, reference_name,
              r, s / r, rounds);
  return s;
}

}  // namespace vantix::bench
