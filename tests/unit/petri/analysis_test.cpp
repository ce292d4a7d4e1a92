// Structural predicates, the time scale and the zero-time layering, on nets
// read from PNL text. The layering is also checked against a direct
// transcription of the matrix algorithm on random nets.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "petri/analysis.h"
#include "petri/pnl_reader.h"

using namespace orv::pn;

namespace {

// The parser's stdout is captured and thrown away. A null net fails the current test but is still
// returned, so callers must not go on with it.
NetPtr read(const std::string& text) {
  testing::internal::CaptureStdout();
  NetPtr net = Read_Network_Buffer(text, "test.pnl");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(net) << text;
  return net;
}

// The messages as they would be printed.
std::string text(const Messages& m) {
  // Joins the messages in order, as printing them one after another would.
  std::string all;
  for (const std::string& s : m) all += s;
  return all;
}

std::vector<int> entries(const Report& r) {
  // A Report holds its entry count in slot 0, then that many (kind, index) pairs, with kind 0 for
  // a transition and 1 for a place in the cases below. An empty report yields no pairs.
  return r.empty() ? std::vector<int>{} : std::vector<int>(r.begin() + 1, r.begin() + 1 + 2 * r[0]);
}

// T1 -> P1 -> T2 -> P2 -> T1: a loop whose laws the tests vary.
std::string loop(const std::string& t1, const std::string& t2, const std::string& p1,
                 const std::string& p2) {
  // T1 outputs to place 1, which feeds T2; T2 outputs to place 2, which feeds T1. Each place's law
  // text carries its delay, then its token count and one lag per token, as the lag cases use.
  return "Transitions <- 2\nPlaces <- 2\n"
         "T 1 \"a\" " + t1 + " , 1 ;\nT 2 \"b\" " + t2 + " , 2 ;\n"
         "P 1 \"x\" " + p1 + " , 2 ;\nP 2 \"y\" " + p2 + " , 1 ;\n";
}

}  // namespace

TEST(Analysis, GcdAndIsInteger) {
  // Expected gcd for each pair: zero with n gives n, and negative inputs give the positive gcd.
  struct { int a, b, g; } cases[] = {
      {0, 5, 5}, {5, 0, 5}, {7, 7, 7}, {12, 18, 6}, {18, 12, 6}, {10, 15, 5}, {1, 9, 1},
      // Magnitudes: the plain recursion never ends on two negatives.
      {-10, -5, 5}, {-4, 6, 2}};
  for (auto c : cases) EXPECT_EQ(gcd(c.a, c.b), c.g) << c.a << " " << c.b;
  // The default tolerance takes 3.000001 as integral but not 2.05; the second argument widens it.
  EXPECT_TRUE(Is_Integer(3.000001));
  EXPECT_TRUE(Is_Integer(-2.0));
  EXPECT_FALSE(Is_Integer(2.5));
  EXPECT_FALSE(Is_Integer(2.05));
  EXPECT_TRUE(Is_Integer(2.05, 0.1));
}

