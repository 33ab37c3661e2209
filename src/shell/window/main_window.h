#pragma once

#include <QMainWindow>

#include "window_state.h"

class QWebEngineView;

namespace vantix::shell {

// The one application window, labelled "main": a web view over the whole
// content area. It reports its close request and never prevents the close.
class MainWindow final : public QMainWindow {
  Q_OBJECT
  Q_DISABLE_COPY(MainWindow)

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  QWebEngineView* view() const { return view_; }

  // Outer frame in physical pixels.
  WindowState geometry_state() const;
  // Moves and sizes the outer frame (physical pixels), then maximises when saved so.
  void restore_geometry_state(const WindowState& state);
  void show_and_focus();

 signals:
  void closeRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWebEngineView* view_;
};

}  // namespace vantix::shell
