// The linear program of brodel, written in lp_solve's input language.
#include <cstdarg>
#include <cstdlib>

#include "brodel.h"
#include "common/value_list.h"

namespace orv::brodel {

namespace {

using pn::ARC_LIST;
using pn::PetriNet;

__attribute__((format(printf, 1, 2))) std::string strf(const char* fmt, ...) {
  va_list ap, aq;
  va_start(ap, fmt);
  va_copy(aq, ap);
  // The first pass only measures the length. It consumes ap, which is why the copy aq is kept for
  // the second pass.
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  // A formatting error (n < 0) gives an empty string.
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is for the terminating null that vsnprintf writes, which falls on the string's
  // own terminator.
  if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, aq);
  va_end(aq);
  return s;
}

size_t idx(int i) { return static_cast<size_t>(i); }

// A coefficient in the program's usual format when that text reads back as
// the same number, else with every digit it needs: six decimals can turn a
// feasible program infeasible (0.665380 + 0.665380 q0 = 1.330761 q0 has no
// solution q0 = 1) or cut its optimum.
std::string num(int width, int decimals, double v) {
  // For example, 0.5 prints as "0.500000", which reads back exactly and is kept. One third becomes
  // "0.333333", which does not, so it is rewritten with 17 significant digits.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  if (std::strtod(buf, nullptr) == v) return buf;
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

bool has_any_weight(const PetriNet& net) {
  // The net's own flag is trusted first; otherwise any arc heavier than 1, in either direction,
  // counts.
  if (net.Has_Weights) return true;
  for (const auto& t : net.T)
    for (const auto& a : t.Outputs)
      if (a.Weight > 1) return true;
  for (const auto& p : net.P)
    for (const auto& a : p.Outputs)
      if (a.Weight > 1) return true;
  return false;
}

// Places without an input or an output get no balance equation.
bool io_problem(const pn::PL_DES& p, int n) {
  // Inhibitor arcs count as outputs here, so a place read only through an inhibitor keeps its
  // equations.
  if (!p.Inputs.empty() && !p.Outputs.empty()) return false;
  std::fputs("Warning: input/output problem at ", stderr);
  std::fprintf(stderr, "place %d. Place ignored.\n", n);
  return true;
}

void place_comment(const Brodel& b, const PetriNet& net, int p) {
  if (b.Verbose) std::fprintf(b.Lin_Prog, "/* For place %s (#%1d) */\n", net.P[idx(p)].Name.c_str(), p);
}

// The objective text is written as given after "max:" or "min:". Without one, the sum of all
// throughputs is maximised, as in "max:t0 + t1 + t2;". At least one transition is needed, which
// check_network demands.
void gen_objective(const Brodel& b, const PetriNet& net, const std::string& objective) {
  FILE* out = b.Lin_Prog;
  std::fputs(b.Minimum ? "min:" : "max:", out);
  if (!objective.empty()) {
    std::fprintf(out, "%s;\n", objective.c_str());
    return;
  }
  std::fputs("t0", out);
  for (int t = 1; t < net.Nb_Trans; ++t) std::fprintf(out, " + t%d", t);
  std::fputs(";\n", out);
}

void gen_throughputs(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Throughput definitions */\n", out);
  for (int t = 0; t < net.Nb_Trans; ++t) {
    std::fprintf(out, "/* Of transition %s (#%1d) */\n", net.T[idx(t)].Name.c_str(), t);
    // Each throughput variable t<t> is tied to q<t> through the transition's rate, so the flow and
    // balance sections can be written in terms of q alone.
    std::fprintf(out, "t%d = %s q%1d;\n", t, num(4, 6, b.Mu[idx(t)]).c_str(), t);
  }
}

// For each place, the weighted token inflow equals the weighted outflow. Each side is a sum of
// weight * Mu * q over the arcs. A place fed by t0 with weight 2 and Mu 1.5 and read by t1 with Mu
// 3 gives "3.000000 q0 = 3.000000 q1;".
void gen_flow_balance(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Place Flow Balance Equations */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    const auto& pl = net.P[idx(p)];
    if (io_problem(pl, p)) continue;
    std::fprintf(out, "/* At place %s (#%1d) */\n", pl.Name.c_str(), p);
    bool first = true;
    for (const auto& a : pl.Inputs) {
      std::fprintf(out, first ? "%s q%1d" : " + %s q%1d", num(4, 6, a.Weight * b.Mu[idx(a.Dest)]).c_str(), a.Dest);
      first = false;
    }
    std::fputs(" = ", out);
    first = true;
    for (const auto& a : pl.Outputs) {
      if (a.Is_Inhibitor) continue;
      std::fprintf(out, first ? "%s q%1d" : " + %s q%1d", num(4, 6, a.Weight * b.Mu[idx(a.Dest)]).c_str(), a.Dest);
      first = false;
    }
    // A place read only through inhibitor arcs would leave the right side empty; "0" keeps the
    // line valid and the warning flags it.
    if (first) {
      std::fputs("0", out);
      std::fprintf(stderr, "%s: warning: place %d [%s] has no outputs.\n", b.Prog, p, pl.Name.c_str());
    }
    std::fputs(";\n", out);
  }
}

// Whether y_terms writes anything for l.
bool has_flow(const ARC_LIST& l) {
  for (const auto& arc : l)
    if (!arc.Is_Inhibitor) return true;
  return false;
}

// y terms of place a over the non-inhibitor arcs of l, coefficient w * Mu.
void y_terms(const Brodel& b, int a, const ARC_LIST& l, bool& first) {
  for (const auto& arc : l) {
    if (arc.Is_Inhibitor) continue;
    std::fprintf(b.Lin_Prog, first ? "%s y%1d_%1d" : " + %s y%1d_%1d",
                 num(4, 6, arc.Weight * b.Mu[idx(arc.Dest)]).c_str(), a, arc.Dest);
    first = false;
  }
}

// Every term is written with a leading " + ", even the first of a side; first only records that
// the side is no longer empty.
void q_terms(const Brodel& b, const std::vector<Inter>& l, double factor, bool& first) {
  for (const auto& e : l) {
    std::fprintf(b.Lin_Prog, " + %s q%1d", num(4, 6, factor * e.W * b.Mu[idx(e.T)]).c_str(), e.T);
    first = false;
  }
}

void gen_second_moments(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  // The square equations below use the weights only as products, so weighted nets are still
  // written, with this warning.
  if (has_any_weight(net)) {
    std::fprintf(stderr, "%s: warning: weights not compatible", b.Prog);
    std::fputs("with second moment constraints (yet).\n", stderr);
    std::fputs("Results probably incorrects.\n", stderr);
  }
  std::fputs("/* Square of population stationarity */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    const auto& pl = net.P[idx(p)];
    if (io_problem(pl, p)) continue;
    bool first = true;
    // The left side collects the 2 * w * Mu * y terms of the input arcs, then the w * w * Mu * q
    // terms of every input arc and every non-inhibitor output arc.
    for (const auto& a : pl.Inputs) {
      std::fprintf(out, first ? "%s y%1d_%1d" : " + %s y%1d_%1d",
                   num(4, 6, 2.0 * a.Weight * b.Mu[idx(a.Dest)]).c_str(), p, a.Dest);
      first = false;
    }
    for (const auto& a : pl.Inputs)
      std::fprintf(out, " + %s q%1d", num(4, 6, double(a.Weight) * a.Weight * b.Mu[idx(a.Dest)]).c_str(), a.Dest);
    for (const auto& a : pl.Outputs)
      if (!a.Is_Inhibitor)
        std::fprintf(out, " + %s q%1d", num(4, 6, double(a.Weight) * a.Weight * b.Mu[idx(a.Dest)]).c_str(), a.Dest);
    std::fputs(" = ", out);
    first = true;
    for (const auto& a : pl.Outputs) {
      if (a.Is_Inhibitor) continue;
      std::fprintf(out, first ? "%s y%1d_%1d" : " + %s y%1d_%1d",
                   num(4, 6, 2.0 * a.Weight * b.Mu[idx(a.Dest)]).c_str(), p, a.Dest);
      first = false;
    }
    // The q terms come from transitions that both feed and take from this place, once per pair of
    // arcs, with the factor 2.
    q_terms(b, L_List_Inter(pl.Inputs, pl.Outputs), 2.0, first);
    // Only inhibitor outputs: the side would be empty.
    if (first) std::fputs("0", out);
    std::fputs(";\n", out);
  }

  std::fputs("/* Population covariance stationarity */\n", out);
  for (int i = 0; i < net.Nb_Places; ++i) {
    const auto& pi = net.P[idx(i)];
    // Starting j at i + 1 writes each unordered pair of places once.
    for (int j = i + 1; j < net.Nb_Places; ++j) {
      const auto& pj = net.P[idx(j)];
      // The four intersections give the q terms: transitions shared by both inputs or both outputs
      // go on the left, and crossed ones go on the right.
      const auto in_in = L_List_Inter(pi.Inputs, pj.Inputs);
      const auto out_out = L_List_Inter(pi.Outputs, pj.Outputs);
      const auto in_out = L_List_Inter(pi.Inputs, pj.Outputs);
      const auto out_in = L_List_Inter(pi.Outputs, pj.Inputs);
      // "0 = 0" is no constraint, and the solver refuses it: two places
      // that touch no transition, or only through inhibitor arcs.
      if (!has_flow(pj.Inputs) && !has_flow(pi.Inputs) && in_in.empty() && out_out.empty() &&
          !has_flow(pj.Outputs) && !has_flow(pi.Outputs) && in_out.empty() && out_in.empty())
        continue;
      std::fprintf(out, "/* places %d et %d */\n", i, j);
      bool first = true;
      y_terms(b, i, pj.Inputs, first);
      y_terms(b, j, pi.Inputs, first);
      q_terms(b, in_in, 1.0, first);
      q_terms(b, out_out, 1.0, first);
      if (first) std::fputs("0", out);
      std::fputs(" = ", out);
      first = true;
      y_terms(b, i, pj.Outputs, first);
      y_terms(b, j, pi.Outputs, first);
      q_terms(b, in_out, 1.0, first);
      q_terms(b, out_in, 1.0, first);
      if (first) std::fputs("0", out);
      std::fputs(";\n", out);
    }
  }
}

void gen_liveness(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Liveness bounds */\n", out);
  // The first line forces at least one transition to have a positive q; each following line bounds
  // x<p> by the sum of its y<p>_<t> over all transitions.
  std::fputs("q0 ", out);
  for (int t = 1; t < net.Nb_Trans; ++t) std::fprintf(out, "+ q%1d ", t);
  std::fputs(" >= 1;\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    std::fprintf(out, "x%1d <= y%1d_%1d", p, p, 0);
    for (int t = 1; t < net.Nb_Trans; ++t) std::fprintf(out, " + y%1d_%1d", p, t);
    std::fputs(";\n", out);
  }
}

void gen_boundedness(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Bounds from boundedness */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    int B = b.Up_B[idx(p)];
    // Places without a bound get none of these lines. Up_B exists here only because gen_lin_code
    // checks Has_Bounds first.
    if (B == No_Bound) continue;
    place_comment(b, net, p);
    std::fprintf(out, "x%d <= %d;\n", p, B);
    for (const auto& a : net.P[idx(p)].Outputs) {
      if (a.Is_Inhibitor) continue;
      if (b.Verbose)
        std::fprintf(out, "/* ...and transition %s (#%d) */\n", net.T[idx(a.Dest)].Name.c_str(), a.Dest);
      std::fprintf(out, "y%d_%d <= ", p, a.Dest);
      std::fprintf(out, "%d q%d;\n", B, a.Dest);
    }
    for (int t = 0; t < net.Nb_Trans; ++t) {
      // One pair of lines per transition. With B = 4 the second line reads "0.750000 x2 >= y2_0 -
      // q0;", since 1 - 1/4 = 0.75.
      std::fprintf(out, "x%d <= y%d_%d + ", p, p, t);
      std::fprintf(out, "%d - %d q%d;\n", B, B, t);
      // A bound of 0 has no such ratio; x <= 0 says it all.
      if (B == 0) continue;
      std::fprintf(out, "%s x%1d >= ", num(0, 6, 1.0 - 1.0 / B).c_str(), p);
      std::fprintf(out, "y%d_%d - q%1d;\n", p, t, t);
    }
  }
}

