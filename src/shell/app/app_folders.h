#pragma once

#include <filesystem>

namespace vantix::shell {

inline constexpr char kAppFolderName[] = "vantix";
// The download folder last picked through the folder dialog, kept so that it
// is in the file-system scope from the start of the next run.
inline constexpr char kDownloadFolderGrantFile[] = "download_folder.json";
// The offline library's index of the download folder.
inline constexpr char kLibraryIndexFile[] = "library.sqlite";

// The user's standard folders and the application's own ones below them, as
// the platform reports them (XDG_* variables, HOME and TMPDIR honoured).
struct AppFolders {
  std::filesystem::path home;
  std::filesystem::path config;
  std::filesystem::path cache;
  std::filesystem::path data;
  std::filesystem::path temp;
  std::filesystem::path downloads;
  std::filesystem::path desktop;
  std::filesystem::path documents;
  std::filesystem::path music;
  std::filesystem::path pictures;
  std::filesystem::path videos;

  // The host's own folder: the window state and the folder grant. Deliberately
  // outside the page's file-system scope, so page script cannot grant itself
  // more folders for the next run.
  std::filesystem::path app_config() const { return config / kAppFolderName; }
  std::filesystem::path app_cache() const { return cache / kAppFolderName; }
  std::filesystem::path app_data() const { return data / kAppFolderName; }
  std::filesystem::path app_log() const { return app_data() / "logs"; }
  // Outside the page's file-system scope: the page only asks it questions.
  std::filesystem::path library_index() const { return app_data() / kLibraryIndexFile; }
  std::filesystem::path download_folder_grant() const { return app_config() / kDownloadFolderGrantFile; }
};

// Reads the folders from the platform once, at start-up.
AppFolders standard_app_folders();

}  // namespace vantix::shell
