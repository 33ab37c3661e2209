/*
 * Checks that a reply finished on another thread is handed on through the main thread's event
 * loop, and that a promise dropped without a reply becomes an error naming the call. The tests
 * must run the event loop themselves, because no answer arrives without it.
 */
#include "shell/channel/main_thread_answer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPromise>
#include <QThread>
#include <atomic>
#include <thread>

namespace vantix::shell {
namespace {

class MainThreadAnswerTest : public ::testing::Test {
 protected:
  // Qt allows one application object at a time and keeps references to argc and argv, so all of
  // these are static and outlive the tests.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "shell_qt_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }

  // Runs the event loop until `future` is finished, for at most ten seconds.
  template <typename T>
  static void settle(const QFuture<T>& future) {
    // The deadline turns a lost answer into a failed assertion instead of a test that hangs.
    QDeadlineTimer deadline(10'000);
    while (!future.isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  QObject context;
};

TEST_F(MainThreadAnswerTest, AReplyFinishedOnAWorkerReachesContinuationsOnTheMainThreadOnce) {
  QPromise<Result> source;
  source.start();
  auto delivered = finished_on(&context, "fs|mkdir", source.future());
  std::atomic<int> runs = 0;
  QThread* ran_on = nullptr;
  // A Sync continuation runs on the thread that finishes the future, so ran_on shows where the
  // answer was delivered.
  auto enveloped = delivered.then(QtFuture::Launch::Sync, [&](Result reply) {
    ++runs;
    ran_on = QThread::currentThread();
    return reply;
  });

  std::thread worker([&] {
    source.addResult(Result(Json("done")));
    source.finish();
  });
  worker.join();
  // The worker is done, but the answer waits for the main thread's event loop.
  EXPECT_FALSE(delivered.isFinished());

  settle(enveloped);
  ASSERT_TRUE(enveloped.isFinished());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ran_on, QThread::currentThread());
  EXPECT_EQ(enveloped.result(), Result(Json("done")));
}

TEST_F(MainThreadAnswerTest, AnAnswerAbandonedWithoutAReplyRejectsNamingTheCall) {
  QFuture<Result> delivered;
  {
    // Leaving this block destroys the promise with no result added, which cancels its future.
    QPromise<Result> source;
    source.start();
    delivered = finished_on(&context, "dialog|open", source.future());
  }
  settle(delivered);
  ASSERT_TRUE(delivered.isFinished());
  EXPECT_EQ(delivered.result(), Result(std::unexpected("dialog|open: no answer")));
}

}  // namespace
}  // namespace vantix::shell
