#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/scratch.h"
#include "common/output_guard.h"
#include "gossamel.h"

namespace {

using orv::test::Capture;
using orv::test::Env;
using orv::test::Scratch;

// Two sessions over two switches (sizes 4 and 2).
const char* const kNet =
    "2\n"
    "4 3 5\n"
    "2 2 2\n"
    "2\n"
    "E 1.0 2\n"
    "1 2 3\n"
    "2 1 2\n"
    "C 2.0 1\n"
    "1 4 1\n";

struct Outcome {
  int status;
  std::string err;
};

// One run of the program in `dir`, as its main makes it.
Outcome run_in(const Scratch& scratch, const std::string& dir, const std::string& invocation,
               const std::string& config) {
  Env env;
  env.chdir(dir);
  Capture err(stderr, scratch.path("stderr.txt"));
  Capture out(stdout, scratch.path("stdout.txt"));
  orv::Output_Guard guard("gossamel");
  gossamel::Run_Context run{guard, invocation};
  gossamel::Options o;
  o.file = config;
  const int status = guard.finish(gossamel::Run(o, run));
  return {status, err.text()};
}

// A file that could not be opened fails its own run only: the next run in
// the same process writes its whole set and succeeds.
TEST(GossamelRun, AFailedOpenStaysWithItsRun) {
  Scratch scratch;
  const std::string config = scratch.file("net.cfg", std::filesystem::perms::owner_all, kNet);
  scratch.folder("blocked/top_network.pnl");
  const Outcome blocked = run_in(scratch, scratch.folder("blocked"), "gossamel", config);
  EXPECT_EQ(blocked.status, -1);
  EXPECT_NE(blocked.err.find("gossamel: cannot open file top_network.pnl\n"), std::string::npos)
      << blocked.err;
  EXPECT_FALSE(std::filesystem::exists(scratch.path("blocked/switch0.pnl")));

  const Outcome clean = run_in(scratch, scratch.folder("clean"), "gossamel", config);
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  for (const char* name : {"switch0.pnl", "switch1.pnl", "top_network.pnl", "atm_network.cc"})
    EXPECT_TRUE(std::filesystem::exists(scratch.path(std::string("clean/") + name))) << name;
}

// The name the messages carry is the run's own, not one left by another run.
TEST(GossamelRun, MessagesCarryTheRunsInvocation) {
  Scratch scratch;
  const std::string missing = scratch.path("nowhere.cfg");
  const Outcome first = run_in(scratch, scratch.path(), "./bin/gossamel", missing);
  EXPECT_EQ(first.status, -1);
  EXPECT_EQ(first.err, "./bin/gossamel: could not open file " + missing + "\n");
  const Outcome second = run_in(scratch, scratch.path(), "gsm", missing);
  EXPECT_EQ(second.err, "gsm: could not open file " + missing + "\n");
}

}  // namespace
