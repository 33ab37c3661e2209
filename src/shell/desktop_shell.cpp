#include "shell/desktop_shell.h"

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "download_manager/temp_samples_folder.h"
#include "shell/access/folder_grant.h"
#include "shell/app/housekeeping.h"
#include "shell/channel/bridge_script.h"
#include "shell/channel/facility_registration.h"
#include "shell/site/scheme_handler.h"
#include "shell/window/app_page.h"
#include "window_state.h"

namespace vantix::shell {
namespace {

constexpr char kProfileName[] = "vantix";
constexpr QColor kBackground(0x09, 0x09, 0x0b);

QUrl entry_url() {
#ifdef VANTIX_UI_DEV_SERVER
  return QUrl("http://localhost:5173/");
#else
  // The root serves the entry page; loading "/index.html" itself would leave the router on a
  // path that no page has.
  return QUrl(QString(kAppOrigin) + "/");
#endif
}

}  // namespace

DesktopShell::DesktopShell(AppContext context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      folders_(standard_app_folders()),
      executable_(QCoreApplication::applicationFilePath().toStdString()),
      places_(scope_, folders_.downloads),
      commands_(context_.config, scope_, places_),
      profile_(new QWebEngineProfile(kProfileName, this)),
      dialogs_(&window_, scope_, [this](const std::filesystem::path& folder) { keep_download_folder(folder); }),
      updater_(context_.config, executable_, folders_.app_data()) {
  build_scope();
  register_facilities(facilities_, FacilityServices{
                                       .folders = folders_,
                                       .scope = scope_,
                                       .places = places_,
                                       .window = window_,
                                       .dialogs = dialogs_,
                                       .updater = updater_,
                                       .exit = [this](int status) { end_application(status); },
                                       .restart = [this] { restart(); },
                                   });
  window_.setWindowIcon(QApplication::windowIcon());
  connect(&window_, &MainWindow::closeRequested, this, [this] {
    save_geometry(window_);
    remove_temp_samples();
  });
  load_page();
  window_.show_and_focus();
  run_startup_hook();
}

DesktopShell::~DesktopShell() = default;

void DesktopShell::build_scope() {
  scope_.allow_folder(folders_.app_cache());
  scope_.allow_folder(download_manager::temp_samples_dir());
  // The download folder the UI remembers from an earlier run was picked
  // through the folder dialog, which kept it here.
  if (auto kept = load_folder_grant(folders_.download_folder_grant())) scope_.allow_folder(*kept);
}

void DesktopShell::keep_download_folder(const std::filesystem::path& folder) {
  save_folder_grant(folders_.download_folder_grant(), folder);
}

void DesktopShell::load_page() {
  profile_->installUrlSchemeHandler(kAppScheme, new SchemeHandler(std::move(context_.site), scope_, profile_));
  profile_->scripts()->insert(context_.bridge_script);
  const auto url = entry_url();
  auto* page = new AppPage(profile_, url, window_.view());
  page->setBackgroundColor(kBackground);
  shell_channel_ = std::make_unique<ShellChannel>(page, url, commands_, facilities_);
  channel_.registerObject(kChannelObjectName, shell_channel_.get());
  page->setWebChannel(&channel_);
  window_.view()->setPage(page);
  page->load(url);
}

void DesktopShell::run_startup_hook() {
  if (auto saved = load_window_state()) window_.restore_geometry_state(*saved);
  status_icon_ = std::make_unique<StatusIcon>(QApplication::windowIcon());
  connect(status_icon_.get(), &StatusIcon::showRequested, &window_, &MainWindow::show_and_focus);
  connect(status_icon_.get(), &StatusIcon::quitRequested, this, [this] { end_application(0); });
  connect(&termination_, &TerminationSignal::received, this, [this] { end_application(0); });
}

void DesktopShell::end_application(int status) {
  save_geometry(window_);
  remove_temp_samples();
  QApplication::exit(status);
}

void DesktopShell::restart() {
  // The executable on disk may be a newer one the updater just put there. It starts only
  // after this process has ended its web engine: two at once would share the profile's
  // storage and the debugging port.
  relaunch_target_ = executable_;
  end_application(0);
}

}  // namespace vantix::shell
