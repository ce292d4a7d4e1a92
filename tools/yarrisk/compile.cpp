#include "compile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/compiled_run.h"
#include "common/egl_writer.h"
#include "common/resources.h"
#include "common/work_files.h"

// The arrays are defined once, in the generated unit.
#define RESOURCES
#include "resources.h"

namespace yarrisk {

namespace {

const char* const TOOL = "yarrisk";

// The fragments the code generator writes into the work area.
const std::vector<std::string> FRAGMENTS = {"egc_initial_evolution.c", "egc_evolution.c",
                                            "egc_graph_parameters.h", "egc_declarations.h"};

}  // namespace

int Resources_Are_Present(const orv::Resources& res) {
  return res.available(C_COMPILER) && res.available(FENNOCK);
}

Compile_Result Compile_EG(const orv::EventGraph* Reseau, const std::string& Graph_File,
                          int Sim_Length, int Checking, int Keep, int Waiting_Time, int From_Trans,
                          int To_Trans, bool Debug) {
  const orv::Resources res = orv::get_resources(orv::The_Resources, TOOL, Checking, Debug);
  const int present = Resources_Are_Present(res);
  if (Checking) return COMPILE_DONE;
  if (!present) {
    std::fprintf(stderr, "%s: error: some resources are missing (check with -c)\n", TOOL);
    return COMPILE_MISSING;
  }

  // The work area: a directory of this run's own inside TMP_DIR, which
  // nobody else can have prepared. Its fixed names are then this run's
  // alone: another run in the same folder, or a user's file named like one
  // of them, is never met. A folder kept is kept whatever ends the run.
  orv::Compiled_Run run(TOOL, Keep != 0);
  if (!run.make_work_dir(orv::Bare_Dir(res.value(TMP_DIR)), std::getenv("TMP_DIR") != nullptr))
    return COMPILE_FAILED;
  run.fragments(FRAGMENTS);

  // Files to be made are named as the user gave them: a search along PATH
  // means nothing for them. The graph file defaults into the work area.
  const char* egl_env = std::getenv("TMP_EGL_FILE");
  const std::string egl_file = egl_env ? egl_env : run.in_dir("yarrisk.egl");
  const char* sim_env = std::getenv("SIM_NAME");
  const std::string simulator =
      run.name_simulator(sim_env ? sim_env : orv::The_Resources.Default_Value[SIM_NAME]);

  // A work file named by the user goes at the end, so it must be new: never
  // the graph being simulated, a program or source the run uses, nor
  // anything already there (an older simulator, a planted link).
  if (Reseau == nullptr ||
      !run.names_free({egl_file, simulator},
                      {Graph_File, res.value(C_SOURCE_FILE), res.value(FENNOCK),
                       res.value(C_COMPILER)},
                      "graph file"))
    return COMPILE_FAILED;
  if (!run.write_model(egl_file, egl_env != nullptr, [&](const std::string& path) {
        return orv::Write_EG_As_EGL(*Reseau, path, TOOL) == 1;
      })) {
    std::fprintf(stderr, "%s: error: cannot write the graph to %s\n", TOOL, egl_file.c_str());
    return COMPILE_FAILED;
  }
  std::vector<std::string> gen = {"-f", egl_file, "-tmp", run.dir()};
  if (Waiting_Time)
    gen.insert(gen.end(), {"-from", std::to_string(From_Trans), "-to", std::to_string(To_Trans)});
  gen.insert(gen.end(), {"-nevt", std::to_string(Sim_Length)});
  const bool ok = run.generate(res.value(FENNOCK), gen) &&
                  run.compile(res.value(C_COMPILER), {res.value(C_SOURCE_FILE), "-o",
                                                           simulator, "-I" + run.dir(), "-lm", "-O"}) &&
                  run.run({});
  return ok ? COMPILE_DONE : COMPILE_FAILED;
}

}  // namespace yarrisk
