// bemmick: explains entries of the max-plus matrix of a flat FIFO event
// graph by the paths that give them.
#include <cstdio>
#include <string>

#include "common/args.h"
#include "common/output_guard.h"
#include "eventgraph/egl_reader.h"
#include "eventgraph/mp_tables.h"
#include "eventgraph/topology.h"
#include "paths.h"

namespace {

const char* const PROG = "bemmick";

}  // namespace

int main(int argc, char** argv) {
  orv::Output_Guard out(PROG, -1);
  orv::Args args(argc, argv, PROG);
  std::string in_file, out_file, arc_file;
  bool has_arcs = false, debug = false;
  auto usage = [&] {
    std::printf("Usage: %s [-f <file>] ", PROG);
    std::printf("[-debug] [-o <file>] -arcs <file>\n");
  };
  const orv::Args::Standard standard{usage, orv::ORV_VERSION};
  while (args.next()) {
    if (args.is("-f")) {
      args.take_string(in_file);
    } else if (args.is("-o")) {
      args.take_string(out_file);
    } else if (args.is("-arcs")) {
      has_arcs = args.take_string(arc_file);
    } else if (args.is("-debug")) {
      debug = true;
    } else {
      args.standard(standard);
    }
  }
  if (args.failed()) return out.finish(-1);
  if (args.done()) return out.finish(0);

  orv::eg::Read_Context read_ctx;
  read_ctx.Debug = debug;
  orv::EventGraphPtr graph = orv::eg::Read_Network(in_file, read_ctx);
  if (!graph) {
    std::fprintf(stderr, "%s: Error reading network. No analysis.\n", PROG);
    return out.finish(-1);
  }
  // The three checks run in this order and each has its own exit code: -2 when the graph is not
  // live, -3 when it is not FIFO, -4 when it is not flat. Their messages go to stdout before any
  // -o redirection, so they never land in the output file.
  if (!orv::eg::topological_analysis(*graph, stdout, debug)) {
    std::printf("%s: error: Network not live.\n", PROG);
    return out.finish(-2);
  }
  if (!orv::eg::is_fifo(*graph)) {
    std::printf("%s: error: Network not FIFO.\n", PROG);
    std::printf("%s: %s.\n", PROG, orv::eg::Fifo_Fault(*graph).c_str());
    return out.finish(-3);
  }
  // Flat here means no place starts with more than one token; a single place holding two initial
  // tokens already fails.
  if (graph->Max_Pop_Init > 1) {
    std::printf("%s: error: Network not flat.\n", PROG);
    std::printf("%s: %s.\n", PROG, orv::eg::Flat_Fault(*graph).c_str());
    return out.finish(-4);
  }

  // Redirection waits until the graph has passed every check, so a rejected graph leaves no output
  // file behind.
  if (!out_file.empty() && !out.redirect_stdout(out_file, false)) {
    std::fprintf(stderr, "%s: Error opening file %s.\n", PROG, out_file.c_str());
    out.report_open_failure(out_file);
    return out.finish(-1);
  }
  // A missing -arcs is reported only after the graph is read and checked, because has_arcs is
  // tested here and not while parsing arguments.
  if (!has_arcs) {
    std::fprintf(stderr, "%s: Error: missing arc file.\n", PROG);
    return out.finish(-1);
  }
  FILE* arcs = std::fopen(arc_file.c_str(), "r");
  if (arcs == nullptr) {
    std::fprintf(stderr, "%s: Error opening file %s.\n", PROG, arc_file.c_str());
    return out.finish(-1);
  }
  // The arc file stays open for the whole call and is closed only after it returns.
  bemmick::Find_Critical_Paths(*graph, arcs, PROG, stdout, true, debug);
  std::fclose(arcs);
  return out.finish(0);
}
