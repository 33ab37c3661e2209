#pragma once

#include <QWidget>

#include "shell/access/user_places.h"
#include "shell/channel/result.h"

namespace vantix::shell::facilities {

// Starts a system file drag of `items` (existing files) with the PNG `icon`
// under the pointer, and answers {"result": "dropped" | "cancelled"} when it
// ends. The page asks only after its own drag sequence has fetched the file,
// so the button may be up by then: a drag started without a pressed button
// would never end, so that case is refused instead and the page falls back to
// revealing the file. The files and the icon must lie in `places`: a page
// script must not hand the user's keys to whatever the pointer drops on.
// Main thread only (run through a queued call).
Result start_drag(const Json& args, const UserPlaces& places, QWidget* source);

}  // namespace vantix::shell::facilities
