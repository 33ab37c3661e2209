#pragma once

namespace vantix::shell::platform {

// Keeps the memory allocator of this process, and of the web engine's processes it starts
// after this call, to a few arenas shared by all threads; call before any thread is started.
void limit_allocator_arenas();

// Once the web engine has started its processes, takes the limit back out of the environment
// (when this process put it there), so programs the app starts later get the user's own.
void keep_arena_limit_to_engine();

}  // namespace vantix::shell::platform
