#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace vantix::shell {

// Turns SIGTERM (a logout, a service manager, `kill`) into `received` on the
// main thread, so that the app can end the way "Выйти" ends it: the web
// profile is then closed properly and its storage (the download queue among
// it) reaches the disk instead of being lost with the process.
class TerminationSignal final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY(TerminationSignal)

 public:
  explicit TerminationSignal(QObject* parent = nullptr);
  ~TerminationSignal() override;

 signals:
  void received();

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vantix::shell
