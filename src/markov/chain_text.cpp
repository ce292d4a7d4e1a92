/*
 * Reads a Markov chain from text and writes one back in the sparse form the reader accepts.
 * Read_Chain opens the file, or standard input for an empty name. read_chain then parses, in
 * order, the time type, an optional "reward" word, either "sparse" and a size or a bare size, the
 * entries as a full matrix or as triples ending in a word, and finally the initial state.
 * check_rows validates each row and, in continuous time, sets each diagonal entry to minus its
 * row's sum. Chain is replaced only when every step succeeds, because parsing fills a local chain.
 */
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/args.h"
#include "common/read_text.h"
#include "markov/markov.h"

namespace orv::mc {

namespace {

const char* const kTag = "Parse_MC";

void error(const std::string& what) { std::printf("%s: error: %s.\n", kTag, what.c_str()); }

__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
  // vsnprintf truncates a message longer than 159 characters instead of overrunning buf.
  char buf[160];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Where a triple could not be stored the reader says so and goes on.
void store(MARKOV_CHAIN& C, int r, int c, double v, bool rewards, double reward) {
  // The reward is tried only once the generator entry has been stored.
  if (!Set_Sparse_Matrix_Entry(C.Generator, r, c, v)) {
    std::printf("Warning: failed to set entry (%d,%d) to %f.\n", r, c, v);
    return;
  }
  if (rewards && !Set_Sparse_Matrix_Entry(C.Reward, r, c, reward))
    std::printf("Warning: failed to set entry (%d,%d) to %f.\n", r, c, reward);
}

// False after the message. Non-finite numbers would stall or derail the
// walks of the simulator, so they count as unreadable.
bool read_full(FILE* in, MARKOV_CHAIN& C, bool debug) {
  const int n = C.State_Space_Size;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // A continuous chain lists no diagonal entries, so n = 3 reads 6 numbers; check_rows fills
      // the diagonal in afterwards.
      if (C.Time_Type == CONTINUOUS_TIME && i == j) continue;
      double v;
      if (std::fscanf(in, "%lf", &v) != 1 || !std::isfinite(v)) {
        error(format("failed reading matrix element (%d,%d)", i, j));
        return false;
      }
      if (debug) std::printf("Got entry (%d,%d) = %f\n", i, j, v);
      // Full matrices never carry rewards, because read_chain refuses that combination.
      store(C, i, j, v, false, 0.0);
    }
  return true;
}

bool read_reward(FILE* in, double& reward) {
  std::string w;
  char buf[160];
  if (!Read_Word(in, w)) {
    std::snprintf(buf, sizeof buf, "%s: error: could not read reward", kTag);
    error(buf);
    return false;
  }
  // Takes either "wr" followed by a real or a bare real; the bare form is still accepted after a
  // warning on standard error.
  if (w == "wr") {
    if (!Read_Word(in, w)) {
      std::snprintf(buf, sizeof buf, "%s: error: could not read reward", kTag);
      error(buf);
      return false;
    }
    if (!orv::read_real(w.c_str(), reward)) {
      error(std::string(kTag) + ": error: unexpected token " + w);
      return false;
    }
  } else {
    std::fprintf(stderr, "%s: warning: expecting \"wr\" before reward but got %s.\n", kTag,
                 w.c_str());
    if (!orv::read_real(w.c_str(), reward)) {
      error(std::string(kTag) + ": error: unexpected token " + w);
      return false;
    }
  }
  // read_real may accept an infinite value, so that case is rejected here.
  if (!std::isfinite(reward)) {
    error(std::string(kTag) + ": error: unexpected token " + w);
    return false;
  }
  return true;
}

// False when the word that ends the triples is not "stop" (the reader takes
// any word there, but then a missing initial state has a likely cause).
bool read_sparse(FILE* in, MARKOV_CHAIN& C, bool rewards, bool& stopped) {
  int r, c;
  double v;
  // The loop ends at the first token that does not parse as a triple, usually the end word or end
  // of file.
  while (std::fscanf(in, "%d %d %lf", &r, &c, &v) == 3) {
    if (!std::isfinite(v)) {
      error(format("failed reading matrix element (%d,%d)", r, c));
      return false;
    }
    double reward = 0.0;
    if (rewards && !read_reward(in, reward)) return false;
    store(C, r, c, v, rewards, reward);
  }
  std::string stop;
  // The word is consumed whatever it is; stopped only records whether it was "stop", and the
  // function still returns true.
  Read_Word(in, stop);  // the end marker, "stop" by convention
  stopped = stop == "stop";
  return true;
}

bool check_rows(MARKOV_CHAIN& C) {
  for (int i = 0; i < C.State_Space_Size; ++i) {
    if (C.Time_Type == DISCRETE_TIME) {
      const double dif = Row_Sum(C.Generator, i) - 1.0;
      // A discrete row more than 1e-6 away from summing to 1 is only warned about; parsing goes
      // on.
      if (std::fabs(dif) > 1e-6)
        std::fprintf(stderr, "%s: warning: row %d does not sum up to 1.0. Dif = %f.\n", kTag, i,
                     dif);
      // A state with nowhere to go cannot take a step.
      if (C.Generator.Nb_Elts(i) == 0) {
        error(format("row %d is empty", i));
        return false;
      }
    } else {
      // Only off-diagonal rates must be non-negative, because the diagonal is overwritten below.
      for (int k = 0; k < C.Generator.Nb_Elts(i); ++k)
        if (C.Generator.Elts[i][k] != i && C.Generator.Vals[i][k] < 0) {
          error(format("negative rate at (%d,%d)", i, C.Generator.Elts[i][k]));
          return false;
        }
      // The leaving rate is the row's sum: a negative one would run the
      // clock backwards, an infinite one would make every stay last 0.
      const double sum = Row_Sum(C.Generator, i);
      if (sum < 0) {
        error(format("negative rate at (%d,%d)", i, i));
        return false;
      }
      if (!std::isfinite(sum)) {
        error(format("rates of row %d do not sum to a finite number", i));
        return false;
      }
      // The diagonal becomes minus the row's sum, so rates 2 and 3 give -5.
      if (!Set_Sparse_Matrix_Entry(C.Generator, i, i, -sum)) {
        error("could not allocate memory for matrix");
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool MARKOV_CHAIN::Has_Rewards() const {
  // The reward form is chosen if any single row holds a reward entry.
  for (int i = 0; i < Reward.Size; ++i)
    if (!Reward.Elts[i].empty()) return true;
  return false;
}

bool New_Markov_Chain(MARKOV_CHAIN& C, int Size, int Time_Type) {
  C = MARKOV_CHAIN{};
  C.Time_Type = Time_Type;
  C.State_Space_Size = Size;
  C.Init_State = 0;
  // If either matrix cannot be allocated, C is reset to an empty chain so that no half-built chain
  // remains.
  if (!New_SP_Real_Matrix(C.Generator, Size) || !New_SP_Real_Matrix(C.Reward, Size)) {
    C = MARKOV_CHAIN{};
    return false;
  }
  return true;
}

namespace {

bool read_chain(FILE* in, MARKOV_CHAIN& Chain, bool debug) {
  std::string w;
  int type = 0;
  if (Read_Word(in, w)) {
    // The type may be given as a word or as its number; anything else leaves type at 0 and is
    // rejected.
    if (w == "discrete" || w == "1") type = DISCRETE_TIME;
    else if (w == "continuous" || w == "2") type = CONTINUOUS_TIME;
  }
  if (type == 0) {
    error("could not read chain type");
    return false;
  }
  if (debug) std::printf("Found time type = %d\n", type);

  bool rewards = false, sparse = false;
  int size = -1;
  if (Read_Word(in, w) && w == "reward") {
    rewards = true;
    Read_Word(in, w);
  }
  // "sparse" is followed by the size; otherwise the word itself must be the size, so both
  // "discrete reward sparse 4" and "continuous 3" are read.
  if (w == "sparse") {
    sparse = true;
    if (std::fscanf(in, "%d", &size) != 1) size = -1;
  } else if (!orv::read_int(w.c_str(), size)) {
    size = -1;
  }
  if (size < 0) {
    error("could not read chain size");
    return false;
  }
  if (!sparse && rewards) {
    error("full matrices for reward MC not supported");
    return false;
  }
  // Parsing fills a local chain, so Chain is left untouched on any failure.
  MARKOV_CHAIN C;
  if (!New_Markov_Chain(C, size, type)) {
    error("could not allocate memory for matrix");
    return false;
  }
  // Starts true so that a full matrix, which has no end word, gets the message about the matrix.
  bool stopped = true;
  if (!(sparse ? read_sparse(in, C, rewards, stopped) : read_full(in, C, debug))) return false;

  int init;
  if (std::fscanf(in, "%d", &init) != 1) {
    error("could not read initial state");
    if (!stopped)
      std::printf("%s: a sparse chain lists its triples, then the word stop, then the initial state "
                  "(a state number from 0): no stop was found after the triples.\n", kTag);
    else
      std::printf("%s: the initial state (a state number from 0) must follow the %s.\n", kTag,
                  sparse ? "word stop" : "matrix");
    return false;
  }
  // The initial state must lie in 0..size-1, so no initial state is valid for a chain of size 0.
  if (init < 0 || init >= size) {
    error(format("initial state %d is not a state", init));
    return false;
  }
  C.Init_State = init;
  if (!check_rows(C)) return false;
  Chain = std::move(C);
  return true;
}

}  // namespace

bool Read_Chain(FILE* in, MARKOV_CHAIN& Chain, bool debug) {
  try {
    return read_chain(in, Chain, debug);
  } catch (const Word_Too_Long&) {
    Print_Word_Too_Long(stdout, kTag);
  } catch (const std::bad_alloc&) {
    error("not enough memory");
  }
  return false;
}

bool Read_Chain(const std::string& File_Name, MARKOV_CHAIN& Chain, bool debug) {
  if (File_Name.empty()) return Read_Chain(stdin, Chain, debug);
  // The file is closed on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(File_Name.c_str(), "r"), &std::fclose);
  if (!f) {
    error("could not open input file " + File_Name);
    return false;
  }
  return Read_Chain(f.get(), Chain, debug);
}

void Write_Markov_Chain(FILE* stream, const MARKOV_CHAIN& Chain) {
  const bool rewards = Chain.Has_Rewards();
  const bool continuous = Chain.Time_Type == CONTINUOUS_TIME;
  std::fprintf(stream, "%s%s sparse\n", continuous ? "continuous" : "discrete",
               rewards ? " reward" : "");
  std::fprintf(stream, "%d\n", Chain.State_Space_Size);
  const SP_REAL_MATRIX& G = Chain.Generator;
  for (int i = 0; i < G.Size; ++i)
    for (int k = 0; k < G.Nb_Elts(i); ++k) {
      // The reader rebuilds the diagonal of a continuous chain itself.
      if (continuous && G.Elts[i][k] == i) continue;
      // Values print with four decimals, so reading them back rounds them.
      std::fprintf(stream, "%4d %4d %8.4f", i, G.Elts[i][k], G.Vals[i][k]);
      if (rewards) {
        const std::vector<double>& r = Chain.Reward.Vals[i];
        // The reward is taken at the same position k as the generator entry; a shorter reward row
        // writes 0.0.
        std::fprintf(stream, " wr %f", k < static_cast<int>(r.size()) ? r[k] : 0.0);
      }
      std::fprintf(stream, "\n");
    }
  // The end word followed by the initial state ends the text, as read_chain expects.
  std::fprintf(stream, "stop\n");
  std::fprintf(stream, "%d\n", Chain.Init_State);
}

}  // namespace orv::mc