// The result is the scale divided by the gcd of every delay and lag counted in ticks of 1/scale,
// or 0 on failure. For scale 10, delays 0.5 and 1.5 are 5 and 15 ticks, gcd 5, result 10 / 5 = 2.
TEST(Analysis, TimeScale) {
  struct Case {
    const char* what;
    std::string net;
    int sources_also, scale, result;
    const char* message;
  } cases[] = {
      {"gcd of 10, 5, 15", loop("C 0.5", "C 1.5", "C 0.0 1 0.0", "C 0.0 0"), 0, 10, 2, ""},
      {"all zero", loop("C 0.0", "C 0.0", "C 0.0 0", "C 0.0 0"), 0, 10, 1, ""},
      {"exponential", loop("E 1.0", "C 1.5", "C 0.0 0", "C 0.0 0"), 0, 10, 0,
       "Trans. 0 (a) has non integer delay.\n"},
      {"bernoulli counts as the scale", loop("B 0.5", "C 0.2", "C 0.0 0", "C 0.0 0"), 0, 10, 5, ""},
      {"discrete values", loop("D [ 0.5 1.0 ] [ 0.5 0.5 ]", "C 1.0", "C 0.0 0", "C 0.0 0"), 0, 10, 2,
       ""},
      {"discrete, one value not integral",
       loop("D [ 0.25 1.0 ] [ 0.5 0.5 ]", "C 1.0", "C 0.0 0", "C 0.0 0"), 0, 10, 0,
       "Trans. 0 (a) has non integer delay.\n"},
      {"place delay", loop("C 1.0", "C 1.0", "C 0.33 0", "C 0.0 0"), 0, 10, 0,
       "Place 0 (x) has non integer delay.\n"},
      {"lag", loop("C 1.0", "C 1.0", "C 0.0 1 0.25", "C 0.0 0"), 0, 2, 0,
       "Place 0 (x) has non integer lag times.\n"},
      {"lag fits", loop("C 1.0", "C 1.0", "C 0.0 1 0.25", "C 0.0 0"), 0, 4, 4, ""},
      {"zero scale", loop("C 1.0", "C 1.0", "C 0.0 0", "C 0.0 0"), 0, 0, 0,
       "Find_Time_Scale: error: time scale 0 is not positive.\n"},
      {"negative scale", loop("C 1.0", "C 1.0", "C 0.0 0", "C 0.0 0"), 0, -10, 0,
       "Find_Time_Scale: error: time scale -10 is not positive.\n"},
      {"delay too large for ticks", loop("C 10000000000.0", "C 1.0", "C 0.0 0", "C 0.0 0"), 0, 10, 0,
       "Trans. 0 (a) has non integer delay.\n"},
  };
  // Each case reads its net and checks both the returned scale and the single message, if any.
  for (const Case& c : cases) {
    NetPtr net = read(c.net);
    // Arguments: the net, whether random sources are checked too, the scale, the collect-all flag
    // and the report, null here.
    Time_Scale r = Find_Time_Scale(*net, c.sources_also, c.scale, 0, nullptr);
    EXPECT_EQ(r.scale, c.result) << c.what;
    // An empty message string means no message at all.
    EXPECT_EQ(r.messages, *c.message ? Messages{c.message} : Messages{}) << c.what;
  }
}

TEST(Analysis, TimeScaleSources) {
  // T1 has no input: a source, whose random delay is tolerated unless
  // Sources_Also asks for it.
  std::string text =
      "Transitions <- 2\nPlaces <- 1\nT 1 \"src\" E 1.0 , 1 ;\nT 2 C 0.5 ;\n"
      "P 1 C 0.0 0 , 2 ;\n";
  NetPtr net = read(text);
  // The exponential source is left out, so only T2's 0.5 counts: 5 ticks, 10 / 5 = 2.
  Time_Scale r = Find_Time_Scale(*net, 0, 10, 0, nullptr);
  EXPECT_EQ(r.scale, 2);
  EXPECT_EQ(r.messages, Messages{});
  // The extra flag reports the tolerated source without failing the scale.
  r = Find_Time_Scale(*net, 0, 10, 0, nullptr, true);
  EXPECT_EQ(r.scale, 2);
  EXPECT_EQ(r.messages, Messages{"Trans. 0 (src) has non integer delay... but that's ok.\n"});
  // With sources checked, the source's exponential delay fails the whole scale.
  r = Find_Time_Scale(*net, 1, 10, 0, nullptr);
  EXPECT_EQ(r.scale, 0);
  EXPECT_EQ(r.messages, Messages{"Trans. 0 (src) has non integer delay.\n"});
  // A transition recycling itself through its own place is a source too.
  NetPtr rec = read("Transitions <- 1\nPlaces <- 1\nT 1 E 1.0 , 1 ;\nP 1 C 0.0 1 0.0 , 1 ;\n");
  EXPECT_EQ(Is_Source_Transition(*rec, 0), 1);
  r = Find_Time_Scale(*rec, 0, 10, 0, nullptr);
  // The source is tolerated and the place's delay and lag are 0, so the all-zero result of 1
  // applies.
  EXPECT_EQ(r.scale, 1);
  EXPECT_EQ(r.messages, Messages{});
}

