// brodel's rate and bound files ("id value" lines) on a small exponential
// ring: the first byte picks the file, the rest is its text; whatever it
// holds, the linear program is then written from the values read.
#include <cstdio>

#include "brodel.h"
#include "fuzz_util.h"
#include "petri/pnl_reader.h"

namespace {

const orv::pn::PetriNet& ring() {
  static orv::pn::NetPtr net = orv::pn::Read_Network_Buffer(
      "Transitions <- 3\nPlaces <- 3\n"
      "T 1 \"t1\" E 1.0 , 2 ;\nT 2 \"t2\" E 0.5 , 3 ;\nT 3 \"t3\" E 0.25 , 1 ;\n"
      "P 1 \"p1\" C 0.0 2 0.0 0.0 , 1 ;\nP 2 \"p2\" C 0.0 0 , 2 ;\nP 3 \"p3\" C 0.0 0 , 3 ;\n",
      "ring.pnl");
  if (!net) std::abort();
  return *net;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orv::fuzz::work_dir();
  static FILE* sink = std::fopen("/dev/null", "w");
  if (size == 0) return 0;
  const bool bounds = data[0] & 1;
  FILE* f = std::fopen("values.txt", "w");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  orv::brodel::Brodel b;
  b.Lin_Prog = sink;
  if (bounds) {
    b.Other_Bounds = true;
    b.B_File = "values.txt";
  } else {
    b.Other_Mu = true;
    b.Mu_File = "values.txt";
  }
  FILE* out = stdout;
  stdout = sink;  // the warnings of a bad line
  if (orv::brodel::check_network(b, ring()) == 1) orv::brodel::gen_lin_code(b, ring(), "", bounds);
  stdout = out;
  return 0;
}
