// lorvat's run: the net read and transformed, then written once it is ready.
#include "run.h"

#include <cmath>
#include <cstdio>

#include "common/law.h"
#include "common/pnl_writer.h"
#include "petri/flatten.h"
#include "petri/pnl_reader.h"

namespace lorvat {

namespace {

// A law whose mean is not finite (a heavy tail) has no constant to stand for
// it: refuse rather than write a number the reader cannot take back.
bool determinize_law(orv::LAW_DESC* law, const char* kind, int number) {
  if (!law) return true;
  double m = orv::Mean(*law);
  if (!std::isfinite(m)) {
    std::fprintf(stderr, "%s: error: the law of %s %d has no finite mean. No translation.\n",
                 kProg, kind, number + 1);
    return false;
  }
  law->Name = 'C';
  if (law->Parameters.empty()) law->Parameters.push_back(0.0);
  law->Parameters[0] = m;
  return true;
}

bool Determinize_PN(orv::pn::PetriNet& net) {
  for (int i = 0; i < net.Nb_Trans; ++i)
    if (!determinize_law(net.T[i].Tr_Law.get(), "transition", i)) return false;
  for (int j = 0; j < net.Nb_Places; ++j)
    if (!determinize_law(net.P[j].Pl_Law.get(), "place", j)) return false;
  return true;
}

}  // namespace

int Run(const Options& o, orv::Output_Guard& out) {
  orv::pn::Read_Context read_ctx;
  read_ctx.Debug = o.debug;
  orv::pn::NetPtr net = orv::pn::Read_Network(o.in_file, read_ctx);
  if (!net) {
    std::fprintf(stderr, "%s: Error reading network. No translation.\n", kProg);
    return -1;
  }
  if (o.flatten) orv::pn::Flatten_PN(*net, o.expand_names ? 1 : 0, o.debug);
  if (o.determinize && !Determinize_PN(*net)) return -1;

  // Only a net that is ready to be written may replace an existing file
  // (which may be the input itself).
  if (!o.out_file.empty() && !out.redirect_stdout(o.out_file, false)) {
    std::fprintf(stderr, "%s: Error opening file %s.\n", kProg, o.out_file.c_str());
    out.report_open_failure(o.out_file);
    return -2;
  }
  return orv::Write_PN_As_PNL(*net, stdout, kProg) == 1 ? 0 : -2;
}

}  // namespace lorvat
