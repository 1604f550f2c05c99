// Process-wide lock hooks. One recursive mutex, so a routine holding the lock may call another
// routine that takes it again (the init cache is filled while initialisation holds it).
#include "core/vorn_internal.h"

#include <mutex>

namespace {
std::recursive_mutex &core_lock() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

extern "C" VORN_API void vorn_acquire_lock(void) { core_lock().lock(); }

extern "C" VORN_API void vorn_release_lock(void) { core_lock().unlock(); }

// The mutex lives as long as the process; nothing to tear down.
extern "C" VORN_API void vorn_cleanup_lock(void) {}