void gen_reachable(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Reachable marking constraints */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    const auto& pl = net.P[idx(p)];
    place_comment(b, net, p);
    // The marking equation: x<p> equals the initial tokens plus the weighted u of the input
    // transitions, minus the weighted u of the non-inhibitor outputs. A weight of 1 is written
    // without a coefficient.
    std::fprintf(out, "x%d = %d", p, pl.Init_Pop);
    for (const auto& a : pl.Inputs) {
      if (a.Weight == 1) std::fprintf(out, " + u%d", a.Dest);
      else std::fprintf(out, " + %1d u%1d", a.Weight, a.Dest);
    }
    for (const auto& a : pl.Outputs) {
      if (a.Is_Inhibitor) continue;
      if (a.Weight == 1) std::fprintf(out, " - u%d", a.Dest);
      else std::fprintf(out, " - %1d u%1d", a.Weight, a.Dest);
    }
    std::fputs(";\n", out);
  }
}

void gen_sample_path(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Sample path bounds for q */\n", out);
  for (int t = 0; t < net.Nb_Trans; ++t)
    std::fprintf(out, net.T[idx(t)].Inputs.empty() ? "q%1d = 1;\n" : "q%1d <= 1;\n", t);
  std::fputs("/* Sample path bounds for y */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    place_comment(b, net, p);
    for (const auto& a : net.P[idx(p)].Outputs) {
      if (!a.Is_Inhibitor) {
        std::fprintf(out, "y%1d_%1d >= ", p, a.Dest);
        std::fprintf(out, "%d q%1d;\n", a.Weight, a.Dest);
      } else if (a.Weight == 1) {
        std::fprintf(out, "y%1d_%1d <= 0;\n", p, a.Dest);
      } else {
        std::fprintf(out, "y%1d_%1d ", p, a.Dest);
        std::fprintf(out, "<= %d q%1d;\n", a.Weight - 1, a.Dest);
      }
    }
  }

  double S = 0.0;
  // S is the sum of every transition's rate, the coefficient of x in the weighted y bound below.
  // With Mu {1, 2} the line reads "  3.0000 x0 >=   1.0000 y0_0 +   2.0000 y0_1;".
  for (double m : b.Mu) S += m;
  std::fputs("/* Sample path bounds for x */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    place_comment(b, net, p);
    for (int t = 0; t < net.Nb_Trans; ++t) std::fprintf(out, "y%1d_%1d <= x%1d;\n", p, t, p);
    std::fprintf(out, "%s x%1d >= ", num(8, 4, S).c_str(), p);
    std::fprintf(out, "%s y%1d_%1d", num(8, 4, b.Mu[0]).c_str(), p, 0);
    for (int t = 1; t < net.Nb_Trans; ++t) std::fprintf(out, " + %s y%1d_%1d", num(8, 4, b.Mu[idx(t)]).c_str(), p, t);
    std::fputs(";\n", out);
    for (const auto& a : net.P[idx(p)].Outputs) {
      // Only transitions for which this place is the sole input get the extra equality or bound.
      if (a.Is_Inhibitor || net.T[idx(a.Dest)].Inputs.size() != 1) continue;
      if (b.Verbose)
        std::fprintf(out, "/* ...and transition %s (#%1d) */\n", net.T[idx(a.Dest)].Name.c_str(), a.Dest);
      if (a.Weight == 1) {
        std::fprintf(out, "x%1d = y%1d_%1d;\n", p, p, a.Dest);
      } else {
        std::fprintf(out, "x%1d <= y%1d_%1d", p, p, a.Dest);
        std::fprintf(out, " + %d;\n", a.Weight - 1);
      }
    }
  }
}