TEST(Analysis, TimeScaleTestingListsEveryBadObject) {
  NetPtr net = read(loop("E 1.0", "U 1.0 2.0", "C 0.25 0", "C 0.5 0"));
  // A report with room for its count only, starting at zero entries; it grows as failures are
  // added.
  Report bad(1, 0);
  // With the collect-all flag every failing transition and place is listed, not only the first.
  Time_Scale r = Find_Time_Scale(*net, 1, 2, 1, &bad);
  EXPECT_EQ(r.scale, 0);
  EXPECT_EQ(r.messages, (Messages{"Trans. 0 (a) has non integer delay.\n",
                                  "Trans. 1 (b) has non integer delay.\n",
                                  "Place 0 (x) has non integer delay.\n"}));
  // Transitions 0 and 1, then place 0.
  EXPECT_EQ(entries(bad), (std::vector<int>{0, 0, 0, 1, 1, 0}));
  // Without Testing it stops at the first one.
  r = Find_Time_Scale(*net, 1, 2, 0, nullptr);
  EXPECT_EQ(r.scale, 0);
  EXPECT_EQ(r.messages, Messages{"Trans. 0 (a) has non integer delay.\n"});
}

TEST(Analysis, DeterminismPredicates) {
  NetPtr net = read(
      "Transitions <- 3\nPlaces <- 2\nT 1 \"a\" E 1.0 , 1 ;\nT 2 C 1.0 , 2 ;\nT 3 \"c\" U 0.0 1.0 ;\n"
      "P 1 E 2.0 0 , 2 ;\nP 2 \"q\" C 0.0 0 , 3 ;\n");
  // Stops at the first failure without report mode.
  Check c = Has_All_Deterministic_Transitions(*net, 0, nullptr);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{"Trans. 0 (a) has non constant delay.\n"});
  Report r;
  // In report mode every non-constant transition and place is listed; the place is unnamed, hence
  // "()".
  c = Has_All_Deterministic_Objects(*net, 1, &r);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, (Messages{"Trans. 0 (a) has non constant delay.\n",
                                  "Trans. 2 (c) has non constant delay.\n",
                                  "Place 0 () has non constant delay.\n"}));
  // Transitions 0 and 2, then place 0, as (kind, index) pairs.
  EXPECT_EQ(entries(r), (std::vector<int>{0, 0, 0, 2, 1, 0}));
  // Places are not looked at once the transitions failed, unless reporting.
  c = Has_All_Deterministic_Objects(*net, 0, nullptr);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{"Trans. 0 (a) has non constant delay.\n"});
  // Nor when the transitions pass: the places' failure is the verdict.
  c = Has_All_Deterministic_Places(*net, 0, nullptr);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{"Place 0 () has non constant delay.\n"});
  // Tagged objects are skipped.
  net->T[0].Tag = net->T[2].Tag = net->P[0].Tag = 1;
  c = Has_All_Deterministic_Objects(*net, 1, &r);
  EXPECT_EQ(c.ok, 1);
  EXPECT_EQ(c.messages, Messages{});
}

TEST(Analysis, RoutingPredicates) {
  // Place 1: Competition over T1, T2; place 2: Random; place 3: priority
  // over T1 (immediate) and T3 (timed); place 4: no routing, two outputs.
  std::string head = "Transitions <- 3\nPlaces <- 4\nT 1 C 0.0 ;\nT 2 C 0.0 ;\nT 3 C 1.0 ;\n";
  NetPtr net = read(head +
                    "P 1 \"comp\" C 0.0 0 Competition , 1 , 2 ;\n"
                    "P 2 C 0.0 0 Random [ 0.5 0.5 ] , 1 , 2 ;\n"
                    "P 3 \"prio\" C 0.0 0 Competition Priority [ T 3 T 1 ] , 1 , 3 ;\n"
                    "P 4 C 0.0 0 , 2 , 3 ;\n");
  Report r;
  // The random place passes; competition, priority and a place with two outputs and no routing all
  // count as competition routing.
  Check c = Has_All_Routing_Places(*net, 1, &r);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, (Messages{"Place 0 (comp) has competition routing.\n",
                                  "Place 2 (prio) has competition routing.\n",
                                  "Place 3 () has competition routing.\n"}));
  // Places 0, 2 and 3.
  EXPECT_EQ(entries(r), (std::vector<int>{1, 0, 1, 2, 1, 3}));
  // Priority is simulable only over immediate transitions; the message is
  // left out when the failures are being collected.
  Report s;
  // The same three places are collected, but in report mode no message is produced.
  c = Has_Simulable_Places(*net, 1, &s);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{});
  EXPECT_EQ(entries(s), (std::vector<int>{1, 0, 1, 2, 1, 3}));
  c = Has_Simulable_Places(*net, 0, nullptr);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{"Place 0 (comp) has competition routing.\n"});
  // The priority place alone names its first timed output.
  net->P[0].Tag = 1;
  c = Has_Simulable_Places(*net, 0, nullptr);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages,
            (Messages{"Place 2 (prio) has competition routing.\n",
                      "The outputs of a Priority place must be C 0.0: transition 2 () is not.\n"}));

  // Priority over two immediate transitions, cyclic routing, competition with a single output and
  // a place with no outputs all pass.
  NetPtr ok = read(head + "P 1 C 0.0 0 Competition Priority [ T 2 T 1 ] , 1 , 2 ;\n"
                          "P 2 C 0.0 0 Cyclic [ T 1 T 3 ] , 1 , 3 ;\nP 3 C 0.0 0 Competition , 3 ;\n"
                          "P 4 C 0.0 0 ;\n");
  c = Has_Simulable_Places(*ok, 0, nullptr);
  EXPECT_EQ(c.ok, 1);
  EXPECT_EQ(c.messages, Messages{});
}

