// Allocation fault injection for tests: counts the allocations vorn_malloc (and so vorn_calloc)
// attempts and makes one of them fail with ENOMEM, as a device short of memory would.
//
// Only the nth allocation after arming fails; every later one succeeds again, so a test sees how
// the code recovers from one failure in the middle of its work. Unarmed, vorn_malloc pays one load
// and one branch and writes nothing. The state is process-wide: arm it from one thread while no
// other thread uses the library.
#ifndef VORN_FAULT_H
#define VORN_FAULT_H

// Starts counting allocations from zero and makes allocation number fail_at (1-based) fail;
// with fail_at 0 none fails and the hook only counts.
void vorn_fault_arm(long fail_at);

// Stops counting and failing; gives the number of allocations attempted since arming.
long vorn_fault_disarm(void);

// Allocations attempted since the last arming.
long vorn_fault_count(void);

// Whether the armed failure has happened since arming.
bool vorn_fault_fired(void);

#endif
