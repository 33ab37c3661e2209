/*
 * Collects the core's log output in a string for a test to compare. Registering a name twice
 * throws in spdlog, so two instances must not overlap.
 */
#pragma once

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

#include "logging/logger.h"

namespace vantix::testing {

// Installs the core's logger for the test's lifetime and keeps its messages.
class CapturedLog final {
 public:
  CapturedLog() {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_);
    // Level and message without a time, so the text is the same on each run.
    sink->set_pattern("%l %v");
    spdlog::register_logger(std::make_shared<spdlog::logger>(logging::kLoggerName, sink));
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  // The sink writes into stream_, so the registry lets go of the logger before that member is
  // destroyed.
  ~CapturedLog() { spdlog::drop(logging::kLoggerName); }

  std::string text() const { return stream_.str(); }

 private:
  std::ostringstream stream_;
};

}  // namespace vantix::testing
