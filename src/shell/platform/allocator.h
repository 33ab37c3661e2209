#pragma once

namespace vantix::shell::platform {

// Keeps the memory allocator of this process, and of the web engine's processes it starts
// after this call, to a few arenas shared by all threads; call before any thread is started.
void limit_allocator_arenas();

}  // namespace vantix::shell::platform
