/*
 * Shows the native dialogs and turns the user's choice into a JSON answer. Arguments are checked
 * before a dialog opens, so a bad call fails without showing anything. A chosen folder or file is
 * added to the file-system scope before its path is returned, which lets the page use it in its
 * very next call. Cancelling a picker is not an error: the answer is null.
 */
#include "shell/facilities/dialog_facility.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "bridge/command_args.h"
#include "shell/app/app_config.h"

namespace vantix::shell::facilities {
namespace {

constexpr char kDownloadFolderTitle[] = "Папка для скачивания";

// An absent text becomes a null QString, which Qt's file dialog takes as its default.
QString qt(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

// "Audio (*.wav *.mp3);;Images (*.png)" from [{name, extensions}].
QString name_filters(const Json& args) {
  QStringList filters;
  if (!args.is_object() || !args.contains("filters") || !args["filters"].is_array()) return {};
  for (const auto& filter : args["filters"]) {
    // An incomplete entry is skipped, and the remaining filters still apply.
    if (!filter.is_object() || !filter.contains("name") || !filter.contains("extensions")) continue;
    QStringList patterns;
    for (const auto& extension : filter["extensions"])
      if (extension.is_string()) patterns << "*." + QString::fromStdString(extension.get<std::string>());
    filters << QString("%1 (%2)").arg(QString::fromStdString(filter["name"].get<std::string>()), patterns.join(' '));
  }
  // With no usable filter this is an empty string, and the save dialog then shows all files.
  return filters.join(";;");
}

}  // namespace

DialogFacility::DialogFacility(QWidget* parent, FsScope& scope,
                               std::function<void(const std::filesystem::path&)> folder_picked)
    : parent_(parent), scope_(scope), folder_picked_(std::move(folder_picked)) {}

std::span<const DialogFacility::Operation> DialogFacility::operations() {
  // Static because the returned span points into it. Three names share question(), which tells
  // them apart by its `operation` argument.
  static constexpr Operation kOperations[] = {
      {"open", &DialogFacility::open},        {"save", &DialogFacility::save},
      {"ask", &DialogFacility::question},     {"confirm", &DialogFacility::question},
      {"message", &DialogFacility::question},
  };
  return kOperations;
}

// The page only ever picks its download folder, and a picked folder joins the
// scope for good: so the dialog is the app's own, titled by the app, and a
// page cannot present it as something else or use it to pick other files.
Result DialogFacility::open(std::string_view, const Json& args) const {
  const bridge::CommandArgs reader("dialog|open", args);
  // Both flags default to false, so "directory" must be given as true: {} is refused, while
  // {"directory":true} goes on to the picker.
  auto directory = reader.flag("directory", false);
  auto multiple = reader.flag("multiple", false);
  if (!directory) return std::unexpected(directory.error());
  if (!multiple) return std::unexpected(multiple.error());
  if (!*directory || *multiple) return std::unexpected(std::string("dialog|open: only one folder is picked here"));
  // A key given as null counts as absent.
  for (const char* key : {"title", "defaultPath", "filters"}) {
    if (args.is_object() && args.contains(key) && !args[key].is_null())
      return std::unexpected("dialog|open: the folder picker takes no \"" + std::string(key) + "\"");
  }

  QString folder;
  if (auto seam = process_env(kTestDialogFolderEnv)) {
    folder = QString::fromStdString(*seam);
  } else {
    folder = QFileDialog::getExistingDirectory(parent_, kDownloadFolderTitle);
  }
  if (folder.isEmpty()) return nullptr;
  const std::filesystem::path picked = folder.toStdString();
  // The scope covers the present run; the callback gets the same folder so that it can be kept for
  // later ones.
  scope_.allow_folder(picked);
  folder_picked_(picked);
  return picked.string();
}

Result DialogFacility::save(std::string_view, const Json& args) const {
  const bridge::CommandArgs reader("dialog|save", args);
  auto title = reader.optional_string("title");
  auto start = reader.optional_string("defaultPath");
  if (!title) return std::unexpected(title.error());
  if (!start) return std::unexpected(start.error());
  const auto file = QFileDialog::getSaveFileName(parent_, qt(*title), qt(*start), name_filters(args));
  if (file.isEmpty()) return nullptr;
  // Only the chosen file joins the scope, not the folder around it. The file itself is not created
  // here.
  scope_.allow_file(file.toStdString());
  return file.toStdString();
}

Result DialogFacility::question(std::string_view operation, const Json& args) const {
  const bridge::CommandArgs reader("dialog|" + std::string(operation), args);
  auto message = reader.required_string("message");
  auto title = reader.optional_string("title");
  auto kind = reader.optional_string("kind");
  if (!message) return std::unexpected(message.error());
  if (!title) return std::unexpected(title.error());
  if (!kind) return std::unexpected(kind.error());
  // The kind outranks the operation: "confirm" with kind "warning" shows the warning icon. An
  // absent or other kind falls through to the operation's own icon, so "ask" gets the question
  // mark.
  const auto icon = *kind == "error"         ? QMessageBox::Critical
                    : *kind == "warning"     ? QMessageBox::Warning
                    : operation == "message" ? QMessageBox::Information
                                             : QMessageBox::Question;
  // The last case is wrapped in StandardButtons because a single button has a different type from
  // two joined with |.
  const auto buttons = operation == "ask"       ? QMessageBox::Yes | QMessageBox::No
                       : operation == "confirm" ? QMessageBox::Ok | QMessageBox::Cancel
                                                : QMessageBox::StandardButtons(QMessageBox::Ok);
  // Only an absent title is replaced by the product name; an empty one given by the page stays
  // empty.
  QMessageBox box(icon, title->has_value() ? qt(*title) : QString(kProductName), QString::fromStdString(*message),
                  buttons, parent_);
  // Blocks in a nested event loop until the user closes the box.
  const auto answer = box.exec();
  if (operation == "message") return nullptr;
  // "ask" can return Yes and "confirm" can return Ok, so one test serves both. Dismissing the box
  // counts as No or Cancel and gives false.
  return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

}  // namespace vantix::shell::facilities
