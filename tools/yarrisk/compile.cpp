#include "compile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/egl_writer.h"
#include "common/execute.h"
#include "common/resources.h"
#include "common/work_files.h"

// The arrays are defined once, in the generated unit.
#define RESOURCES
#include "resources.h"

namespace yarrisk {

namespace {

const char* const TOOL = "yarrisk";

// The fragments the code generator writes into the work area.
const char* const FRAGMENTS[] = {"egc_initial_evolution.c", "egc_evolution.c",
                                 "egc_graph_parameters.h", "egc_declarations.h"};

}  // namespace

namespace {

// The work files the user named are new names, none of the run's own files.
bool Work_Names_Free(const std::vector<std::string>& work, const std::string& Graph_File,
                     const orv::Resources& res) {
  const std::vector<std::string> uses = {Graph_File, res.value(C_SOURCE_FILE), res.value(FENNOCK),
                                         res.value(C_COMPILER)};
  for (const std::string& f : work) {
    const int hit = orv::Check_Work_Name(f, uses);
    if (hit == 0) {
      std::fprintf(stderr, "%s: error: the work file %s is the graph file %s\n", TOOL, f.c_str(),
                   Graph_File.c_str());
    } else if (hit > 0) {
      std::fprintf(stderr, "%s: error: the work file %s is %s, which the run uses\n", TOOL,
                   f.c_str(), uses[static_cast<size_t>(hit)].c_str());
    } else if (hit == orv::WORK_NAME_TAKEN) {
      std::fprintf(stderr, "%s: error: the work file %s is there already\n", TOOL, f.c_str());
    }
    if (hit != orv::WORK_NAME_FREE) return false;
  }
  return true;
}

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
  // of them, is never met.
  const std::string parent = orv::Bare_Dir(res.value(TMP_DIR));
  // A folder kept is kept whatever ends the run.
  const std::string dir =
      orv::Make_Work_Dir(TOOL, parent, std::getenv("TMP_DIR") != nullptr, Keep);
  if (dir.empty()) return COMPILE_FAILED;

  // Files to be made are named as the user gave them: a search along PATH
  // means nothing for them. The graph file defaults into the work area.
  const char* egl_env = std::getenv("TMP_EGL_FILE");
  const std::string egl_file = egl_env ? egl_env : orv::Join_Path(dir, "yarrisk.egl");
  const char* sim_env = std::getenv("SIM_NAME");
  const std::string sim_name = sim_env ? sim_env : orv::The_Resources.Default_Value[SIM_NAME];
  const bool sim_outside = !sim_name.empty() && sim_name[0] == '/';
  const std::string simulator = sim_outside ? sim_name : orv::Join_Path(dir, sim_name);

  // A work file named by the user goes at the end, so it must be new: never
  // the graph being simulated, a program or source the run uses, nor
  // anything already there (an older simulator, a planted link).
  bool ok = Reseau != nullptr && Work_Names_Free({egl_file, simulator}, Graph_File, res);
  // What the run made, and only that, goes at the end.
  bool made_egl = false, made_simulator = false, compiled = false;
  if (ok) {
    made_egl = orv::Make_New_File(egl_file);
    if (made_egl && !Keep && egl_env) orv::Remove_On_Signal(egl_file);
    ok = made_egl && orv::Write_EG_As_EGL(*Reseau, egl_file, TOOL) == 1;
    if (!ok)
      std::fprintf(stderr, "%s: error: cannot write the graph to %s\n", TOOL, egl_file.c_str());
  }
  if (ok) {
    std::vector<std::string> gen = {"-f", egl_file, "-tmp", dir};
    if (Waiting_Time) {
      gen.insert(gen.end(), {"-from", std::to_string(From_Trans), "-to", std::to_string(To_Trans)});
    }
    gen.insert(gen.end(), {"-nevt", std::to_string(Sim_Length)});
    if (!Keep) orv::Remove_On_Signal(simulator);
    ok = orv::Run_Step(TOOL, res.value(FENNOCK), gen);
    compiled = ok;
    if (ok) {
      const orv::Env_Set tmp("TMPDIR", dir);
      made_simulator = orv::Run_Step(TOOL, res.value(C_COMPILER),
                                     {res.value(C_SOURCE_FILE), "-o", simulator, "-I" + dir,
                                      "-lm", "-O"});
    }
    ok = made_simulator && orv::Run_Step(TOOL, simulator, {});
  }

  if (!Keep) {
    if (made_egl) unlink(egl_file.c_str());
    if (compiled) unlink(simulator.c_str());
    orv::Forget_On_Signal(egl_file);
    orv::Forget_On_Signal(simulator);
    for (const char* f : FRAGMENTS) unlink(orv::Join_Path(dir, f).c_str());
    rmdir(dir.c_str());
    orv::Forget_On_Signal(dir);
  }
  return ok ? COMPILE_DONE : COMPILE_FAILED;
}

}  // namespace yarrisk
