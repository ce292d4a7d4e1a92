#include "eventgraph/mp_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/random_variates.h"
#include "egl_test_util.h"
#include "eventgraph/egl_reader.h"

namespace {

using orv::eg::EG_EPSILON;
using orv::eg::MP_Tables;

constexpr double eps = EG_EPSILON;

int load(MP_Tables& m, const std::string& text) {
  return m.Set_Event_Graph(orv::eg::Read_Network_Text(text));
}

std::vector<double> product(const std::vector<double>& X, const std::vector<double>& Y, int n) {
  std::vector<double> Z(static_cast<size_t>(n * n), eps);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      const double a = X[static_cast<size_t>(i * n + k)];
      if (!(a > eps)) continue;
      for (int j = 0; j < n; ++j) {
        const double b = Y[static_cast<size_t>(k * n + j)];
        if (b > eps) Z[static_cast<size_t>(i * n + j)] = std::max(Z[static_cast<size_t>(i * n + j)], a + b);
      }
    }
  return Z;
}

std::vector<double> apply(const std::vector<double>& A, const std::vector<double>& v, int n) {
  std::vector<double> out(static_cast<size_t>(n), eps);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      const double a = A[static_cast<size_t>(i * n + k)], b = v[static_cast<size_t>(k)];
      if (a > eps && b > eps) out[static_cast<size_t>(i)] = std::max(out[static_cast<size_t>(i)], a + b);
    }
  return out;
}

// Sums along paths come out in another order here, so compare with a
// tolerance, but epsilon exactly.
void expect_close(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i] > eps, want[i] > eps) << i;
    ASSERT_NEAR(got[i], want[i], 1e-9) << i;
  }
}

