// Max-plus kernels against the plain max/+ loop over the same numbers (no
// eps handling, flat arrays): the ratio of the two is the cost of the library.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#include <random>
#include <vector>

#include "maxplus/interaction_graph.h"
#include "maxplus/maxplus.h"
#include "maxplus/tetris.h"

namespace {

using namespace orv::mp;

// eps_percent of the entries eps, the rest in [-10, 10).
std::vector<double> random_values(std::size_t n, unsigned seed, int eps_percent = 10) {
  // The seed is fixed per call, so a kernel and its plain loop see the same numbers: the full
  // benchmarks use seed 1 for A and seed 2 for B in both.
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-10.0, 10.0);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<double> v(n);
  // A percent in 0..99 is drawn first, and below eps_percent the entry is M_INFINITY. With 10
  // about one entry in ten is eps, and with 0 none is. The value is drawn only for the other
  // entries, so the sequence of values depends on eps_percent.
  for (double& x : v) x = percent(gen) < eps_percent ? M_INFINITY : value(gen);
  return v;
}

Full_MaxPlus_Matrix full_from(const std::vector<double>& v, int n) {
  auto A = New_Full_MaxPlus_Matrix(n, n, 0);
  // Copies the n*n values in order into Vals, so v must hold exactly n*n entries, as every caller
  // passes.
  std::copy(v.begin(), v.end(), A->Vals.data());
  return A;
}

void BM_Full_MM_Mult(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int eps_percent = static_cast<int>(state.range(1));
  auto A = full_from(random_values(std::size_t(n) * n, 1, eps_percent), n);
  auto B = full_from(random_values(std::size_t(n) * n, 2, eps_percent), n);
  auto R = New_Full_MaxPlus_Matrix(n, n, 0);
  for (auto _ : state) {
    // R is allocated once, outside the timed loop, so only the product is timed. DoNotOptimize and
    // ClobberMemory keep its writes from being removed.
    Full_MM_Mult(*A, *B, *R);
    benchmark::DoNotOptimize(R->Vals.data());
    benchmark::ClobberMemory();
  }
  // Counts n*n*n max/+ steps per iteration: for n = 1000 that is 1e9 items.
  state.SetItemsProcessed(state.iterations() * n * n * int64_t(n));
}

void BM_Plain_Full_Loop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int eps_percent = static_cast<int>(state.range(1));
  const std::vector<double> a = random_values(std::size_t(n) * n, 1, eps_percent);
  const std::vector<double> b = random_values(std::size_t(n) * n, 2, eps_percent);
  std::vector<double> r(std::size_t(n) * n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      double* ri = r.data() + std::size_t(i) * n;
      // Each result row starts at M_INFINITY, the eps value, so the first max over k sets it from
      // a[i][k] + b[k][j].
      std::fill(ri, ri + n, M_INFINITY);
      // In i-k-j order the inner loop reads row k of b and writes row i of r in sequence. eps
      // entries are added like any other number, with no test.
      for (int k = 0; k < n; ++k) {
        const double aik = a[std::size_t(i) * n + k];
        const double* bk = b.data() + std::size_t(k) * n;
        for (int j = 0; j < n; ++j) ri[j] = std::max(ri[j], aik + bk[j]);
      }
    }
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n * n * int64_t(n));
}

