#include "wembric.h"

#include <string>
#include <vector>

#include "common/law.h"
#include "common/pnl_writer.h"

namespace orv::pn {

namespace {

template <class F>
bool any_arc(const PetriNet& net, F f) {
  for (const TR_DES& t : net.T)
    for (const LINK_LIST& a : t.Outputs)
      if (f(a)) return true;
  for (const PL_DES& p : net.P)
    for (const LINK_LIST& a : p.Outputs)
      if (f(a)) return true;
  return false;
}

// EGL has no empty string: an empty text is left out, as an absent one.
void quoted(FILE* out, const std::string& s) {
  if (!s.empty()) std::fprintf(out, "\"%s\" ", s.c_str());
}

// The EGL is read back as the same graph: every digit is kept.
void law(FILE* out, const LAW_DESC* l) {
  if (l) Write_Law_Exact(out, *l);
}

// The lags are stored last written first; the k-th token of an event graph
// is the k-th to be consumed, so they go out in the order they were written.
// A net's initial token is available at its lag, an event graph's at its lag
// plus the place's holding time: a constant holding time h is taken off
// each lag that stays non-negative, and the place is named on warn when a
// lag cannot be written so.
void init_mark(FILE* out, const PL_DES& p, int number, FILE* warn, const char* tool) {
  std::vector<double> lags(p.Lag_Times.rbegin(), p.Lag_Times.rend());
  const LAW_DESC* l = p.Pl_Law.get();
  const char* why = nullptr;
  if (p.Init_Pop > 0 && l != nullptr) {
    if (l->Name != 'C') {
      why = "its holding law is not constant and EGL adds it to the lags; lags written as read";
    } else if (const double h = l->Parameters.empty() ? 0.0 : l->Parameters[0]; h != 0.0) {
      for (double& x : lags) {
        if (x - h >= 0.0)
          x -= h;
        else
          why = "EGL adds the holding time to the lags; those below it written as read";
      }
    }
  }
  if (why != nullptr && warn != nullptr) {
    std::fprintf(warn, "%s: warning: place %d", tool, number);
    if (!p.Name.empty()) std::fprintf(warn, " \"%s\"", p.Name.c_str());
    std::fprintf(warn, ": %s.\n", why);
  }
  Write_Init_Mark_PN(out, p.Init_Pop, lags);
}

}  // namespace

bool Has_Any_Inhibitor(const PetriNet& net) {
  return net.Has_Inhibitors || any_arc(net, [](const LINK_LIST& a) { return a.Is_Inhibitor != 0; });
}

// A weight of 0 changes the dynamics as much as one above 1.
bool Has_Any_Weight(const PetriNet& net) {
  return net.Has_Weights || any_arc(net, [](const LINK_LIST& a) { return a.Weight != 1; });
}

int Is_An_Event_Graph(const PetriNet& net) {
  for (const PL_DES& p : net.P) {
    // The counters and the lists both: an arc that left a list (to a
    // submodel port) must not leave a place without its transition.
    if (p.Indegree != 1 || p.Outdegree != 1) return 0;
    if (p.Inputs.size() != 1 || p.Outputs.size() != 1) return 0;
    if (p.Outputs.front().Dest < 0 || p.Outputs.front().Dest >= net.Nb_Trans) return 0;
  }
  return 1;
}

Egl_Refusal Check_Event_Graph(const PetriNet& net) {
  if (Has_Any_Inhibitor(net)) return Egl_Refusal::Inhibitor_Arcs;
  if (Has_Any_Weight(net)) return Egl_Refusal::Weighted_Arcs;
  if (!Is_An_Event_Graph(net)) return Egl_Refusal::Not_An_Event_Graph;
  return Egl_Refusal::None;
}

void dump_egl_code(FILE* out, const PetriNet& net, const char* tool, FILE* warn) {
  Write_Header(out, "egl", tool);
  if (!net.File_Name.empty()) std::fprintf(out, "# Input file: %s\n", net.File_Name.c_str());
  std::fprintf(out, "Size <- %d\n", net.Nb_Trans);
  for (int t = 0; t < net.Nb_Trans; ++t) {
    const TR_DES& tr = net.T[t];
    std::fprintf(out, "%d ", t + 1);
    quoted(out, tr.Name);
    quoted(out, tr.Data);
    law(out, tr.Tr_Law.get());
    for (const LINK_LIST& arc : tr.Outputs) {
      if (arc.Is_Inhibitor) continue;
      if (arc.Dest < 0 || arc.Dest >= net.Nb_Places) continue;
      const PL_DES& p = net.P[arc.Dest];
      if (p.Outputs.empty()) continue;
      const LINK_LIST& next = p.Outputs.front();
      std::fputs(", ", out);
      std::fprintf(out, "%d ", next.Dest + 1);
      quoted(out, p.Data.empty() ? p.Name : p.Data);
      if (!arc.Data.empty()) {
        quoted(out, arc.Data);
        quoted(out, next.Data);
      }
      law(out, p.Pl_Law.get());
      init_mark(out, p, arc.Dest + 1, warn, tool);
    }
    std::fputs(";\n", out);
  }
}

}  // namespace orv::pn
