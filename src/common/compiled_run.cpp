/*
 * Implements the compiled run by keeping one work folder, the model and fragment files written
 * into it, and the simulator path, and by removing them in remove_all unless keep is set. The
 * driver makes the folder first (make_work_dir or make_dir_from), then calls name_simulator,
 * names_free, write_model, generate, compile and run. Each program runs through step_, which is
 * Run_Step under the tool name until set_step replaces it. Files that should vanish on a signal
 * are registered with Remove_On_Signal and forgotten once they are unlinked.
 */
#include "common/compiled_run.h"

#include <unistd.h>

#include <cstdio>

#include "common/execute.h"
#include "common/work_files.h"

namespace orv {

Compiled_Run::Compiled_Run(const char* tool, bool keep) : tool_(tool), keep_(keep) {
  // Captures only the tool pointer, not this.
  step_ = [tool](const std::string& program, const std::vector<std::string>& args) {
    return Run_Step(tool, program, args);
  };
}

Compiled_Run::~Compiled_Run() {
  if (!keep_) remove_all();
}

void Compiled_Run::set_step(Step step) { step_ = std::move(step); }

bool Compiled_Run::make_work_dir(const std::string& parent, bool named) {
  dir_ = Make_Work_Dir(tool_, parent, named, keep_);
  return !dir_.empty();
}

bool Compiled_Run::make_dir_from(std::string templ) {
  // mkdtemp rewrites the trailing XXXXXX of this by-value copy in place, so the caller's string
  // stays unchanged.
  if (mkdtemp(templ.data()) == nullptr) return false;
  dir_ = templ;
  if (!keep_) Remove_On_Signal(dir_);
  return true;
}

std::string Compiled_Run::in_dir(const std::string& name) const { return Join_Path(dir_, name); }

const std::string& Compiled_Run::name_simulator(const std::string& name) {
  // For example, "sim" becomes "<dir>/sim", while "/tmp/sim" is kept as it stands.
  simulator_ = !name.empty() && name[0] == '/' ? name : in_dir(name);
  return simulator_;
}

bool Compiled_Run::names_free(const std::vector<std::string>& work,
                              const std::vector<std::string>& uses, const char* model_noun) const {
  std::vector<Work_Claim> claims;
  for (const std::string& f : work) claims.push_back({f, false, false});
  // A hit of 0 names the model (seen[0]), a positive hit indexes seen, and a negative hit is an
  // existing file or an earlier duplicate.
  const auto refused = [&](const std::string& f, int hit, const std::vector<std::string>& seen) {
    if (hit == 0) {
      std::fprintf(stderr, "%s: error: the work file %s is the %s %s\n", tool_, f.c_str(),
                   model_noun, seen[0].c_str());
    } else if (hit > 0) {
      std::fprintf(stderr, "%s: error: the work file %s is %s, which the run uses\n", tool_,
                   f.c_str(), seen[static_cast<size_t>(hit)].c_str());
    } else {
      std::fprintf(stderr, "%s: error: the work file %s is there already\n", tool_, f.c_str());
    }
  };
  // Only checked here: the model is made by write_model, the simulator by
  // the compiler.
  std::vector<std::string> none;
  return Claim_Work_Files(claims, uses, false, refused, none);
}

bool Compiled_Run::write_model(const std::string& path, bool named,
                               const std::function<bool(const std::string&)>& write) {
  if (!Make_New_File(path)) return false;
  // Recorded before writing, so a file left half-written by a failed write is still removed.
  made_.push_back(path);
  if (named && !keep_) Remove_On_Signal(path);
  return write(path);
}

void Compiled_Run::fragments(const std::vector<std::string>& names) {
  fragments_.insert(fragments_.end(), names.begin(), names.end());
}

bool Compiled_Run::generate(const std::string& program, const std::vector<std::string>& args) {
  if (!step_(program, args)) return false;
  // Checked free before: whatever stands there now is the compiler's.
  if (!keep_) Remove_On_Signal(simulator_);
  compiled_ = true;
  return true;
}

bool Compiled_Run::compile(const std::string& program, const std::vector<std::string>& args) {
  const Env_Set tmp("TMPDIR", dir_);
  return step_(program, args);
}

bool Compiled_Run::run(const std::vector<std::string>& args, const Step& step) {
  return step ? step(simulator_, args) : step_(simulator_, args);
}

void Compiled_Run::discard() { remove_all(); }

void Compiled_Run::remove_all() {
  // Clearing dir_ at the end makes a second call, such as the destructor after discard, do
  // nothing.
  if (dir_.empty()) return;
  for (const std::string& f : made_) unlink(f.c_str());
  if (compiled_) unlink(simulator_.c_str());
  // Forgotten only after unlinking, so a signal arriving in between still removes them.
  for (const std::string& f : made_) Forget_On_Signal(f);
  Forget_On_Signal(simulator_);
  for (const std::string& f : fragments_) unlink(in_dir(f).c_str());
  // Comes after the files, since rmdir only removes an empty folder.
  rmdir(dir_.c_str());
  Forget_On_Signal(dir_);
  made_.clear();
  compiled_ = false;
  dir_.clear();
}

}  // namespace orv
