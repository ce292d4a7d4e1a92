// The shipped examples and the examples of the format pages are accepted by
// the readers and hold what their pages say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io_helpers.h"
#include "maxplus/interaction_graph.h"
#include "maxplus/tetris.h"

namespace {

using namespace orv::mp;

// ORV_TEST_DATA is tests/unit/maxplus/data, which need not exist.
std::string top_dir() {
  // Drops the last path part of ORV_TEST_DATA, then climbs three levels from tests/unit/maxplus to
  // the top of the tree.
  std::string d = ORV_TEST_DATA;
  return d.substr(0, d.rfind('/')) + "/../../../";
}

std::string file_text(const std::string& path) {
  // A file that cannot be opened yields an empty string, and the reader then fails on it.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ```text blocks of a page.
std::vector<std::string> text_blocks(const std::string& page) {
  std::vector<std::string> blocks;
  const std::string open = "```text\n";
  // Each block runs from just after the opening fence to the next fence.
  for (auto at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    at += open.size();
    const auto end = page.find("```", at);
    blocks.push_back(page.substr(at, end - at));
    // Searching resumes after the closing fence, so it is never taken for the opening of a block.
    at = end + 3;
  }
  return blocks;
}

template <class Reader>
auto read_text(const std::string& text, Reader reader) {
  FILE* in = mptest::text_stream(text);
  // The result type is whatever the reader returns. Any text on stdout or stderr while reading
  // fails the test.
  decltype(reader(in)) result;
  mptest::Output o = mptest::capture([&] { result = reader(in); });
  std::fclose(in);
  EXPECT_EQ(o.out + o.err, "") << text;
  return result;
}

TEST(Examples, InteractionGraphs) {
  const std::string kite = top_dir() + "examples/kite.ig";
  auto read_graph = [](FILE* in) { return Read_Interaction_Graph(in); };
  auto g = read_text(file_text(kite), read_graph);
  ASSERT_TRUE(g);
  // Rows are printed as 0/1 digits by column. Node 2 points to all four nodes.
  EXPECT_EQ(mptest::written([&](FILE* f) { Write_Boolean_Matrix(g->A, f); }),
            "1110\n1110\n1111\n0011\n");
  EXPECT_EQ(Is_Uniform(*g), 1);
  const auto blocks = text_blocks(file_text(top_dir() + "docs/formats/interaction-graph.md"));
  ASSERT_EQ(blocks.size(), 2u);
  for (const std::string& b : blocks) {
    auto d = read_text(b, read_graph);
    ASSERT_TRUE(d);
    // Each page example must give every row as many arcs as the shipped kite.
    EXPECT_EQ(d->A.Nb_Elts, g->A.Nb_Elts);
  }
}

TEST(Examples, BernoulliProducts) {
  auto p = read_text(file_text(top_dir() + "examples/two_machines.bp"), Read_Bernoulli_Product);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Proba, (std::vector<double>{0.25, 0.75}));
  // Matrix 0 has 3.0 at (1, 0) and matrix 1 has 2.0 at (0, 1).
  EXPECT_EQ(Get_SP_Matrix_Entry(*p->A[0], 1, 0), 3.0);
  EXPECT_EQ(Get_SP_Matrix_Entry(*p->A[1], 0, 1), 2.0);
  const auto blocks = text_blocks(file_text(top_dir() + "docs/formats/bernoulli-product.md"));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_TRUE(read_text(blocks[0], Read_Bernoulli_Product));
}

TEST(Examples, HeapsOfPieces) {
  auto read_heap = [](FILE* in) { return Read_Tetris(in); };
  auto t = read_text(file_text(top_dir() + "examples/stairs.heap"), read_heap);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Nb_Pieces, 3);
  EXPECT_EQ(t->Piece[1]->LoProf, (std::vector<int>{-1, 1, 0}));
  EXPECT_EQ(t->Piece[1]->HiProf, (std::vector<int>{-1, 2, 1}));
  EXPECT_EQ(t->Piece[2]->HiProf, (std::vector<int>{-1, -1, 3}));
  EXPECT_EQ(t->Weight, (std::vector<double>{2, 1, 0.5}));
  const auto blocks = text_blocks(file_text(top_dir() + "docs/formats/heap-of-pieces.md"));
  ASSERT_EQ(blocks.size(), 2u);
  for (const std::string& b : blocks) EXPECT_TRUE(read_text(b, read_heap));
  // The page's second block must be the shipped file byte for byte.
  EXPECT_EQ(blocks[1], file_text(top_dir() + "examples/stairs.heap"));
}

}  // namespace

namespace {

// What orvillan writes (its expected heaps) is read back by the heap reader.
TEST(Examples, HeapsWrittenFromGraphsReadBack) {
  int seen = 0;
  // Each expected heap must read with no messages. Every piece needs at least one column whose
  // LoProf is 0, and seen > 0 makes sure the directory held at least one heap.
  for (const auto& e : std::filesystem::directory_iterator(top_dir() + "tests/cli/orvillan/expected")) {
    if (e.path().extension() != ".heap") continue;
    ++seen;
    auto t = read_text(file_text(e.path().string()), [](FILE* in) { return orv::mp::Read_Tetris(in); });
    ASSERT_TRUE(t) << e.path();
    for (const auto& p : t->Piece) {
      int columns = 0;
      for (int lo : p->LoProf) columns += lo == 0;
      EXPECT_GT(columns, 0) << e.path();
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