void gen_enabling(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Bounds from enabling constraints */\n", out);
  for (const auto& e : enabling_constraints(b, net)) {
    std::fputs(e.Comment.c_str(), out);
    // Each constraint's Rhs_Text already ends with ";\n", and its Comment is empty unless verbose
    // output was asked for.
    std::fprintf(out, "q%d %s ", e.T, e.Sense);
    std::fputs(e.Rhs_Text.c_str(), out);
  }
}

void gen_little(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Bounds from Little's Law */\n", out);
  for (int p = 0; p < net.Nb_Places; ++p) {
    const auto& pl = net.P[idx(p)];
    place_comment(b, net, p);
    // The rates of the non-inhibitor outputs are summed without their weights, one term per arc.
    double mu_out = 0.0;
    for (const auto& a : pl.Outputs)
      if (!a.Is_Inhibitor) mu_out += b.Mu[idx(a.Dest)];
    std::fprintf(out, "%s x%d >= ", num(4, 6, mu_out).c_str(), p);
    // A place with no input transition has nothing to put on the right, so its x is only bounded
    // below by 0.
    if (pl.Inputs.empty()) {
      std::fputs("0;\n", out);
      continue;
    }
    bool first = true;
    for (const auto& a : pl.Inputs) {
      std::fprintf(out, first ? "%s q%d" : " + %s q%d", num(4, 6, a.Weight * b.Mu[idx(a.Dest)]).c_str(), a.Dest);
      first = false;
    }
    std::fputs(";\n", out);
  }
}