// 100,000 rows of 10 entries in random columns, held both ways.
struct Sparse_Data {
  // Builds a ROWS by ROWS matrix with PER_ROW distinct columns per row. The entries are held both
  // in the library's sparse matrix and in flat start/col/val arrays, with col/val in the order
  // drawn.
  static constexpr int ROWS = 100000;
  static constexpr int PER_ROW = 10;
  SP_MaxPlus_Matrix M;
  std::vector<int> start;  // row i holds col/val[start[i] .. start[i+1])
  std::vector<int> col;
  std::vector<double> val;
  std::vector<double> x;
  Sparse_Data() {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> column(0, ROWS - 1);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    M = New_SP_MaxPlus_Matrix(ROWS, ROWS, 1);
    for (int i = 0; i < ROWS; ++i) {
      start.push_back(static_cast<int>(col.size()));
      for (int k = 0; k < PER_ROW; ++k) {
        int j = column(gen);
        while (Get_SP_Matrix_Entry(*M, i, j) != M_INFINITY) j = column(gen);
        const double v = value(gen);
        Set_SP_Matrix_Entry(*M, i, j, v);
        col.push_back(j);
        val.push_back(v);
      }
    }
    // The closing start[ROWS] equals col.size(), which is 1,000,000. It lets start[i + 1] bound
    // the last row too.
    start.push_back(static_cast<int>(col.size()));
    // x uses seed 4 with the default 10 percent of eps entries.
    x = random_values(ROWS, 4);
  }
};

const Sparse_Data& sparse_data() {
  // A function-local static is built once, on first use, and shared by the four sparse benchmarks,
  // so its construction falls outside every timed loop.
  static const Sparse_Data data;
  return data;
}

void BM_SP_MV_Mult(benchmark::State& state) {
  const Sparse_Data& d = sparse_data();
  auto X = New_SP_MaxPlus_Vector(Sparse_Data::ROWS, 0);
  X->Vals = d.x;
  auto Res = New_SP_MaxPlus_Vector(Sparse_Data::ROWS, 0);
  for (auto _ : state) {
    SP_MV_Mult(*d.M, *X, *Res);
    benchmark::DoNotOptimize(Res->Vals.data());
    benchmark::ClobberMemory();
  }
  // Counts one item per stored entry: 100000 * 10 = 1e6 per iteration.
  state.SetItemsProcessed(state.iterations() * Sparse_Data::ROWS * Sparse_Data::PER_ROW);
}

