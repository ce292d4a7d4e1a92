/*
 * Checks a Petri net's transitions and places for properties later analyses need, derives a common
 * time step for their delays, and orders the transitions that fire at one instant. Each Has_ check
 * skips tagged objects and writes its text into a Check. With report_mode 0 it stops at the first
 * failing object. Otherwise it goes on, appending (kind, index) entries, kind 0 for transitions
 * and 1 for places, to a Report. topological_analysis layers the graph of zero-time dependencies
 * between transitions, or reports one zero-time cycle when it cannot. Messages are gathered as
 * text and printed only by Write_Messages.
 */
#include "petri/analysis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "common/graph_walks.h"
#include "petri/pnl_reader.h"

namespace orv::pn {

namespace {

// A missing law gives 0, so an object without a law fails every test for a given letter.
char letter(const LAW_DESC* law) { return law ? law->Name : 0; }

const char* name_of(const std::string& s) { return s.c_str(); }

bool reporting(int report_mode, const Report* report) { return report_mode && report; }

// The text printf would print.
[[gnu::format(printf, 1, 0)]] std::string vformat(const char* fmt, va_list args) {
  // The first vsnprintf only measures and uses up args, so the writing call takes a copy. The size
  // + 1 leaves room for the terminator; a negative length gives an empty text.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  return text;
}

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = vformat(fmt, args);
  va_end(args);
  return text;
}

[[gnu::format(printf, 2, 3)]] void say(Messages& messages, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  messages.push_back(vformat(fmt, args));
  va_end(args);
}

// Scale * x as a whole number of ticks; false when it is not integral or
// does not fit an int.
bool ticks(double x, int scale, int& out) {
  // With scale 4, x = 0.25 gives 1 tick, while x = 0.3 gives 1.2 and is refused.
  double v = x * scale;
  if (!Is_Integer(v)) return false;
  double r = std::rint(v);
  if (!(std::fabs(r) <= INT_MAX)) return false;
  out = static_cast<int>(r);
  return true;
}

}  // namespace

// Messages are written byte for byte; each carries its own line ends.
void Write_Messages(const Messages& messages, FILE* f) {
  for (const std::string& m : messages) std::fwrite(m.data(), 1, m.size(), f);
}

// report[0] counts the entries, and entry n fills slots 2n-1 (kind) and 2n (number). From empty,
// adding (0, 3) gives [1, 0, 3], then adding (1, 2) gives [2, 0, 3, 1, 2]; the vector grows with
// zeros as needed.
void Add_Report_Entry(Report& report, int kind, int number) {
  if (report.empty()) report.push_back(0);
  int n = report[0] + 1;
  size_t need = static_cast<size_t>(2 * n + 1);
  if (report.size() < need) report.resize(need, 0);
  report[2 * n - 1] = kind;
  report[2 * n] = number;
  report[0] = n;
}

// The delay is the law's first parameter; no law or no parameters count as 0.
double Delay_Of(const LAW_DESC* law) {
  if (!law || law->Parameters.empty()) return 0.0;
  return law->Parameters[0];
}

// Any law but 'C', including none, fails. In the plain mode the walk stops at the first failure,
// so at most one message results.
Check Has_All_Deterministic_Transitions(const PetriNet& net, int report_mode, Report* report) {
  Check c;
  for (int i = 0; i < net.Nb_Trans; ++i) {
    const TR_DES& t = net.T[i];
    if (t.Tag || letter(t.Tr_Law.get()) == 'C') continue;
    say(c.messages, "Trans. %d (%s) has non constant delay.\n", i, name_of(t.Name));
    c.ok = 0;
    if (reporting(report_mode, report)) Add_Report_Entry(*report, 0, i);
    if (!report_mode) break;
  }
  return c;
}

Check Has_All_Deterministic_Places(const PetriNet& net, int report_mode, Report* report) {
  Check c;
  for (int j = 0; j < net.Nb_Places; ++j) {
    const PL_DES& p = net.P[j];
    if (p.Tag || letter(p.Pl_Law.get()) == 'C') continue;
    say(c.messages, "Place %d (%s) has non constant delay.\n", j, name_of(p.Name));
    c.ok = 0;
    if (reporting(report_mode, report)) Add_Report_Entry(*report, 1, j);
    if (!report_mode) break;
  }
  return c;
}