void gen_cycles(const Brodel& b, const PetriNet& net) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Cycle population conservation Law */\n", out);
  for (const auto& row : Cycle_Base(net, Make_Mig_Matrix(net))) {
    // sum is the signed initial marking of the cycle. With +1 at p0 holding 2 tokens and -1 at p2
    // holding 1, the line is " +x0 -x2 = 1;".
    int sum = 0;
    for (int p = 0; p < net.Nb_Places; ++p) {
      if (row[idx(p)] == 0) continue;
      std::fprintf(out, row[idx(p)] > 0 ? " +x%1d" : " -x%1d", p);
      sum += row[idx(p)] * net.P[idx(p)].Init_Pop;
    }
    std::fprintf(out, " = %1d;\n", sum);
    for (int t = 0; t < net.Nb_Trans; ++t) {
      for (int p = 0; p < net.Nb_Places; ++p) {
        if (row[idx(p)] == 0) continue;
        std::fprintf(out, row[idx(p)] > 0 ? " +y%1d_%1d" : " -y%1d_%1d", p, t);
      }
      // The same signed combination of y at each transition must equal sum times that transition's
      // q.
      std::fprintf(out, " = %1d q%1d;\n", sum, t);
    }
  }
}

}  // namespace

std::vector<Inter> L_List_Inter(const ARC_LIST& l1, const ARC_LIST& l2) {
  std::vector<Inter> r;
  for (const auto& a : l1) {
    if (a.Is_Inhibitor) continue;
    // Every pair of matching arcs adds an entry. An arc to t3 of weight 2 in l1 and one of weight
    // 3 in l2 give {3, 6.0}.
    for (const auto& c : l2)
      if (!c.Is_Inhibitor && c.Dest == a.Dest) r.push_back({a.Dest, static_cast<double>(a.Weight) * c.Weight});
  }
  return r;
}

