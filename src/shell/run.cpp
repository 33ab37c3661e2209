#include "shell/run.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QQuickWindow>
#include <QStyleFactory>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "shell/app/app_config.h"
#include "shell/app/app_context.h"
#include "shell/app/app_folders.h"
#include "shell/desktop_shell.h"
#include "shell/platform/allocator.h"
#include "shell/platform/relaunch.h"
#include "shell/platform/system_names.h"
#include "shell/site/scheme_handler.h"
#include "shell/updater/user_copy.h"

namespace vantix {
namespace {

constexpr int kContextFailureStatus = 101;
constexpr unsigned kContextStackSize = 8u << 20;

// The context is built off the main thread, on a stack as large as the one
// the UI's decompression and the script assembly were measured with.
std::expected<shell::AppContext, std::string> build_context() {
  std::expected<shell::AppContext, std::string> context = std::unexpected(std::string("not built"));
  std::unique_ptr<QThread> builder(QThread::create([&context] { context = shell::build_app_context(); }));
  builder->setStackSize(kContextStackSize);
  builder->start();
  builder->wait();
  return context;
}

void apply_dark_theme() {
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0x18, 0x18, 0x1b));
  palette.setColor(QPalette::WindowText, QColor(0xfa, 0xfa, 0xfa));
  palette.setColor(QPalette::Base, QColor(0x09, 0x09, 0x0b));
  palette.setColor(QPalette::AlternateBase, QColor(0x27, 0x27, 0x2a));
  palette.setColor(QPalette::Text, QColor(0xfa, 0xfa, 0xfa));
  palette.setColor(QPalette::Button, QColor(0x27, 0x27, 0x2a));
  palette.setColor(QPalette::ButtonText, QColor(0xfa, 0xfa, 0xfa));
  palette.setColor(QPalette::Highlight, QColor(0x3f, 0x3f, 0x46));
  palette.setColor(QPalette::HighlightedText, QColor(0xfa, 0xfa, 0xfa));
  palette.setColor(QPalette::ToolTipBase, QColor(0x18, 0x18, 0x1b));
  palette.setColor(QPalette::ToolTipText, QColor(0xfa, 0xfa, 0xfa));
  QApplication::setPalette(palette);
}

QIcon app_icon() {
  QIcon icon;
  for (const char* file : {":/icons/icon_32.png", ":/icons/icon_128.png", ":/icons/icon_128@2x.png"})
    icon.addFile(file);
  return icon;
}

// An update that the installed app could not write over itself went to the user's own
// copy; that copy runs instead while it is the newer one and still verifies.
void start_newer_user_copy() {
  const shell::updater::UserCopy copy(shell::standard_app_folders().app_data());
  const auto newer = shell::updater::newer_user_copy(copy, shell::platform::running_executable(),
                                                     shell::load_app_config().updater_pubkey,
                                                     {.version = "",
                                                      .target = shell::platform::update_target(),
                                                      .arch = shell::platform::arch_name(),
                                                      .running_version = shell::kAppVersion});
  if (!newer) return;
  const auto error = shell::platform::exec_instead(*newer);
  std::fprintf(stderr, "error while starting the updated vantix: %s\n", error.c_str());
}

struct ShellEnd {
  int status = 0;
  std::optional<std::filesystem::path> relaunch;
};

// One window of pages and lists draws fast enough in software. With no GL integration on X11
// the process maps no GL driver (llvmpipe and LLVM, some 35 MiB of the tree) and the web
// engine does no GPU work. QT_QUICK_BACKEND and QT_XCB_GL_INTEGRATION, when set, still choose.
void use_software_rendering() {
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
}

ShellEnd run_shell() {
  shell::register_app_scheme();
  use_software_rendering();
  // The web engine reads its own switches after --webEngineArgs (QTWEBENGINE_CHROMIUM_FLAGS, when
  // set, replaces them). Audio plays in the main process rather than in a utility process of
  // its own (some 19 MiB once the first preview has played). The script engine grows its heap
  // less between collections: each page of the single-page UI leaves its rows as garbage, which
  // with the usual growth was seldom collected while the window was in use (the page's process
  // grew some 2 MiB a search). No second, unsandboxed zygote: the engine's network and audio
  // run in this process, so it would only wait (some 8 MiB of the tree); the page's own zygote
  // and its sandbox stay. No Navigation API: this engine keeps an entry object with its saved
  // state for every same-page history change and never lets go of one while the page lives, and
  // the single-page UI makes one at each change of page (some 3 KiB each, tens of MiB over an hour's
  // scripted use); the UI's router keeps its history through the History API.
  char name[] = "vantix";
  char engine_args[] = "--webEngineArgs";
  char in_process_audio[] = "--disable-features=AudioServiceOutOfProcess";
  char compact_script_heap[] = "--js-flags=--optimize-for-size";
  char one_zygote[] = "--no-unsandboxed-zygote";
  char no_navigation_api[] = "--disable-blink-features=NavigationApi";
  char* argv[] = {name, engine_args, in_process_audio, compact_script_heap, one_zygote, no_navigation_api, nullptr};
  int argc = 6;
  QApplication app(argc, argv);
  QApplication::setApplicationName(shell::kProductName);
  QApplication::setApplicationVersion(shell::kAppVersion);
  QApplication::setWindowIcon(app_icon());
  apply_dark_theme();

  auto context = build_context();
  if (!context) {
    std::fprintf(stderr, "error while running vantix: the generated application context failed during creation: %s\n",
                 context.error().c_str());
    return {.status = kContextFailureStatus, .relaunch = std::nullopt};
  }
  shell::DesktopShell shell(std::move(*context));
  // The engine started its zygote with the shell's first page; its page processes fork from it.
  shell::platform::keep_arena_limit_to_engine();
  const int status = QApplication::exec();
  return {.status = status, .relaunch = shell.relaunch_target()};
}

}  // namespace

void run() {
  // After the hand-over, so a newer copy started instead gets the user's environment as it was.
  start_newer_user_copy();
  shell::platform::limit_allocator_arenas();
  // The shell's objects, the web engine among them, are gone before the process ends
  // with a status or starts its successor.
  const auto end = run_shell();
  if (end.relaunch) {
    if (auto started = shell::platform::relaunch(*end.relaunch); !started)
      std::fprintf(stderr, "error while restarting vantix: %s\n", started.error().c_str());
  }
  if (end.status != 0) std::exit(end.status);
}

}  // namespace vantix