// Places are checked only when the transitions passed or report_mode asks for every object.
// Transition entries come before place entries in the report.
Check Has_All_Deterministic_Objects(const PetriNet& net, int report_mode, Report* report) {
  Check c = Has_All_Deterministic_Transitions(net, report_mode, report);
  if (c.ok || report_mode) {
    Check places = Has_All_Deterministic_Places(net, report_mode, report);
    c.ok = places.ok && c.ok;
    c.messages.insert(c.messages.end(), places.messages.begin(), places.messages.end());
  }
  return c;
}

// A place without a routing chooses by competition, as "Competition" does.
Check Has_All_Routing_Places(const PetriNet& net, int report_mode, Report* report) {
  Check c;
  for (int j = 0; j < net.Nb_Places; ++j) {
    const PL_DES& p = net.P[j];
    // A place with fewer than two outputs has no choice to make, and routings 'R' and 'D' decide
    // the choice themselves.
    if (p.Tag || p.Outdegree < 2) continue;
    char r = p.Routing ? p.Routing->Type : 0;
    if (r == 'R' || r == 'D') continue;
    say(c.messages, "Place %d (%s) has competition routing.\n", j, name_of(p.Name));
    c.ok = 0;
    if (reporting(report_mode, report)) Add_Report_Entry(*report, 1, j);
    if (!report_mode) break;
  }
  return c;
}

// Like the routing check, but a priority routing 'P' passes when every output transition in range
// has law 'C' with delay 0. Messages, naming the first timed output, are written only when no
// report is filled; when one is filled, only the entry is added.
Check Has_Simulable_Places(const PetriNet& net, int report_mode, Report* report) {
  Check c;
  bool rep = reporting(report_mode, report);
  for (int j = 0; j < net.Nb_Places; ++j) {
    const PL_DES& p = net.P[j];
    if (p.Tag) continue;
    char r = p.Routing ? p.Routing->Type : 0;
    bool bad = false;
    int timed = -1;  // the first timed output of a priority place
    if (p.Outdegree >= 2 && r != 'R' && r != 'D' && r != 'P') bad = true;
    if (r == 'P') {
      // Priority is resolved within one instant: only immediate transitions.
      for (const LINK_LIST& arc : p.Outputs) {
        if (arc.Dest < 0 || arc.Dest >= net.Nb_Trans) continue;
        const LAW_DESC* law = net.T[arc.Dest].Tr_Law.get();
        if (letter(law) != 'C' || Delay_Of(law) != 0.0) {
          bad = true;
          if (timed < 0) timed = arc.Dest;
        }
      }
    }
    if (!bad) continue;
    if (!rep) say(c.messages, "Place %d (%s) has competition routing.\n", j, name_of(p.Name));
    if (!rep && timed >= 0)
      say(c.messages, "The outputs of a Priority place must be C 0.0: transition %d (%s) is not.\n",
          timed, name_of(net.T[timed].Name));
    c.ok = 0;
    if (rep) Add_Report_Entry(*report, 1, j);
    if (!report_mode) break;
  }
  return c;
}

// A source either has no input, or its one input place is fed only by this transition, a self-loop
// t -> p -> t.
int Is_Source_Transition(const PetriNet& net, int t) {
  const TR_DES& tr = net.T[t];
  if (tr.Indegree == 0) return 1;
  if (tr.Indegree != 1 || tr.Inputs.empty()) return 0;
  int p = tr.Inputs.front().Dest;
  if (p < 0 || p >= net.Nb_Places) return 0;
  const PL_DES& pl = net.P[p];
  return pl.Indegree == 1 && !pl.Inputs.empty() && pl.Inputs.front().Dest == t;
}

// Source transitions pass any law when sources_too is 0 and laws C, G, B or D otherwise; the
// others need law 'C'. Messages are written only in the plain mode.
Check Has_Integral_Transitions(const PetriNet& net, int report_mode, int sources_too,
                               Report* report) {
  Check c;
  for (int i = 0; i < net.Nb_Trans; ++i) {
    const TR_DES& t = net.T[i];
    if (t.Tag) continue;
    char l = letter(t.Tr_Law.get());
    bool bad;
    if (Is_Source_Transition(net, i))
      bad = sources_too && l != 'C' && l != 'G' && l != 'B' && l != 'D';
    else
      bad = l != 'C';
    if (!bad) continue;
    if (!report_mode)
      say(c.messages, "Trans. %d (%s) has non constant/discrete delay.\n", i, name_of(t.Name));
    c.ok = 0;
    if (reporting(report_mode, report)) Add_Report_Entry(*report, 0, i);
    if (!report_mode) break;
  }
  return c;
}

