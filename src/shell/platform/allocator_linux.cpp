#include "shell/platform/allocator.h"

#include <malloc.h>

#include <QByteArray>
#include <QtGlobal>

namespace vantix::shell::platform {

namespace {
constexpr int kArenas = 2;
bool limit_in_environment = false;
}  // namespace

// glibc gives threads that allocate at the same moment arenas of their own, up to eight per
// core, and hands back little of an arena once it is freed in the middle. The web engine's
// raster, compositor and network threads allocate side by side for as long as the window is
// used, and its processes kept growing with it. The engine's processes start from their own
// executable and read the limit from the environment; MALLOC_ARENA_MAX, when set, still chooses.
void limit_allocator_arenas() {
  if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")) return;
  mallopt(M_ARENA_MAX, kArenas);
  qputenv("MALLOC_ARENA_MAX", QByteArray::number(kArenas));
  limit_in_environment = true;
}

void keep_arena_limit_to_engine() {
  if (limit_in_environment) qunsetenv("MALLOC_ARENA_MAX");
  limit_in_environment = false;
}

}  // namespace vantix::shell::platform
