// bemmick's arc file ("from to value" lines) on a small live event graph:
// every line, in range or not, is searched or refused without leaving it.
#include <cstdio>

#include "eventgraph/egl_reader.h"
#include "fuzz_util.h"
#include "paths.h"

namespace {

const orv::EventGraph& graph() {
  static orv::EventGraphPtr g = orv::eg::Read_Network_Text(
      "Size <- 3\n"
      "1 C 1.0 , 2 C 0.0 1 0.0 ;\n"
      "2 C 2.0 , 3 C 0.0 0 , 1 C 0.5 1 0.0 ;\n"
      "3 C 0.5 , 1 C 0.0 1 0.0 , 2 C 1.0 0 ;\n");
  if (!g) std::abort();
  return *g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* sink = std::fopen("/dev/null", "w");
  FILE* in = orv::fuzz::open_text(data, size);
  if (!in) return 0;
  FILE* err = stderr;
  stderr = sink;  // the warning of an arc that names no transition
  bemmick::Find_Critical_Paths(graph(), in, "bemmick", sink, true);
  stderr = err;
  std::fclose(in);
  return 0;
}
