/*
 * Writes max-plus matrices, vectors and matrix sequences to standard output in three dialects:
 * plain (a size header and "eps"), morlen (a "name=" header and "oo") and Sorvic ("#([...])" lists
 * and "%0"). Full writers expand each sparse row of a Row_Matrix into a dense row filled with
 * EG_EPSILON. Sparse writers print only the non-epsilon entries, as 0-based row, column and value.
 * Sequence writers draw one time per transition (Phi), then build, for each token count m from 0
 * to Max_Pop_Init, the matrix whose row j comes from the output places of transition j holding m
 * tokens. The Sorvic sequence also splits transitions into input, output and internal classes,
 * writes the families A to D, and ends with an mpsyslin system that names them.
 */
#include "writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "eventgraph/mp_tables.h"

namespace dormund {

using orv::EventGraph;
using orv::PLACE_DESC;
using orv::TRANS_DESC;

namespace {

// Turns the signed indexes used throughout into vector subscripts; every caller passes a
// non-negative index.
size_t idx(int i) { return static_cast<size_t>(i); }

// Any value at or below EG_EPSILON counts as the max-plus epsilon and is printed as the dialect's
// epsilon symbol, not as a number.
bool is_eps(double x) { return x <= orv::eg::EG_EPSILON; }

// Integers are truncated toward zero; a value within 1e-6 of the next integer
// counts as that integer, so sums such as 2.9999999 do not lose a unit. The
// result stays a double printed with no decimals: dates beyond any integer
// type keep their value instead of wrapping round.
double as_integer(double x) {
  // Traces: 2.9999995 becomes 3.0000005 and truncates to 3; 2.5 becomes 2.500001 and truncates to
  // 2; -0.3 truncates to -0.0, which the added 0.0 turns into 0.0, so "-0" is never printed.
  return std::trunc(x + std::copysign(1e-6, x)) + 0.0;
}

// Every symbol is 11 columns wide, the same as "%10.4f ", so that epsilons and numbers stay
// aligned in full rows.
void Write_Epsilon(const Out_Format& f) {
  switch (f.Lang) {
    case MORLEN: std::fputs("    oo     ", stdout); break;
    case SORVIC: std::fputs("    %0     ", stdout); break;
    default: std::fputs("    eps    ", stdout); break;
  }
}

void write_value(double x, const Out_Format& f) {
  if (f.Integer) std::printf("%10.0f ", as_integer(x));
  else std::printf("%10.4f ", x);
}

void write_entry(double x, const Out_Format& f) {
  if (is_eps(x)) Write_Epsilon(f);
  else write_value(x, f);
}

// Sorvic lists are wrapped by a running width; only an item, not a
// separator, can end a line. A pair's 8 columns include its ";".
class Wrapper {
 public:
  // The separator's column is counted, but a line never breaks on it, so a list line never begins
  // with a dangling comma.
  void separator() { width_ += 1; }
  void item(int w) {
    width_ += w;
    // Lines start at width 8 because continuation lines begin with a tab. Pairs of 8 columns reach
    // 72 after eight pairs, and the ninth pair reaches 80, so a line breaks after nine pairs.
    if (width_ > 72) {
      std::fputs("\n\t", stdout);
      width_ = 8;
    }
  }
  void reset() { width_ = 8; }

