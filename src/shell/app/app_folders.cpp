/*
 * Asks Qt for the user's standard folders and stores them as plain paths, so that the rest of the
 * shell can work without further queries.
 */
#include "shell/app/app_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace vantix::shell {
namespace {

// Qt returns an empty string when it cannot determine a location, which becomes an empty path
// here.
std::filesystem::path location(QStandardPaths::StandardLocation kind) {
  return QStandardPaths::writableLocation(kind).toStdString();
}

}  // namespace

// The Generic locations carry no application name, which is why AppFolders appends kAppFolderName
// itself.
AppFolders standard_app_folders() {
  return AppFolders{
      .home = QDir::homePath().toStdString(),
      .config = location(QStandardPaths::GenericConfigLocation),
      .cache = location(QStandardPaths::GenericCacheLocation),
      .data = location(QStandardPaths::GenericDataLocation),
      .temp = QDir::tempPath().toStdString(),
      .downloads = location(QStandardPaths::DownloadLocation),
      .desktop = location(QStandardPaths::DesktopLocation),
      .documents = location(QStandardPaths::DocumentsLocation),
      .music = location(QStandardPaths::MusicLocation),
      .pictures = location(QStandardPaths::PicturesLocation),
      .videos = location(QStandardPaths::MoviesLocation),
  };
}

}  // namespace vantix::shell
