// Times the zero-time layering, the time scale and the predicates of a net.
#include <chrono>
#include <cstdio>

#include "petri/analysis.h"
#include "petri/flatten.h"
#include "petri/pnl_reader.h"

// Reads the one net file named on the command line and flattens it, then times three phases on the
// steady clock: the read with the flattening, the layering, and the time scale with the
// determinism check. Each phase writes its messages to standard output before its end time is
// taken, so that writing is part of the phase's time.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s file.pnl\n", argv[0]);
    return -1;
  }
  using clock = std::chrono::steady_clock;
  // Turns a clock duration into milliseconds as a double, so the "%.1f" fields keep fractions of a
  // millisecond.
  auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  const auto t0 = clock::now();
  orv::pn::NetPtr net = orv::pn::Read_Network(argv[1]);
  if (!net) return -1;
  orv::pn::Flatten_PN(*net, 1);
  const auto t1 = clock::now();
  const orv::pn::Layering layering = orv::pn::topological_analysis(*net);
  orv::pn::Write_Messages(layering.messages, stdout);
  const auto t2 = clock::now();
  const orv::pn::Time_Scale scale = orv::pn::Find_Time_Scale(*net, 0, 100, 0, nullptr);
  orv::pn::Write_Messages(scale.messages, stdout);
  const orv::pn::Check det = orv::pn::Has_All_Deterministic_Objects(*net, 0, nullptr);
  orv::pn::Write_Messages(det.messages, stdout);
  const auto t3 = clock::now();
  std::printf("%d transitions, %d places: layering %d (%d levels), scale %d, deterministic %d\n",
              net->Nb_Trans, net->Nb_Places, layering.ok, layering.layers.Nb_Levels, scale.scale,
              det.ok);
  std::printf("read %.1f ms, layering %.1f ms, scale and predicates %.1f ms\n", ms(t1 - t0),
              ms(t2 - t1), ms(t3 - t2));
  return 0;
}