void BM_SP_VM_Mult(benchmark::State& state) {
  const Sparse_Data& d = sparse_data();
  auto X = New_SP_MaxPlus_Vector(Sparse_Data::ROWS, 0);
  X->Vals = d.x;
  auto Res = New_SP_MaxPlus_Vector(Sparse_Data::ROWS, 0);
  for (auto _ : state) {
    SP_VM_Mult(*X, *d.M, *Res);
    benchmark::DoNotOptimize(Res->Vals.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Sparse_Data::ROWS * Sparse_Data::PER_ROW);
}

// The same entries in flat arrays indexed by row starts.
void BM_Plain_Sparse_Loop(benchmark::State& state) {
  const Sparse_Data& d = sparse_data();
  std::vector<double> res(Sparse_Data::ROWS);
  for (auto _ : state) {
    for (int i = 0; i < Sparse_Data::ROWS; ++i) {
      // Row i's result is the max of x[col] + val over its entries, starting from eps, and is
      // assigned once per row.
      double r = M_INFINITY;
      for (int k = d.start[i]; k < d.start[i + 1]; ++k)
        r = std::max(r, d.x[d.col[k]] + d.val[k]);
      res[i] = r;
    }
    benchmark::DoNotOptimize(res.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Sparse_Data::ROWS * Sparse_Data::PER_ROW);
}

// The transposed product over the same flat arrays: what SP_VM_Mult does.
void BM_Plain_Sparse_Transposed_Loop(benchmark::State& state) {
  const Sparse_Data& d = sparse_data();
  std::vector<double> res(Sparse_Data::ROWS);
  for (auto _ : state) {
    // The result must be reset at every iteration, because entries from many rows accumulate into
    // res[col] instead of being assigned once.
    std::fill(res.begin(), res.end(), M_INFINITY);
    for (int i = 0; i < Sparse_Data::ROWS; ++i) {
      const double xi = d.x[i];
      for (int k = d.start[i]; k < d.start[i + 1]; ++k) {
        double& r = res[d.col[k]];
        r = std::max(r, xi + d.val[k]);
      }
    }
    benchmark::DoNotOptimize(res.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Sparse_Data::ROWS * Sparse_Data::PER_ROW);
}

// Readers on texts that once cost quadratic time: one node with n
// successors, and a last line of n "#" without its newline. Each is set
// against a plain loop over the same text (strtol over the numbers, a count
// of the characters): a ratio that stays level as n grows is linear.
std::string fan_graph(int n) {
  // The text is a header "sp n", a line of n " 1" tokens, then n lines "0 j" with j going down
  // from n-1 to 0. This gives node 0 with n successors. For n = 2 it is "sp 2\n 1 1\n0 1\n0 0\n".
  std::string text = "sp " + std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i) text += " 1";
  text += "\n";
  for (int j = n - 1; j >= 0; --j) text.append("0 ").append(std::to_string(j)).append("\n");
  return text;
}

FILE* stream_of(const std::string& text) {
  // Each call makes a new temporary file that the caller must close. The rewind makes the reader
  // start at the first byte.
  FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

void BM_Read_Fan_Graph(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = fan_graph(n);
  for (auto _ : state) {
    // The file is made and written inside the timed loop here and in the plain counterpart alike,
    // so the ratio compares the reading.
    FILE* f = stream_of(text);
    Interaction_Graph g = Read_Interaction_Graph(f);
    std::fclose(f);
    benchmark::DoNotOptimize(g.get());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Plain_Fan_Graph(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = fan_graph(n);
  for (auto _ : state) {
    FILE* f = stream_of(text);
    std::string all(text.size(), '\0');
    all.resize(std::fread(all.data(), 1, all.size(), f));
    std::fclose(f);
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(n));
    // The offset 3 skips "sp " to the count. strtol then reads n, the n numbers of the second
    // line, and n pairs (from, to), pushing each to onto rows[from]. In the fan text every from is
    // 0.
    const char* p = all.c_str() + 3;
    char* end = nullptr;
    std::strtol(p, &end, 10);
    for (int i = 0; i < n; ++i) std::strtol(p = end, &end, 10);
    for (int k = 0; k < n; ++k) {
      const long from = std::strtol(p = end, &end, 10);
      rows[static_cast<std::size_t>(from)].push_back(static_cast<int>(std::strtol(p = end, &end, 10)));
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Read_Tetris_Hashes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The text ends without a newline after the n "#" characters, which is the case under test.
  const std::string text = "Columns 1\n" + std::string(static_cast<std::size_t>(n), '#');
  // The reader reports each "#" on standard output: send it to /dev/null
  // for the run, and give the benchmark its own output back after.
  std::fflush(stdout);
  // Saves standard output's descriptor and points descriptor 1 at /dev/null for the run. The
  // fflush before this keeps earlier buffered output going to the real output, and the fflush
  // after the loop empties the reader's output into /dev/null before the saved descriptor is
  // restored.
  const int saved = dup(1), null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  for (auto _ : state) {
    Tetris t = Read_Tetris_Text(text);
    benchmark::DoNotOptimize(t.get());
  }
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(null);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Plain_Tetris_Hashes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = "Columns 1\n" + std::string(static_cast<std::size_t>(n), '#');
  for (auto _ : state) {
    long hashes = 0;
    // Counts the '#' characters of the whole text. The header has none.
    for (char c : text) hashes += c == '#';
    benchmark::DoNotOptimize(hashes);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

// Arguments: the size, and the share of eps entries in percent.
BENCHMARK(BM_Full_MM_Mult)->Args({500, 10})->Args({1000, 10})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Full_Loop)->Args({500, 10})->Args({1000, 10})->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SP_MV_Mult)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SP_VM_Mult)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_Sparse_Loop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Plain_Sparse_Transposed_Loop)->Unit(benchmark::kMicrosecond);

// Each size is ten times the other, so a linear reader takes about ten times as long at the larger
// one, as its plain loop does.
BENCHMARK(BM_Read_Fan_Graph)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Fan_Graph)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Tetris_Hashes)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain_Tetris_Hashes)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