namespace {

// What the bounds of a transition's input places say about enabling it.
struct Input_Bounds {
  bool All_Bounded = true;          // every input place has an upper bound
  bool Inhibitors_Bounded = true;   // every inhibitor place has one
  bool Never_Enabled = false;       // some place is bounded below its weight
  int Nb_Inhibitors = 0;
};

Input_Bounds classify_inputs(const Brodel& b, const ARC_LIST& in) {
  Input_Bounds r;
  for (const auto& a : in) {
    // Up_B is indexed by place, so this needs the bounds vector, which only gen_enabling's path
    // supplies. An unbounded inhibitor also clears All_Bounded.
    int B = b.Up_B[idx(a.Dest)];
    if (a.Is_Inhibitor) ++r.Nb_Inhibitors;
    if (B == No_Bound) {
      r.All_Bounded = false;
      if (a.Is_Inhibitor) r.Inhibitors_Bounded = false;
    } else if (!a.Is_Inhibitor && B < a.Weight) {
      r.Never_Enabled = true;
    }
  }
  return r;
}

// r = 1 / (B - w + 1); an inhibitor whose place can never reach its
// weight never blocks, and counts as the constant 1 instead of B * r.
double r_of(const Brodel& b, const pn::LINK_LIST& a) {
  // Example: with B = 5 and w = 2, r is 1/4. An inhibitor with B = 1 and w = 2 gives 0.
  int B = b.Up_B[idx(a.Dest)];
  if (a.Is_Inhibitor && B < a.Weight) return 0.0;
  return 1.0 / (static_cast<double>(B) - a.Weight + 1);
}

double br_of(const Brodel& b, const pn::LINK_LIST& a) {
  int B = b.Up_B[idx(a.Dest)];
  if (a.Is_Inhibitor && B < a.Weight) return 1.0;
  // With B = 5 and w = 2 this gives 1.25; the unreachable inhibitor above gives 1.
  return B * r_of(b, a);
}

// The lower bound on t's enabling, when every input place is bounded.
Enabling lower_bound(const Brodel& b, const PetriNet& net, int t) {
  const ARC_LIST& in = net.T[idx(t)].Inputs;
  Enabling e;
  e.T = t;
  e.Sense = ">=";
  if (b.Verbose) e.Comment = strf("/* Of transition %s (#%1d) */\n", net.T[idx(t)].Name.c_str(), t);
  // Each ordinary input lowers the constant by B * r. A lone input with B = 5 and w = 1 gives r =
  // 0.2 and a constant of 0, hence "q0 >=   0.000000 +   0.200000 x1;".
  double c = 1.0;
  for (const auto& a : in)
    if (!a.Is_Inhibitor) c -= br_of(b, a);
  e.Constant = c;
  e.Rhs_Text = num(10, 6, c);
  for (const auto& a : in) {
    if (!a.Is_Inhibitor) {
      e.Rhs_Text += strf(" + %s x%d", num(8, 6, r_of(b, a)).c_str(), a.Dest);
      e.X_Terms.push_back({a.Dest, r_of(b, a)});
    } else {
      // Inhibitors here take 1/w rather than r, so no bound is read for them.
      e.Rhs_Text += strf(" - %s x%d", num(8, 6, 1.0 / a.Weight).c_str(), a.Dest);
      e.X_Terms.push_back({a.Dest, -1.0 / a.Weight});
    }
  }
  e.Rhs_Text += ";\n";
  return e;
}

// The upper bound by the mean over all of t's input arcs; inh_sum receives
// the inhibitors' constant share, which the per-place bounds reuse.
Enabling mean_upper_bound(const Brodel& b, const ARC_LIST& in, int t, double& inh_sum) {
  // k counts every input arc, inhibitors included, so both kinds of coefficient are divided by the
  // same k.
  const int k = static_cast<int>(in.size());
  Enabling e;
  e.T = t;
  e.Sense = "<=";
  bool first = true;
  inh_sum = 0.0;
  for (const auto& a : in) {
    if (!a.Is_Inhibitor) {
      double c = (1.0 / a.Weight) / k;
      // Two ordinary inputs of weights 1 and 2 give 0.5 and 0.25. With no inhibitor the constant
      // stays 0 and the line simply ends with ";".
      e.Rhs_Text += strf(first ? "%s x%d" : " + %s x%d", num(10, 6, c).c_str(), a.Dest);
      e.X_Terms.push_back({a.Dest, c});
    } else {
      double c = r_of(b, a) / k;
      // When the first arc is an inhibitor the right side opens with "- ". Callers reach this only
      // when every inhibitor place is bounded, so r_of never sees No_Bound.
      e.Rhs_Text += strf(first ? "- %s x%d" : " - %s x%d", num(10, 6, c).c_str(), a.Dest);
      e.X_Terms.push_back({a.Dest, -c});
      inh_sum += br_of(b, a);
    }
    first = false;
  }
  double K = inh_sum / k;
  e.Constant = K;
  e.Rhs_Text += K == 0.0 ? std::string(";\n") : strf("+ %s;\n", num(10, 6, K).c_str());
  return e;
}

// One upper bound per ordinary input place after the first, when t has
// more than one.
void per_place_upper_bounds(const Brodel& b, const ARC_LIST& in, int t, int n_inh, double inh_sum,
                            std::vector<Enabling>& all) {
  const int k = static_cast<int>(in.size());
  // k - n_inh counts the ordinary inputs; with one or none there is no second place to bound.
  if (k - n_inh <= 1) return;
  // With three ordinary unit-weight inputs, a_k = 2/3, and in[1] and in[2] each get "q <= 0.333333
  // x + 0.666667".
  double a_k = ((k - n_inh - 1) + inh_sum) / k;
  // The loop starts at 1, so the first arc of the list is left out whatever its kind. Only
  // ordinary arcs after it get a line.
  for (size_t i = 1; i < in.size(); ++i) {
    const auto& arc = in[i];
    if (arc.Is_Inhibitor) continue;
    Enabling f;
    f.T = t;
    f.Sense = "<=";
    double c = (1.0 / arc.Weight) / k;
    f.Rhs_Text = strf("%s x%d", num(10, 6, c).c_str(), arc.Dest);
    f.X_Terms.push_back({arc.Dest, c});
    for (const auto& h : in) {
      if (!h.Is_Inhibitor) continue;
      f.Rhs_Text += strf(" - %s x%d", num(10, 6, r_of(b, h) / k).c_str(), h.Dest);
      f.X_Terms.push_back({h.Dest, -r_of(b, h) / k});
    }
    f.Constant = a_k;
    f.Rhs_Text += a_k == 0.0 ? std::string(";\n") : strf(" + %s;\n", num(10, 6, a_k).c_str());
    all.push_back(std::move(f));
  }
}

}  // namespace