TEST(Analysis, IntegralTransitionsAndSources) {
  // T1 a source with a geometric law, T2 an exponential source, T3 fed.
  NetPtr net = read(
      "Transitions <- 3\nPlaces <- 1\nT 1 \"g\" G 0.5 , 1 ;\nT 2 \"e\" E 1.0 , 1 ;\n"
      "T 3 \"u\" U 0.0 1.0 ;\nP 1 C 0.0 0 , 3 ;\n");
  // With both flags off, the geometric and exponential sources pass and only the uniform law
  // fails.
  Check c = Has_Integral_Transitions(*net, 0, 0, nullptr);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{"Trans. 2 (u) has non constant/discrete delay.\n"});
  Report r;
  // With both flags set, the exponential source joins the failures and messages give way to the
  // report: transitions 1 and 2.
  c = Has_Integral_Transitions(*net, 1, 1, &r);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, Messages{});
  EXPECT_EQ(entries(r), (std::vector<int>{0, 1, 0, 2}));
  Report s;
  // Both source transitions are reported, as transitions 0 and 1.
  c = Has_Real_Sources(*net, 1, &s);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.messages, (Messages{"Transition 0 (g) has no input.\n",
                                  "Transition 1 (e) has no input.\n"}));
  EXPECT_EQ(entries(s), (std::vector<int>{0, 0, 0, 1}));
}

TEST(Analysis, ReportGrowsPastItsSize) {
  // Starts with room for only two slots after the count; five pairs must still all be kept.
  Report r(3, 0);
  for (int k = 0; k < 5; ++k) Add_Report_Entry(r, k % 2, k);
  EXPECT_EQ(r[0], 5);
  EXPECT_EQ(entries(r), (std::vector<int>{0, 0, 1, 1, 0, 2, 1, 3, 0, 4}));
}

TEST(Analysis, Measures) {
  NetPtr net = read(
      "Transitions <- 2\nPlaces <- 2\nT 1 C 1.5 , 1 ;\nT 2 C 4.0 , 1 , 2 ;\n"
      "P 1 C 0.5 3 0.0 2.0 1.0 , 2 ;\nP 2 C 2.0 1 7.0 , 1 ;\n");
  // The largest lag is place 2's 7.0.
  EXPECT_DOUBLE_EQ(Max_Lag(*net), 7.0);
  EXPECT_DOUBLE_EQ(Max_Delay(*net), 6.0);  // place 2 (2.0) after T2 (4.0)
  // Place 0 holds three tokens with lags 0.0, 2.0 and 1.0; the flag changes the count from 1 to 2.
  EXPECT_EQ(Nb_Available_Tokens(net->P[0], 1), 2);
  EXPECT_EQ(Nb_Available_Tokens(net->P[0], 0), 1);
  // Tagging place 2 leaves place 0: largest lag 2.0, and a delay of 0.5 after T2's 4.0, which
  // gives 4.5.
  net->P[1].Tag = 1;
  EXPECT_DOUBLE_EQ(Max_Lag(*net), 2.0);
  EXPECT_DOUBLE_EQ(Max_Delay(*net), 4.5);
  net->P[0].Tag = 1;
  // With every place tagged both measures fall back to -1e12.
  EXPECT_DOUBLE_EQ(Max_Lag(*net), -1e12);
  EXPECT_DOUBLE_EQ(Max_Delay(*net), -1e12);
}

