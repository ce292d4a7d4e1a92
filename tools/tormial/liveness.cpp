#include "liveness.h"

#include "common/read_text.h"
#include "common/scc.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace orv::fc {

namespace {

// ---- reading --------------------------------------------------------------

class Words {
 public:
  explicit Words(FILE* in) : in_(in) {}
  // The next whitespace-separated word; false at the end of the text. A
  // word longer than Max_Word_Bytes throws Word_Too_Long.
  bool next(std::string& w) {
    if (!Read_Word(in_, w)) return false;
    ++count_;
    return true;
  }
  long count() const { return count_; }

 private:
  FILE* in_;
  long count_ = 0;
};

bool whole_int(const std::string& w, long long lo, long long hi, long long& v) {
  errno = 0;
  char* end = nullptr;
  v = std::strtoll(w.c_str(), &end, 10);
  return !w.empty() && *end == '\0' && errno == 0 && v >= lo && v <= hi;
}

// ---- min-plus -------------------------------------------------------------

long long plus(long long a, long long b) { return a == NO_PLACE || b == NO_PLACE ? NO_PLACE : a + b; }

// Z (n x m) = X (n x l) (x) Y (l x m)
Matrix Otimes(const Matrix& X, const Matrix& Y, int n, int m, int l) {
  Matrix Z(n, std::vector<long long>(m, NO_PLACE));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < l; ++k) {
      if (X[i][k] == NO_PLACE) continue;
      for (int j = 0; j < m; ++j) Z[i][j] = std::min(Z[i][j], plus(X[i][k], Y[k][j]));
    }
  return Z;
}

// Paths of one or more arcs; no identity, so the diagonal holds circuits.
Matrix calculStar(const Matrix& A, int n) {
  Matrix S = A;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      if (S[j][i] == NO_PLACE) continue;
      for (int k = 0; k < n; ++k) S[j][k] = std::min(S[j][k], plus(S[j][i], S[i][k]));
    }
  return S;
}

// ---- one combination ------------------------------------------------------

// Strongly connected components of the graph j -> i (Ps[i][j] != 0) on the
// T1 transitions; numbered in order of completion.
void calcul_Comp(const std::vector<std::vector<int>>& succ, std::vector<int>& Belong) {
  orv::Strong_Components(
      static_cast<int>(succ.size()), [&](int v) { return succ[v].size(); },
      [&](int v, std::size_t k) { return succ[v][k]; }, Belong);
}

bool read_description(FILE* in, Description& d, std::string& error) {
  Words words(in);
  std::string w;
  long long v;
  auto number = [&](const char* what, long long lo, long long hi) -> bool {
    if (!words.next(w)) {
      error = "the description ends where a " + std::string(what) + " is expected.";
      return false;
    }
    if (!whole_int(w, lo, hi, v)) {
      error = "bad " + std::string(what) + " '" + w + "' (word " + std::to_string(words.count()) + ").";
      return false;
    }
    return true;
  };
  // Counts are bounded by what a description can hold in memory; the rows
  // grow as their words are read, so a short text never reserves much.
  const long long max_count = 1 << 20;
  if (!number("count of transitions", 0, max_count)) return false;
  d.N = static_cast<int>(v);
  if (!number("count of transitions", 0, max_count)) return false;
  d.M = static_cast<int>(v);
  auto matrix = [&](Matrix& mat, int rows, int cols, bool tokens) -> bool {
    mat.assign(rows, {});
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < cols; ++j) {
        if (!number(tokens ? "token count" : "count of places", 0, tokens ? NO_PLACE : INT_MAX))
          return false;
        mat[i].push_back(v);
      }
    return true;
  };
  if (!matrix(d.A, d.N, d.N, true) || !matrix(d.B, d.N, d.M, true) || !matrix(d.P, d.M, d.M, false) ||
      !matrix(d.Q, d.M, d.N, false))
    return false;
  for (int i = 0; i < d.M; ++i) {
    if (!number("token count", 0, INT_MAX - 1)) return false;
    d.R.push_back(v);
  }
  for (int i = 0; i < d.M; ++i) {
    if (!number("place number", INT_MIN, INT_MAX)) return false;
    d.bullet.push_back(v);
  }
  for (int i = 0; i < d.N + d.M; ++i) {
    if (!words.next(w)) {
      error = "the description ends where a transition name is expected.";
      return false;
    }
    d.Name.push_back(w);
  }
  for (int i = 0; i < d.N + d.M; ++i) {
    if (!number("transition number", INT_MIN, INT_MAX)) return false;
    d.TrId.push_back(static_cast<int>(v));
  }
  return true;
}

}  // namespace

