// The flattened graph judged before it is built: its text must stay within
// what the EGL readers take back, at 76 bytes at least a new transition.
#include <gtest/gtest.h>

#include "common/read_text.h"
#include "eventgraph/egl_reader.h"
#include "eventgraph/flat_size.h"

namespace {

TEST(FlatSize, TextOfTheChainsBoundsTheCount) {
  const long long most = static_cast<long long>(orv::Max_Text_Bytes / 76);  // 14,128,181
  EXPECT_TRUE(orv::eg::Flattened_Graph_Fits(0));
  EXPECT_TRUE(orv::eg::Flattened_Graph_Fits(most));
  EXPECT_FALSE(orv::eg::Flattened_Graph_Fits(most + 1));
  EXPECT_FALSE(orv::eg::Flattened_Graph_Fits(16'000'000));
}

TEST(FlatSize, SplitChainsCountTokensBeyondTheFirst) {
  auto g = orv::eg::Read_Network_Text(
      "Size <- 2\n1 C 1.0 , 2 C 0.0 3 0.0 0.0 0.0 , 2 C 0.0 1 0.0 ;\n"
      "2 C 1.0 , 1 C 0.0 5 0.0 0.0 0.0 0.0 0.0 , 1 C 0.0 0 ;\n");
  ASSERT_TRUE(g);
  EXPECT_EQ(orv::eg::Split_Chain_Transitions(*g), 2 + 4);
}

}  // namespace