namespace {

// The messages, then the levels as "-debug" shows them.
std::string layers_of(const PetriNet& net, int* result = nullptr, bool debug = false) {
  // The layers text is added only when the layering succeeded; on a cycle the messages already
  // hold the report.
  Layering l = topological_analysis(net, debug);
  if (result) *result = l.ok;
  return text(l.messages) + (l.ok ? Layer_Struct_Text(l.layers) : "");
}

std::vector<std::vector<int>> levels(const LAYER_STRUCT& l) {
  std::vector<std::vector<int>> all;
  // Each level's transition indices, in the order the layering put them.
  for (int k = 0; k < l.Nb_Levels; ++k) all.push_back(l.Level[k]->Node_Id);
  return all;
}

}  // namespace

TEST(Analysis, Layers) {
  // A chain of immediate transitions T1 -> T2 -> T3, plus T4 on its own.
  NetPtr chain = read(
      "Transitions <- 4\nPlaces <- 2\nT 1 C 0.0 , 1 ;\nT 2 C 0.0 , 2 ;\nT 3 C 1.0 ;\nT 4 C 0.0 ;\n"
      "P 1 C 0.0 0 , 2 ;\nP 2 C 0.0 0 , 3 ;\n");
  // T4 has no input, so it shares level 0 with T1. T3 is timed but still waits for the immediate
  // T2 through a zero-delay place.
  Layering l = topological_analysis(*chain);
  EXPECT_EQ(l.ok, 1);
  EXPECT_EQ(levels(l.layers), (std::vector<std::vector<int>>{{0, 3}, {1}, {2}}));
  EXPECT_EQ(l.messages, Messages{});
  EXPECT_EQ(l.cycle, std::vector<int>{});
  EXPECT_EQ(Layer_Struct_Text(l.layers),
            "Layer structure:\nLayer  0: 0 3 \nLayer  1: 1 \nLayer  2: 2 \n");
  // A timed transition upstream breaks the chain.
  chain->T[0].Tr_Law->Parameters[0] = 2.0;
  EXPECT_EQ(layers_of(*chain), "Layer structure:\nLayer  0: 0 1 3 \nLayer  1: 2 \n");
  // Tagged transitions make no dependency and land in level 0.
  chain->T[0].Tr_Law->Parameters[0] = 0.0;
  // With T1 immediate again and T2 tagged, T2 waits for nothing, and T3's only feeder is tagged,
  // so all four share level 0.
  chain->T[1].Tag = 1;
  EXPECT_EQ(layers_of(*chain), "Layer structure:\nLayer  0: 0 1 2 3 \n");

  // Priority [T 3, T 1]: transition 1 (index 0) after transition 3.
  NetPtr prio = read(
      "Transitions <- 3\nPlaces <- 1\nT 1 C 1.0 ;\nT 2 C 1.0 ;\nT 3 C 1.0 ;\n"
      "P 1 C 0.0 0 Competition Priority [ T 3 T 1 ] , 1 , 3 ;\n");
  // Transition 1 (index 0) waits for transition 3 (index 2) and lands one level below; transition
  // 2 (index 1) is free.
  EXPECT_EQ(layers_of(*prio), "Layer structure:\nLayer  0: 1 2 \nLayer  1: 0 \n");
}

TEST(Analysis, ZeroTimeCycle) {
  int r = -1;
  NetPtr net = read(loop("C 0.0", "C 0.0", "C 0.0 1 0.0", "C 0.0 0"));
  Layering l = topological_analysis(*net);
  EXPECT_EQ(l.ok, 0);
  // The cycle holds zero-based indices; the message prints them one-based with names and closes on
  // the first.
  EXPECT_EQ(l.cycle, (std::vector<int>{0, 1}));
  EXPECT_EQ(l.layers.Nb_Levels, 0);
  EXPECT_EQ(l.messages, (Messages{"Error: the network has a zero time cycle.\n",
                                  "1 (a) -> 2 (b) -> 1\n"}));
  // A place that holds its tokens for a while is no same-instant dependency.
  NetPtr timed = read(loop("C 0.0", "C 0.0", "C 1.0 1 0.0", "C 0.0 0"));
  // Place 1's delay of 1.0 cuts T2's wait for T1; T1 still waits for T2 through place 2, so T2
  // comes first.
  EXPECT_EQ(layers_of(*timed, &r), "Layer structure:\nLayer  0: 1 \nLayer  1: 0 \n");
  EXPECT_EQ(r, 1);
  // A self-loop never clears; an unnamed transition prints no brackets.
  NetPtr self = read("Transitions <- 2\nPlaces <- 1\nT 1 C 1.0 ;\nT 2 C 0.0 , 1 ;\nP 1 C 0.0 1 0.0 , 2 ;\n");
  EXPECT_EQ(layers_of(*self, &r), "Error: the network has a zero time cycle.\n2 -> 2\n");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(topological_analysis(*self).cycle, std::vector<int>{1});
}