Check Has_Real_Sources(const PetriNet& net, int report_mode, Report* report) {
  Check c;
  for (int i = 0; i < net.Nb_Trans; ++i) {
    const TR_DES& t = net.T[i];
    if (t.Tag || t.Indegree >= 1) continue;
    say(c.messages, "Transition %d (%s) has no input.\n", i, name_of(t.Name));
    c.ok = 0;
    if (reporting(report_mode, report)) Add_Report_Entry(*report, 0, i);
    if (!report_mode) break;
  }
  return c;
}

// x counts as integral when within epsilon of its nearest integer.
int Is_Integer(double x, double epsilon) { return std::fabs(x - std::rint(x)) < epsilon; }

// On magnitudes, so that a negative delay cannot send the recursion round
// for ever.
int gcd(int a, int b) {
  // gcd(12, 8) goes to gcd(8, 4), then gcd(4, 0), which returns 4. A zero argument returns the
  // other, so a zero delay leaves the running divisor as it was.
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  if (a == b || a == 0) return b;
  if (b == 0) return a;
  if (b >= a) return gcd(a, b % a);
  return gcd(b, a % b);
}

// Each delay is measured in ticks of 1/Scale, g is the gcd of Scale and all those tick counts, and
// the result is Scale / g. With Scale 100 and delays 0.5 and 0.25, the ticks are 50 and 25, g is
// 25 and the result is 4: every delay is a multiple of 1/4. Any failure gives 0.
Time_Scale Find_Time_Scale(const PetriNet& net, int Sources_Also, int Scale, int Testing,
                           Report* Bad_Objects, bool debug) {
  Time_Scale result;
  Messages& messages = result.messages;
  if (Scale <= 0) {
    say(messages, "Find_Time_Scale: error: time scale %d is not positive.\n", Scale);
    return result;
  }
  int g = Scale;
  bool ok = true;
  // Testing keeps the walk going after a failure, so every bad object gets a message and a
  // Bad_Objects entry.
  for (int i = 0; i < net.Nb_Trans && (ok || Testing); ++i) {
    const TR_DES& t = net.T[i];
    if (t.Tag) continue;
    const LAW_DESC* law = t.Tr_Law.get();
    bool integral = false;
    int value = 0;
    switch (letter(law)) {
      case 'C':
        integral = ticks(Delay_Of(law), Scale, value);
        break;
      // Laws B and G contribute Scale, which leaves g unchanged because g divides Scale.
      case 'B':
      case 'G':
        integral = true;
        value = Scale;
        break;
      // par[0] gives the count of values that follow; the value is the gcd of their ticks, and the
      // loop also stops at the end of the parameters.
      case 'D': {
        integral = true;
        value = Scale;
        const auto& par = law->Parameters;
        double n = std::rint(par[0]);
        for (int k = 1; k <= n && k < static_cast<int>(par.size()) && integral; ++k) {
          int v;
          integral = ticks(par[k], Scale, v);
          if (integral) value = gcd(value, v);
        }
        break;
      }
      default:
        break;
    }
    if (integral) {
      g = gcd(g, value);
    } else if (!Sources_Also && Is_Source_Transition(net, i)) {
      if (debug)
        say(messages, "Trans. %d (%s) has non integer delay... but that's ok.\n", i, name_of(t.Name));
    } else {
      ok = false;
      say(messages, "Trans. %d (%s) has non integer delay.\n", i, name_of(t.Name));
      if (Testing && Bad_Objects) Add_Report_Entry(*Bad_Objects, 0, i);
    }
  }
  if (ok || Testing) {
    for (int j = 0; j < net.Nb_Places && (ok || Testing); ++j) {
      const PL_DES& p = net.P[j];
      if (p.Tag) continue;
      int v;
      if (ticks(Delay_Of(p.Pl_Law.get()), Scale, v)) {
        g = gcd(g, v);
      } else {
        ok = false;
        say(messages, "Place %d (%s) has non integer delay.\n", j, name_of(p.Name));
        if (Testing && Bad_Objects) Add_Report_Entry(*Bad_Objects, 1, j);
      }
    }
  }
  // Lag times are checked only while nothing has failed, even under Testing. The first
  // non-integral lag of a place ends the search.
  for (int j = 0; j < net.Nb_Places && ok; ++j) {
    const PL_DES& p = net.P[j];
    if (p.Tag) continue;
    for (double lag : p.Lag_Times) {
      int v;
      if (!ticks(lag, Scale, v)) {
        ok = false;
        say(messages, "Place %d (%s) has non integer lag times.\n", j, name_of(p.Name));
        break;
      }
      g = gcd(g, v);
    }
  }
  // g divides Scale > 0, so it is positive.
  result.scale = ok ? Scale / g : 0;
  return result;
}

