#include "common/compiled_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// What the steps were asked to run, and what the environment of each was.
struct Log {
  std::vector<std::string> programs;
  std::string compiler_tmpdir;
};

// Steps that stand for the chain: the generator writes a fragment, the
// compiler the simulator (with TMPDIR noted), the simulator does nothing.
// `fail` names the one step that fails.
orv::Compiled_Run::Step fake_chain(Log& log, const std::string& fail = "") {
  return [&log, fail](const std::string& program, const std::vector<std::string>& args) {
    log.programs.push_back(program);
    if (program == "gen") std::ofstream(args.at(0)) << "fragment";
    if (program == "cc") {
      const char* t = std::getenv("TMPDIR");
      log.compiler_tmpdir = t ? t : "";
      std::ofstream(args.at(0)) << "simulator";
    }
    return program != fail;
  };
}

bool write_text(const std::string& path) {
  std::ofstream(path) << "model";
  return true;
}

// The chain run through to the end, or to the failing step; the folder and
// the simulator path it had.
struct Outcome {
  bool ok = false;
  std::string dir, simulator;
};

Outcome run_chain(const std::string& parent, bool keep, Log& log, const std::string& fail = "",
                  const std::string& sim_name = "sim") {
  orv::Compiled_Run run("tool", keep);
  run.set_step(fake_chain(log, fail));
  Outcome o;
  if (!run.make_work_dir(parent, true)) return o;
  o.dir = run.dir();
  run.fragments({"frag.c"});
  o.simulator = run.name_simulator(sim_name);
  const std::string model = run.in_dir("tool.model");
  o.ok = run.write_model(model, false, write_text) &&
         run.generate("gen", {run.in_dir("frag.c")}) && run.compile("cc", {o.simulator}) &&
         run.run({});
  return o;
}

TEST(CompiledRun, RunsTheChainAndLeavesNothing) {
  orv::test::Scratch s;
  orv::test::Env env;
  env.set("TMPDIR", "/elsewhere");
  Log log;
  const Outcome o = run_chain(s.path(), false, log);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(log.programs, (std::vector<std::string>{"gen", "cc", o.simulator}));
  // The compiler's temporaries go with the folder; the caller's TMPDIR is back.
  EXPECT_EQ(log.compiler_tmpdir, o.dir);
  EXPECT_STREQ(std::getenv("TMPDIR"), "/elsewhere");
  EXPECT_EQ(fs::path(o.dir).parent_path(), fs::path(s.path()));
  EXPECT_EQ(fs::path(o.dir).filename().string().rfind("tool.", 0), 0u);
  EXPECT_FALSE(fs::exists(o.dir));
  EXPECT_TRUE(fs::is_empty(s.path()));
}

TEST(CompiledRun, KeptRunLeavesEverything) {
  orv::test::Scratch s;
  Log log;
  const Outcome o = run_chain(s.path(), true, log);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(orv::test::read_file(o.dir + "/tool.model"), "model");
  EXPECT_TRUE(fs::exists(o.dir + "/frag.c"));
  EXPECT_TRUE(fs::exists(o.simulator));
}

// A failing step ends the chain; what the run made goes, and a simulator
// outside the folder goes only once the generator ran (before that the name
// is not the run's).
TEST(CompiledRun, FailedStepsStopTheChainAndCleanUp) {
  struct Case {
    const char* fail;
    std::vector<std::string> ran;
  };
  for (const Case& c : {Case{"gen", {"gen"}}, Case{"cc", {"gen", "cc"}}}) {
    orv::test::Scratch s;
    const std::string outside = s.path("out/sim");
    fs::create_directories(s.path("out"));
    Log log;
    const Outcome o = run_chain(s.path(), false, log, c.fail, outside);
    EXPECT_FALSE(o.ok) << c.fail;
    EXPECT_EQ(log.programs, c.ran) << c.fail;
    EXPECT_FALSE(fs::exists(o.dir)) << c.fail;
    EXPECT_FALSE(fs::exists(outside)) << c.fail;
  }
  // The generator failed: a file appearing at the simulator's name meanwhile
  // is not the run's to remove.
  orv::test::Scratch s;
  const std::string outside = s.path("sim");
  {
    orv::Compiled_Run run("tool", false);
    Log log;
    run.set_step(fake_chain(log, "gen"));
    ASSERT_TRUE(run.make_work_dir(s.path(), true));
    run.name_simulator(outside);
    EXPECT_FALSE(run.generate("gen", {run.in_dir("frag.c")}));
    std::ofstream(outside) << "theirs";
  }
  EXPECT_EQ(orv::test::read_file(outside), "theirs");
}

TEST(CompiledRun, SimulatorNamesFromTheRootStayPut) {
  orv::test::Scratch s;
  orv::Compiled_Run run("tool", false);
  ASSERT_TRUE(run.make_work_dir(s.path(), true));
  EXPECT_EQ(run.name_simulator("/abs/sim"), "/abs/sim");
  EXPECT_EQ(run.name_simulator("rel/sim"), run.dir() + "/rel/sim");
}

TEST(CompiledRun, NamedParentMustBeAWritableFolder) {
  orv::test::Scratch s;
  orv::test::Capture err(stderr, s.path("err"));
  orv::Compiled_Run run("tool", false);
  EXPECT_FALSE(run.make_work_dir(s.path("missing"), true));
  EXPECT_EQ(err.text(), "tool: error: " + s.path("missing") + " is not a writable directory\n");
  EXPECT_TRUE(run.dir().empty());
}

// Each refusal with its message; a new name passes.
TEST(CompiledRun, WorkNamesMustBeNewAndNoneOfTheRunsFiles) {
  orv::test::Scratch s;
  const std::string model = s.file("net.pnl", fs::perms::owner_all, "net");
  const std::string compiler = s.program("cc");
  const std::string taken = s.file("old", fs::perms::owner_all, "old");
  orv::Compiled_Run run("tool", false);
  struct Case {
    std::string work, message;
  };
  const Case cases[] = {
      {model, "tool: error: the work file " + model + " is the net file " + model + "\n"},
      {compiler, "tool: error: the work file " + compiler + " is " + compiler +
                     ", which the run uses\n"},
      {taken, "tool: error: the work file " + taken + " is there already\n"},
      {s.path("new"), ""},
  };
  for (const Case& c : cases) {
    orv::test::Capture err(stderr, s.path("err"));
    EXPECT_EQ(run.names_free({s.path("free"), c.work}, {model, compiler}, "net file"),
              c.message.empty())
        << c.work;
    EXPECT_EQ(err.text(), c.message);
  }
  EXPECT_EQ(orv::test::read_file(model), "net");
}

// The model file is never written over something already there, and a
// discarded run goes even when it was to be kept.
TEST(CompiledRun, ModelFileIsNewAndDiscardRemovesAll) {
  orv::test::Scratch s;
  const std::string there = s.file("there", fs::perms::owner_all, "theirs");
  std::string dir;
  {
    orv::Compiled_Run run("tool", true);
    ASSERT_TRUE(run.make_work_dir(s.path(), true));
    dir = run.dir();
    EXPECT_FALSE(run.write_model(there, true, write_text));
    EXPECT_EQ(orv::test::read_file(there), "theirs");
    EXPECT_TRUE(run.write_model(run.in_dir("m"), false, write_text));
    run.discard();
  }
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(fs::exists(there));
}

}  // namespace