// The trace shows the zero-time dependencies (row i marks what transition i
// waits for) and the walk: T1 -> T2 -> T3 leads nowhere, T4 <-> T5 closes.
TEST(Analysis, ZeroTimeCycleTrace) {
  NetPtr net = read(
      "Transitions <- 5\nPlaces <- 4\n"
      "T 1 \"a\" C 0.0 , 1 ;\nT 2 \"b\" C 0.0 , 2 ;\nT 3 \"c\" C 0.0 ;\n"
      "T 4 \"d\" C 0.0 , 3 ;\nT 5 \"e\" C 0.0 , 4 ;\n"
      "P 1 C 0.0 0 , 2 ;\nP 2 C 0.0 0 , 3 ;\nP 3 C 0.0 0 , 5 ;\nP 4 C 0.0 1 0.0 , 4 ;\n");
  int r = -1;
  // Of the five, only T4 and T5 wait on each other; the chain through T3 ends.
  EXPECT_EQ(layers_of(*net, &r),
            "Error: the network has a zero time cycle.\n4 (d) -> 5 (e) -> 4\n");
  EXPECT_EQ(topological_analysis(*net, true).cycle, (std::vector<int>{3, 4}));
  // In debug mode the dependency matrix comes first, one row per transition with its name at the
  // right, then the walk. From 0 it reaches 1, finds nothing further, backs off, then starts from
  // 3 and closes the cycle at 4.
  EXPECT_EQ(layers_of(*net, &r, true),
            "Adj matrix:\n     | a\nx    | b\n x   | c\n    x| d\n   x | e\n"
            "Error: the network has a zero time cycle.\n"
            "Looking for zero weight cycle\n"
            "... Dep=0 -> 1 x Back to 0 ... Dep=1 ... Dep=2 ... Dep=3 -> 4 4 (d) -> 5 (e) -> 4\n");
  EXPECT_EQ(r, 0);
}

