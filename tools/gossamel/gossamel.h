// gossamel's writers: the PNL session, switch and top-network models and the
// network program for the discrete-event simulation class library.
#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "atm/atm.h"
#include "common/output_guard.h"

namespace gossamel {

struct Options {
  bool distributed = false, allfiles = false, stats = true;
  std::string file;  // the configuration; standard input when empty
  bool debug = false;
};

// What the writers of one run share: the guard every file goes through, the
// name the program was invoked by (the messages that carry it), and whether
// a file could not be opened.
struct Run_Context {
  orv::Output_Guard& out;
  std::string invocation = "gossamel";
  bool open_failed = false;

  // Opens a generated file through the guard; one that cannot be opened is
  // reported and skipped, and the run fails.
  FILE* Open_Output(const std::string& path);
};

// Reads the configuration and writes every file of the run through
// run.out. Returns the program's exit status.
int Run(const Options& o, Run_Context& run);

void Write_Session_Models(Run_Context& run, const orv::atm::CONFIG& cf, const Options& o);
void Write_Switch_Model(FILE* f, const orv::atm::CONFIG& cf, int k, const Options& o);
void Write_Top_Network(FILE* f, const orv::atm::CONFIG& cf);

// True when every source law has a constructor in the network program;
// otherwise each one that has none is reported on stderr.
bool Valtor_Laws_Ok(const orv::atm::CONFIG& cf);
// The network program: on the clusters of a distributed kernel (proxies
// for the objects) or in one process, with each object's statistics or not.
struct Valtor_Options {
  bool distributed = false;
  bool stats = false;
};
void gen_Valtor(FILE* f, const orv::atm::CONFIG& cf, const Valtor_Options& options);
void Gen_Distributed_Main(FILE* f, const orv::atm::CONFIG& cf);

}  // namespace gossamel
