#pragma once

#include <functional>
#include <string>

namespace bench {

// Runs `act` as the part of the process that callgrind counts, and nothing else. How callgrind is
// told depends on the build, and bench/run reads which from the file instruction_counting that
// CMake writes beside the harnesses:
//
//  - client-requests (valgrind's headers were found): the harness switches callgrind's
//    instrumentation on just before `act` and off just after it, to be run under
//    `--instr-atstart=no`; every thread's instructions meanwhile are counted, and what the
//    harness does before and after runs uninstrumented, several times faster.
//  - toggle-collect (built without them): `act` runs inside kCountedFunction, to be run under
//    `--collect-atstart=no --toggle-collect=<kCountedFunction>`; only the calling thread is
//    counted, and the whole process runs instrumented.
//
// Outside valgrind `act` simply runs.
void countInstructions(const std::function<void()>& act);

// The function whose calls alone toggle-collect counts.
inline constexpr char kCountedFunction[] = "veltrano_bench_counted_action";

// The harnesses' line on standard output for a counted action whose result passed its check:
//
//     <action>  counted
void reportCounted(const std::string& action);

} // namespace bench
