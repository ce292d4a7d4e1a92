/*
 * Checks that Read_Config sizes its tables by the sessions it actually reads and keeps only the
 * switches each session crosses. It also checks that crossing, port, route and crosses answer from
 * those tables.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "atm/atm.h"

namespace {

bool read_text(const std::string& text, orv::atm::CONFIG& cf) {
  // fmemopen needs a non-const buffer even though it opens it only for reading; messages go to
  // /dev/null so that failing reads stay quiet.
  FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  FILE* msg = std::fopen("/dev/null", "w");
  const bool ok = orv::atm::Read_Config(in, cf, msg);
  std::fclose(msg);
  std::fclose(in);
  return ok;
}

// A count of sessions is a claim: the tables grow with the sessions the text
// holds, not with the count it announces.
TEST(AtmConfig, TablesGrowWithTheSessionsRead) {
  orv::atm::CONFIG cf;
  // Reading fails here, yet the tables must still hold at most one entry.
  EXPECT_FALSE(read_text("1 2 1 1 4194304", cf));
  EXPECT_LE(cf.Rows.size(), 1u);
  EXPECT_LE(cf.Through[0].size(), 1u);
  EXPECT_LE(cf.NumSw.size(), 1u);

  orv::atm::CONFIG half;
  EXPECT_FALSE(read_text("1 4 1 1 1000000 E 1.0 1 1 1 2 E 2.0 1 1 2 3", half));
  EXPECT_LE(half.Rows.size(), 3u);
}

// The tables hold the crossings: a session that passes one switch of many
// has rows for that one only.
TEST(AtmConfig, TablesHoldOnlyTheCrossings) {
  // The text names many switches, and the sessions after them cross only four in all, as listed
  // checks below.
  std::string text = "1000";
  for (int k = 0; k < 1000; ++k) text += " 2 1 1";
  text += " 3 E 1.0 1 7 1 2 E 1.0 2 1000 2 1 7 2 2 E 1.0 1 1 1 1";
  orv::atm::CONFIG cf;
  ASSERT_TRUE(read_text(text, cf));
  ASSERT_EQ(cf.Rows.size(), 3u);
  EXPECT_EQ(cf.Rows[0].size(), 1u);
  EXPECT_EQ(cf.Rows[1].size(), 2u);
  std::size_t listed = 0;
  for (const auto& at : cf.Through) listed += at.size();
  EXPECT_EQ(listed, 4u);
  ASSERT_EQ(cf.Through[6].size(), 2u);
  EXPECT_EQ(cf.Through[6][1].s, 1);
  EXPECT_EQ(cf.Through[6][1].t, 1);
  // crossing gives a position in the session's row, 0 for the first, and -1 for session 2, which
  // is not listed at switch 6.
  EXPECT_EQ(cf.crossing(1, 999), 0);
  EXPECT_EQ(cf.crossing(1, 6), 1);
  EXPECT_EQ(cf.crossing(2, 6), -1);
  EXPECT_EQ(cf.port(6, 1), 2);
  EXPECT_EQ(cf.route(1, 6), (std::vector<int>{2, 2}));
  EXPECT_EQ(cf.route(2, 6), (std::vector<int>{-1, 0}));
}

TEST(AtmConfig, EverySessionIsRoutedWhenAllAreThere) {
  orv::atm::CONFIG cf;
  ASSERT_TRUE(read_text("2 4 1 1 2 1 1 2 E 1.0 2 1 2 3 2 1 2 E 2.0 1 1 4 1", cf));
  ASSERT_EQ(cf.Rows.size(), 2u);
  ASSERT_EQ(cf.Through[0].size(), 2u);
  ASSERT_EQ(cf.Through[1].size(), 1u);
  EXPECT_TRUE(cf.crosses(0, 0));
  EXPECT_TRUE(cf.crosses(0, 1));
  EXPECT_TRUE(cf.crosses(1, 0));
  EXPECT_FALSE(cf.crosses(1, 1));
  EXPECT_EQ(cf.route(0, 0)[0], 2);
  EXPECT_EQ(cf.route(0, 0).back(), 3);
  EXPECT_EQ(cf.route(1, 1).back(), 0);
  EXPECT_EQ(cf.port(0, 1), 2);
  EXPECT_EQ(cf.port(1, 0), 1);
}

}  // namespace
