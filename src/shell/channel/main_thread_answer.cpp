#include "shell/channel/main_thread_answer.h"

#include <QFutureWatcher>
#include <QPromise>
#include <memory>

namespace vantix::shell {

QFuture<Result> finished_on(QObject* context, const std::string& call, QFuture<Result> answer) {
  auto promise = std::make_shared<QPromise<Result>>();
  auto future = promise->future();
  promise->start();
  // A watcher learns of the end through events posted to its own thread, not through a continuation.
  auto* watcher = new QFutureWatcher<Result>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, promise, call] {
    const auto done = watcher->future();
    promise->addResult(done.resultCount() > 0 ? done.result() : Result(std::unexpected(call + ": no answer")));
    promise->finish();
    watcher->deleteLater();
  });
  watcher->setFuture(std::move(answer));
  return future;
}

}  // namespace vantix::shell