namespace {

// The matrix algorithm as first described: n x n dependencies, one pass per
// level, and the candidate-pruning depth-first cycle search.
std::string literal_layers(const PetriNet& net) {
  int n = net.Nb_Trans;
  // D[i][j] = 1 means transition i must wait, in the same instant, for transition j.
  std::vector<std::vector<char>> D(n, std::vector<char>(n, 0));
  for (int i = 0; i < n; ++i) {
    // A tagged transition waits for nothing, and a tagged feeder (line below) is waited for by no
    // one.
    if (net.T[i].Tag) continue;
    for (const auto& in : net.T[i].Inputs) {
      const PL_DES& p = net.P[in.Dest];
      // A tagged place, or one holding tokens for a nonzero delay, makes no same-instant
      // dependency.
      if (p.Tag || Delay_Of(p.Pl_Law.get()) != 0.0) continue;
      for (const auto& src : p.Inputs)
        if (!net.T[src.Dest].Tag && Delay_Of(net.T[src.Dest].Tr_Law.get()) == 0.0) D[i][src.Dest] = 1;
    }
  }
  // In a priority place each listed transition waits for the one listed before it.
  for (const PL_DES& p : net.P) {
    if (p.Tag || !p.Routing || p.Routing->Type != 'P') continue;
    for (int j = 0; j + 1 < p.Outdegree; ++j)
      D[p.Routing->Cycle[j + 1]->Number][p.Routing->Cycle[j]->Number] = 1;
  }
  std::string out;
  char buf[64];
  std::vector<char> placed(n, 0);
  std::vector<std::vector<int>> levels;
  int left = n;
  // Each pass takes every unplaced transition whose dependencies were all placed in earlier
  // passes. placed is updated only after the scan, so transitions found in the same pass never
  // depend on each other.
  while (left > 0) {
    std::vector<int> level;
    for (int j = 0; j < n; ++j) {
      if (placed[j]) continue;
      bool free = true;
      for (int l = 0; l < n && free; ++l)
        if (D[j][l] && !placed[l]) free = false;
      if (free) level.push_back(j);
    }
    // No free transition left: everything still unplaced is on or behind a cycle.
    if (level.empty()) break;
    for (int j : level) placed[j] = 1;
    left -= static_cast<int>(level.size());
    levels.push_back(level);
  }
  if (left == 0) {
    out = "Layer structure:\n";
    for (size_t l = 0; l < levels.size(); ++l) {
      std::snprintf(buf, sizeof buf, "Layer %2d: ", static_cast<int>(l));
      out += buf;
      for (int t : levels[l]) out += std::to_string(t) + " ";
      out += "\n";
    }
    return out;
  }
  out = "Error: the network has a zero time cycle.\n";
  // A transition becomes a candidate when a transition waits for it that has an index at least as
  // high, or that is already a candidate. This one forward pass prunes the starts that cannot lie
  // on a cycle.
  std::vector<char> cand(n, 0);
  for (int a = 0; a < n; ++a)
    for (int c = 0; c < n; ++c)
      if (D[c][a] && (c >= a || cand[c])) cand[a] = 1;
  std::vector<int> path;
  // A depth-first walk from each start in turn, following to the first candidate that waits for
  // the current end of the path. At a dead end that transition stops being a candidate and the
  // path backs off; reaching a transition already on the path prints the cycle from there.
  for (int start = 0; start < n; ++start) {
    path.assign(1, start);
    while (!path.empty()) {
      int cur = path.back(), c = 0;
      while (c < n && !(D[c][cur] && cand[c])) ++c;
      if (c == n) {
        cand[cur] = 0;
        path.pop_back();
        continue;
      }
      for (size_t k = 0; k < path.size(); ++k) {
        if (path[k] != c) continue;
        for (size_t m = k; m < path.size(); ++m) {
          // One-based numbers, with the name in brackets only when the transition has one.
          out += (m > k ? "-> " : "") + std::to_string(path[m] + 1) + " ";
          if (!net.T[path[m]].Name.empty()) out += "(" + net.T[path[m]].Name + ") ";
        }
        return out + "-> " + std::to_string(c + 1) + "\n";
      }
      path.push_back(c);
    }
  }
  // Reached only if the pruning removed every transition on the cycle.
  return out + "Error in analysis: no cycle found ?!?\n";
}

}  // namespace

TEST(Analysis, LayersMatchTheMatrixAlgorithm) {
  std::mt19937 rng(12345);
  int cycles = 0;
  for (int round = 0; round < 300; ++round) {
    // n is from 2 to 61 transitions, m from 1 to 2n places.
    int n = 2 + static_cast<int>(rng() % 60);
    int m = 1 + static_cast<int>(rng() % (2 * n));
    std::string text = "Transitions <- " + std::to_string(n) + "\nPlaces <- " + std::to_string(m) + "\n";
    std::vector<std::vector<int>> outs(n);
    std::vector<int> consumer(m);
    for (int j = 0; j < m; ++j) {
      // Each place gets one random producer and one random consumer, so transitions can feed
      // themselves or form any loop.
      outs[rng() % n].push_back(j);
      consumer[j] = static_cast<int>(rng() % n);
    }
    for (int i = 0; i < n; ++i) {
      // About three transitions in four are named and two in three are immediate.
      text += "T " + std::to_string(i + 1) + (rng() % 4 ? " \"t" + std::to_string(i) + "\"" : "") +
              (rng() % 3 ? " C 0.0" : " C 1.0");
      for (int j : outs[i]) text += " , " + std::to_string(j + 1);
      text += " ;\n";
    }
    for (int j = 0; j < m; ++j)
      text += "P " + std::to_string(j + 1) + (rng() % 5 ? " C 0.0" : " C 2.0") + " 0 , " +
              std::to_string(consumer[j] + 1) + " ;\n";
    NetPtr net = read(text);
    ASSERT_TRUE(net);
    // Tags are set after reading, about one transition in ten, on the net both layerings then see.
    for (auto& t : net->T) t.Tag = rng() % 10 == 0;
    std::string want = literal_layers(*net);
    // Counts the rounds whose expected text starts with the cycle error.
    cycles += want.rfind("Error", 0) == 0;
    EXPECT_EQ(layers_of(*net), want) << text;
  }
  EXPECT_GT(cycles, 20);  // both outcomes are exercised
}
