#include "compile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/compiled_run.h"
#include "common/execute.h"
#include "common/pnl_writer.h"
#include "common/resources.h"
#include "common/work_files.h"

// The arrays are defined once, in the generated unit.
#define RESOURCES
#include "resources.h"

namespace quanter {

namespace {

const char* const TOOL = "quanter";

// The skeleton's status for a count that outgrew int (its OVERFLOW_STATUS).
const int SIMULATOR_OVERFLOW = 3;

// The fragments the code generator writes into the work area.
const std::vector<std::string> FRAGMENTS = {"pnc_initial_evolution.c", "pnc_evolution.c",
                                            "pnc_graph_parameters.h", "pnc_declarations.h"};

}  // namespace

bool Tokens_At_Start(const orv::pn::PetriNet& Reseau) {
  // A lag rounds to a tick of its own at some scale unless it is 0 or less.
  for (const orv::pn::PL_DES& pl : Reseau.P) {
    if (pl.Init_Pop < 0) return false;
    for (double lag : pl.Lag_Times)
      if (!(lag <= 0)) return false;
  }
  return true;
}

std::vector<std::string> Compiler_Arguments(const std::string& Source, const std::string& Simulator,
                                            const std::string& Include_Dir, bool No_Lags) {
  // The fragments are one long straight-line step; at -O2 the compiler
  // spends nearly all of a run's time on it (redundancy elimination and
  // dead-store passes walking the aliases of thousands of statements). -Og
  // without those passes runs the step as fast as -O2 (the statements store
  // into distinct counters, so there is little for them to remove) and
  // leaves out more of what -O1 would do for nothing (dead stores, points-to
  // analysis, scalar replacement, if-conversion). For the same reason the CSE
  // passes gain nothing from long stretches of the step: bounding the memory
  // slots they track (scanned at every store) and the insns they look across
  // cuts their time, not the step's. The skeleton leaves the end-of-run
  // statistics unoptimised; with -pipe the assembler reads as the compiler
  // writes.
  std::vector<std::string> args = {Source,
                                   "-o",
                                   Simulator,
                                   "-I" + Include_Dir,
                                   "-lm",
                                   "-Og",
                                   "-fno-tree-fre",
                                   "-fno-tree-dominator-opts",
                                   "--param=max-cselib-memory-locations=20",
                                   "--param=max-cse-insns=200",
                                   "-pipe"};
  // Without lags the first ticks are regular ones whose look-backs find
  // rows not yet written: the skeleton can leave out the first-tick
  // fragment, which costs the compiler as much as all the rest.
  if (No_Lags) args.push_back("-DNO_LAGS");
  return args;
}

int List_Resources(bool Debug) {
  const orv::Resources res = orv::get_resources(orv::The_Resources, TOOL, 1, Debug);
  // The skeleton counts too: without it the compiler has nothing to build.
  const int present = orv::Resources_Are_Present(orv::The_Resources, res);
  if (!present) orv::Report_Missing(orv::The_Resources, res, TOOL);
  return present;
}

Compile_Result Compile_PN(const orv::pn::PetriNet& Reseau, const std::string& Net_File,
                          int Checking, const std::string& Tmp_Dir, int Keep,
                          const Run_Options& options, bool Debug) {
  if (Checking) return List_Resources(Debug) ? COMPILE_DONE : COMPILE_MISSING;
  const orv::Resources res = orv::get_resources(orv::The_Resources, TOOL, 0, Debug);
  if (!orv::Resources_Are_Present(orv::The_Resources, res)) {
    std::fprintf(stderr, "%s: error: some resources are missing (check with -c)\n", TOOL);
    orv::Report_Missing(orv::The_Resources, res, TOOL);
    return COMPILE_MISSING;
  }

  // The work area: a directory of this run's own, which nobody else can
  // have prepared, inside the "-tmp" directory, else inside TMP_DIR. Its
  // fixed names are then this run's alone: another run in the same folder,
  // or a user's file named like one of them, is never met.
  orv::Compiled_Run run(TOOL, Keep != 0);
  const bool named = !Tmp_Dir.empty() || std::getenv("TMP_DIR") != nullptr;
  if (!run.make_work_dir(orv::Bare_Dir(!Tmp_Dir.empty() ? Tmp_Dir : res.value(TMP_DIR)),
                         named))
    return COMPILE_FAILED;
  run.fragments(FRAGMENTS);

  // Files to be made are named as the user gave them: a search along PATH
  // means nothing for them. The net file defaults into the work area.
  const char* pnl_env = std::getenv("TMP_PNL_FILE");
  const std::string pnl_file = pnl_env ? pnl_env : run.in_dir("quanter.pnl");
  const char* sim_env = std::getenv("SIM_NAME");
  const std::string simulator =
      run.name_simulator(sim_env ? sim_env : orv::The_Resources.Default_Value[SIM_NAME]);

  // A work file named by the user goes at the end, so it must be new: never
  // the net being simulated, a program or source the run uses, nor anything
  // already there.
  if (!run.names_free({pnl_file, simulator},
                      {Net_File, res.value(C_SOURCE_FILE), res.value(TARVIN),
                       res.value(C_COMPILER)},
                      "net file"))
    return COMPILE_FAILED;
  if (!run.write_model(pnl_file, pnl_env != nullptr, [&](const std::string& path) {
        return orv::Write_PN_As_PNL(Reseau, path, TOOL) == 1;
      })) {
    std::fprintf(stderr, "%s: error: cannot write the net to %s\n", TOOL, pnl_file.c_str());
    return COMPILE_FAILED;
  }
  if (!run.generate(res.value(TARVIN),
                    {"-f", pnl_file, "-tmp", run.dir(), "-tmax", std::to_string(options.Tmax),
                     "-scaling", std::to_string(options.Scale), "-bs",
                     std::to_string(options.Buf_Size)}) ||
      !run.compile(res.value(C_COMPILER),
                   Compiler_Arguments(res.value(C_SOURCE_FILE), simulator, run.dir(),
                                      Tokens_At_Start(Reseau))))
    return COMPILE_FAILED;
  // A count beyond int stops the simulator with the in-process run's
  // message: the run failed, and nothing more is to be said.
  const bool ran = run.run({}, [](const std::string& program, const std::vector<std::string>& args) {
    const int status = orv::execute(TOOL, program, args);
    if (status != 0 && status != SIMULATOR_OVERFLOW)
      std::fprintf(stderr, "%s: error: %s failed (exit status %d)\n", TOOL, program.c_str(),
                   status);
    return status == 0;
  });
  return ran ? COMPILE_DONE : COMPILE_FAILED;
}

}  // namespace quanter
