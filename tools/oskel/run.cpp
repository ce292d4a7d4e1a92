// oskel's run: the checks that a net can be split, the time scale, and the
// files of the simulator.
#include "run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/exact_real.h"
#include "common/law.h"

#include "petri/analysis.h"
#include "petri/flatten.h"
#include "petri/pnl_reader.h"
#include "petrigen/eq_module.h"
#include "petrigen/output_names.h"
#include "petrigen/valtor_program.h"

#ifndef ORV_VALTOR_HOME_DEFAULT
#define ORV_VALTOR_HOME_DEFAULT "/usr/local/valtor"
#endif

namespace oskel {

namespace {

using orv::pn::PetriNet;
using orv::pn::Report;

// Opens a file the run writes. The files of a run are a set that takes
// their names together at the end: a name that cannot be a file (empty,
// a directory) is refused here, before anything is written, so that no
// half of the set takes its names. The caller prints the program's own
// message, then the cause.
bool cannot_be_a_file(const std::string& path) {
  struct stat st;
  if (path.empty()) {
    errno = ENOENT;  // as open() says of it
    return true;
  }
  if (path.back() == '/' ||
      (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
    errno = EISDIR;
    return true;
  }
  return false;
}

// The first name refused and why, reported once the caller's message is out.
struct Refusal {
  std::string path;
  int err = 0;
};

FILE* open_target(orv::Output_Guard& out, const std::string& path, Refusal& refused) {
  FILE* f = cannot_be_a_file(path) ? nullptr : out.open(path, false);
  if (f == nullptr) refused = {path, errno};
  return f;
}

int satisfies_constraints(const PetriNet& net, int Testing, Report& Bad_Objects) {
  Bad_Objects.assign(static_cast<size_t>(6 * net.Nb_Places + 4 * net.Nb_Trans + 1), 0);
  Report* list = Testing ? &Bad_Objects : nullptr;
  if (net.Has_Inhibitors) {
    std::fprintf(stderr, "%s: the Petri network has inhibitor arcs. ", kProg);
    std::fprintf(stderr, "No translation.\n");
    return 0;
  }
  // The checks' messages go to standard output as each check ends.
  auto passes = [](const orv::pn::Check& check) {
    orv::pn::Write_Messages(check.messages, stdout);
    return check.ok;
  };
  int fits = passes(orv::pn::Has_Integral_Transitions(net, Testing, 1, list)) &&
             passes(orv::pn::Has_All_Deterministic_Places(net, Testing, list)) &&
             passes(orv::pn::Has_Simulable_Places(net, Testing, list));
  // A priority competition is resolved inside the recursion: the place and
  // all the transitions it feeds must be equational.
  for (int p = 0; fits && p < net.Nb_Places; ++p) {
    const orv::pn::PL_DES& pl = net.P[p];
    if (!pl.Routing || pl.Routing->Type != 'P') continue;
    bool ok = pl.Tag == 0;
    for (const orv::pn::LINK_LIST& a : pl.Outputs)
      if (a.Dest >= 0 && a.Dest < net.Nb_Trans && net.T[a.Dest].Tag != 0) ok = false;
    if (!ok) {
      fits = 0;
      if (Testing) orv::pn::Add_Report_Entry(Bad_Objects, 1, p);
    }
  }
  return fits;
}

// The "-testing" report, on standard output or in the "-o" file.
void Dump_Bad_Objects(const PetriNet& net, const std::string& Out_File_Name,
                      const Report& Bad_Objects, orv::Output_Guard& out) {
  FILE* f = stdout;
  if (!Out_File_Name.empty()) {
    Refusal refused;
    f = open_target(out, Out_File_Name, refused);
    if (!f) {
      std::fprintf(stderr, "%s: Error opening file %s.\n", kProg, Out_File_Name.c_str());
      out.report_open_failure(Out_File_Name, refused.err);
      return;
    }
  }
  int n = Bad_Objects.empty() ? 0 : Bad_Objects[0];
  for (int i = 1; i <= n && 2 * i < static_cast<int>(Bad_Objects.size()); ++i) {
    int kind = Bad_Objects[2 * i - 1], num = Bad_Objects[2 * i];
    if (kind == 0 && num >= 0 && num < net.Nb_Trans)
      std::fprintf(f, "Bad transition #%d (%s)\n", num + 1, net.T[num].Name.c_str());
    else if (kind == 1 && num >= 0 && num < net.Nb_Places)
      std::fprintf(f, "Bad place #%d (%s)\n", num + 1, net.P[num].Name.c_str());
  }
  if (f != stdout) out.close(f);
  out.keep_on_failure();
}

bool is_identifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The class is named by "-classname", else after the input file without its
// directory and extension; a name C++ cannot take as a class name is none.
int Set_Class_Name(std::string& Class_Name, const std::string& Code_Name) {
  if (!Class_Name.empty()) return is_identifier(Class_Name);
  if (Code_Name.empty()) return 0;
  std::string base = Code_Name.substr(Code_Name.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.erase(dot);
  if (!is_identifier(base)) return 0;
  Class_Name = base;
  return 1;
}

// The module counts what the discrete-event part hands back at its ticks:
// a token that comes back at the instant it left (through objects of no
// time) would be counted one tick late, and one that comes between two
// ticks after a constant delay at the next tick. Such nets are refused,
// naming the objects.
bool hands_back_on_the_grid(const PetriNet& net, int scale) {
  const int nt = net.Nb_Trans, np = net.Nb_Places;
  // Objects: transitions 0 .. nt-1, places nt .. nt+np-1.
  auto eq = [&](int v) { return v < nt ? net.T[v].Tag == 0 : net.P[v - nt].Tag == 0; };
  auto law = [&](int v) { return v < nt ? net.T[v].Tr_Law.get() : net.P[v - nt].Pl_Law.get(); };
  auto constant = [&](int v, double& d) {
    const orv::LAW_DESC* l = law(v);
    if (!l || l->Name != 'C' || l->Parameters.empty()) return false;
    d = l->Parameters[0];
    return true;
  };
  std::vector<std::vector<int>> next(nt + np), prev(nt + np);
  for (int t = 0; t < nt; ++t)
    for (const orv::pn::LINK_LIST& a : net.T[t].Outputs)
      if (a.Dest >= 0 && a.Dest < np) next[t].push_back(nt + a.Dest), prev[nt + a.Dest].push_back(t);
  for (int p = 0; p < np; ++p)
    for (const orv::pn::LINK_LIST& a : net.P[p].Outputs)
      if (a.Dest >= 0 && a.Dest < nt) next[nt + p].push_back(a.Dest), prev[a.Dest].push_back(nt + p);
  // The discrete-event objects that reach the equational part through
  // discrete-event objects (feed), and those of no time that do so through
  // objects of no time (back), or are reached from it so (out).
  auto spread = [&](const std::vector<std::vector<int>>& g, bool zero_only) {
    std::vector<char> seen(nt + np, 0);
    std::vector<int> todo;
    auto visit = [&](int v) {
      for (int u : g[v])
        if (!eq(u) && (!zero_only || orv::gen::is_null_time(law(u))) && !seen[u])
          seen[u] = 1, todo.push_back(u);
    };
    for (int v = 0; v < nt + np; ++v)
      if (eq(v)) visit(v);
    while (!todo.empty()) {
      const int v = todo.back();
      todo.pop_back();
      visit(v);
    }
    return seen;
  };
  const std::vector<char> feed = spread(prev, false), back = spread(prev, true), out = spread(next, true);
  auto name = [&](int v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < nt ? "transition #%d" : "place #%d", (v < nt ? v : v - nt) + 1);
    return std::string(buf) + " (" + (v < nt ? net.T[v].Name : net.P[v - nt].Name) + ")";
  };
  bool ok = true;
  std::string loop;
  for (int v = 0; v < nt + np; ++v)
    if (back[v] && out[v]) loop += (loop.empty() ? "" : ", ") + name(v);
  if (!loop.empty()) {
    std::fprintf(stderr,
                 "%s: error: tokens leave the equational part and come back to it in no time "
                 "through %s: the module would count them a tick late.\n",
                 kProg, loop.c_str());
    ok = false;
  }
  for (int v = 0; v < nt + np; ++v) {
    double d;
    if (!feed[v] || !constant(v, d)) continue;
    const double ticks = d * scale;
    if (std::fabs(ticks - std::rint(ticks)) <= 1e-9 * std::max(1.0, ticks)) continue;
    std::fprintf(stderr,
                 "%s: error: the delay %s of %s is not a whole number of ticks (1/%d) and its "
                 "tokens reach the equational part: the module would count them late.\n",
                 kProg, orv::Exact_Real(0, 1, d).c_str(), name(v).c_str(), scale);
    ok = false;
  }
  return ok;
}

// Whether the net can be split and simulated: its structure, its laws, a
// time scale (set in o.gen), and what it hands back to the equational part.
// On refusal the "-testing" report is written, whichever check failed.
bool fits_the_split(Options& o, const PetriNet& net, bool debug, orv::Output_Guard& out) {
  Report bad;
  int fits = satisfies_constraints(net, o.testing, bad);
  // A law no simulator can draw is refused as the other simulators refuse it.
  if (fits && !orv::gen::Laws_Drawable(net)) fits = 0;
  if (fits) {
    const orv::pn::Time_Scale found =
        orv::pn::Find_Time_Scale(net, 1, o.gen.Scale, o.testing, &bad, debug);
    orv::pn::Write_Messages(found.messages, stdout);
    o.gen.Scale = found.scale;
    fits = o.gen.Scale != 0;
    if (debug && fits) std::printf("%s: time scale found: %d\n", kProg, o.gen.Scale);
  }
  if (fits && !hands_back_on_the_grid(net, o.gen.Scale)) fits = 0;
  if (!fits && o.testing) Dump_Bad_Objects(net, o.out_file, bad, out);
  if (!fits) {
    std::fprintf(stderr, "%s: the network does not ", kProg);
    std::fprintf(stderr, "satisfy the constraints. No translation.\n");
  }
  return fits != 0;
}

// "-o": standard output goes to the file.
bool redirect_output(const Options& o, orv::Output_Guard& out) {
  if (o.out_file.empty()) return true;
  const int refused = cannot_be_a_file(o.out_file) ? errno : 0;
  if (refused != 0 || !out.redirect_stdout(o.out_file, false)) {
    std::fprintf(stderr, "%s: Error opening file %s.\n", kProg, o.out_file.c_str());
    out.report_open_failure(o.out_file, refused);
    return false;
  }
  return true;
}

bool find_layers(const PetriNet& net, orv::pn::LAYER_STRUCT& layers, bool debug) {
  orv::pn::Layering layering = orv::pn::topological_analysis(net, debug);
  orv::pn::Write_Messages(layering.messages, stdout);
  if (!layering.ok) {
    std::fprintf(stderr, "Topological analysis failed: ");
    std::fprintf(stderr, "look for an zero-time cycle.\n");
    return false;
  }
  layers = std::move(layering.layers);
  if (debug) std::fputs(orv::pn::Layer_Struct_Text(layers).c_str(), stdout);
  return true;
}

// The equational module; the run's status.
int write_module(Options& o, const PetriNet& net, const orv::pn::LAYER_STRUCT& layers,
                 orv::Output_Guard& out) {
  // The generator stops at the first file it cannot open, after its message.
  Refusal refused;
  auto opener = [&](const std::string& path) { return open_target(out, path, refused); };
  int r = orv::gen::gen_c_code(o.gen, net, layers, o.tmp_dir, o.module_file, o.valtor_class,
                               o.class_name, o.single_marking, o.quelm, o.distributed, opener);
  if (r == orv::gen::GEN_OPEN_FAILED) {
    out.report_open_failure(refused.path, refused.err);
    return -2;
  }
  if (r == orv::gen::GEN_REFUSED) return -3;
  return 0;
}

// Without VALTOR_HOME the library is where the tool set is installed: under
// ORVHOME when it is set, else where the build put it.
std::string valtor_home() {
  const char* home = std::getenv("VALTOR_HOME");
  const char* orvhome = std::getenv("ORVHOME");
  return home                          ? std::string(home)
         : orvhome && orvhome[0] != 0 ? std::string(orvhome) + "/lib/valtor"
                                      : std::string(ORV_VALTOR_HOME_DEFAULT);
}

// The discrete-event program, its makefile and the plot script; the run's
// status. A file that cannot be written, or a program known not to work,
// fails the run: nothing half made is left behind.
int write_program(Options& o, const PetriNet& net, orv::Output_Guard& out) {
  int status = 0;
  Refusal refused;
  auto open_or_report = [&](const std::string& path) {
    FILE* f = open_target(out, path, refused);
    if (!f) {
      std::fprintf(stderr, "%s: Error opening file %s.\n", kProg, path.c_str());
      out.report_open_failure(path, refused.err);
    }
    return f;
  };
  if (FILE* f = open_or_report(o.tmp_dir + o.program_file)) {
    if (!orv::gen::gen_valtor_code(o.gen, net, f, orv::gen::Valtor_Profile{})) status = -3;
  } else {
    status = -2;
  }
  if (FILE* f = open_or_report(o.tmp_dir + "Makefile.Valtor"))
    orv::gen::gen_valtor_makefile(f, valtor_home(), o.program_file, o.module_file);
  else if (status == 0)
    status = -2;
  if (o.gen.Kemp) {
    if (FILE* f = open_or_report("sim.kemp"))
      orv::gen::gen_kemp_code(o.gen, net, f);
    else if (status == 0)
      status = -2;
  }
  return status;
}

}  // namespace

int Run(Options& o, orv::Output_Guard& out) {
  const bool debug = o.gen.Debug;
  if (o.gen.Kemp && o.gen.No_Stats) {
    std::printf("%s: error: -kemp and -nostats are incompatible. Choose one.\n", kProg);
    return -1;
  }
  // Two names of one file would leave only the last written (the class's
  // files are checked once the class has its name).
  if (!o.valtor_class) {
    std::vector<orv::gen::Output_File> files = {{"standard output (-o)", o.out_file},
                                                {"the module", o.tmp_dir + o.module_file}};
    if (!o.gen.No_Valtor) {
      files.push_back({"the program", o.tmp_dir + o.program_file});
      files.push_back({"the makefile", o.tmp_dir + "Makefile.Valtor"});
      if (o.gen.Kemp) files.push_back({"the plot script", "sim.kemp"});
    }
    if (!orv::gen::Distinct_Outputs(kProg, files)) return -1;
  }

  orv::pn::Read_Context read_ctx;
  read_ctx.Debug = debug;
  orv::pn::NetPtr net = orv::pn::Read_Network(o.code_file, read_ctx);
  if (!net) {
    std::fprintf(stderr, "%s: Error reading network. No translation.\n", kProg);
    return -3;
  }
  if (net->Nb_Submodels > 0) {
    if (debug) {
      std::printf("%s: warning: the network contains submodels. ", kProg);
      std::printf("Flattening it...\n");
    }
    orv::pn::Flatten_PN(*net, 1, debug);
  }
  orv::gen::Tag_Objects(*net, o.valtor_class, debug);

  if (!fits_the_split(o, *net, debug, out)) return -3;
  orv::gen::init_place_status(o.gen, *net);
  if (!redirect_output(o, out)) return -2;
  orv::pn::LAYER_STRUCT layers;
  if (!find_layers(*net, layers, debug)) return -3;
  o.gen.Tmax = o.tmax;

  if (o.valtor_class && !Set_Class_Name(o.class_name, o.code_file)) {
    std::printf("%s: error: could not generate valid class name.", kProg);
    std::printf(" No code.\n");
    return -4;
  }
  if (o.valtor_class) {
    std::vector<orv::gen::Output_File> files = {{"standard output (-o)", o.out_file},
                                                {"the class header", o.tmp_dir + o.class_name + ".hh"},
                                                {"the class", o.tmp_dir + o.class_name + ".cc"}};
    if (o.distributed) files.push_back({"the proxy", o.tmp_dir + "P_" + o.class_name + ".hh"});
    if (!orv::gen::Distinct_Outputs(kProg, files)) return -1;
  }

  int status = write_module(o, *net, layers, out);
  if (status != 0) return status;
  if (!o.valtor_class && !o.gen.No_Valtor) status = write_program(o, *net, out);
  orv::gen::Free_Memory(o.gen);
  return status;
}

}  // namespace oskel
