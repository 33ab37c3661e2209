#include "bridge/bridge.h"

#include <exception>

#include "bridge/command_table.h"
#include "bridge/worker_pool.h"

namespace vantix::bridge {
namespace {

// Enough for the download queue's parallel downloads, their tag writes and a
// few stalled transfers (downloads have no time limit).
constexpr std::size_t kMaxWorkers = 16;

Result run_command(const std::string& name, const Json& args, const CommandContext& context) {
  auto handler = find_command(name);
  if (handler == nullptr) return std::unexpected("unknown command: " + name);
  try {
    return handler(args, context);
  } catch (const std::exception& error) {
    return std::unexpected(name + " failed: " + error.what());
  }
}

}  // namespace

Bridge::Bridge(BridgeSettings settings)
    : settings_(std::move(settings)), pool_(std::make_unique<WorkerPool>(kMaxWorkers)) {}

Bridge::~Bridge() = default;

bool Bridge::is_command(std::string_view name) { return find_command(name) != nullptr; }

void Bridge::invoke(std::string name, Json args, Callback done) {
  pool_->submit([this, name = std::move(name), args = std::move(args), done = std::move(done)](std::stop_token stop) {
    Result result = run_command(name, args, CommandContext{settings_, stop});
    try {
      done(std::move(result));
    } catch (...) {
      // A throwing callback must not take the worker down with it.
    }
  });
}

std::future<Result> Bridge::invoke(std::string name, Json args) {
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  invoke(std::move(name), std::move(args), [promise](Result result) { promise->set_value(std::move(result)); });
  return future;
}

}  // namespace vantix::bridge
