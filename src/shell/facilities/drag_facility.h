#pragma once

#include <QWidget>

#include "shell/reply.h"

namespace vantix::shell::facilities {

// Starts a system file drag of `items` (existing files) with the PNG `icon`
// under the pointer, and answers {"result": "dropped" | "cancelled"} when it
// ends. The page asks only after its own drag sequence has fetched the file,
// so the button may be up by then: a drag started without a pressed button
// would never end, so that case is refused instead and the page falls back to
// revealing the file. Main thread only (run through a queued call).
Reply start_drag(const Json& args, QWidget* source);

}  // namespace vantix::shell::facilities
