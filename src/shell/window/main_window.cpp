/*
 * Builds the main window around one web view and converts its outer frame between Qt's logical
 * pixels and the physical pixels of WindowState. Reading and restoring use the device pixel ratio
 * of the moment, so a saved state is independent of the scale it was taken at.
 */
#include "shell/window/main_window.h"

#include <QCloseEvent>
#include <QWebEngineView>
#include <cmath>

#include "shell/access/permission_table.h"
#include "shell/app/app_config.h"

namespace vantix::shell {
namespace {

constexpr QSize kInitialContentSize(1280, 800);
constexpr QSize kMinimumContentSize(500, 600);

// Both directions round to the nearest pixel: at ratio 1.5, logical 101 is saved as 152, and 152 /
// 1.5 = 101.33 comes back as 101.
int to_physical(int logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }
int to_logical(std::int64_t physical, qreal ratio) { return static_cast<int>(std::lround(physical / ratio)); }

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), view_(new QWebEngineView(this)) {
  setObjectName(QString::fromUtf8(kMainWindowLabel.data(), kMainWindowLabel.size()));
  setWindowTitle(kWindowTitle);
  setCentralWidget(view_);
  setMinimumSize(kMinimumContentSize);
  resize(kInitialContentSize);
}

WindowState MainWindow::geometry_state() const {
  const qreal ratio = devicePixelRatioF();
  const QRect frame = frameGeometry();
  return WindowState{
      .x = to_physical(frame.x(), ratio),
      .y = to_physical(frame.y(), ratio),
      .width = static_cast<std::uint32_t>(to_physical(frame.width(), ratio)),
      .height = static_cast<std::uint32_t>(to_physical(frame.height(), ratio)),
      .maximized = isMaximized(),
  };
}

void MainWindow::restore_geometry_state(const WindowState& state) {
  const qreal ratio = devicePixelRatioF();
  move(to_logical(state.x, ratio), to_logical(state.y, ratio));
  // The saved size is the outer frame's; take the frame off so the window
  // keeps exactly its size from run to run.
  const QSize frame_extra = frameGeometry().size() - geometry().size();
  resize(to_logical(state.width, ratio) - frame_extra.width(), to_logical(state.height, ratio) - frame_extra.height());
  // Comes after the move and resize, so those set the normal geometry the window returns to when
  // un-maximised.
  if (state.maximized) showMaximized();
}

void MainWindow::show_and_focus() {
  // show() alone leaves a minimised window minimised.
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Directly connected handlers run inside this emit, before the close is accepted, so they can
  // still read the window's geometry.
  emit closeRequested();
  event->accept();
}

}  // namespace vantix::shell
