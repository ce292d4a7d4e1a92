// cadrix's chain: the graph goes through the flattener, the matrix writer
// and the transient analysis; the chosen transition's firing epochs are read
// back and handed to the queue analysis as a data file.
#pragma once

#include <string>
#include <vector>

#include "common/event_graph.h"
#include "common/resources.h"

namespace cadrix {

// Each step returns false after its message when the chain must stop.

// Resolves the resources into res, which the run keeps and hands to the
// steps below; 1 when every tool is there.
int Initialize_Resources(orv::Resources& res, int Checking, bool Debug);

// The run's files; see Make_Work_Files.
struct Work_Paths {
  std::string Dir;  // the folder of the run's own, empty when none was needed
  std::string Egl, Egl2, Mat, Res, Dat;
  bool Res_Named = false;  // TMP_RES_FILE set by the user
};

// Names the run's files in work: those whose resource variable is set keep that
// name, the others go into a folder of this run's own under TMP_DIR, so
// that runs side by side never share a file; with Keep that folder stays
// also when a signal ends the run. A named file is taken from the working
// folder as written; one that is Graph_File (the graph read; empty for
// standard input), Out_File, a program of the chain or another work file is
// refused, and so is one already there (but for the transient analysis,
// which is kept). False after a message.
bool Make_Work_Files(const orv::Resources& res, Work_Paths& work, int Keep, const std::string& Graph_File,
                     const std::string& Out_File);
// Removes what the run made, unless Keep: then, when the folder of its own
// holds files, says where. Files named by their variables are handled as
// each step says (the transient analysis stays).
void End_Work_Files(const Work_Paths& work, int Keep);

// The number of time units in one unit of the graph's time that makes
// every constant delay and lag a whole number (1 when they already are,
// or when a law is random), so that the integer analysis loses nothing;
// 0 after a message when no unit down to 1e-6 does, or the sums would not
// fit.
long Time_Scale(const orv::EventGraph& Reseau);
// Every delay and lag multiplied by Scale.
void Scale_Graph(orv::EventGraph& Reseau, long Scale);

// The graph rewritten by the flattener with one token a place, read back
// and analysed (traced with Debug); null after a message.
orv::EventGraphPtr Flatten_Network(const orv::Resources& res, const Work_Paths& work,
                                   const orv::EventGraph& Reseau, int Keep, bool Debug);

bool Compute_Matrix(const orv::Resources& res, const Work_Paths& work, const orv::EventGraph& Reseau, int Input_Nb, int Keep);
bool Compute_Transients(const orv::Resources& res, const Work_Paths& work, int Keep);

// The epochs of transition Trans_Nb (from 1) read from the transient
// analysis: B[0..T] relative to the first, then D increments.
struct Epochs {
  int T = 0;
  int D = 0;
  std::vector<double> B;
  std::vector<double> Inc;
};
bool Extract_Parameters(const Work_Paths& work, int Size, int Trans_Nb, Epochs& e);
// Back to the graph's own time unit.
void Unscale_Epochs(Epochs& e, long Scale);

bool Dump_Data_File(const Work_Paths& work, double Lambda, const Epochs& e, int N_Max);

struct Distribution {
  double Lambda = 0;
  bool Value = false;  // "-xval"
  double x_Start = 0.0, x_Stop = 10.0, x_Val = 0.0, x_Step = 0.1;
  bool Moment = false;
  int Order = 1;
  bool Log = false, Queue = false;
};
bool Compute_Distribution(const orv::Resources& res, const Work_Paths& work, const Distribution& d, int Keep);

}  // namespace cadrix
