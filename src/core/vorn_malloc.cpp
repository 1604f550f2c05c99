// Memory helpers: every allocation of the library goes through these.
#include "core/vorn_internal.h"
#include "core/vorn_fault.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

// Read on every allocation, written only by a test arming or disarming the hook.
std::atomic<bool> fault_armed{false};
std::atomic<long> fault_count{0};
std::atomic<long> fault_fail_at{0};
std::atomic<bool> fault_fired{false};

// Counts one allocation of an armed hook; true when it is the one to fail.
bool fault_hits() {
    const long n = fault_count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n != fault_fail_at.load(std::memory_order_relaxed)) return false;
    fault_fired.store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace

void vorn_fault_arm(long fail_at) {
    fault_armed.store(false, std::memory_order_seq_cst);
    fault_count.store(0, std::memory_order_relaxed);
    fault_fail_at.store(fail_at > 0 ? fail_at : 0, std::memory_order_relaxed);
    fault_fired.store(false, std::memory_order_relaxed);
    fault_armed.store(true, std::memory_order_seq_cst);
}

long vorn_fault_disarm(void) {
    fault_armed.store(false, std::memory_order_seq_cst);
    return fault_count.load(std::memory_order_relaxed);
}

long vorn_fault_count(void) { return fault_count.load(std::memory_order_relaxed); }

bool vorn_fault_fired(void) { return fault_fired.load(std::memory_order_relaxed); }

extern "C" VORN_API void *vorn_malloc(size_t size) {
    if (__builtin_expect(fault_armed.load(std::memory_order_relaxed), false) && fault_hits()) {
        errno = ENOMEM;
        return nullptr;
    }
    int old_errno = errno;
    void *res = malloc(size);
    // A successful allocation must not leave an errno behind for callers that test it.
    if (res && old_errno == 0) errno = 0;
    return res;
}

extern "C" VORN_API void *vorn_calloc(size_t n, size_t size) {
    if (size != 0 && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void *res = vorn_malloc(n * size);
    if (res) memset(res, 0, n * size);
    return res;
}

extern "C" VORN_API void vorn_dalloc(void *ptr) { free(ptr); }

extern "C" VORN_API void *vorn_dealloc(void *ptr) {
    if (ptr) free(ptr);
    return nullptr;
}