 private:
  int width_ = 8;
};

// One entry of a sequence matrix: the places from j to k holding m tokens.
struct Seq_Entry {
  // The 0-based column, which is the transition at the end of the place.
  int k;
  double value;
};

// The entries of row j of the m-token matrix, in column order, restricted
// to the columns keep accepts. Each matching place takes one holding-time
// draw, by column and then in Outputs order.
template <class Keep>
std::vector<Seq_Entry> row_entries(const EventGraph& g, int j, int m,
                                   const std::vector<double>& Phi, Keep keep) {
  // Places are collected with their column so that parallel places to the same transition can be
  // merged below.
  std::vector<std::pair<int, const PLACE_DESC*>> places;
  const TRANS_DESC* t = g.T[idx(j)].get();
  // An empty transition slot gives an empty row.
  if (t != nullptr)
    for (const PLACE_DESC* p : t->Outputs) {
      const int k = p->Trans_Id - 1;
      // Places whose end transition lies outside 0..Size-1 are skipped, so a malformed Trans_Id
      // cannot index Phi or a row.
      if (p->Init_Pop == m && k >= 0 && k < g.Size && keep(k)) places.emplace_back(k, p);
    }
  // The sort is stable, so the places of one column keep their Outputs order, and so do their
  // draws.
  std::stable_sort(places.begin(), places.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Seq_Entry> out;
  for (const auto& [k, p] : places) {
    const double d = orv::eg::Draw_One(p->Place_Law.get());
    // Parallel places to the same column combine by max, which is the max-plus sum: draws of 3 and
    // 5 give an entry of 5.
    if (!out.empty() && out.back().k == k) out.back().value = std::max(out.back().value, d);
    else out.push_back(Seq_Entry{k, d});
  }
  // The end transition's time is added after merging. A place draw of 5 into a transition with Phi
  // 2 gives an entry of 7.
  for (Seq_Entry& e : out) e.value += Phi[idx(e.k)];
  return out;
}

std::vector<double> draw_phi(const EventGraph& g) {
  // One draw per transition, made once per written sequence, so every matrix m uses the same
  // transition times; an empty slot keeps 0.
  std::vector<double> Phi(idx(g.Size), 0.0);
  for (int t = 0; t < g.Size; ++t)
    if (const TRANS_DESC* tr = g.T[idx(t)].get())
      Phi[idx(t)] = orv::eg::Draw_One(tr->Trans_Law.get());
  return Phi;
}

}  // namespace

// Returns 1 when every held entry lies within 1e-6 of an integer. The row loop stops after the
// first row that fails, although that row is still scanned to its end.
int Is_Integral(const orv::eg::Row_Matrix& A) {
  // Entries not held are EG_EPSILON, an integer.
  int ok = 1;
  for (int i = 0; i < A.size() && ok; ++i)
    A.for_each(i, [&ok](int, double x) {
      if (std::fabs(x - std::round(x)) >= 1e-6) ok = 0;
    });
  return ok;
}

void Write_Matrix_As_Full(const orv::eg::Row_Matrix& A, const Out_Format& f) {
  const int n = A.size();
  switch (f.Lang) {
    case MORLEN: std::printf("%s=\n", f.Prefix.c_str()); break;
    case SORVIC: std::printf("%s=#([\n\t", f.Prefix.c_str()); break;
    // A plain full matrix starts with its size n alone on a line.
    default: std::printf("%d\n", n); break;
  }
  std::vector<double> row(idx(n));
  for (int i = 0; i < n; ++i) {
    std::fill(row.begin(), row.end(), orv::eg::EG_EPSILON);
    A.for_each(i, [&row](int j, double x) { row[idx(j)] = x; });
    for (double x : row) write_entry(x, f);
    // In Sorvic, rows are separated by ";" and a tab, and the last row closes the list.
    if (f.Lang == SORVIC) std::fputs(i + 1 < n ? ";\n\t" : "])\n", stdout);
    else std::fputs("\n", stdout);
  }
  // An empty Sorvic matrix still closes its brackets, giving "A=#([", then a tab, then "])".
  if (f.Lang == SORVIC && n == 0) std::fputs("])\n", stdout);
}

void Write_Matrix_As_Sparse(const orv::eg::Row_Matrix& A, const Out_Format& f) {
  const int n = A.size();
  // Plain and morlen sparse output is a list of "i j value" triples between "sp" and "end".
  if (f.Lang != SORVIC) {
    if (f.Lang == MORLEN) std::printf("%s=\n", f.Prefix.c_str());
    else std::printf("%d\n", n);
    std::fputs("sp\n", stdout);
    for (int i = 0; i < n; ++i)
      A.for_each(i, [&](int j, double x) {
        if (is_eps(x)) return;
        std::printf("%4d %4d ", i, j);
        if (f.Integer) std::printf("%10.0f\n", as_integer(x));
        else std::printf("%10.4f\n", x);
      });
    std::fputs("end\n", stdout);
    return;
  }
  // A sparse Sorvic matrix is written as two lists: first the "i,j" pairs separated by ";", then
  // the values separated by ",", in the same order.
  std::printf("%s=#([\n\t", f.Prefix.c_str());
  Wrapper wrap;
  bool first = true;
  for (int i = 0; i < n; ++i)
    A.for_each(i, [&](int j, double x) {
      if (is_eps(x)) return;
      if (!first) std::fputc(';', stdout);
      first = false;
      std::printf("%3d,%3d", i, j);
      wrap.item(8);
    });
  std::fputs("],\n       [", stdout);
  // The value list starts on a fresh width count. Its items are 3 or 10 columns wide, and each
  // separator adds 1.
  wrap.reset();
  first = true;
  for (int i = 0; i < n; ++i)
    A.for_each(i, [&](int, double x) {
      if (is_eps(x)) return;
      if (!first) {
        std::fputc(',', stdout);
        wrap.separator();
      }
      first = false;
      if (f.Integer) {
        std::printf("%3.0f", as_integer(x));
        wrap.item(3);
      } else {
        std::printf("%10.4f", x);
        wrap.item(10);
      }
    });
  std::fputs("])\n", stdout);
}

// Y must hold at least n values. Plain output has no header, and Sorvic names the vector after the
// prefix, for example "Y0_A".
void Write_Vector(const std::vector<double>& Y, int n, const Out_Format& f) {
  if (f.Lang == MORLEN) std::fputs("Y(0)=\n", stdout);
  else if (f.Lang == SORVIC) std::printf("Y0_%s=#([", f.Prefix.c_str());
  for (int i = 0; i < n; ++i) write_entry(Y[idx(i)], f);
  if (f.Lang == SORVIC) std::fputs("])", stdout);
  std::fputs("\n", stdout);
}

void Write_Matrix_Sequence_As_Full(const EventGraph& g, const Out_Format& f) {
  const std::vector<double> Phi = draw_phi(g);
  const int n = g.Size;
  const int M = g.Max_Pop_Init;
  // The header is the size, then one " 1" for each token count 0..M, so there are M+1 flags.
  std::printf("%d\n", n);
  for (int m = 0; m <= M; ++m) std::fputs(" 1", stdout);
  std::fputs("\n", stdout);
  std::vector<double> row(idx(n));
  for (int m = 0; m <= M; ++m) {
    // Morlen names each matrix by prefix and token count, such as "A0=" and "A1="; plain output
    // separates the matrices by a blank line.
    if (f.Lang == MORLEN) std::printf("%s%1d=\n", f.Prefix.c_str(), m);
    else std::fputs("\n", stdout);
    for (int j = 0; j < n; ++j) {
      std::fill(row.begin(), row.end(), orv::eg::EG_EPSILON);
      for (const Seq_Entry& e : row_entries(g, j, m, Phi, [](int) { return true; }))
        row[idx(e.k)] = e.value;
      for (double x : row) write_entry(x, f);
      std::fputs("\n", stdout);
    }
  }
}

void Write_Matrix_Sequence_As_Sparse(const EventGraph& g, const Out_Format& f) {
  const std::vector<double> Phi = draw_phi(g);
  const int n = g.Size;
  const int M = g.Max_Pop_Init;
  std::printf("%d\n", n);
  // Unlike the full form, the sparse sequence also states the number of matrices, M+1, before the
  // flags.
  std::printf("%d\n", M + 1);
  for (int m = 0; m <= M; ++m) std::fputs(" 1", stdout);
  std::fputs("\n", stdout);
  for (int m = 0; m <= M; ++m) {
    if (f.Lang == MORLEN) std::printf("%s%1d=\n", f.Prefix.c_str(), m);
    std::fputs("sp\n", stdout);
    for (int j = 0; j < n; ++j)
      for (const Seq_Entry& e : row_entries(g, j, m, Phi, [](int) { return true; })) {
        if (f.Integer) std::printf("%4d %4d %10.0f\n", j, e.k, as_integer(e.value));
        else std::printf("%4d %4d %10.4f\n", j, e.k, e.value);
      }
    std::fputs("end\n", stdout);
  }
}

namespace {

// A transition with no inputs is INPUT even when it has outputs. Otherwise a transition with
// outputs is INTERNAL, and one with neither, or an empty slot, is OUTPUT.
enum Class { INPUT = 0, OUTPUT = 1, INTERNAL = 2 };

struct Sorvic_Classes {
  std::vector<int> cls;                    // per transition
  std::vector<int> number;                 // within its class, from 0
  std::vector<std::vector<int>> members;   // per class, index order
};

Sorvic_Classes classify(const EventGraph& g) {
  Sorvic_Classes c;
  c.cls.assign(idx(g.Size), OUTPUT);
  c.number.assign(idx(g.Size), 0);
  c.members.assign(3, {});
  for (int t = 0; t < g.Size; ++t) {
    const TRANS_DESC* tr = g.T[idx(t)].get();
    int k = OUTPUT;
    if (tr != nullptr && tr->Indegree == 0) k = INPUT;
    else if (tr != nullptr && tr->Outdegree > 0) k = INTERNAL;
    c.cls[idx(t)] = k;
    // The position of the transition within its class, in index order, is used as its Sorvic row
    // or column number.
    c.number[idx(t)] = static_cast<int>(c.members[idx(k)].size());
    c.members[idx(k)].push_back(t);
  }
  return c;
}

struct Family {
  char letter;
  int rows;  // class of the row transitions
  int cols;  // class of the column transitions
};

// Rows are the classes of the places' start transitions and columns those of their end
// transitions: A is internal to internal, B input to internal, C internal to output, D input to
// output.
constexpr Family FAMILIES[] = {
    {'A', INTERNAL, INTERNAL}, {'B', INPUT, INTERNAL}, {'C', INTERNAL, OUTPUT}, {'D', INPUT, OUTPUT}};

// Returns the largest initial marking among the places linking the family's row class to its
// column class, or -1 when there are none, in which case the family gets no matrix at all.
int Count_Maximal_Marking(const EventGraph& g, const Sorvic_Classes& c, const Family& fam) {
  int best = -1;
  for (const auto& p : g.P) {
    const int u = p->Input_Id - 1;
    const int d = p->Trans_Id - 1;
    if (u < 0 || u >= g.Size || d < 0 || d >= g.Size) continue;
    if (c.cls[idx(u)] == fam.rows && c.cls[idx(d)] == fam.cols) best = std::max(best, p->Init_Pop);
  }
  return best;
}

// With prefix "S", letter 'B' and m 1 the name is "S_B1"; with an empty prefix it is "B1".
std::string matrix_name(const Out_Format& f, char letter, int m) {
  std::string name = f.Prefix.empty() ? std::string() : f.Prefix + "_";
  name += letter;
  name += std::to_string(m);
  return name;
}

// In sparse form an epsilon is left out entirely and other entries carry their "i,j," indexes; in
// dense form an epsilon is written as "%0".
void Write_Sorvic_Element(int i, int j, double x, const Out_Format& f) {
  if (is_eps(x)) {
    if (!f.Sparse) std::fputs("    %0     ", stdout);
    return;
  }
  if (f.Sparse) std::printf("%4d,%4d,", i, j);
  write_value(x, f);
}

// How a matrix came out, for the system text that refers to it.
enum Written { NOT_WRITTEN, ZEROS, DATA };

Written Gen_Sorvic_Matrix(const EventGraph& g, const Sorvic_Classes& c, const Family& fam, int m,
                          const std::vector<double>& Phi, const Out_Format& f) {
  const std::vector<int>& rows = c.members[idx(fam.rows)];
  const int r = static_cast<int>(rows.size());
  const int cols = static_cast<int>(c.members[idx(fam.cols)].size());
  auto keep = [&](int k) { return c.cls[idx(k)] == fam.cols; };
  std::printf("%s=", matrix_name(f, fam.letter, m).c_str());
  size_t count = 0;
  // Counting first lets a family with no entries for this m be written as a zeros call of the
  // class sizes, without brackets.
  for (int j : rows) count += row_entries(g, j, m, Phi, keep).size();
  if (count == 0) {
    // The doubled percent sign prints a single "%".
    std::printf("%%zeros(%d,%d)\n", r, cols);
    return ZEROS;
  }
  std::fputs("([\n\t", stdout);
  bool first = true;
  std::vector<double> line(idx(cols));
  for (int ri = 0; ri < r; ++ri) {
    const int j = rows[idx(ri)];
    const std::vector<Seq_Entry> entries = row_entries(g, j, m, Phi, keep);
    if (f.Sparse) {
      for (const Seq_Entry& e : entries) {
        if (!first) std::fputs(";\n\t", stdout);
        first = false;
        // The row is the position within the row class and the column is the end transition's
        // number within its class, so each matrix is indexed within its own classes.
        Write_Sorvic_Element(ri, c.number[idx(e.k)], e.value, f);
      }
      continue;
    }
    std::fill(line.begin(), line.end(), orv::eg::EG_EPSILON);
    for (const Seq_Entry& e : entries) line[idx(c.number[idx(e.k)])] = e.value;
    for (int ci = 0; ci < cols; ++ci) Write_Sorvic_Element(ri, ci, line[idx(ci)], f);
    // Dense Sorvic rows are separated by ";" and a tab, but only between rows, so the last row is
    // followed directly by the closing brackets.
    if (ri != r - 1) std::fputs(";\n\t", stdout);
  }
  std::fputs("])\n", stdout);
  return DATA;
}

}  // namespace

void Write_Sorvic_Sequence(const EventGraph& g, const Out_Format& f, const char* prog) {
  const std::vector<double> Phi = draw_phi(g);
  const Sorvic_Classes c = classify(g);
  std::printf("// Sorvic matrices written by %s\n", "dormund");
  std::printf("// %d inputs, %d outputs, %d internal transitions\n//\n",
              static_cast<int>(c.members[INPUT].size()), static_cast<int>(c.members[OUTPUT].size()),
              static_cast<int>(c.members[INTERNAL].size()));
  // Writing goes on after the warning.
  if (g.Max_Pop_Init > 1)
    std::fprintf(stderr,
                 "%s: warning: the network is not flat. The (max,+) system may be incomplete.\n",
                 prog);
  // written[family][m]
  std::vector<std::vector<Written>> written;
  for (const Family& fam : FAMILIES) {
    const int top = Count_Maximal_Marking(g, c, fam);
    std::vector<Written> w;
    // Matrices are written for m = 0..top, so a top of -1 writes none for that family.
    for (int m = 0; m <= top; ++m) w.push_back(Gen_Sorvic_Matrix(g, c, fam, m, Phi, f));
    written.push_back(std::move(w));
  }

  // The system names only matrices that exist; a missing one stands as the
  // zero matrix of its size, and only sparse triples go through sparse().
  auto ref = [&](int family, int m) {
    const Family& fam = FAMILIES[family];
    const auto& w = written[idx(family)];
    const Written state = idx(m) < w.size() ? w[idx(m)] : NOT_WRITTEN;
    // A family never written for this m is given inline as a zeros matrix of its class sizes, so
    // the system text always has an operand.
    if (state == NOT_WRITTEN)
      return "%zeros(" + std::to_string(c.members[idx(fam.rows)].size()) + "," +
             std::to_string(c.members[idx(fam.cols)].size()) + ")";
    const std::string name = matrix_name(f, fam.letter, m);
    if (state == ZEROS || !f.Sparse) return name;
    // A sparse DATA matrix holds triples, so its columns 1 and 2 give the indexes and column 3 the
    // values.
    return "sparse(" + name + "(:,[1,2])," + name + "(:,3))";
  };
  std::printf("\n");
  // The system is built from A0, B0, C0 and A1, in that order.
  std::printf("s=mpsyslin(\n");
  std::printf("\t%s,\n", ref(0, 0).c_str());
  std::printf("\t%s,\n", ref(1, 0).c_str());
  std::printf("\t%s,\n", ref(2, 0).c_str());
  std::printf("\t%s)\n", ref(0, 1).c_str());
}

}  // namespace dormund