bool Read_Description(FILE* in, Description& d, std::string& error) {
  try {
    return read_description(in, d, error);
  } catch (const Word_Too_Long&) {
    error = Word_Too_Long_Text();
  } catch (const std::bad_alloc&) {
    error = "not enough memory.";
  }
  return false;
}

namespace {

// ---- judging --------------------------------------------------------------

// The T2 transitions on a circuit of T2 transitions whose places hold no
// token: the diagonal of A (x) Astar.
std::vector<char> On_Empty_Circuit(const Description& d, const Matrix& Astar) {
  const int N = d.N;
  Matrix Aplus = Otimes(d.A, Astar, N, N, N);
  std::vector<char> t2_dead(N, 0);
  for (int k = 0; k < N; ++k)
    if (Aplus[k][k] == 0) t2_dead[k] = 1;
  return t2_dead;
}

// The T2 transitions that fire only finitely often: those on a token-free
// circuit, those downstream of one (a T2 transition fires only as often as
// the tokens on the way allow: it neither chooses nor carries tokens round),
// and those already known as such.
std::vector<char> Finitely_Firing(const Matrix& Astar, const std::vector<char>& t2_dead,
                                  const std::vector<char>& finite) {
  const int N = static_cast<int>(t2_dead.size());
  std::vector<char> t2_doomed(N, 0);
  for (int k = 0; k < N; ++k)
    for (int l = 0; l < N && !t2_doomed[k]; ++l)
      if (t2_dead[l] && (l == k || Astar[k][l] != NO_PLACE)) t2_doomed[k] = 1;
  for (int k = 0; k < N; ++k)
    if (finite[k]) t2_doomed[k] = 1;
  return t2_doomed;
}

// What the T2 transitions reach upstream and feed downstream, and which of
// them make a choice.
struct Reach {
  // C[k][j]: the fewest tokens on a path from T1 j into T2 k through zero or
  // more places between T2 transitions (the identity joined to the closure:
  // a place from j straight into k is a path of its own).
  Matrix C;
  std::vector<std::vector<int>> of;         // k -> the T1 j with C[k][j] != NO_PLACE
  std::vector<std::vector<int>> fed_by_t2;  // k -> the T1 i with Q[i][k] != 0
  std::vector<int> choosers;                // the T2 whose choices are enumerated
  std::vector<char> fed_from_outside;       // T1 fed by a T2 that makes no choice
};

Reach Reach_Of(const Description& d, const Matrix& Astar, const std::vector<char>& t2_doomed) {
  const int N = d.N, M = d.M;
  Reach r;
  r.C = Otimes(Astar, d.B, N, M, N);
  for (int k = 0; k < N; ++k)
    for (int j = 0; j < M; ++j) r.C[k][j] = std::min(r.C[k][j], d.B[k][j]);
  r.of.resize(N);
  for (int k = 0; k < N; ++k)
    for (int j = 0; j < M; ++j)
      if (r.C[k][j] != NO_PLACE) r.of[k].push_back(j);
  r.fed_by_t2.resize(N);
  for (int i = 0; i < M; ++i)
    for (int k = 0; k < N; ++k)
      if (d.Q[i][k] != 0) r.fed_by_t2[k].push_back(i);
  // The choice of a T2 transition that feeds no T1 transition changes
  // neither the graph nor the tokens, and one on a token-free circuit never
  // fires: such choices are not enumerated, which divides the number of
  // combinations by their reach counts.
  for (int k = 0; k < N; ++k)
    if (!r.of[k].empty() && !r.fed_by_t2[k].empty() && !t2_doomed[k]) r.choosers.push_back(k);
  // A T2 transition that no T1 transition reaches makes no choice: the
  // tokens it puts into a T1 input place come from outside every
  // component, as those of a T1 transition of another component do
  // (unless it lies on a token-free circuit and never fires).
  r.fed_from_outside.assign(M, 0);
  for (int k = 0; k < N; ++k)
    if (r.of[k].empty() && !t2_doomed[k])
      for (int i : r.fed_by_t2[k]) r.fed_from_outside[i] = 1;
  return r;
}

// One tuple of choices, the chosen T1 transition of each chooser, with the
// Qs it gives; Qs is kept up to date as one choice changes at a time.
class Choices {
 public:
  Choices(const Description& d, const Reach& r)
      : chosen(d.N, -1), Qs(d.M, std::vector<long long>(d.M, 0)), d_(d), r_(r),
        digit_(r.choosers.size(), 0) {
    for (int k : r_.choosers) {
      chosen[k] = r_.of[k][0];
      for (int i : r_.fed_by_t2[k]) Qs[i][chosen[k]] += d_.Q[i][k];
    }
  }

