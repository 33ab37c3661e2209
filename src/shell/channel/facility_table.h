#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <map>
#include <string>

#include "shell/channel/result.h"

namespace vantix::shell {

// The facilities' operations by "<facility>|<operation>". A call is answered
// only when the permission table grants it and an operation of that name is
// registered; it never blocks the caller's (main) thread.
class FacilityTable final {
 public:
  using Operation = std::function<QFuture<Result>(const Json& args)>;

  void add(std::string name, Operation operation);
  QFuture<Result> call(const std::string& name, const Json& args) const;

 private:
  std::map<std::string, Operation, std::less<>> operations_;
};

// A ready answer.
QFuture<Result> answered(Result reply);
// Runs `work` on the worker pool (file and network work).
QFuture<Result> on_worker(std::function<Result()> work);
// Runs `work` on `context`'s (main) thread through a queued call, so that
// dialogs and drags start from the event loop rather than inside the caller.
QFuture<Result> on_gui(QObject* context, std::function<Result()> work);

}  // namespace vantix::shell
