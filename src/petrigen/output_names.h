// The files one run of a generator writes must be distinct: two names of
// one file would leave only the last written.
#pragma once

#include <string>
#include <vector>

namespace orv::gen {

struct Output_File {
  std::string role;  // "the program", "the makefile", ...
  std::string path;  // empty: not a file (standard output)
};

// Prints "<tool>: error: <role> and <role> would both be written to
// <path>. No translation." for the first two files that are one, and
// returns false; true when all are distinct.
bool Distinct_Outputs(const char* tool, const std::vector<Output_File>& files);

}  // namespace orv::gen
