// Boolean matrices, interaction graphs and their Bernoulli product.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io_helpers.h"
#include "maxplus/interaction_graph.h"

namespace {

using namespace orv::mp;
constexpr double eps = M_INFINITY;

struct Read {
  Interaction_Graph g;
  mptest::Output msgs;
};

Read read_graph(const std::string& text, bool debug = false) {
  Read r;
  FILE* in = mptest::text_stream(text);
  r.msgs = mptest::capture([&] { r.g = Read_Interaction_Graph(in, debug); });
  std::fclose(in);
  return r;
}

// Prints the arc matrix as rows of 0/1 digits.
std::string arcs(const INTERACTION_GRAPH& g) {
  return mptest::written([&](FILE* f) { Write_Boolean_Matrix(g.A, f); });
}

// New arcs go to the end of the row, and an arc already present is not added again. Removing
// shifts later entries down, keeping their order. A row outside the matrix is ignored.
TEST(BooleanMatrix, SetAdjAddsOnceAndRemovesInPlace) {
  Bool_Mat A = New_Boolean_Matrix(3);
  ASSERT_TRUE(A);
  Set_Adj(*A, 0, 2, 1);
  Set_Adj(*A, 0, 1, 1);
  Set_Adj(*A, 0, 2, 1);  // present: nothing
  Set_Adj(*A, 0, 0, 1);
  EXPECT_EQ(A->Elts[0], (std::vector<int>{2, 1, 0}));
  Set_Adj(*A, 0, 2, 0);  // later entries move down
  EXPECT_EQ(A->Elts[0], (std::vector<int>{1, 0}));
  EXPECT_EQ(A->Nb_Elts[0], 2);
  Set_Adj(*A, 1, 2, 0);  // absent: nothing
  Set_Adj(*A, 7, 0, 1);  // no such row: nothing
  EXPECT_EQ(A->Nb_Elts[1], 0);
  Set_Adj(*A, 2, 1, 1);
  EXPECT_EQ(mptest::written([&](FILE* f) { Write_Boolean_Matrix(*A, f); }), "110\n000\n010\n");
  EXPECT_EQ(Max_Degree(*A), 2);
  // Row 0 has 2 arcs and row 2 has 1: 3 arcs over 3 rows is 1.0. An empty matrix averages 0.
  EXPECT_DOUBLE_EQ(Avg_Degree(*A), 1.0);
  EXPECT_FALSE(New_Boolean_Matrix(-1));
  EXPECT_EQ(Avg_Degree(*New_Boolean_Matrix(0)), 0.0);
}

TEST(InteractionGraph, SparseTextWeightsAndArcs) {
  Read r = read_graph("sp 2\n1 3\n0 1\n");
  ASSERT_TRUE(r.g);
  EXPECT_EQ(r.g->Size, 2);
  // Weights 1 and 3 are divided by their sum 4. Unequal weights make the graph not uniform.
  EXPECT_EQ(r.g->Proba, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(r.g->Pr_Cum, (std::vector<double>{0.25, 1.0}));
  EXPECT_EQ(r.g->Permut, (std::vector<int>{0, 0}));
  EXPECT_EQ(arcs(*r.g), "01\n00\n");
  EXPECT_EQ(Is_Uniform(*r.g), 0);
  EXPECT_EQ(r.msgs.out + r.msgs.err, "");
}

TEST(InteractionGraph, LastCumulativeIsSetNotSummed) {
  // 0.1 + 0.2 + 0.7 summed in doubles is not exactly 1.
  Read r = read_graph("sp 3 1 2 7");
  ASSERT_TRUE(r.g);
  // Exact equality: the last cumulative value is set to 1, not summed.
  EXPECT_EQ(r.g->Pr_Cum[2], 1.0);
  EXPECT_DOUBLE_EQ(r.g->Pr_Cum[1], 0.3);
  EXPECT_EQ(Avg_Degree(r.g->A), 0.0);
}

TEST(InteractionGraph, DuplicateArcStoredOnceAndTraced) {
  Read r = read_graph("sp 2 1 1 1 0 1 0 0 1", true);
  ASSERT_TRUE(r.g);
  EXPECT_EQ(r.g->A.Elts[1], (std::vector<int>{0}));
  // With debug on, each arc read is traced, the repeat included, but row 1 keeps 1->0 only once.
  EXPECT_EQ(r.msgs.out, "recording arc 1->0\nrecording arc 1->0\nrecording arc 0->1\n");
  EXPECT_EQ(Is_Uniform(*r.g), 1);
}

// Every arc of a node with many successors is kept once, in the order
// read, without searching the row for each new one (its speed:
// bench_maxplus's BM_Read_Fan_Graph against a plain loop).
TEST(InteractionGraph, ManyArcsFromOneNode) {
  const int n = 40000;
  std::string text = "sp " + std::to_string(n) + "\n";
  for (int i = 0; i < n; ++i) text += " 1";
  text += "\n";
  // Arcs are read from 0 to n-1 downwards and then repeat 0->7 and 0->(n-1). The row keeps the n
  // distinct arcs in reading order, n-1 first, and both repeats are dropped.
  for (int j = n - 1; j >= 0; --j) text += "0 " + std::to_string(j) + "\n";
  text += "0 7\n0 " + std::to_string(n - 1) + "\n";
  Read r = read_graph(text);
  ASSERT_TRUE(r.g);
  ASSERT_EQ(r.g->A.Nb_Elts[0], n);
  ASSERT_EQ(r.g->A.Elts[0].size(), static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) ASSERT_EQ(r.g->A.Elts[0][k], n - 1 - k);
}

TEST(InteractionGraph, FullForm) {
  // Only an entry of exactly 1 is an arc.
  Read r = read_graph("3\n1 1 1\n1 0 1\n2 1 0\n0 0 1\n");
  ASSERT_TRUE(r.g);
  // In row 1, "2 1 0", only the middle entry is an arc. The entry 2 is accepted but is not an arc.
  EXPECT_EQ(arcs(*r.g), "101\n010\n001\n");
  Read four = read_graph("4 1 1 1 1  0 1 0 0  0 0 1 0  0 0 0 1  0 0 0 0");
  ASSERT_TRUE(four.g);
  // Rows 0100, 0010 and 0001 give 3 arcs over 4 nodes, 0.75, and no node has more than one
  // successor.
  EXPECT_DOUBLE_EQ(Avg_Degree(four.g->A), 0.75);
  EXPECT_EQ(Max_Degree(four.g->A), 1);
}

TEST(InteractionGraph, BadTexts) {
  struct Case {
    const char* text;
    std::string out;
  };
  // Every case returns no graph. Parse failures stay silent, while bad counts, indices, entries or
  // weights print one line on stdout, and nothing goes to stderr. A full-form entry of 0.5 is
  // refused, whereas 2 was accepted in FullForm.
  const std::vector<Case> cases = {
      {"", ""},
      {"sp", ""},
      {"x 1", ""},
      {"sp 2 1", ""},           // a weight missing
      {"sp 2 1 z 0 1", ""},     // a weight that is no number
      {"sp 2 1 nan", ""},
      {"0", "I_Graph: error: illegal number of nodes (0).\n"},
      {"sp -3 1 1 1", "I_Graph: error: illegal number of nodes (-3).\n"},
      {"sp 2 1 1 0 1 2 0", "Error: out of range i value found (2). Abort.\n"},
      {"sp 2 1 1 0 -1", "Error: out of range j value found (-1). Abort.\n"},
      {"sp 2 1 1 5 9", "Error: out of range i value found (5). Abort.\n"},
      {"2 1 1 1 0 1", "I_Graph: error: missing or bad entry (1,1).\n"},
      {"2 1 1 1 0.5 1 1", "I_Graph: error: missing or bad entry (0,1).\n"},
      {"sp 2 0 0", "I_Graph: error: the weights sum to 0. No probabilities.\n"},
      {"sp 2 2 -1", "I_Graph: error: negative weight (-1.000000) for node 1.\n"},
  };
  for (const Case& c : cases) {
    Read r = read_graph(c.text);
    EXPECT_FALSE(r.g) << c.text;
    EXPECT_EQ(r.msgs.out, c.out) << c.text;
    EXPECT_EQ(r.msgs.err, "") << c.text;
  }
}

TEST(InteractionGraph, SparseListEndsAtTheFirstIncompletePair) {
  // "1 end" is an incomplete pair, so reading stops there and the later pair 1 0 is never read.
  Read r = read_graph("sp 2 1 1 0 1 1 end 1 0");
  ASSERT_TRUE(r.g);
  EXPECT_EQ(arcs(*r.g), "01\n00\n");
}

TEST(IGToBP, MatricesOfTheSmallGraph) {
  // Node 0 has the arc 0->1 and node 1 has none. The product has one matrix per node, and the
  // probabilities are copied from the graph.
  Read r = read_graph("sp 2 1 3 0 1");
  ASSERT_TRUE(r.g);
  Bernoulli_Product P = IG_To_BP(*r.g);
  ASSERT_TRUE(P);
  EXPECT_EQ(P->Nb_Matrices, 2);
  EXPECT_EQ(P->Size, 2);
  EXPECT_EQ(P->Proba, r.g->Proba);
  EXPECT_EQ(P->Pr_Cum, r.g->Pr_Cum);
  // Row 1 of matrix 0 stores its diagonal 0 before the arc's 1.
  EXPECT_EQ(mptest::written([&](FILE* f) { SP_Write_Matrix(BP_Matrix(*P, 0).get(), f, 1, nullptr); }),
            "sp\n  0  0   1.0000\n  1  1   0.0000\n  1  0   1.0000\nend\n");
  EXPECT_EQ(mptest::written([&](FILE* f) { SP_Write_Matrix(BP_Matrix(*P, 1).get(), f, 1, nullptr); }),
            "sp\n  0  0   0.0000\n  1  1   1.0000\nend\n");
}

TEST(IGToBP, SelfLoopChangesNothing) {
  // The self-loop 0->0 adds nothing, since the fired node already gets its own + 1 on the
  // diagonal.
  Read with = read_graph("sp 3 1 1 1 0 1 0 0 2 2");
  Read without = read_graph("sp 3 1 1 1 0 1 2 2");
  ASSERT_TRUE(with.g && without.g);
  auto a = IG_To_BP(*with.g);
  auto b = IG_To_BP(*without.g);
  for (int i = 0; i < 3; ++i) {
    auto text = [](const SP_MAXPLUS_MATRIX* m) {
      return mptest::written([&](FILE* f) { SP_Write_Matrix(m, f, 1, nullptr); });
    };
    EXPECT_EQ(text(BP_Matrix(*a, i).get()), text(BP_Matrix(*b, i).get())) << i;
  }
}

// Multiplying by matrix i is the firing of node i: it grows by one and every
// successor takes the larger of its height and the new one.
TEST(IGToBP, ProductIsTheFiringRule) {
  std::mt19937 rng(7);
  for (int round = 0; round < 30; ++round) {
    const int n = 1 + static_cast<int>(rng() % 7);
    std::string text = "sp " + std::to_string(n);
    for (int i = 0; i < n; ++i) text += " 1";
    std::vector<std::vector<int>> adj(n, std::vector<int>(n, 0));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (rng() % 3 == 0) {
          adj[i][j] = 1;
          text.append(" ").append(std::to_string(i)).append(" ").append(std::to_string(j));
        }
    Read r = read_graph(text);
    ASSERT_TRUE(r.g);
    auto P = IG_To_BP(*r.g);
    ASSERT_TRUE(P);
    for (int i = 0; i < n; ++i) {
      auto X = New_SP_MaxPlus_Vector(n, 0);
      auto Y = New_SP_MaxPlus_Vector(n, 0);
      std::vector<double> want(n);
      for (int k = 0; k < n; ++k) X->Vals[k] = static_cast<double>(rng() % 5);
      for (int k = 0; k < n; ++k) want[k] = X->Vals[k];
      want[i] = X->Vals[i] + 1;
      for (int k = 0; k < n; ++k)
        if (adj[i][k] && k != i) want[k] = std::max(X->Vals[k], X->Vals[i] + 1);
      SP_MV_Mult(*BP_Matrix(*P, i), *X, *Y);
      EXPECT_EQ(Y->Vals, want) << text << " node " << i;
    }
  }
}

}  // namespace

// The in-place firing that morvane runs, against the product by the
// graph's matrices, over long random runs of random graphs (values grow
// well past the small ones where a fault could hide).
TEST(IGToBP, FiringInPlaceIsTheMatrixProduct) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + static_cast<int>(rng() % 12);
    std::string text = "sp " + std::to_string(n);
    // Weights run from 1 to 4, so probabilities vary, and about one pair in four is an arc.
    for (int i = 0; i < n; ++i) text.append(" ").append(std::to_string(1 + rng() % 4));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (rng() % 4 == 0) text.append(" ").append(std::to_string(i)).append(" ").append(std::to_string(j));
    Read r = read_graph(text);
    ASSERT_TRUE(r.g);
    auto P = IG_To_BP(*r.g);
    ASSERT_TRUE(P);
    // No matrices are stored; BP_Matrix builds node k's matrix from the firing data when asked.
    ASSERT_TRUE(P->A.empty());
    std::vector<SP_MaxPlus_Matrix> M;
    for (int k = 0; k < n; ++k) M.push_back(BP_Matrix(*P, k));
    auto X = New_SP_MaxPlus_Vector(n, 0);
    auto Y = New_SP_MaxPlus_Vector(n, 0);
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (int step = 0; step < 2000; ++step) {
      const int k = static_cast<int>(rng() % static_cast<unsigned>(n));
      SP_MV_Mult(*M[static_cast<std::size_t>(k)], *X, *Y);
      std::swap(X, Y);
      // The same random node k fires in place on x. After 2000 steps x must equal the product
      // chain exactly, since the values stay whole numbers held in doubles.
      BP_Fire(P->Firing, k, x.data());
    }
    EXPECT_EQ(x, X->Vals) << text;
  }
}

// Linear in nodes and arcs: a 200,000-node line is a few megabytes, where
// one stored matrix per node would hold 4e10 diagonal entries.
TEST(IGToBP, ProductOfALargeGraphIsItsArcs) {
  const int n = 200000;
  std::string text = "sp " + std::to_string(n);
  for (int i = 0; i < n; ++i) text += " 1";
  for (int i = 0; i + 1 < n; ++i) text.append(" ").append(std::to_string(i)).append(" ").append(std::to_string(i + 1));
  Read r = read_graph(text);
  ASSERT_TRUE(r.g);
  auto P = IG_To_BP(*r.g);
  ASSERT_TRUE(P);
  // Start holds one offset per node plus one end mark, and Succ holds one entry per arc: n - 1 for
  // the line.
  EXPECT_EQ(P->Firing.Start.size(), static_cast<std::size_t>(n) + 1);
  EXPECT_EQ(P->Firing.Succ.size(), static_cast<std::size_t>(n) - 1);
  EXPECT_EQ(P->Nb_Matrices, n);
}
