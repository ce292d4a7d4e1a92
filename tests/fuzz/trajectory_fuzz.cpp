// yelvorn's trajectory text ("time state" pairs), drawn with the default
// bounds; the drawing goes to /dev/null.
#include <cstdio>

#include "drawing.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FILE* sink = std::fopen("/dev/null", "w");
  FILE* in = orv::fuzz::open_text(data, size);
  if (!in) return 0;
  FILE* out = stdout;
  FILE* err = stderr;
  stdout = sink;
  stderr = sink;
  orv::yelvorn::Drawing_Options o;
  orv::yelvorn::Draw_Trajectory(in, "fuzz.traj", o);
  stdout = out;
  stderr = err;
  std::fclose(in);
  return 0;
}