  // The next tuple, the last chooser turning fastest; false after the last.
  bool next() {
    for (size_t pos = r_.choosers.size(); pos-- > 0;) {
      int k = r_.choosers[pos];
      int old = chosen[k];
      digit_[pos] = (digit_[pos] + 1) % r_.of[k].size();
      chosen[k] = r_.of[k][digit_[pos]];
      for (int i : r_.fed_by_t2[k]) {
        Qs[i][old] -= d_.Q[i][k];
        Qs[i][chosen[k]] += d_.Q[i][k];
      }
      if (digit_[pos] != 0) return true;
    }
    return false;
  }

  std::vector<int> chosen;  // per T2; -1 for those that make no choice
  Matrix Qs;

 private:
  const Description& d_;
  const Reach& r_;
  std::vector<size_t> digit_;
};

// The work of one combination, kept from one to the next so that its
// vectors are allocated once.
struct Combination {
  explicit Combination(int M) : succ(M), Belong(M), Order(M), Forget(M), Rs(M) {}
  std::vector<std::vector<int>> succ;  // Ps = P + Qs as successor lists, ascending
  std::vector<int> Belong, Order, Forget;
  std::vector<long long> Rs;
  std::vector<long long> comp_tokens;
  std::vector<char> source;
};

// What the combinations found so far.
struct Findings {
  // Found dead in some combination (a member of a siphon that can be
  // emptied), and judged alive in some combination (a member of a marked
  // trap): the settling starts from these.
  std::vector<char> found_dead, judged_alive;
  int t1_left;  // T1 transitions not yet found dead: none left, no
                // further combination can tell anything

  explicit Findings(const std::vector<char>& never)
      : found_dead(never.size(), 0), judged_alive(never.size(), 0),
        t1_left(static_cast<int>(never.size())) {
    for (size_t i = 0; i < never.size(); ++i)
      if (never[i]) found_dead[i] = 1, --t1_left;
  }
  void dead(int i) {
    if (!found_dead[i]) found_dead[i] = 1, --t1_left;
  }
};

// The components of Ps, and the Order of each T1 transition: only a
// component that nothing outside it feeds is a siphon of its own; a
// transition fed from another component (through a place, or through the T2
// transition chosen here) is left to the settling.
void Components(const Description& d, const Reach& r, const Matrix& Qs, Combination& c) {
  const int M = d.M;
  for (int j = 0; j < M; ++j) c.succ[j].clear();
  for (int j = 0; j < M; ++j)
    for (int i = 0; i < M; ++i)
      if (d.P[i][j] + Qs[i][j] != 0) c.succ[j].push_back(i);
  calcul_Comp(c.succ, c.Belong);
  for (int i = 0; i < M; ++i) c.Order[i] = r.fed_from_outside[i] ? 2 : 1;
  for (int j = 0; j < M; ++j)
    for (int i : c.succ[j])
      if (c.Belong[j] != c.Belong[i]) c.Order[i] = 2;
}

// Rs: the marking, plus the tokens of the path chosen for a T2 transition,
// which lie on the arcs from the chosen T1 to the T1 transitions that T2
// feeds: they count for the receiving transition when both ends share its
// component.
void Path_Tokens(const Description& d, const Reach& r, const std::vector<int>& chosen,
                 Combination& c) {
  for (int i = 0; i < d.M; ++i) c.Rs[i] = d.R[i];
  for (int k : r.choosers) {
    int j = chosen[k];
    for (int i : r.fed_by_t2[k])
      if (c.Belong[i] == c.Belong[j])
        c.Rs[i] = std::min<long long>(c.Rs[i] + r.C[k][j], NO_PLACE - 1);
  }
}

// Pruning: forgets, with its whole conflict set, every transition that no
// remaining transition of Order 1 depends on, and every one of Order 2.
void Prune(const Description& d, Combination& c) {
  const int M = d.M;
  std::fill(c.Forget.begin(), c.Forget.end(), 0);
  auto column = [&](int j) {
    for (int i : c.succ[j])
      if (c.Order[i] == 1 && !c.Forget[i]) return true;
    return false;
  };
  auto selection = [&](int j) {
    for (int i = 0; i < M; ++i)
      if (c.Order[i] == 1 && d.bullet[i] == d.bullet[j]) c.Forget[i] = 1;
  };
  for (int j = 0; j < M; ++j)
    if (!column(j)) selection(j);
  for (int i = 0; i < M; ++i)
    if (c.Order[i] == 2) c.Forget[i] = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (int j = 0; j < M; ++j)
      if (c.Order[j] == 1 && !c.Forget[j] && !column(j)) {
        selection(j);
        c.Forget[j] = 1;
        changed = true;
      }
  }
}

