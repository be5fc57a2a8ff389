#include "instruction_count.h"

#include <cstdio>

#if VELTRANO_BENCH_CALLGRIND
// The client requests expand to inline assembly and C casts that the project's warnings refuse;
// they are valgrind's code, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
#include <valgrind/callgrind.h>
#endif

// Out of line and with C linkage, so that toggle-collect finds it by the name kCountedFunction
// gives.
extern "C" [[gnu::noinline]] void veltrano_bench_counted_action(const std::function<void()>* act) {
    (*act)();
    // Keeps the call from becoming a jump, which would leave the function before `act` ends.
    asm volatile("" ::: "memory");
}

namespace bench {

void countInstructions(const std::function<void()>& act) {
#if VELTRANO_BENCH_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    veltrano_bench_counted_action(&act);
    CALLGRIND_STOP_INSTRUMENTATION;
#else
    veltrano_bench_counted_action(&act);
#endif
}

void reportCounted(const std::string& action) {
    std::printf("%s\tcounted\n", action.c_str());
    std::fflush(stdout);
}

} // namespace bench

#if VELTRANO_BENCH_CALLGRIND
#pragma GCC diagnostic pop
#endif