// -1e12 when no untagged place has a lag time.
double Max_Lag(const PetriNet& net) {
  double m = -1e12;
  for (int j = 0; j < net.Nb_Places; ++j) {
    const PL_DES& p = net.P[j];
    if (p.Tag) continue;
    for (double lag : p.Lag_Times) m = std::max(m, lag);
  }
  return m;
}

// A place delay plus the delay of a transition feeding it, maximised over untagged places; -1e12
// when no arc counts.
double Max_Delay(const PetriNet& net) {
  double m = -1e12;
  for (int j = 0; j < net.Nb_Places; ++j) {
    const PL_DES& p = net.P[j];
    if (p.Tag) continue;
    double dp = Delay_Of(p.Pl_Law.get());
    for (const LINK_LIST& arc : p.Inputs) {
      if (arc.Dest < 0 || arc.Dest >= net.Nb_Trans) continue;
      m = std::max(m, dp + Delay_Of(net.T[arc.Dest].Tr_Law.get()));
    }
  }
  return m;
}

int Nb_Available_Tokens(const PL_DES& place, int t) {
  int n = 0;
  for (double lag : place.Lag_Times)
    if (lag <= t) ++n;
  return n;
}

namespace {

// Zero-time dependencies as adjacency lists: deps[i] are the transitions that
// i must follow at the same instant, succ[a] those that must follow a; both
// sorted and without repeats.
struct DepGraph {
  std::vector<std::vector<int>> deps, succ;
};

void add_edge(std::vector<std::pair<int, int>>& edges, int after, int before) {
  edges.emplace_back(after, before);
}

// i depends on a when zero-delay transition a feeds a zero-delay input place of i; i's own delay
// plays no part. In a priority place, each transition in the routing cycle also depends on the one
// before it.
DepGraph build_dependencies(const PetriNet& net) {
  int n = net.Nb_Trans;
  std::vector<std::pair<int, int>> edges;  // (i, a): i after a
  for (int i = 0; i < n; ++i) {
    const TR_DES& t = net.T[i];
    if (t.Tag) continue;
    for (const LINK_LIST& in : t.Inputs) {
      int p = in.Dest;
      if (p < 0 || p >= net.Nb_Places || net.P[p].Tag) continue;
      // A token that stays in the place for a while cannot be used at the
      // instant it was produced.
      if (Delay_Of(net.P[p].Pl_Law.get()) != 0.0) continue;
      for (const LINK_LIST& src : net.P[p].Inputs) {
        int a = src.Dest;
        if (a < 0 || a >= n || net.T[a].Tag) continue;
        if (Delay_Of(net.T[a].Tr_Law.get()) == 0.0) add_edge(edges, i, a);
      }
    }
  }
  for (int j = 0; j < net.Nb_Places; ++j) {
    const PL_DES& p = net.P[j];
    if (p.Tag || !p.Routing || p.Routing->Type != 'P') continue;
    const auto& cyc = p.Routing->Cycle;
    // Only the first Outdegree cycle entries are ranked, each linked to the next. Entries that are
    // not a single plain transition are skipped.
    int last = std::min<int>(p.Outdegree, static_cast<int>(cyc.size())) - 1;
    for (int k = 0; k < last; ++k) {
      const ADDRESS* hi = cyc[k].get();
      const ADDRESS* lo = cyc[k + 1].get();
      if (!hi || !lo || hi->Next || lo->Next || hi->Type != 'T' || lo->Type != 'T') continue;
      if (hi->Number < 0 || hi->Number >= n || lo->Number < 0 || lo->Number >= n) continue;
      if (net.T[hi->Number].Tag || net.T[lo->Number].Tag) continue;
      add_edge(edges, lo->Number, hi->Number);
    }
  }
  // Sorting and unique drop repeated edges, so each deps list is sorted by a; the second sort, by
  // (a, i), orders each succ list the same way.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  DepGraph g;
  g.deps.resize(n);
  g.succ.resize(n);
  for (auto [i, a] : edges) g.deps[i].push_back(a);  // sorted by a within i
  std::sort(edges.begin(), edges.end(),
            [](auto x, auto y) { return x.second != y.second ? x.second < y.second : x.first < y.first; });
  for (auto [i, a] : edges) g.succ[a].push_back(i);
  return g;
}

// One row per transition i: an x in column a for each transition it depends on, then its name.
void dump_matrix(const PetriNet& net, const DepGraph& g, Messages& messages) {
  say(messages, "Adj matrix:\n");
  std::string row;
  for (int i = 0; i < net.Nb_Trans; ++i) {
    row.assign(net.Nb_Trans, ' ');
    for (int a : g.deps[i]) row[a] = 'x';
    say(messages, "%s| %s\n", row.c_str(), net.T[i].Name.c_str());
  }
}

// One zero-time cycle, the first of the shared depth-first walk, and its
// report; the debugging trace follows the walk, in one piece of a line that
// the cycle ends.
std::vector<int> find_cycle(const PetriNet& net, const DepGraph& g, int Skip_Recycles, bool debug,
                            Messages& messages) {
  if (debug) say(messages, "Looking for zero weight cycle\n");
  struct Trace {
    std::string* text;  // null when not tracing
    void start(int s) const {
      if (text) *text += format("... Dep=%d ", s);
    }
    void step(int c) const {
      if (text) *text += format("-> %d ", c);
    }
    void back(int c) const {
      if (text) *text += format("x Back to %d ", c);
    }
  };
  std::string walk;
  // First_Cycle walks the successor lists, and the Trace members append to the walk text only in
  // debug mode.
  std::vector<int> cycle = First_Cycle(
      net.Nb_Trans, [&](int a) { return g.succ[a].size(); },
      [&](int a, std::size_t k) { return g.succ[a][k]; }, Skip_Recycles != 0,
      Trace{debug ? &walk : nullptr});
  if (!walk.empty()) messages.push_back(std::move(walk));
  if (cycle.empty()) {
    say(messages, "Error in analysis: no cycle found ?!?\n");
    return cycle;
  }
  // Transitions are numbered from 1 and the cycle closes on its start: cycle {2, 4} prints as "3
  // -> 5 -> 3", with names in brackets where present.
  std::string line;
  for (size_t k = 0; k < cycle.size(); ++k) {
    const TR_DES& t = net.T[cycle[k]];
    line += format(k ? "-> %1d " : "%1d ", cycle[k] + 1);
    if (!t.Name.empty()) line += format("(%s) ", t.Name.c_str());
  }
  line += format("-> %1d\n", cycle[0] + 1);
  messages.push_back(std::move(line));
  return cycle;
}

}  // namespace