// A component nothing outside feeds is a siphon; what pruning leaves of it
// is the largest trap inside. A trap without tokens: the siphon can be
// emptied, and every member is dead. A marked trap: its members are alive in
// this combination; the pruned members are left open.
void Judge_Siphons(int M, Combination& c, Findings& f) {
  c.comp_tokens.assign(M, 0);
  c.source.assign(M, 1);
  for (int j = 0; j < M; ++j) {
    if (!c.Forget[j]) c.comp_tokens[c.Belong[j]] += c.Rs[j];
    if (c.Order[j] == 2) c.source[c.Belong[j]] = 0;
  }
  for (int i = 0; i < M; ++i) {
    if (c.Order[i] != 1 || !c.source[c.Belong[i]]) continue;
    if (c.comp_tokens[c.Belong[i]] == 0) {
      f.dead(i);
    } else if (!c.Forget[i]) {
      f.judged_alive[i] = 1;
    }
  }
}

// A component fed from outside is judged alive all the same when the
// largest trap inside it (its own arcs only) holds tokens: more tokens never
// make a free-choice net less live.
void Judge_Fed_Components(const Description& d, Combination& c, Findings& f) {
  const int M = d.M;
  std::fill(c.Forget.begin(), c.Forget.end(), 0);
  auto inner = [&](int j) {
    for (int i : c.succ[j])
      if (!c.Forget[i] && c.Belong[i] == c.Belong[j]) return true;
    return false;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (int j = 0; j < M; ++j)
      if (!c.Forget[j] && !inner(j)) {
        for (int i = 0; i < M; ++i)
          if (d.bullet[i] == d.bullet[j]) c.Forget[i] = 1;
        changed = true;
      }
  }
  c.comp_tokens.assign(M, 0);
  for (int j = 0; j < M; ++j)
    if (!c.Forget[j]) c.comp_tokens[c.Belong[j]] += c.Rs[j];
  for (int i = 0; i < M; ++i)
    if (!c.Forget[i] && c.comp_tokens[c.Belong[i]] != 0) f.judged_alive[i] = 1;
}

// The strongly connected groups of T2 transitions along the places between
// them; a group holding a transition on a token-free circuit is dead.
struct T2_Groups {
  std::vector<int> of;  // per T2
  int count = 0;
  std::vector<char> dead;
  std::vector<std::vector<int>> members;
};

T2_Groups Groups_Of(const Description& d, const std::vector<char>& t2_dead) {
  const int N = d.N;
  T2_Groups g;
  g.of.assign(N, -1);
  std::vector<std::vector<int>> succ2(N);
  for (int k = 0; k < N; ++k)
    for (int l = 0; l < N; ++l)
      if (d.A[k][l] != NO_PLACE) succ2[l].push_back(k);
  calcul_Comp(succ2, g.of);
  for (int c : g.of) g.count = std::max(g.count, c + 1);
  g.dead.assign(g.count, 0);
  g.members.resize(g.count);
  for (int k = 0; k < N; ++k) {
    g.members[g.of[k]].push_back(k);
    if (t2_dead[k]) g.dead[g.of[k]] = 1;
  }
  return g;
}

