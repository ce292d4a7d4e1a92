// elbrand's run once its words are read: the graph read and analysed, then
// simulated as a dater recursion or as repeated PERT runs.
#pragma once

#include <string>

namespace elbrand {

inline const char* const kProg = "elbrand";

struct Options {
  std::string file;  // the graph; standard input when empty
  int Sim_Length = 1000;
  int Buf_Size = 1024;
  bool analyse_only = false;
  bool debug = false;  // "-debug"
};

// The program's exit status.
int Run(const Options& o);

}  // namespace elbrand
