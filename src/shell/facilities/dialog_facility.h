#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "shell/access/fs_scope.h"
#include "shell/channel/facility_operation.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

// Set to a folder, makes the folder picker answer with it at once instead of
// showing a dialog (end-to-end tests drive the download folder with it).
inline constexpr char kTestDialogFolderEnv[] = "VANTIX_TEST_DIALOG_FOLDER";

// The native dialogs: open (the download folder), save, ask, confirm,
// message. What the user picks joins the file-system scope at once; a picked
// folder is also handed to `folder_picked` so that it can be kept for later
// runs.
class DialogFacility final {
 public:
  DialogFacility(QWidget* parent, FsScope& scope, std::function<void(const std::filesystem::path&)> folder_picked);

  // Each runs on the main thread only; the dialogs are modal to the window.
  using Operation = FacilityOperation<Result (DialogFacility::*)(std::string_view operation, const Json& args) const>;
  static std::span<const Operation> operations();

 private:
  Result open(std::string_view operation, const Json& args) const;
  Result save(std::string_view operation, const Json& args) const;
  Result question(std::string_view operation, const Json& args) const;

  QWidget* parent_;
  FsScope& scope_;
  std::function<void(const std::filesystem::path&)> folder_picked_;
};

}  // namespace vantix::shell::facilities
