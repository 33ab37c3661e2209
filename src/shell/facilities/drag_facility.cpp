#include "shell/facilities/drag_facility.h"

#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <chrono>

#include "bridge/command_args.h"

namespace vantix::shell::facilities {
namespace {

// A drag that outlives this has lost its button release (seen with some
// window managers); it is cancelled rather than left holding the pointer.
constexpr auto kDragTimeout = std::chrono::minutes(2);
constexpr char kCall[] = "drag|start_drag";

}  // namespace

Result start_drag(const Json& args, const UserPlaces& places, QWidget* source) {
  const bridge::CommandArgs reader(kCall, args);
  auto items = reader.strings("items");
  auto icon = reader.optional_string("icon");
  if (!items) return std::unexpected(items.error());
  if (!icon) return std::unexpected(icon.error());
  if (items->empty()) return std::unexpected(std::string(kCall) + ": no files to drag");
  for (const auto& path : *items) {
    if (auto allowed = places.check(path); !allowed)
      return std::unexpected(std::string(kCall) + ": " + allowed.error());
  }
  if (*icon) {
    if (auto allowed = places.check(**icon); !allowed)
      return std::unexpected(std::string(kCall) + ": icon: " + allowed.error());
  }

  QList<QUrl> urls;
  for (const auto& item : *items) {
    const QFileInfo file(QString::fromStdString(item));
    if (!file.isAbsolute() || !file.exists()) return std::unexpected(std::string(kCall) + ": no such file: " + item);
    urls << QUrl::fromLocalFile(file.absoluteFilePath());
  }
  if (QGuiApplication::mouseButtons() == Qt::NoButton)
    return std::unexpected(std::string(kCall) + ": the mouse button was released before the drag could start");

  auto* mime = new QMimeData;
  mime->setUrls(urls);
  auto* drag = new QDrag(source);
  drag->setMimeData(mime);
  if (*icon) {
    if (QPixmap pixmap(QString::fromStdString(**icon)); !pixmap.isNull()) drag->setPixmap(pixmap);
  }
  QTimer cancel;
  cancel.setSingleShot(true);
  QObject::connect(&cancel, &QTimer::timeout, [] { QDrag::cancel(); });
  cancel.start(kDragTimeout);
  // Qt deletes the drag itself: on X11 only once the drop target has fetched
  // the files, which happens after exec() has returned.
  const auto action = drag->exec(Qt::CopyAction, Qt::CopyAction);
  return Json{{"result", action == Qt::IgnoreAction ? "cancelled" : "dropped"}};
}

}  // namespace vantix::shell::facilities
