// A driver's compiled mode: the model written into a private work folder, a
// code generator turning it into C, the C compiler building the simulator,
// the simulator run, and whatever the run made removed at the end (also when
// a signal ends it), unless the user keeps it. The driver says what is its
// own: the generator's and the compiler's arguments, the fragments the
// generator writes, how a step is run and what it says when it fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

class Compiled_Run {
public:
  // Runs one program of the chain; false (after the driver's message) unless
  // it ended well.
  using Step = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

  // Steps run through Run_Step under the tool's name until set_step.
  Compiled_Run(const char* tool, bool keep);
  // Removes what the run made, unless it is to be kept.
  ~Compiled_Run();
  Compiled_Run(const Compiled_Run&) = delete;
  Compiled_Run& operator=(const Compiled_Run&) = delete;

  void set_step(Step step);

  // The work folder, a private "<parent>/<tool>.XXXXXX" (Make_Work_Dir): false
  // after its message when it cannot be had.
  bool make_work_dir(const std::string& parent, bool named);
  // The work folder from a mkdtemp template; false (errno set, no message)
  // when it cannot be made.
  bool make_dir_from(std::string templ);
  const std::string& dir() const { return dir_; }
  // name inside the work folder.
  std::string in_dir(const std::string& name) const;
  // Names the simulator and gives its path: a name given from the root
  // stays where the user put it, any other goes into the work folder.
  const std::string& name_simulator(const std::string& name);

  // The work files the user named must be new names, none of the run's own
  // files: `uses` holds the model file first (called `model_noun` in the
  // message), then the programs and sources the run uses; a work file equal
  // to an earlier one of `work` is refused too. False after the message for
  // the first that is not.
  bool names_free(const std::vector<std::string>& work, const std::vector<std::string>& uses,
                  const char* model_noun) const;

  // The model file, made new (never over anything there) and then filled by
  // `write`; removed at the end, and on a signal when the user named it
  // (one in the work folder goes with the folder). False when it cannot be
  // made or written; the driver says so.
  bool write_model(const std::string& path, bool named,
                   const std::function<bool(const std::string&)>& write);
  // Files the generator writes into the work folder, removed at the end.
  void fragments(const std::vector<std::string>& names);

  // The generator; once it ran well the simulator is the run's and goes at
  // the end (the compiler may leave part of one even when it fails).
  bool generate(const std::string& program, const std::vector<std::string>& args);
  // The compiler, with TMPDIR in the work folder so that its own
  // temporaries go with it.
  bool compile(const std::string& program, const std::vector<std::string>& args);
  // The simulator built, through the step or the one given.
  bool run(const std::vector<std::string>& args, const Step& step = nullptr);

  // Removes what the run made even when it is to be kept: nothing was run.
  void discard();

private:
  void remove_all();

  const char* tool_;
  bool keep_;
  Step step_;
  std::string dir_;
  std::string simulator_;
  bool compiled_ = false;
  std::vector<std::string> made_;       // removed, forgotten on a signal
  std::vector<std::string> fragments_;  // in the work folder
};

}  // namespace orv
