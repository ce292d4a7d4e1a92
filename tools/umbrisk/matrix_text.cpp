/*
 * Reads an integer max-plus matrix problem from text and prints its analysis. Words splits the
 * input into blank-separated words while counting lines, and parse_entry turns each word into a
 * precision-scaled integer or MINUS_INF. read_problem stores only the finite entries as row arcs
 * (col, w, start), then reads the optional initial vector and rejects unexpected trailing text.
 * Run takes the cycle mean and critical analysis and prints either the critical cycles' arcs or
 * the critical patterns, components, cyclicity and, on request, the transient. An Overflow thrown
 * anywhere in Run becomes STATUS_OVERFLOW.
 */
#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/read_text.h"
#include "umbrisk.h"

namespace orv::umbrisk {

namespace {

// Matrices beyond this size could not be held anyway; the bound also keeps
// every path weight of Karp's tables exact in a double.
constexpr long MAX_SIZE = 1L << 22;

// The blanks of the C locale's isspace; the reader is one thread, so the
// stream needs no locking per character (a large matrix is millions of words).
inline bool blank(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// The words of one matrix text, with the line of the last word read for the
// messages.
class Words {
 public:
  explicit Words(FILE* in) : in_(in) {}

  // Skips blanks while counting newlines, then gathers characters up to a blank or EOF. A word may
  // hold exactly Max_Word_Bytes characters; one more throws Word_Too_Long.
  bool next(std::string& w) {
    int ch;
    do {
      ch = getc_unlocked(in_);
      if (ch == '\n') ++line_;
    } while (ch != EOF && blank(ch));
    if (ch == EOF) return false;
    w.clear();
    do {
      if (w.size() == Max_Word_Bytes) throw Word_Too_Long{};
      w.push_back(static_cast<char>(ch));
      ch = getc_unlocked(in_);
    } while (ch != EOF && !blank(ch));
    // Pushes the ending newline back so the next call counts it. Without this, line() would
    // already report the following line for the word just read.
    if (ch == '\n') ungetc(ch, in_);
    return true;
  }

  long line() const { return line_; }

 private:
  FILE* in_;
  long line_ = 1;
};

enum class Entry { ok, bad, overflow };

// For "eps", v and scaled are left untouched; callers read them only when stored is finite. For a
// number, the whole word must parse and must not be NaN. The negated comparison also rejects an
// infinite scaled value. For example, "1.234" at precision 100 gives scaled 123.4 and stored 123.
Entry parse_entry(const std::string& w, int Precision, Val& stored, double& v, double& scaled) {
  if (w.size() == 3 && w[0] == 'e' && w[1] == 'p' && w[2] == 's') {
    stored = MINUS_INF;
    return Entry::ok;
  }
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  if (end == w.c_str() || end != w.c_str() + w.size() || std::isnan(v)) return Entry::bad;
  scaled = Precision * v;
  if (!(std::fabs(scaled) < static_cast<double>(ENTRY_LIMIT))) return Entry::overflow;
  stored = static_cast<Val>(std::rint(scaled));
  return Entry::ok;
}

// One row of a critical pattern: n entries, "     0" at the columns listed
// (ascending), "   eps" elsewhere.
void pattern_row(std::string& line, size_t n, const int* zero, const int* end) {
  // Each of the n columns takes six characters. With n = 3 and zero columns {1}, the row is "
  // eps     0   eps". The columns must be ascending and below n.
  static const char eps[] = "   eps", zero_text[] = "     0";
  line.clear();
  line.reserve(6 * n + 1);
  size_t j = 0;
  for (; zero != end; ++zero) {
    for (; j < static_cast<size_t>(*zero); ++j) line.append(eps, 6);
    line.append(zero_text, 6);
    ++j;
  }
  for (; j < n; ++j) line.append(eps, 6);
  line.push_back('\n');
}

// Shared by input reading and by Run, so both report overflow with the same message and status.
int overflow(FILE* err) {
  std::fprintf(err, "%s: Arithmetic overflow. ", "umbrisk");
  std::fputs("Decreasing the precision may help.\n", err);
  return STATUS_OVERFLOW;
}

}  // namespace

namespace {

int read_problem(FILE* in, const Options& o, Problem& p, FILE* out, FILE* err);

}  // namespace

// Turns an over-long word anywhere in the input into a bad-input status instead of an exception.
int Read_Problem(FILE* in, const Options& o, Problem& p, FILE* out, FILE* err) {
  try {
    return read_problem(in, o, p, out, err);
  } catch (const Word_Too_Long&) {
    Print_Word_Too_Long(err, "umbrisk");
    return STATUS_BAD_INPUT;
  }
}

namespace {

int read_problem(FILE* in, const Options& o, Problem& p, FILE* out, FILE* err) {
  Words words(in);
  std::string w;
  if (!words.next(w)) {
    std::fprintf(err, "%s: Unexpected end of file: matrix size expected.\n", "umbrisk");
    return STATUS_BAD_INPUT;
  }
  char* end = nullptr;
  long n = std::strtol(w.c_str(), &end, 10);
  // The size must be the whole word in decimal, within 1..MAX_SIZE.
  if (end == w.c_str() || end != w.c_str() + w.size() || n <= 0 || n > MAX_SIZE) {
    std::fprintf(err, "%s: Bad matrix size %s: a positive integer expected.\n", "umbrisk",
                 w.c_str());
    return STATUS_BAD_INPUT;
  }
  p.N = static_cast<int>(n);
  // Computed in long long because n*n reaches 2^44 at MAX_SIZE.
  const long long count = static_cast<long long>(n) * n;
  p.A = Arcs{};
  p.A.N = p.N;
  p.X.clear();
  Val stored = 0;
  double v = 0, scaled = 0;
  // Reads entry e of the expected ones into stored, v and scaled; 0 or the
  // status to end with.
  auto take = [&](const char* kind, long long expected, long long e) {
    if (!words.next(w)) {
      std::fprintf(err, "%s: Unexpected end of file: %lld %s entries expected, %lld read.\n",
                   "umbrisk", expected, kind, e);
      return STATUS_BAD_INPUT;
    }
    switch (parse_entry(w, o.Precision, stored, v, scaled)) {
      case Entry::bad:
        std::fprintf(err, "%s: Bad %s entry %s: 'eps' or a number expected.\n", "umbrisk", kind,
                     w.c_str());
        return STATUS_BAD_INPUT;
      case Entry::overflow:
        return overflow(err);
      case Entry::ok:
        break;
    }
    return 0;
  };
  // Entries arrive row by row: e / n is the row and e % n the column. This keeps each row's
  // columns ascending, as the binary search in Arcs::at needs.
  for (long long e = 0; e < count; ++e) {
    if (int status = take("matrix", count, e)) return status;
    if (stored != MINUS_INF) {
      if (o.Debug)
        std::fprintf(out, "Value*Precision = %f, cast = %d, trunc = %d\n", scaled,
                     static_cast<int>(scaled), static_cast<int>(stored));
      // Warns when rounding moved the value by more than 1e-7 in scaled units. For example, 1.234
      // at precision 100 prints "1.234000 -> 1.230000".
      if (std::fabs(static_cast<double>(stored) - scaled) > 1e-7) {
        std::fprintf(err, "%s: Warning: Matrix entry rounded off:", "umbrisk");
        std::fprintf(err, " %f -> %f.\n", v, static_cast<double>(stored) / o.Precision);
      }
    }
    if (stored != MINUS_INF) {
      p.A.col.push_back(static_cast<int>(e % n));
      p.A.w.push_back(stored);
    }
    // At the last column of each row, start records the arc count reached so far.
    if (e % n == n - 1) p.A.start.push_back(p.A.col.size());
  }
  // Text after the matrix is another model (a Bernoulli product reads as a
  // matrix of its first numbers), except the initial vector of a file made
  // for "-transient", which a run without it leaves unread.
  if (o.transient) {
    for (long e = 0; e < n; ++e) {
      if (int status = take("vector", n, e)) return status;
      // Vector entries are kept as read, MINUS_INF included.
      p.X.push_back(stored);
    }
  }
  long extra = 0, first_line = 0;
  std::string first;
  bool entries = true;
  // Counts the trailing words, keeping the first one and its line for the message. Any word that
  // parses as neither "eps" nor a number rules out an unread vector; overflowing numbers still
  // count as entries.
  while (words.next(w)) {
    if (extra++ == 0) {
      first = w;
      first_line = words.line();
    }
    Val s2 = 0;
    double v2 = 0, sc2 = 0;
    if (parse_entry(w, o.Precision, s2, v2, sc2) == Entry::bad) entries = false;
  }
  // Accepted only when nothing follows, or, without -transient, when exactly n valid entries
  // follow.
  if (extra == 0 || (!o.transient && extra == n && entries)) return 0;
  std::fprintf(err, "%s: Unexpected text at line %ld: %s after the %ld x %ld matrix%s.\n",
               "umbrisk", first_line, first.c_str(), n, n, o.transient ? " and its vector" : "");
  return STATUS_BAD_INPUT;
}

}  // namespace

int Run(const Problem& p, const Options& o, FILE* out, FILE* err) {
  const int N = p.N;
  try {
    std::fputs("\n", out);
    RATIONAL lambda = max_cycle_mean(p.A);
    // With no circuit there is no finite mean, so the critical analysis is skipped.
    if (lambda.Num == MINUS_INF) {
      std::fputs("cycle mean: eps\n", out);
      std::fputs("No cycles. \n", out);
      return 0;
    }
    // The printed mean is Num / (Den * Precision), reduced. For example, a mean of 10/2 at
    // precision 10 becomes 10/20 and prints as 1 / 2.
    Val num = lambda.Num, den = checked_mul(lambda.Den, o.Precision);
    Val g = gcd(num, den);
    if (den != 0 && g != 0) {
      num /= g;
      den /= g;
    }
    if (!o.cycles)
      std::fprintf(out, "cycle mean: %lld / %lld  \n", static_cast<long long>(num),
                   static_cast<long long>(den));
    std::fputs("\n", out);

    const Sparse_Critical c = analyse_critical(p.A, lambda);
    const size_t n = static_cast<size_t>(N), K = c.R.size();

    // Lists, for each critical component, the critical arcs between its members, column index
    // first and then row, with the entry divided by Precision. The binary_search is valid because
    // each component's members are pushed in ascending order.
    if (o.cycles) {
      for (const std::vector<int>& mem : c.Comp)
        for (int m1 : mem) {
          // The critical arcs of row r1 towards this component, by member.
          const size_t r1 = c.R[m1];
          for (size_t k = c.crit_start[m1]; k < c.crit_start[m1 + 1]; ++k) {
            const int m2 = c.crit_col[k];
            if (!std::binary_search(mem.begin(), mem.end(), m2)) continue;
            const size_t r2 = c.R[m2];
            std::fprintf(out, "%6d %6d %14f\n", static_cast<int>(r2), static_cast<int>(r1),
                         static_cast<double>(p.A.at(static_cast<int>(r1), static_cast<int>(r2))) /
                             o.Precision);
          }
        }
      return 0;
    }

    // Rows of N entries, built whole: "     0" on the critical arcs.
    std::string line;
    std::fputs("Critical sub-graph:\n", out);
    // The full N x N pattern of tight arcs, taken from zero_start and zero_col.
    for (size_t i = 0; i < n; ++i) {
      pattern_row(line, n, c.zero_col.data() + c.zero_start[i],
                  c.zero_col.data() + c.zero_start[i + 1]);
      std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fputs("Agregated critical sub-graph:\n", out);
    // The same pattern restricted to critical nodes, indexed by their place in R.
    for (size_t i = 0; i < K; ++i) {
      pattern_row(line, K, c.crit_col.data() + c.crit_start[i],
                  c.crit_col.data() + c.crit_start[i + 1]);
      std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fprintf(out, "Number of critical strongly connected components: scs = %d \n ",
                 static_cast<int>(c.Comp.size()));
    for (size_t k = 0; k < c.Comp.size(); ++k) {
      std::fprintf(out, "component %d:\n", static_cast<int>(k));
      // Members are printed as 1-based node numbers.
      for (int m : c.Comp[k]) std::fprintf(out, "%5d", c.R[m] + 1);
      std::fputs("\n", out);
    }
    std::fputs("\n", out);
    std::fprintf(out, "Cyclicity: cyc = %lld \n", static_cast<long long>(c.cyc));

    if (o.transient) {
      // A negative result means no periodic regime was found within MAX_TRANSIENT_STEPS. Otherwise
      // the transient length is reported as r minus the cyclicity.
      Val r = transient(p.A, p.X, lambda, c.cyc, o.Precision, out, MAX_TRANSIENT_STEPS);
      if (r < 0) {
        // Flushes the rows already printed before the error message is written.
        std::fflush(out);
        std::fprintf(err, "%s: No periodic regime reached within %lld iterations.\n", "umbrisk",
                     static_cast<long long>(MAX_TRANSIENT_STEPS));
        return STATUS_NOT_PERIODIC;
      }
      std::fputs("\n", out);
      std::fprintf(out, "length of transient period:  %lld \n", static_cast<long long>(r - c.cyc));
      std::fputs("\n", out);
    }
    return 0;
  } catch (const Overflow&) {
    std::fflush(out);
    return overflow(err);
  }
}

}  // namespace orv::umbrisk