// Layers come from Kahn_Layers over the successor lists. Fewer placed transitions than Nb_Trans
// means some lie on or behind a zero-time cycle: the layers are discarded, ok stays 0, and one
// cycle is reported.
Layering topological_analysis(const PetriNet& net, bool debug) {
  Layering result;
  int n = net.Nb_Trans;
  DepGraph g = build_dependencies(net);
  if (debug) dump_matrix(net, g, result.messages);
  // A level holds every transition whose dependencies all lie in earlier
  // levels.
  std::vector<std::vector<int>> levels = Kahn_Layers(
      n, [&](int a) { return g.succ[a].size(); }, [&](int a, std::size_t k) { return g.succ[a][k]; });
  LAYER_STRUCT& layers = result.layers;
  int placed = 0;
  for (std::vector<int>& nodes : levels) {
    auto level = std::make_unique<LAYER_DESC>();
    level->Nb_Nodes = static_cast<int>(nodes.size());
    level->Node_Id = std::move(nodes);
    placed += level->Nb_Nodes;
    layers.Level.push_back(std::move(level));
  }
  layers.Nb_Levels = static_cast<int>(layers.Level.size());
  if (placed < n) {
    Free_Layer_Struct(layers);
    say(result.messages, "Error: the network has a zero time cycle.\n");
    result.cycle = find_cycle(net, g, 0, debug, result.messages);
    return result;
  }
  result.ok = 1;
  return result;
}

// Indices are printed as stored, from 0, while the cycle report adds 1.
std::string Layer_Struct_Text(const LAYER_STRUCT& layers) {
  std::string text = "Layer structure:\n";
  for (int l = 0; l < layers.Nb_Levels; ++l) {
    text += format("Layer %2d: ", l);
    for (int t : layers.Level[l]->Node_Id) text += format("%1d ", t);
    text += "\n";
  }
  return text;
}

void Free_Layer_Struct(LAYER_STRUCT& layers) {
  layers.Level.clear();
  layers.Nb_Levels = 0;
}

}  // namespace orv::pn
