// lorvat's run once its words are read: the net read, flattened and made
// deterministic when asked, then written as PNL.
#pragma once

#include <string>

#include "common/output_guard.h"

namespace lorvat {

inline const char* const kProg = "lorvat";

struct Options {
  std::string in_file;   // the net; standard input when empty
  std::string out_file;  // standard output when empty
  bool flatten = false, determinize = false, expand_names = true;
  bool debug = false;  // "-debug": the reader's and the flattening's trace
};

// The program's exit status; the net is written through out.
int Run(const Options& o, orv::Output_Guard& out);

}  // namespace lorvat
