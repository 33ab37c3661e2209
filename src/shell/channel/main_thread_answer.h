#pragma once

#include <QFuture>
#include <QObject>

#include "shell/channel/result.h"

namespace vantix::shell {

// The same reply as `answer`, in a future finished on `context`'s thread.
//
// Qt 6.4 runs a continuation a second time, with its promise already moved
// out, when then() is attached to a future just as another thread finishes
// it; the process then dies in QFutureInterfaceBase::reportStarted. Answers
// come from worker threads, and the channel and the web channel attach their
// continuations on the main thread, so answers are finished there.
// An answer abandoned without a reply (its promise destroyed) gives
// "<call>: no answer".
QFuture<Result> finished_on(QObject* context, const std::string& call, QFuture<Result> answer);

}  // namespace vantix::shell
