/*
 * Answers a call by name once the permission check and the lookup have passed, and supplies three
 * ways to produce an operation's future: ready at once, from the worker pool, or from a queued
 * call on an object's thread.
 */
#include "shell/channel/facility_table.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

#include "shell/access/permission_table.h"

namespace vantix::shell {

// A second add under the same name replaces the first.
void FacilityTable::add(std::string name, Operation operation) { operations_[std::move(name)] = std::move(operation); }

QFuture<Result> FacilityTable::call(const std::string& name, const Json& args) const {
  if (!is_granted(name)) return answered(std::unexpected(refusal_text(name)));
  auto found = operations_.find(name);
  if (found == operations_.end()) return answered(std::unexpected(name + ": not supported by this shell"));
  return found->second(args);
}

QFuture<Result> answered(Result reply) { return QtFuture::makeReadyFuture(std::move(reply)); }

QFuture<Result> on_worker(std::function<Result()> work) { return QtConcurrent::run(std::move(work)); }

QFuture<Result> on_gui(QObject* context, std::function<Result()> work) {
  auto promise = std::make_shared<QPromise<Result>>();
  auto future = promise->future();
  promise->start();
  // If `context` is destroyed before the queued call runs, the promise goes with it and the future
  // ends without a result.
  QMetaObject::invokeMethod(
      context,
      [promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
      },
      Qt::QueuedConnection);
  return future;
}

}  // namespace vantix::shell