std::vector<Enabling> enabling_constraints(const Brodel& b, const PetriNet& net) {
  std::vector<Enabling> all;
  for (int t = 0; t < net.Nb_Trans; ++t) {
    const ARC_LIST& in = net.T[idx(t)].Inputs;
    // Transitions with no input place have q fixed at 1 already and get no enabling constraints.
    if (in.empty()) continue;
    const Input_Bounds bounds = classify_inputs(b, in);
    // A place bounded below the weight it must offer keeps t disabled.
    if (bounds.Never_Enabled) {
      // The fields in order: transition, sense "=", no comment, right side "0;\n", constant 0, no
      // x terms.
      all.push_back({t, "=", "", "0;\n", 0.0, {}});
      continue;
    }
    // The lower bound needs a bound on every input place. The upper bounds need one only on the
    // inhibitor places, since r_of is applied just to those.
    if (bounds.All_Bounded) all.push_back(lower_bound(b, net, t));
    if (!bounds.Inhibitors_Bounded) continue;
    double inh_sum = 0.0;
    all.push_back(mean_upper_bound(b, in, t, inh_sum));
    per_place_upper_bounds(b, in, t, bounds.Nb_Inhibitors, inh_sum, all);
  }
  return all;
}

bool Is_An_Event_Graph(const PetriNet& net) {
  // Inhibitor arcs count in the sizes here, so a place with an inhibitor output beside an ordinary
  // one is not an event-graph place.
  for (const auto& p : net.P)
    if (p.Inputs.size() != 1 || p.Outputs.size() != 1) return false;
  return true;
}

