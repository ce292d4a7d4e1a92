// Reading a PNL file into a checked PetriNet: the file is found (also along
// PNL_PATH), parsed, its submodel files read recursively, the arcs inverted,
// the arcs crossing submodel boundaries collected as bindings, and bindings
// and routings checked. Messages go to the streams users know them on; the
// result is null after any syntax or consistency error.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/petri_net.h"
#include "common/read_text.h"
#include "petri/pnl_parse.h"

namespace orv::pn {

// What one read is given and what it keeps while it runs, made by the
// caller. A read fills the counters and leaves them ready for the next, so
// one context serves a program's reads one after the other; the submodel
// files a read opens share it.
struct Read_Context {
  // The reader's trace, a program's "-debug".
  int Debug = 0;
  // Bounds on what one read may build: a chain of files nested deeper than
  // Max_Submodel_Depth would exhaust the stack, and files naming their
  // submodel files several times grow exponentially. Refused beyond them.
  int Max_Submodel_Depth = 100;
  long Max_Submodel_Instances = 100000;
  // Bounds on the whole of one read, every submodel instance counted: a
  // small file can otherwise claim gigabytes (tokens each carry a lag, a
  // diamond of submodel files multiplies its leaves, a device never ends).
  // The first one passed stops the read at once with a message; the net is
  // refused.
  long Max_Read_Bytes = static_cast<long>(Max_Text_Bytes);  // model text read
  long Max_Read_Objects = 1L << 23;  // transitions, places and arcs built
  long Max_Read_Values = 1L << 24;   // initial tokens and "REP" values

  // Submodel bookkeeping of the last level read.
  int Nb_Submodels = 0;
  std::vector<std::string> File_Name_Table;
  int Submodel_Level = 0;
  int Parsing_Done = 0;

  // What the read under way has taken so far, submodel files included.
  long Bytes_Read = 0;
  long Objects_Read = 0;
  long Values_Read = 0;
  long Instances_Read = 0;
  // Reads under way: a nested read (a submodel file) adds to the totals of
  // the outermost one.
  int Reads_Open = 0;
  // Files being read, outermost first: a submodel file met again among them
  // would be read without end.
  std::vector<std::pair<dev_t, ino_t>> Open_Files;
  // The submodel declaration whose file is being opened, for messages.
  const SUBM_DES* Naming = nullptr;
};

// An empty path reads standard input. The stream read is closed afterwards.
NetPtr Read_Network(const std::string& path, Read_Context& ctx);
// The same from an open stream (left open) or from a text; path only names
// the net and its messages. Submodel files are still read from disk.
NetPtr Read_Network_Stream(FILE* in, const std::string& path, Read_Context& ctx);
NetPtr Read_Network_Buffer(std::string_view text, const std::string& path, Read_Context& ctx);
// The same, each with a context of its own: no trace, the usual bounds.
NetPtr Read_Network(const std::string& path);
NetPtr Read_Network_Stream(FILE* in, const std::string& path);
NetPtr Read_Network_Buffer(std::string_view text, const std::string& path);

// name as given, else along PNL_PATH; standard input for an empty name.
FILE* Open_PNL_File(const std::string& name, const Read_Context& ctx = {});

// Builds the net from what the parse collected (sizes, objects, exports,
// submodels, bindings), then reads the submodel files and checks it.
NetPtr Parse_PN(Parsed parsed, const std::string& path, Read_Context& ctx);
// The submodel files, in list order; false when one could not be read.
bool Read_Submodel_Files(std::vector<SUBM_DES>& subs, Read_Context& ctx);
// Fills the Inputs lists and moves arcs to submodel ports into the bindings;
// false when an arc leads to no object of the right kind.
bool Invert_Network(PetriNet& net);
// Checks the bindings and the places' routings; `routings` false says no
// place has one, which spares a pass over the places.
int Consistency_Checking(PetriNet& net, const Read_Context& ctx, bool routings = true);
// Kept for old callers: inversion is part of reading now.
void invert_network(const Read_Context& ctx = {});

char Find_Type(const PetriNet& net, const ADDRESS* a);
// The address rewritten through the export tables so that it names a place
// or a transition (through its submodels); null after an error message.
AddressPtr Expand_Address(const PetriNet& net, const ADDRESS* a);

void dumpe_network(const PetriNet& net, FILE* out = stdout);

}  // namespace orv::pn
