// lorvat: reads a PNL net and writes it again as PNL, optionally flattened
// and with every law replaced by the constant of its mean.
#include <cstdio>

#include "common/args.h"
#include "common/output_guard.h"
#include "run.h"

int main(int argc, char** argv) {
  using lorvat::kProg;
  // A file that cannot be written fails the run as one that cannot be opened.
  orv::Output_Guard out(kProg, -2);
  orv::Args args(argc, argv, kProg);
  lorvat::Options o;
  auto usage = [&] {
    std::printf("Usage: %s [-f <file>] [-determinize] ", kProg);
    std::printf("[-flatten] [-noExpandNames]\n\t[-o <file>] [-debug] ");
    std::printf("[-h] [-?]\n");
  };
  const orv::Args::Standard standard{usage, orv::ORV_VERSION};
  while (args.next()) {
    if (args.is("-f")) {
      args.take_string(o.in_file);
    } else if (args.is("-o")) {
      args.take_string(o.out_file);
    } else if (args.is("-flatten")) {
      o.flatten = true;
    } else if (args.is("-determinize")) {
      o.determinize = true;
      o.flatten = true;
    } else if (args.is("-noExpandNames")) {
      o.expand_names = false;
    } else if (args.is("-debug")) {
      o.debug = true;
    } else {
      args.standard(standard);
    }
  }
  if (args.failed()) return out.finish(-1);
  if (args.done()) return out.finish(0);
  return out.finish(lorvat::Run(o, out));
}