std::vector<std::vector<int>> Make_Mig_Matrix(const PetriNet& net) {
  std::vector<std::vector<int>> m(idx(net.Nb_Places), std::vector<int>(idx(net.Nb_Trans), 0));
  for (int p = 0; p < net.Nb_Places; ++p) {
    // Rows are places, columns transitions. Outputs are written after inputs, so a transition both
    // feeding and reading the place ends as -1.
    for (const auto& a : net.P[idx(p)].Inputs) m[idx(p)][idx(a.Dest)] = 1;
    for (const auto& a : net.P[idx(p)].Outputs) m[idx(p)][idx(a.Dest)] = -1;
  }
  return m;
}

std::vector<std::vector<int>> Cycle_Base(const PetriNet& net, const std::vector<std::vector<int>>& mig) {
  const int P = net.Nb_Places, T = net.Nb_Trans;
  // The two ends of each place, from its row: the column marked +1 feeds
  // it, the one marked -1 takes from it. A self-loop has only the -1.
  std::vector<int> from(idx(P), -1), to(idx(P), -1);
  for (int k = 0; k < P; ++k)
    for (int j = 0; j < T; ++j) {
      // If a place had several inputs or outputs, the highest column wins; this is exact only for
      // event graphs, which is where gen_cycles calls it.
      if (mig[idx(k)][idx(j)] == 1) from[idx(k)] = j;
      if (mig[idx(k)][idx(j)] == -1) to[idx(k)] = j;
    }

  // Spanning forest: expand the lowest reached transition first; when a
  // component is exhausted, start again from the lowest one not reached.
  std::vector<bool> reached(idx(T), false), expanded(idx(T), false), tree(idx(P), false);
  int n_reached = 0;
  while (n_reached < T) {
    int j = -1;
    // Among the reached transitions, the lowest not yet expanded is chosen next; if there is none,
    // the lowest unreached one starts a new tree.
    for (int i = 0; i < T && j < 0; ++i)
      if (reached[idx(i)] && !expanded[idx(i)]) j = i;
    if (j < 0) {
      for (int i = 0; i < T && j < 0; ++i)
        if (!reached[idx(i)]) j = i;
      reached[idx(j)] = true;
      ++n_reached;
      continue;
    }
    for (int k = 0; k < P; ++k) {
      if (mig[idx(k)][idx(j)] == 0) continue;
      for (int m = 0; m < T; ++m) {
        // A product of -1 means place k joins j and m at opposite ends, so k becomes the tree edge
        // by which m is first reached.
        if (mig[idx(k)][idx(m)] * mig[idx(k)][idx(j)] != -1 || reached[idx(m)]) continue;
        tree[idx(k)] = true;
        reached[idx(m)] = true;
        ++n_reached;
      }
    }
    expanded[idx(j)] = true;
  }

  // Tree edges at each transition, places in index order.
  std::vector<std::vector<int>> at(idx(T));
  for (int k = 0; k < P; ++k)
    if (tree[idx(k)] && from[idx(k)] >= 0 && to[idx(k)] >= 0) {
      at[idx(from[idx(k)])].push_back(k);
      at[idx(to[idx(k)])].push_back(k);
    }

  std::vector<std::vector<int>> base;
  // Each place left out of the forest closes exactly one cycle, so the rows are as many as the
  // non-tree places.
  for (int c = 0; c < P; ++c) {
    if (tree[idx(c)]) continue;
    std::vector<int> row(idx(P), 0);
    row[idx(c)] = 1;
    const int start = to[idx(c)];
    const int goal = from[idx(c)] >= 0 ? from[idx(c)] : start;  // a self-loop closes at once
    // Depth first from the chord's output back to its input, over tree
    // edges; the path is unique in a forest.
    std::vector<int> path;        // tree places on the current path
    std::vector<int> node{start};  // transitions on it
    std::vector<size_t> next{0};
    std::vector<bool> used(idx(P), false);
    // The stacks grow together: node holds one more entry than path, and next keeps, for each
    // transition on the path, the index of the next tree edge to try.
    while (!node.empty() && node.back() != goal) {
      int v = node.back();
      size_t& i = next.back();
      if (i < at[idx(v)].size()) {
        int k = at[idx(v)][i++];
        // A place already tried on this search is not crossed again, which keeps the walk from
        // going back along the edge it came by.
        if (used[idx(k)]) continue;
        used[idx(k)] = true;
        path.push_back(k);
        node.push_back(from[idx(k)] == v ? to[idx(k)] : from[idx(k)]);
        next.push_back(0);
      } else {
        node.pop_back();
        next.pop_back();
        // When the start transition is popped, no place precedes it on the path, hence the check.
        if (!path.empty()) path.pop_back();
      }
    }
    for (size_t s = 0; s < path.size(); ++s) {
      int k = path[s];
      // Crossed from its input transition to its output one: +1.
      row[idx(k)] = from[idx(k)] == node[s] ? 1 : -1;
    }
    base.push_back(std::move(row));
  }
  return base;
}

void gen_lin_code(Brodel& b, const PetriNet& net, const std::string& objective, bool variances) {
  FILE* out = b.Lin_Prog;
  std::fputs("/* Linear program computing an upper bound on the throughput", out);
  std::fputs(" of a Petri Net */\n", out);
  std::fprintf(out, "/* Generated by %s, %s */\n", "brodel", todays_date().c_str());
  gen_objective(b, net, objective);
  gen_throughputs(b, net);
  gen_flow_balance(b, net);
  // The section order is fixed; the sections that read Up_B, boundedness and enabling, are written
  // only when bounds were set.
  if (variances) gen_second_moments(b, net);
  gen_liveness(b, net);
  if (b.Has_Bounds()) gen_boundedness(b, net);
  gen_reachable(b, net);
  gen_sample_path(b, net);
  if (b.Has_Bounds()) gen_enabling(b, net);
  gen_little(b, net);
  // The signed sums of a cycle are kept by firings only when every arc
  // weighs 1; the weighted invariants stay in the reachable markings.
  if (Is_An_Event_Graph(net) && !has_any_weight(net)) gen_cycles(b, net);
}

}  // namespace orv::brodel
