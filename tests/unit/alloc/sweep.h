// Runs a piece of work again and again with the nth allocation failing,
// n = 1, 2, ... until a run makes no allocation fail, and checks each run:
// it prints and returns what the unhindered run does, or it says "not enough
// memory". Leaks are left to LeakSanitizer, at the end of the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv::alloc {

// The work: reads and analyses, and returns a text of what it found, made
// under an Unarmed (see countdown.h). What it prints on stdout and stderr
// is compared too.
using Work = std::function<std::string()>;

struct Sweep_Result {
  long runs = 0;        // runs with an allocation failing
  long allocations = 0;  // allocations of the unhindered run
};

// With ORV_ALLOC_SWEEP=full every n is tried; otherwise the first 300, then
// one in a growing step.
Sweep_Result Sweep(const std::string& name, const Work& work, bool may_throw = false);

bool Full_Sweep();

// The files matching the patterns (relative to the source tree), sorted.
std::vector<std::string> Files(const std::vector<std::string>& patterns);

// The whole text of a file, and of what a writer wrote to a stream.
std::string File_Text(const std::string& path);
std::string Stream_Text(const std::function<void(FILE*)>& write);

}  // namespace orv::alloc
