// elbrand's run: the graph read and its topology found, the table sizes
// fitted to the mode, then the simulation and its statistics.
#include "run.h"

#include <algorithm>
#include <cstdio>

#include "simulation.h"
#include "taskgraph/tgl_reader.h"
#include "taskgraph/topology.h"

namespace elbrand {

namespace {

const char* input_name(const Options& o) {
  return o.file.empty() ? "standard input" : o.file.c_str();
}

// The graph, or null once the failure is said.
orv::tg::GraphPtr read_graph(const Options& o) {
  orv::tg::Read_Context ctx;
  ctx.Debug = o.debug;
  orv::tg::GraphPtr g = orv::tg::Read_Network(o.file, ctx);
  if (g) return g;
  // The reader has said what was wrong with a text it read; only a file
  // that did not open is left to say so.
  if (ctx.Opened)
    std::fprintf(stderr, "%s: error: could not read a task graph from %s.\n", kProg,
                 input_name(o));
  else
    std::fprintf(stderr, "%s: error: could not open file  %s for reading.\n", kProg,
                 o.file.c_str());
  return nullptr;
}

// The draws' table size the mode needs, from the one asked for.
int fitted_buffer(const orv::tg::Graph& g, const Options& o, bool repetitive) {
  int Buf_Size = o.Buf_Size;
  if (!repetitive) {
    if (o.debug) std::printf("Non-repetitive network: estimating completion times\n.");
    if (Buf_Size < 1) Buf_Size = 1;
  } else {
    if (o.debug) std::printf("Repetitive network: estimating cycle times\n.");
    // Lagged daters must still be in the ring when they are read. A lag of
    // the run's length or more reads none: tables as long as the run hold
    // every event, where a table as long as the lag would be sized by one
    // number of the file.
    const long long lagged = static_cast<long long>(g.Max_Dependency) + 1;
    if (Buf_Size < lagged)
      Buf_Size = static_cast<int>(std::min<long long>(lagged, std::max(Buf_Size, o.Sim_Length)));
  }
  return Buf_Size;
}

int simulate(const orv::tg::Graph& g, const Options& o) {
  const bool repetitive = g.Max_Dependency > 0;
  Simulation sim(g, o.Sim_Length, fitted_buffer(g, o, repetitive), o.debug);
  if (!sim.init_simulation(repetitive)) {
    std::printf("Could not allocate space. Simulation not launched.\n");
    return -1;
  }
  if (!repetitive) {
    sim.simulate_PERT();
    sim.write_stat_PERT();
  } else {
    sim.simulate();
    if (o.debug) sim.dumpe_simulation();
    sim.write_stat_results();
  }
  return 0;
}

}  // namespace

int Run(const Options& o) {
  orv::tg::GraphPtr g = read_graph(o);
  if (!g) return -1;
  // The cycle has been printed; nothing is simulated.
  if (orv::tg::topological_analysis(*g) == 0) return 0;
  if (o.debug) orv::tg::dumpe_network(*g);
  if (o.analyse_only) {
    orv::tg::dumpe_network(*g);
    return 0;
  }
  // Laws whose draws would be infinite or undefined give no times.
  if (!orv::tg::Laws_Are_Drawable(*g)) {
    std::fprintf(stderr, "%s: error: could not read a task graph from %s.\n", kProg,
                 input_name(o));
    return -1;
  }
  return simulate(*g, o);
}

}  // namespace elbrand
