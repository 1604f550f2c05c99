// Running a library call while one of its allocations fails (through the memory helpers' hook).
#ifndef VORN_TEST_ALLOCATION_FAULTS_H
#define VORN_TEST_ALLOCATION_FAULTS_H

#include "core/vorn_fault.h"

#include <utility>

namespace vorn_test {

// Arms the hook for its lifetime: allocation fail_at (1-based) fails, 0 only counts.
class AllocationFailure {
public:
    explicit AllocationFailure(long fail_at) { vorn_fault_arm(fail_at); }
    ~AllocationFailure() { vorn_fault_disarm(); }
    AllocationFailure(const AllocationFailure &) = delete;
    AllocationFailure &operator=(const AllocationFailure &) = delete;

    bool fired() const { return vorn_fault_fired(); }
    long count() const { return vorn_fault_count(); }
};

// Allocations that call() makes.
template <typename Call>
long count_allocations(Call &&call) {
    AllocationFailure counting(0);
    call();
    return counting.count();
}

// Runs call() with allocation n failing, for n = 1, 2, ... up to the first run that never reaches
// allocation n, and after each run, with the hook disarmed (so the check's own calls are not
// counted), check(n, fired, result-of-call). Gives the allocations of the run without a failure.
template <typename Call, typename Check>
long sweep_allocation_failures(Call &&call, Check &&check) {
    for (long n = 1;; ++n) {
        vorn_fault_arm(n);
        auto result = call();
        const bool fired = vorn_fault_fired();
        vorn_fault_disarm();
        check(n, fired, std::move(result));
        if (!fired) return n - 1;
    }
}

}  // namespace vorn_test

#endif
