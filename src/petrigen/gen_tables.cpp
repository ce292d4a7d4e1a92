/*
 * Prepares the tables the generator reads while it writes the equational module. Objects named
 * with the "VALTOR|" prefix are marked discrete-event; place and transition delays become integer
 * ticks; competition, interface and free-source flags and a table of read-back distances are set.
 * A greatest-common-divisor propagation then gives each object a time scale. Tag_Objects must come
 * first, since every later pass reads Tag; TimeScale reads the Is_Source and Fire_Time values
 * Init_Generation fills, and Needs_Fusion, Needs_Fission and Is_Relay_Trans read the degrees
 * init_place_status sets. The remaining helpers escape text for the generated C and group the
 * first firings of sources.
 */
#include "petrigen/gen_tables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "common/exact_real.h"
#include "petri/analysis.h"
#include "petri/pnl_reader.h"

namespace orv::gen {

namespace {

// rint(scale * x) as an int; out-of-range values saturate (the checks before
// generation keep delays integral and small).
int ticks_of(double x, int scale) {
  // Example: x = 0.25 at scale 8 gives 2. The negated comparisons also send NaN to INT_MAX.
  double v = std::rint(x * scale);
  if (!(v < INT_MAX)) return INT_MAX;
  if (!(v > INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

bool valid_trans(const pn::PetriNet& net, int t) { return t >= 0 && t < net.Nb_Trans; }
bool valid_place(const pn::PetriNet& net, int p) { return p >= 0 && p < net.Nb_Places; }

// A gcd in which 0 means no step yet: comb(0, 6) = 6, comb(4, 6) = 2, comb(0, 0) = 0.
int comb(int a, int b) {
  if (a == 0 || b == 0) return std::max(a, b);
  return pn::gcd(a, b);
}

// The step of a discrete-event object: it hands tokens on at the instants
// its delays make, and an equational transition behind it must be computed
// at each of them, not at the next time unit only. A constant delay keeps
// the time unit's step where it is a multiple of it; a drawn one may end at
// any tick.
int discrete_event_step(const LAW_DESC* law, int Scale) {
  // A law that is missing or not constant gives step 1. Example: Scale 10 and a delay of 0.5 give
  // 5 ticks and step comb(10, 5) = 5. A delay of 0.25 gives 2.5 ticks, which is not integral, so
  // the step is 1. A negative or NaN delay also gives 1.
  if (!law || law->Name != 'C' || law->Parameters.empty()) return 1;
  const double ticks = law->Parameters[0] * Scale;
  if (!(ticks >= 0.0) || ticks >= INT_MAX ||
      std::fabs(ticks - std::rint(ticks)) > 1e-9 * std::max(1.0, ticks))
    return 1;
  return comb(Scale, static_cast<int>(std::rint(ticks)));
}

}  // namespace

// Valtor_Class leaves every Tag at 0. A name shorter than the prefix compares unequal.
void Tag_Objects(pn::PetriNet& net, int Valtor_Class, bool debug) {
  auto tagged = [&](const std::string& name) {
    return !Valtor_Class && name.compare(0, 7, "VALTOR|") == 0 ? 1 : 0;
  };
  for (int p = 0; p < net.Nb_Places; ++p) {
    net.P[p].Tag = tagged(net.P[p].Name);
    if (debug && net.P[p].Tag)
      std::printf("Place #%d (%s) tagged Valtor\n", p, net.P[p].Name.c_str());
  }
  for (int t = 0; t < net.Nb_Trans; ++t) {
    net.T[t].Tag = tagged(net.T[t].Name);
    if (debug && net.T[t].Tag)
      std::printf("Trans #%d (%s) tagged Valtor\n", t, net.T[t].Name.c_str());
  }
}

// The ticks from a firing of u to its token being available in p: the hold time of p plus u's
// firing time, unless u is a free source or discrete-event. Example: hold 2 and fire 3 give 5.
int Arc_Delay(const Gen_Context& ctx, const pn::PetriNet& net, int u, int p) {
  int d = ctx.Hold_Time[p];
  if (!ctx.Is_Source[u] && net.T[u].Tag == 0) d += ctx.Fire_Time[u];
  return d;
}

std::string Real_Text(int width, int decimals, double v) {
  char text[64];
  // Rounding to 15 significant digits first drops binary noise: 0.1 + 0.2 prints as 0.3.
  // Non-finite values are passed on as they are.
  std::snprintf(text, sizeof text, "%.15g", v);
  return Exact_Real(width, decimals, std::isfinite(v) ? std::strtod(text, nullptr) : v);
}

// A transition with no input is free; otherwise the weight of the first arc into its first input
// place must equal the weight t takes from that place.
bool Is_Free_Source(const pn::PetriNet& net, int t) {
  if (!pn::Is_Source_Transition(net, t)) return false;
  const pn::TR_DES& tr = net.T[t];
  if (tr.Indegree == 0) return true;
  const pn::PL_DES& pl = net.P[tr.Inputs.front().Dest];
  return pl.Inputs.front().Weight == tr.Inputs.front().Weight;
}

namespace {

// The first input place of t, or -1.
int loop_place(const pn::PetriNet& net, int t) {
  const pn::TR_DES& tr = net.T[t];
  if (tr.Inputs.empty() || !valid_place(net, tr.Inputs.front().Dest)) return -1;
  return tr.Inputs.front().Dest;
}

}  // namespace

// How many firings the loop place's initial tokens allow at once: 7 tokens at weight 2 give 3. The
// weight is raised to at least 1, and a transition without a loop place gives 1.
int Source_Multiplicity(const pn::PetriNet& net, int t) {
  const int p = loop_place(net, t);
  if (p < 0) return 1;
  const int weight = std::max(1, net.T[t].Inputs.front().Weight);
  return net.P[p].Init_Pop / weight;
}

// One cycle of the source: its own delay plus its loop place's hold, in ticks.
int Source_Period(const pn::PetriNet& net, int t, int Scale) {
  double v = pn::Delay_Of(net.T[t].Tr_Law.get());
  const int p = loop_place(net, t);
  if (p >= 0) v += pn::Delay_Of(net.P[p].Pl_Law.get());
  return ticks_of(v, Scale);
}

// Returns (start tick, count) pairs for the first n firings. Firing j needs tokens up to index
// j*weight - 1 in lag order, and starts at that token's lag. Tokens without a listed lag count as
// lag 0. Equal starts merge. Example: Init_Pop 5, weight 2, lags [4, 4, 9]: zeros = 2 and n = 2,
// giving (0,1) then (4,1).
std::vector<std::pair<int, int>> Source_Start_Groups(const pn::PetriNet& net, int t, int Scale) {
  std::vector<std::pair<int, int>> groups;
  const int n = Source_Multiplicity(net, t);
  const int p = loop_place(net, t);
  if (n <= 0) return groups;
  if (p < 0) return {{0, 1}};
  const pn::PL_DES& pl = net.P[p];
  const long long weight = std::max(1, net.T[t].Inputs.front().Weight);
  const int listed = std::min<int>(pl.Init_Pop, static_cast<int>(pl.Lag_Times.size()));
  // Tokens the reader gave no lag are there from the start.
  const long long zeros = pl.Init_Pop - listed;
  std::vector<int> lags;
  for (int k = 0; k < listed; ++k) lags.push_back(std::max(0, ticks_of(pl.Lag_Times[k], Scale)));
  std::sort(lags.begin(), lags.end());
  auto lag_of = [&](long long k) { return k < zeros ? 0 : lags[static_cast<size_t>(k - zeros)]; };
  for (long long j = 1; j <= n; ++j) {
    const int start = lag_of(j * weight - 1);
    if (!groups.empty() && groups.back().first == start)
      ++groups.back().second;
    else
      groups.push_back({start, 1});
    // The firings whose tokens are all there from the start, at once.
    if (j * weight <= zeros) {
      long long all = zeros / weight;
      groups.back().second = static_cast<int>(all);
      j = all;
    }
  }
  return groups;
}

// Each table is first sized and zeroed. An interface place is a discrete-event place with an
// equational input transition. A competing transition has a priority-routed input place that has
// more than one output, or any priority place when Any_Priority_Competes is set. An interface
// transition is a discrete-event transition with an equational input place. A free source gets
// firing time 0, and every input place of a competing transition is a competition place.
void Init_Generation(Gen_Context& ctx, const pn::PetriNet& net, int Max_Delay, int Scale,
                     const Table_Options& options) {
  const int np = net.Nb_Places, nt = net.Nb_Trans;
  ctx.Hold_Time.assign(np, 0);
  ctx.Is_Compet_Pl.assign(np, 0);
  ctx.Is_Interface_Pl.assign(np, 0);
  ctx.Already_Visited.assign(np, 0);
  ctx.Fire_Time.assign(nt, 0);
  ctx.Is_Compet_Tr.assign(nt, 0);
  ctx.Is_Interface_Tr.assign(nt, 0);
  ctx.Is_Source.assign(nt, 0);

  for (int p = 0; p < np; ++p) {
    const pn::PL_DES& pl = net.P[p];
    ctx.Hold_Time[p] = ticks_of(pn::Delay_Of(pl.Pl_Law.get()), Scale);
    if (pl.Tag == 1)
      for (const pn::LINK_LIST& a : pl.Inputs)
        if (valid_trans(net, a.Dest) && net.T[a.Dest].Tag == 0) ctx.Is_Interface_Pl[p] = 1;
  }
  for (int t = 0; t < nt; ++t) {
    const pn::TR_DES& tr = net.T[t];
    for (const pn::LINK_LIST& a : tr.Inputs) {
      if (!valid_place(net, a.Dest)) continue;
      const pn::PL_DES& pl = net.P[a.Dest];
      if (pl.Routing && pl.Routing->Type == 'P' &&
          (options.Any_Priority_Competes || pl.Outdegree > 1))
        ctx.Is_Compet_Tr[t] = 1;
      if (tr.Tag == 1 && pl.Tag == 0) ctx.Is_Interface_Tr[t] = 1;
    }
    ctx.Is_Source[t] = Is_Free_Source(net, t);
    ctx.Fire_Time[t] = ctx.Is_Source[t] ? 0 : ticks_of(pn::Delay_Of(tr.Tr_Law.get()), Scale);
    if (ctx.Is_Compet_Tr[t])
      for (const pn::LINK_LIST& a : tr.Inputs)
        if (valid_place(net, a.Dest)) ctx.Is_Compet_Pl[a.Dest] = 1;
  }

  // The table covers read-back distances from 0 to at least 1 and Max_Delay; Firing_Time_Slots
  // widens it to the equational firing times. Distance 1 is always marked, and an arc delay
  // outside 0..Max_Delay marks nothing.
  int size = std::max(Max_Delay, 1);
  if (options.Firing_Time_Slots)
    for (int t = 0; t < nt; ++t)
      if (net.T[t].Tag == 0) size = std::max(size, ctx.Fire_Time[t]);
  ctx.Delay_Table.assign(static_cast<size_t>(size) + 1, 0);
  ctx.Delay_Table[1] = 1;
  for (int p = 0; p < np; ++p)
    for (const pn::LINK_LIST& a : net.P[p].Inputs) {
      if (!valid_trans(net, a.Dest)) continue;
      int d = Arc_Delay(ctx, net, a.Dest, p);
      if (d >= 0 && d <= Max_Delay) ctx.Delay_Table[d] = 1;
    }
  if (options.Firing_Time_Slots)
    for (int t = 0; t < nt; ++t)
      if (net.T[t].Tag == 0 && ctx.Fire_Time[t] >= 1) ctx.Delay_Table[ctx.Fire_Time[t]] = 1;

  // Zeroed here; TimeScale fills them.
  ctx.TSP.assign(np, 0);
  ctx.TST.assign(nt, 0);
}

// Empties the listed tables and releases their storage; the degree and Place_Exists vectors are
// left as they are.
void Free_Memory(Gen_Context& ctx) {
  for (std::vector<int>* v :
       {&ctx.Hold_Time, &ctx.Fire_Time, &ctx.Delay_Table, &ctx.Is_Compet_Pl, &ctx.Is_Compet_Tr,
        &ctx.Is_Interface_Pl, &ctx.Is_Interface_Tr, &ctx.Is_Source, &ctx.Already_Visited, &ctx.TSP,
        &ctx.TST}) {
    v->clear();
    v->shrink_to_fit();
  }
}

// 0 before Init_Generation or after Free_Memory.
int Max_Read_Back(const Gen_Context& ctx) {
  return ctx.Delay_Table.empty() ? 0 : static_cast<int>(ctx.Delay_Table.size()) - 1;
}

int Nb_EQ_Trans_Succ(const pn::PetriNet& net, int p) {
  int n = 0;
  for (const pn::LINK_LIST& a : net.P[p].Outputs)
    if (valid_trans(net, a.Dest) && net.T[a.Dest].Tag == 0) ++n;
  return n;
}

int Has_EQ_Trans_Succ(const pn::PetriNet& net, int p) { return Nb_EQ_Trans_Succ(net, p) > 0; }

int Has_EQ_Place_Succ(const pn::PetriNet& net, int t) {
  for (const pn::LINK_LIST& a : net.T[t].Outputs)
    if (valid_place(net, a.Dest) && net.P[a.Dest].Tag == 0) return 1;
  return 0;
}

int Has_Valtor_Trans_Succ(const pn::PetriNet& net, int p) {
  for (const pn::LINK_LIST& a : net.P[p].Outputs)
    if (valid_trans(net, a.Dest) && net.T[a.Dest].Tag == 1) return 1;
  return 0;
}

// The index of the last matching entry, -1 if none; null entries are skipped.
int Is_Input_Number(const pn::PetriNet& net, char kind, int number) {
  int found = -1;
  for (size_t i = 0; i < net.Inputs.size(); ++i) {
    const pn::ADDRESS* a = net.Inputs[i].get();
    if (a && a->Type == kind && a->Number == number) found = static_cast<int>(i);
  }
  return found;
}

// A non-negative Tmax wins; otherwise the simulation parameters' count, else 0.
int Run_Length(const Gen_Context& ctx, const pn::PetriNet& net) {
  if (ctx.Tmax >= 0) return ctx.Tmax;
  return net.Sim_Params ? net.Sim_Params->Nb_Firings : 0;
}

// A non-source keeps its firing time as its step; under Valtor_Class a source gets 1. A constant
// law gives its period in ticks, 'B' and 'G' give one time unit (Scale), and 'D' gives the gcd of
// Scale and its values, par[0] being their count. Example: Scale 10 with values 0.5 and 1.5 gives
// gcd(10, 5, 15) = 5. Any other law, or none, gives 0, which comb treats as no constraint.
int Original_Trans_Time_Scale(const Gen_Context& ctx, const pn::PetriNet& net, int t, int Scale,
                              int Valtor_Class) {
  if (!ctx.Is_Source[t]) return ctx.Fire_Time[t];
  if (Valtor_Class) return 1;
  const LAW_DESC* law = net.T[t].Tr_Law.get();
  if (!law) return 0;
  const auto& par = law->Parameters;
  switch (law->Name) {
    case 'C':
      return ticks_of(par.empty() ? 0.0 : par[0], Scale);
    case 'B':
    case 'G':
      return Scale;
    case 'D': {
      int g = Scale;
      int n = par.empty() ? 0 : ticks_of(par[0], 1);
      for (int j = 1; j <= n && j < static_cast<int>(par.size()); ++j)
        g = pn::gcd(g, ticks_of(par[j], Scale));
      return g;
    }
    default:
      return 0;
  }
}

void Spread_Time_Scales(Gen_Context& ctx, const pn::PetriNet& net) {
  const int np = net.Nb_Places, nt = net.Nb_Trans;
  // Each pass is a function of the values alone, so a pass that changes
  // nothing ends the iteration with the same result as running every pass.
  for (int pass = 0; pass < nt + np; ++pass) {
    bool changed = false;
    for (int p = 0; p < np; ++p) {
      int v = 0;
      for (const pn::LINK_LIST& a : net.P[p].Inputs)
        if (valid_trans(net, a.Dest)) v = comb(v, ctx.TST[a.Dest]);
      int n = comb(ctx.TSP[p], v);
      if (n != ctx.TSP[p]) changed = true;
      ctx.TSP[p] = n;
    }
    for (int t = 0; t < nt; ++t) {
      int v = 0;
      for (const pn::LINK_LIST& a : net.T[t].Inputs)
        if (valid_place(net, a.Dest)) v = comb(v, ctx.TSP[a.Dest]);
      int n = comb(ctx.TST[t], v);
      if (n != ctx.TST[t]) changed = true;
      ctx.TST[t] = n;
    }
    if (!changed) break;
  }

  // The sorted distinct steps of the non-sources, with their count in front: steps {4, 2, 4} give
  // [2, 2, 4].
  std::vector<int> scales;
  for (int t = 0; t < nt; ++t) {
    if (ctx.Is_Source[t]) continue;
    auto it = std::lower_bound(scales.begin(), scales.end(), ctx.TST[t]);
    if (it == scales.end() || *it != ctx.TST[t]) scales.insert(it, ctx.TST[t]);
  }
  ctx.The_Scales.assign(1, static_cast<int>(scales.size()));
  ctx.The_Scales.insert(ctx.The_Scales.end(), scales.begin(), scales.end());
}

void TimeScale(Gen_Context& ctx, const pn::PetriNet& net, int Scale, int Valtor_Class) {
  const int np = net.Nb_Places, nt = net.Nb_Trans;
  ctx.TSP.assign(np, 0);
  ctx.TST.assign(nt, 0);
  // An equational place starts at its hold time in ticks, a discrete-event place at its
  // discrete_event_step.
  for (int p = 0; p < np; ++p)
    ctx.TSP[p] = net.P[p].Tag == 0 ? ticks_of(pn::Delay_Of(net.P[p].Pl_Law.get()), Scale)
                                   : discrete_event_step(net.P[p].Pl_Law.get(), Scale);
  // Initial tokens come to their place after their lags, which need not
  // fall on the place's step: the step divides them too, so that no
  // transition waits for the next multiple of its step to see such a token.
  // A discrete-event place's lags are the instants its tokens move on.
  for (int p = 0; p < np; ++p) {
    const pn::PL_DES& pl = net.P[p];
    const int m = std::min<int>(pl.Init_Pop, static_cast<int>(pl.Lag_Times.size()));
    for (int k = 0; k < m; ++k) {
      const int lag = ticks_of(pl.Lag_Times[k], Scale);
      // Example: a place of step 4 with a lag of 6 ticks ends with 2. Zero and saturated lags are
      // skipped.
      if (lag > 0 && lag != INT_MAX) ctx.TSP[p] = comb(ctx.TSP[p], lag);
    }
  }
  for (int t = 0; t < nt; ++t)
    ctx.TST[t] =
        net.T[t].Tag == 0 ? Original_Trans_Time_Scale(ctx, net, t, Scale, Valtor_Class)
                           : discrete_event_step(net.T[t].Tr_Law.get(), Scale);

  Spread_Time_Scales(ctx, net);
  const std::vector<int> scales(ctx.The_Scales.begin() + 1, ctx.The_Scales.end());

  if (ctx.Debug) {
    std::printf("Found %d different time scales:", ctx.The_Scales[0]);
    for (int s : scales) std::printf(" %d", s);
    std::printf("\n");
    std::printf("Time Scales:\n");
    for (int p = 0; p < np; ++p) {
      std::printf("Pl %2d (%8s) = %2d    ", p, net.P[p].Name.c_str(), ctx.TSP[p]);
      if (p % 2 == 1) std::printf("\n");
    }
    std::printf("\n");
    for (int t = 0; t < nt; ++t) {
      std::printf("Tr %2d (%8s) = %2d    ", t, net.T[t].Name.c_str(), ctx.TST[t]);
      if (t % 2 == 1) std::printf("\n");
    }
    std::printf("\n");
  }
}

int is_null_time(const LAW_DESC* law) {
  // Only a constant law whose first parameter is exactly 0.
  return law && law->Name == 'C' && !law->Parameters.empty() && law->Parameters[0] == 0.0;
}

int is_recycling_place(const pn::PL_DES& place) {
  // A zero-time place with one input arc and one output arc, both of weight 1, joining the same
  // transition.
  if (place.Indegree != 1 || place.Outdegree != 1) return 0;
  if (place.Inputs.size() != 1 || place.Outputs.size() != 1) return 0;
  const pn::LINK_LIST& in = place.Inputs.front();
  const pn::LINK_LIST& out = place.Outputs.front();
  return in.Dest == out.Dest && in.Dest >= 0 && in.Weight == 1 && out.Weight == 1 &&
         is_null_time(place.Pl_Law.get());
}

// A transition owns a recycling place only when one of its input places is
// that zero-time self-loop; a place merely feeding it in zero time is a real
// input and must keep its station.
int is_recycled(const pn::PetriNet& net, int t) {
  for (const pn::LINK_LIST& a : net.T[t].Inputs)
    if (valid_place(net, a.Dest) && is_recycling_place(net.P[a.Dest]) &&
        net.P[a.Dest].Outputs.front().Dest == t)
      return 1;
  return 0;
}

// The smallest initial population among t's recycling places, -1 when it has none. Populations 3
// and 2 give 2.
int server_degree(const pn::PetriNet& net, int t) {
  int best = -1;
  for (const pn::LINK_LIST& a : net.T[t].Inputs) {
    if (!valid_place(net, a.Dest)) continue;
    const pn::PL_DES& pl = net.P[a.Dest];
    if (!is_recycling_place(pl) || pl.Outputs.front().Dest != t) continue;
    if (best < 0 || pl.Init_Pop < best) best = pl.Init_Pop;
  }
  return best;
}

int Has_Sinks(const Gen_Context& ctx, const pn::PetriNet& net) {
  // A discrete-event transition whose real outdegree is 0, or a discrete-event place without
  // outputs. The size check makes transitions count only after init_place_status.
  for (int t = 0; t < net.Nb_Trans; ++t)
    if (net.T[t].Tag == 1 && t < static_cast<int>(ctx.Real_Outdegree.size()) &&
        ctx.Real_Outdegree[t] == 0)
      return 1;
  for (int p = 0; p < net.Nb_Places; ++p)
    if (net.P[p].Tag == 1 && net.P[p].Outdegree == 0) return 1;
  return 0;
}

// Place_Exists is 0 for recycling places and, under Optimize, for zero-time single-arc
// discrete-event places between two discrete-event transitions. Each loop place of t is both its
// input and its output, so it takes 1 from each real degree: indegree 2 with one loop gives real
// indegree 1.
void init_place_status(Gen_Context& ctx, const pn::PetriNet& net) {
  ctx.Place_Exists.assign(net.Nb_Places, 0);
  for (int p = 0; p < net.Nb_Places; ++p) {
    const pn::PL_DES& pl = net.P[p];
    if (is_recycling_place(pl)) {
      if (ctx.Debug)
        std::printf("Recycling place Pl %d (of Tr %d) removed\n", p, pl.Outputs.front().Dest);
      continue;
    }
    // Only a place between two discrete-event transitions may go: a place
    // on the border carries the tokens that cross between the two parts.
    if (ctx.Optimize && pl.Indegree == 1 && pl.Outdegree == 1 && pl.Inputs.size() == 1 &&
        pl.Outputs.size() == 1 && is_null_time(pl.Pl_Law.get()) &&
        valid_trans(net, pl.Outputs.front().Dest) && net.T[pl.Outputs.front().Dest].Tag == 1 &&
        valid_trans(net, pl.Inputs.front().Dest) && net.T[pl.Inputs.front().Dest].Tag == 1 &&
        pl.Tag == 1) {
      if (ctx.Debug) std::printf("Pl %d removed\n", p);
      continue;
    }
    ctx.Place_Exists[p] = 1;
  }
  ctx.Real_Indegree.assign(net.Nb_Trans, 0);
  ctx.Real_Outdegree.assign(net.Nb_Trans, 0);
  for (int t = 0; t < net.Nb_Trans; ++t) {
    ctx.Real_Indegree[t] = net.T[t].Indegree;
    ctx.Real_Outdegree[t] = net.T[t].Outdegree;
    // Every loop place of t is folded into it, not only the first: a
    // transition fed by loops alone is a source of their streams.
    for (const pn::LINK_LIST& a : net.T[t].Inputs)
      if (valid_place(net, a.Dest) && is_recycling_place(net.P[a.Dest]) &&
          net.P[a.Dest].Outputs.front().Dest == t) {
        --ctx.Real_Indegree[t];
        --ctx.Real_Outdegree[t];
      }
  }
}

namespace {

// The real arc of a transition with one real input (or output): the arc
// that is not its recycling place, else null.
const pn::LINK_LIST* single_real_arc(const pn::PetriNet& net, const pn::ARC_LIST& arcs, int t) {
  const pn::LINK_LIST* found = nullptr;
  for (const pn::LINK_LIST& a : arcs) {
    if (valid_place(net, a.Dest) && is_recycling_place(net.P[a.Dest]) &&
        net.P[a.Dest].Outputs.front().Dest == t)
      continue;
    if (found) return nullptr;
    found = &a;
  }
  return found;
}

}  // namespace

int Needs_Fusion(const Gen_Context& ctx, const pn::PetriNet& net, int t) {
  // Fusion for several real inputs, or for one whose weight exceeds 1.
  if (ctx.Real_Indegree[t] > 1) return 1;
  if (ctx.Real_Indegree[t] != 1) return 0;
  const pn::LINK_LIST* a = single_real_arc(net, net.T[t].Inputs, t);
  return a && a->Weight > 1;
}

int Needs_Fission(const Gen_Context& ctx, const pn::PetriNet& net, int t) {
  if (ctx.Real_Outdegree[t] > 1) return 1;
  if (ctx.Real_Outdegree[t] != 1) return 0;
  const pn::LINK_LIST* a = single_real_arc(net, net.T[t].Outputs, t);
  return a && a->Weight > 1;
}

// A zero-time transition with one real input of weight 1 and at most one real output.
int Is_Relay_Trans(const Gen_Context& ctx, const pn::PetriNet& net, int t) {
  return is_null_time(net.T[t].Tr_Law.get()) && ctx.Real_Indegree[t] == 1 &&
         !Needs_Fusion(ctx, net, t) && ctx.Real_Outdegree[t] <= 1;
}

int Is_Routing_Place(const pn::PetriNet& net, int p) {
  return is_null_time(net.P[p].Pl_Law.get()) && !net.P[p].Outputs.empty();
}

int Is_Dummy(const pn::PL_DES& place) {
  return place.Name.compare(0, 12, "_Dummy_Place") == 0 ? 1 : 0;
}

std::string write_trans_name(const pn::TR_DES& t) {
  return t.Name.empty() ? "_TR_" + std::to_string(t.Tr_Id) : t.Name;
}

// Escapes text for a C string literal. A newline becomes \n, other control bytes and DEL become
// three-digit octal (a tab gives \011), and a backslash or quote gets a backslash. Bytes from 0x80
// pass unchanged.
std::string c_lit(const std::string& s) {
  std::string r;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\n') {
      r += "\\n";
    } else if (u < 0x20 || u == 0x7f) {
      // Three octal digits, so that a digit after it is not taken in.
      const char oct[] = {'\\', static_cast<char>('0' + (u >> 6)),
                          static_cast<char>('0' + ((u >> 3) & 7)), static_cast<char>('0' + (u & 7)), 0};
      r += oct;
    } else {
      if (c == '\\' || c == '"') r += '\\';
      r += c;
    }
  }
  return r;
}

// Also doubles % for a printf format: "50%" becomes "50%%".
std::string c_fmt(const std::string& s) {
  std::string r;
  for (char c : c_lit(s)) {
    if (c == '%') r += '%';
    r += c;
  }
  return r;
}

std::string c_comment(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    r += s[i];
    if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') r += ' ';
  }
  return r;
}

// par[0] is the count n, rounded and clamped to the pairs present; values are par[1..n] and
// probabilities par[n+1..2n]. The probabilities of zero values add to pr_zero. Each other pair
// goes before the first entry of equal or lower probability, so the list runs in descending
// probability, and later ties come first. Example: (2, 0.3), (5, 0.5), (0, 0.2) give [(5, 0.5),
// (2, 0.3)] and pr_zero 0.2.
Discrete_Law Sort_Discrete_Law(const LAW_DESC& law) {
  Discrete_Law r;
  const auto& par = law.Parameters;
  int n = par.empty() ? 0 : static_cast<int>(std::rint(par[0]));
  n = std::max(0, std::min(n, (static_cast<int>(par.size()) - 1) / 2));
  for (int j = 1; j <= n; ++j) {
    double v = par[j], pr = par[j + n];
    if (v == 0.0) {
      r.pr_zero += pr;
      continue;
    }
    auto it = std::find_if(r.sorted.begin(), r.sorted.end(),
                           [&](const std::pair<double, double>& e) { return e.second <= pr; });
    r.sorted.insert(it, {v, pr});
  }
  return r;
}

std::string Source_Phase_Name(int t, std::size_t g) {
  std::string phase = "T_Phase_";
  phase += std::to_string(t);
  // Group 0 has no suffix: t = 3 gives T_Phase_3, group 2 gives T_Phase_3_2.
  if (g) phase.append("_").append(std::to_string(g));
  return phase;
}

}  // namespace orv::gen