// Settling, from well-founded support only. A T1 transition is live when
// one of its feeders is; the T2 transitions go by strongly connected groups
// of places between them: a group on no token-free circuit is live when
// every feeder from outside it is. The growth starts from the T1
// transitions judged alive and never presumed dead, and never revives one
// found dead. A start whose own feeders end dead is dropped and the growth
// done again; the start only shrinks, so the rounds end.
std::vector<int> Settle(const Description& d, const std::vector<char>& t2_dead, const Findings& f) {
  const int N = d.N, M = d.M;
  const T2_Groups g = Groups_Of(d, t2_dead);
  std::vector<int> live(N + M, 0);
  std::vector<char> seed(M);
  for (int i = 0; i < M; ++i) seed[i] = f.judged_alive[i] && !f.found_dead[i];
  auto t1_fed = [&](int i) {
    for (int j = 0; j < M; ++j)
      if (d.P[i][j] != 0 && live[N + j]) return true;
    for (int k = 0; k < N; ++k)
      if (d.Q[i][k] != 0 && live[k]) return true;
    return false;
  };
  // Every feeder of k live (outside_only: those outside k's group).
  auto t2_fed = [&](int k, bool outside_only) {
    for (int j = 0; j < M; ++j)
      if (d.B[k][j] != NO_PLACE && !live[N + j]) return false;
    for (int l = 0; l < N; ++l)
      if (d.A[k][l] != NO_PLACE && !live[l] && !(outside_only && g.of[l] == g.of[k])) return false;
    return true;
  };
  for (;;) {
    std::fill(live.begin(), live.end(), 0);
    for (int i = 0; i < M; ++i) live[N + i] = seed[i];
    for (bool grew = true; grew;) {
      grew = false;
      for (int i = 0; i < M; ++i)
        if (!live[N + i] && !f.found_dead[i] && t1_fed(i)) live[N + i] = grew = true;
      for (int c = 0; c < g.count; ++c) {
        if (g.dead[c] || live[g.members[c][0]]) continue;
        bool fed = true;
        for (int k : g.members[c]) fed = fed && t2_fed(k, true);
        if (fed) {
          for (int k : g.members[c]) live[k] = 1;
          grew = true;
        }
      }
    }
    for (bool shrank = true; shrank;) {
      shrank = false;
      for (int i = 0; i < M; ++i)
        if (live[N + i] && !t1_fed(i)) live[N + i] = 0, shrank = true;
      for (int k = 0; k < N; ++k)
        if (live[k] && !t2_fed(k, false)) live[k] = 0, shrank = true;
    }
    bool same = true;
    for (int i = 0; i < M; ++i)
      if (seed[i] && !live[N + i]) seed[i] = 0, same = false;
    if (same) break;
  }
  return live;
}

// The verdicts when the T2 transitions marked in `finite` are known to fire
// only finitely often and the T1 transitions marked in `never` never fire:
// the closure, the T2 transitions on token-free circuits, the reach, every
// combination of choices until no T1 transition is left to find dead, then
// the settling.
std::vector<int> Judge(const Description& d, const std::vector<char>& finite,
                       const std::vector<char>& never) {
  const Matrix Astar = calculStar(d.A, d.N);
  const std::vector<char> t2_dead = On_Empty_Circuit(d, Astar);
  const Reach r = Reach_Of(d, Astar, Finitely_Firing(Astar, t2_dead, finite));
  Findings f(never);
  Choices choices(d, r);
  Combination c(d.M);
  while (f.t1_left > 0) {
    Components(d, r, choices.Qs, c);
    Path_Tokens(d, r, choices.chosen, c);
    Prune(d, c);
    Judge_Siphons(d.M, c, f);
    Judge_Fed_Components(d, c, f);
    if (!choices.next()) break;
  }
  return Settle(d, t2_dead, f);
}

// The transitions that can fire at least once, as far as the description
// tells: a T1 transition whose place is marked or fed by one that can fire;
// a T2 transition whose every sender of an empty place can fire (each
// sender brings a place of its own, as in the settling). This catches a
// token-free circuit through one-input transitions that nothing outside
// feeds, which the choices cannot see.
std::vector<char> Can_Fire(const Description& d) {
  const int N = d.N, M = d.M;
  std::vector<char> fires(N + M, 0);
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < M; ++i) {
      if (fires[N + i]) continue;
      bool f = d.R[i] > 0;
      for (int j = 0; j < M && !f; ++j) f = d.P[i][j] != 0 && fires[N + j];
      for (int k = 0; k < N && !f; ++k) f = d.Q[i][k] != 0 && fires[k];
      if (f) fires[N + i] = 1, grew = true;
    }
    for (int k = 0; k < N; ++k) {
      if (fires[k]) continue;
      bool f = true;
      for (int l = 0; l < N && f; ++l) f = d.A[k][l] != 0 || fires[l];
      for (int j = 0; j < M && f; ++j) f = d.B[k][j] != 0 || fires[N + j];
      if (f) fires[k] = 1, grew = true;
    }
  }
  return fires;
}

}  // namespace

// A T2 transition found not live fires only finitely often, so the tokens
// of the paths through it cannot keep a circuit going: the T1 transitions
// are judged again without its choices, until no further T2 falls.
std::vector<int> Liveness(const Description& d) {
  std::vector<char> fires = Can_Fire(d);
  std::vector<char> finite(d.N, 0), never(d.M, 0);
  for (int k = 0; k < d.N; ++k) finite[k] = !fires[k];
  for (int i = 0; i < d.M; ++i) never[i] = !fires[d.N + i];
  for (;;) {
    std::vector<int> live = Judge(d, finite, never);
    bool more = false;
    for (int k = 0; k < d.N; ++k)
      if (!live[k] && !finite[k]) finite[k] = 1, more = true;
    if (!more) return live;
  }
}

}  // namespace orv::fc
