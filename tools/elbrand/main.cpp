// elbrand: timing of a task graph by simulation. A graph with PROGRAM links
// of positive depth runs as a dater recursion and gives each task's cycle
// time; any other runs many times as a PERT network and gives mean
// completion times.
#include <cstdio>

#include "common/args.h"
#include "common/output_guard.h"
#include "run.h"

int main(int argc, char** argv) {
  const char* prog = elbrand::kProg;
  const char* invoked = argc > 0 && argv[0] != nullptr ? argv[0] : prog;
  orv::Output_Guard out(prog);
  orv::Args args(argc, argv, prog);
  elbrand::Options o;
  auto usage = [&] {
    std::printf("Usage: %s [-f <file>] [-nevt <int>]", prog);
    std::printf(" [-bs <int>] [-debug] [-a] [-h] [-?]\n");
  };
  const orv::Args::Standard standard{usage, orv::ORV_VERSION};
  while (args.next()) {
    if (args.is("-f")) {
      args.take_string(o.file);
    } else if (args.is("-nevt")) {
      if (!args.take_int(o.Sim_Length, "") || o.Sim_Length <= 0) {
        std::printf("%s: positive integer expected ", invoked);
        std::printf("after %s\n", "-nevt");
        args.fail();
      }
    } else if (args.is("-bs")) {
      // A table of no draws is raised like any short one; said, since
      // nothing else shows that the value given was not used.
      if (args.take_int(o.Buf_Size) && o.Buf_Size <= 0)
        std::fprintf(stderr, "%s: warning: -bs %d is below 1 and is raised.\n",
                     prog, o.Buf_Size);
    } else if (args.is("-debug")) {
      o.debug = true;
    } else if (args.is("-a")) {
      o.analyse_only = true;
    } else {
      args.standard(standard);
    }
  }
  if (args.failed()) return out.finish(-1);
  if (args.done()) return out.finish(0);
  return out.finish(elbrand::Run(o));
}