// One firing round of a constant graph computed without layers: relax the
// token-free places until nothing moves (they form no cycle in a live graph).
std::vector<double> reference_step(const orv::EventGraph& g, const std::vector<double>& prev) {
  const size_t n = static_cast<size_t>(g.Size);
  std::vector<double> x(n, eps);
  for (size_t pass = 0; pass <= n; ++pass) {
    bool moved = false;
    for (size_t t = 0; t < n; ++t) {
      double b = eps;
      for (const orv::PLACE_DESC* q : g.T[t]->Inputs) {
        const double v = q->Init_Pop > 0 ? prev[static_cast<size_t>(q->Input_Id - 1)]
                                         : x[static_cast<size_t>(q->Input_Id - 1)];
        if (v > eps) b = std::max(b, v + q->Place_Law->Parameters[0]);
      }
      const double nx = b > eps ? b + g.T[t]->Trans_Law->Parameters[0] : eps;
      if (nx != x[t]) {
        x[t] = nx;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return x;
}

// A live, flat, constant graph: token-free places go forward only, marked
// places anywhere, some pairs joined twice.
std::string random_graph(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> pick(1, n), tenth(0, 40), coin(0, 2);
  std::ostringstream s;
  s << "Size <- " << n << "\n";
  for (int t = 1; t <= n; ++t) {
    s << t << " C " << tenth(gen) % 5 << "." << tenth(gen) % 10;
    for (int k = 0; k < 3; ++k) {
      const int d = pick(gen);
      const bool marked = d <= t || coin(gen) == 0;
      s << ", " << d << " C " << tenth(gen) << ".5 " << (marked ? "1 0.0" : "0");
    }
    s << ";\n";
  }
  return s.str();
}

const char* TWO =
    "Size <- 2\n"
    "1 C 1.0, 2 C 2.0 1 0.5;\n"
    "2 C 1.0, 1 C 3.0 0;\n";

TEST(MpTables, OneStepMatrixSliceAndIdentity) {
  MP_Tables m;
  ASSERT_EQ(load(m, TWO), 2);
  ASSERT_EQ(m.Le_Reseau()->Nb_Layers, 2);
  EXPECT_EQ(m.Le_Reseau()->Level[0].Node_Id, std::vector<int>{1});

  std::vector<double> A;
  m.Fill_Matrix(A);
  EXPECT_EQ(A, (std::vector<double>{7.0, eps, 3.0, eps}));

  ASSERT_EQ(m.Init_Times(1), 1);
  std::vector<double> S;
  ASSERT_EQ(m.Fill_Slice(S, 1), 1);
  EXPECT_EQ(S, A);
  ASSERT_EQ(m.Fill_Slice(S, 0), 1);
  EXPECT_EQ(S, (std::vector<double>{0.0, eps, eps, 0.0}));
}

TEST(MpTables, CheckCodesInOrder) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {TWO, 2},
      {"Size <- 2\n1 C 1.0, 2 C 0.0 0;\n2 C 1.0, 1 C 0.0 0;\n", orv::eg::EG_NOT_LIVE},
      // Not live and not FIFO: liveness decides.
      {"Size <- 2\n1 E 1.0, 2 C 0.0 0;\n2 C 1.0, 1 C 0.0 0;\n", orv::eg::EG_NOT_LIVE},
      {"Size <- 2\n1 E 1.0, 2 C 0.0 1 0.0;\n2 C 1.0, 1 C 0.0 1 0.0;\n", orv::eg::EG_NOT_FIFO},
      {"Size <- 1\n1 C 1.0, 1 E 1.0 2 0.0 0.0;\n", orv::eg::EG_NOT_FIFO},
      {"Size <- 1\n1 C 1.0, 1 C 1.0 2 0.0 0.0;\n", orv::eg::EG_NOT_FLAT},
      // A random transition is fine when it is recycled.
      {"Size <- 1\n1 E 1.0, 1 C 0.0 1 0.0;\n", 1},
  };
  for (const Case& c : cases) {
    MP_Tables m;
    EXPECT_EQ(load(m, c.text), c.code) << c.text;
    EXPECT_NE(m.Le_Reseau(), nullptr);
  }
  MP_Tables m;
  EXPECT_EQ(m.Get_Event_Graph("/nonexistent/graph.egl"), orv::eg::EG_UNREADABLE);
  EXPECT_EQ(m.Le_Reseau(), nullptr);
}

// The checks trace only for tables that asked, whatever others did before.
TEST(MpTables, TraceIsPerTables) {
  const std::string text = "Size <- 2\n1 C 1.0 , 2 C 1.0 0 ;\n2 C 1.0 , 1 C 1.0 1 0.0 ;\n";
  MP_Tables traced;
  traced.Trace(true);
  MP_Tables quiet;
  EXPECT_EQ(egl_test::capture([&] { load(traced, text); }).out, "Adj0 ====\n01\n00\n");
  EXPECT_EQ(egl_test::capture([&] { load(quiet, text); }).out, "");
}

TEST(MpTables, RecycledAndFifo) {
  MP_Tables m;
  load(m, "Size <- 2\n1 E 1.0, 1 C 0.0 1 0.0, 2 C 0.0 0;\n2 C 1.0, 1 C 0.0 1 0.0;\n");
  const orv::EventGraph& g = *m.Le_Reseau();
  EXPECT_EQ(orv::eg::is_recycled(0, g), 1);
  EXPECT_EQ(orv::eg::is_recycled(1, g), 0);
  EXPECT_EQ(orv::eg::is_fifo(g), 1);
}

// Slices, vectors and one-step matrices agree with an independent
// computation, across more columns than one work block holds.
TEST(MpTables, SlicesAreProductsOfSteps) {
  for (unsigned seed : {1u, 2u, 3u}) {
    MP_Tables m;
    const int n = 70;
    ASSERT_EQ(load(m, random_graph(n, seed)), n) << seed;
    const orv::EventGraph& g = *m.Le_Reseau();

    std::vector<double> A;
    m.Fill_Matrix(A);
    for (int col = 0; col < n; ++col) {
      std::vector<double> unit(static_cast<size_t>(n), eps);
      unit[static_cast<size_t>(col)] = 0.0;
      const std::vector<double> x = reference_step(g, unit);
      std::vector<double> column;
      for (int i = 0; i < n; ++i) column.push_back(A[static_cast<size_t>(i * n + col)]);
      expect_close(column, x);
    }

    std::vector<double> S;
    ASSERT_EQ(m.Fill_Slice(S, 3), 1);
    expect_close(S, product(A, product(A, A, n), n));

    std::vector<double> V(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) V[static_cast<size_t>(i)] = i % 3 == 0 ? eps : i * 0.25;
    const std::vector<double> expected = apply(S, V, n);
    ASSERT_EQ(m.Fill_Vector(V, 3), 1);
    expect_close(V, expected);
  }
}

// Slices of impulses that reach few transitions (a ring of token-free and
// marked places) and of impulses that reach them all (long slices of the
// random graphs, stepped whole) are the products of one-step matrices.
TEST(MpTables, SparseAndWholeSlicesAreProducts) {
  std::ostringstream ring;
  const int r = 600;
  ring << "Size <- " << r << "\n";
  for (int t = 1; t <= r; ++t)
    ring << t << " C 1." << t % 7 << ", " << t % r + 1 << " C 0.5 " << (t % 3 == 0 ? "1 0.0" : "0")
         << ", " << t << " C 0.25 1 0.0;\n";
  struct Case {
    std::string text;
    int n, H;
  } cases[] = {{ring.str(), r, 4}, {ring.str(), r, 0}, {random_graph(70, 4), 70, 12},
               {random_graph(130, 5), 130, 9}};
  for (const Case& c : cases) {
    MP_Tables m;
    ASSERT_EQ(load(m, c.text), c.n);
    std::vector<double> A;
    m.Fill_Matrix(A);
    std::vector<double> P(static_cast<size_t>(c.n * c.n), eps);
    for (int i = 0; i < c.n; ++i) P[static_cast<size_t>(i * c.n + i)] = 0.0;
    for (int h = 0; h < c.H; ++h) P = product(A, P, c.n);
    orv::eg::Row_Matrix S;
    ASSERT_EQ(m.Fill_Slice(S, c.H), 1);
    expect_close(S.dense(), P);
  }
}

// Rows keep their entries by column, sparse or, once fuller, dense.
TEST(MpTables, RowMatrixRows) {
  orv::eg::Row_Matrix R;
  R.reset(6);
  R.append(0, 2, 1.5);
  R.append(0, 5, 0.0);
  for (int j = 0; j < 6; ++j) R.append(3, j, j == 4 ? eps : j * 2.0);
  std::vector<std::pair<int, double>> row0, row3;
  R.for_each(0, [&](int j, double x) { row0.emplace_back(j, x); });
  R.for_each(3, [&](int j, double x) { row3.emplace_back(j, x); });
  EXPECT_EQ(row0, (std::vector<std::pair<int, double>>{{2, 1.5}, {5, 0.0}}));
  EXPECT_EQ(row3, (std::vector<std::pair<int, double>>{{0, 0.0}, {1, 2.0}, {2, 4.0}, {3, 6.0}, {5, 10.0}}));
  const std::vector<double> D = R.dense();
  EXPECT_EQ(D[2], 1.5);
  EXPECT_EQ(D[1], eps);
  EXPECT_EQ(D[3 * 6 + 5], 10.0);
  EXPECT_EQ(D[5 * 6 + 5], eps);
}

// Parallel places between one pair each keep their own holding time.
TEST(MpTables, ParallelPlacesKeepTheirLaws) {
  MP_Tables m;
  ASSERT_EQ(load(m,
                 "Size <- 2\n"
                 "1 C 1.0, 2 C 1.0 0, 2 C 5.0 0, 2 C 9.0 1 0.0;\n"
                 "2 C 1.0, 1 C 0.0 1 0.0;\n"),
            2);
  std::vector<double> S, A;
  ASSERT_EQ(m.Fill_Slice(S, 1), 1);
  m.Fill_Matrix(A);
  // x2(k) = max(x1(k) + 5, x1(k-1) + 9) + 1, x1(k) = x2(k-1) + 1.
  const std::vector<double> want{eps, 1.0, 10.0, 7.0};
  EXPECT_EQ(S, want);
  EXPECT_EQ(A, want);
}

TEST(MpTables, TablesDrawInOrderAndRedrawOnlyRandomLaws) {
  MP_Tables m;
  ASSERT_EQ(load(m,
                 "Size <- 2\n"
                 "1 E 1.0, 1 C 0.0 1 0.0, 2 C 0.5 0;\n"
                 "2 E 2.0, 2 C 0.0 1 0.0;\n"),
            2);
  const int H = 4;
  ASSERT_EQ(m.Init_Times(H), 1);
  srandom(11);
  std::vector<double> S;
  ASSERT_EQ(m.Fill_Slice(S, H), 1);
  srandom(11);
  std::vector<double> want;
  for (int h = 0; h < H; ++h) want.push_back(orv::Exponential(1.0));
  for (int h = 0; h < H; ++h) want.push_back(orv::Exponential(2.0));
  const orv::eg::Draw_Tables& t = m.Tables();
  std::vector<double> got(t.Fire_Times[0]);
  got.insert(got.end(), t.Fire_Times[1].begin(), t.Fire_Times[1].end());
  EXPECT_EQ(got, want);
  for (const auto& hold : t.Hold_Times) EXPECT_EQ(hold.size(), 1u);

  const std::vector<double> first = S;
  ASSERT_EQ(m.Fill_Slice(S, H), 1);
  EXPECT_NE(S, first);
}

// Tables keeping fewer rows than they draw hold the first rows of full ones,
// and leave the random sequence where full ones would: each draw of every
// table, random places included, is made all the same.
TEST(MpTables, ShortTablesKeepTheFirstRowsOfTheSameDraws) {
  const orv::EventGraphPtr g = orv::eg::Read_Network_Text(
      "Size <- 2\n"
      "1 E 1.0, 1 C 0.0 1 0.0, 2 U 0.5 1.5 0;\n"
      "2 R 2 2.0, 2 C 0.0 1 0.0, 1 E 3.0 1 0.0;\n");
  ASSERT_TRUE(g);
  auto tables = [&](int kept) {
    orv::eg::Draw_Tables t;
    t.T_Dont_Do_It.assign(2, 0);
    t.P_Dont_Do_It.assign(g->P.size(), 0);
    for (size_t q = 0; q < g->P.size(); ++q) t.P_Dont_Do_It[q] = g->P[q]->Place_Law->Name == 'C';
    t.Fire_Times.assign(2, std::vector<double>(static_cast<size_t>(kept)));
    for (size_t q = 0; q < g->P.size(); ++q)
      t.Hold_Times.emplace_back(t.P_Dont_Do_It[q] ? 1 : static_cast<size_t>(kept), 0.0);
    t.Length = 16;
    t.Kept = kept;
    return t;
  };
  orv::eg::Draw_Tables full = tables(16), cut = tables(3);
  for (int round = 0; round < 2; ++round) {
    srandom(7 + round);
    orv::eg::Fill_Tables(*g, full, 16);
    const double after_full = orv::U_0_1();
    srandom(7 + round);
    orv::eg::Fill_Tables(*g, cut, 16);
    EXPECT_EQ(orv::U_0_1(), after_full);
    for (int t = 0; t < 2; ++t)
      EXPECT_EQ(cut.Fire_Times[t], std::vector<double>(full.Fire_Times[t].begin(), full.Fire_Times[t].begin() + 3));
    for (size_t q = 0; q < g->P.size(); ++q) {
      if (full.P_Dont_Do_It[q]) continue;
      EXPECT_EQ(cut.Hold_Times[q], std::vector<double>(full.Hold_Times[q].begin(), full.Hold_Times[q].begin() + 3));
    }
  }
}

// A slice longer than the tables grows them rather than reading past them.
TEST(MpTables, LongSliceGrowsTables) {
  MP_Tables m;
  ASSERT_EQ(load(m, "Size <- 1\n1 E 1.0, 1 C 0.0 1 0.0;\n"), 1);
  ASSERT_EQ(m.Init_Times(2), 1);
  std::vector<double> S;
  ASSERT_EQ(m.Fill_Slice(S, 50), 1);
  EXPECT_EQ(m.Tables().Fire_Times[0].size(), 50u);
  double sum = 0;
  for (double x : m.Tables().Fire_Times[0]) sum += x;
  EXPECT_NEAR(S[0], sum, 1e-9);
}

TEST(MpTables, InitialVectors) {
  MP_Tables m;
  // Chain 1 -> 2 of token-free places, closed by a marked place 2 -> 1.
  ASSERT_EQ(load(m, "Size <- 2\n1 C 1.0, 2 C 0.0 0;\n2 C 2.0, 1 C 0.0 1 4.0;\n"), 2);
  std::vector<double> Y;
  m.Fill_Initial_Vector_Flat(Y, 0);
  EXPECT_EQ(Y, (std::vector<double>{1.0, 3.0}));
  m.Fill_Initial_Vector_Flat(Y, 1);
  EXPECT_EQ(Y, (std::vector<double>{eps, 2.0}));
  // Without an impulse, from the lag of the token.
  m.Fill_Initial_Vector_Flat(Y, -1);
  EXPECT_EQ(Y, (std::vector<double>{5.0, 7.0}));
  // The default vector reaches past the first layer, through the
  // token-free place: the same first firings.
  m.Fill_Initial_Vector(Y);
  EXPECT_EQ(Y, (std::vector<double>{5.0, 7.0}));

  // A holding time on the token-free place delays the impulse.
  ASSERT_EQ(load(m, "Size <- 2\n1 C 1.0, 2 C 0.5 0;\n2 C 2.0, 1 C 0.0 1 4.0;\n"), 2);
  m.Fill_Initial_Vector_Flat(Y, 0);
  EXPECT_EQ(Y, (std::vector<double>{1.0, 3.5}));
}

// The first firings the simulator computes for the same graph: a token
// from its lag 4.0 held 3.0, then 1.0 of firing; 5.0 held and 2.0 fired
// downstream. Every vector counts the holding times the matrices count.
TEST(MpTables, InitialVectorsHoldTheLaggedTokens) {
  MP_Tables m;
  ASSERT_EQ(load(m, "Size <- 2\n1 C 1.0, 2 C 5.0 0;\n2 C 2.0, 1 C 3.0 1 4.0;\n"), 2);
  std::vector<double> Y;
  m.Fill_Initial_Vector(Y);
  EXPECT_EQ(Y, (std::vector<double>{8.0, 15.0}));
  m.Fill_Initial_Vector_Flat(Y, -1);
  EXPECT_EQ(Y, (std::vector<double>{8.0, 15.0}));
  // An impulse on transition 1 ignores the lag.
  m.Fill_Initial_Vector_Flat(Y, 0);
  EXPECT_EQ(Y, (std::vector<double>{1.0, 8.0}));
}

TEST(MpTables, GeometricFromOneInSingleDraws) {
  orv::LawPtr law = orv::Parse_Law('G', orv::REAL_LIST{0.5}, {}, {});
  for (int i = 0; i < 200; ++i) {
    const double x = orv::eg::Draw_One(law.get());
    ASSERT_GE(x, 1.0);
    ASSERT_EQ(x, static_cast<double>(static_cast<long>(x)));
  }
}

}  // namespace
