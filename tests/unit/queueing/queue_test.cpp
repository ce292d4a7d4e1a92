/*
 * Tests the queueing library on service-epoch sequences (a transient part B, then the increments
 * Inc repeated period after period) and on the waiting-time distribution and moments under Poisson
 * arrivals, both for the n-th customer and in the stationary limit. make builds and prepares a
 * SEQUENCE. captured collects what a call prints, so that printed tables can be read back with
 * values and checked against grid points. forward_F and md1_F compute reference results by other
 * means. stationary runs the H, Phi and Tau steps in that order, each taking what the step before
 * it produced. The Context tests check that switches and log-factorial tables belong to each
 * context.
 */
#include "queueing/queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace qn = orv::qn;

namespace {

// T is the index of the last transient epoch, so B holds T + 1 points, and D is the number of
// increments in a period. The last argument of Prepare_Data is the value written at points marked
// in Eps (see EpsTakesFirstPoint); make marks none.
qn::SEQUENCE make(std::vector<double> B, std::vector<double> Inc) {
  qn::SEQUENCE s;
  s.T = static_cast<int>(B.size()) - 1;
  s.D = static_cast<int>(Inc.size());
  s.B = std::move(B);
  s.Inc = std::move(Inc);
  qn::Prepare_Data(qn::Context{}, s, 0.0);
  return s;
}

template <class F>
std::string captured(F&& f) {
  testing::internal::CaptureStdout();
  // The flush pushes printf output that is still buffered in stdio into the capture before it is
  // read.
  f();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Second column of the result lines.
std::vector<double> values(const std::string& text) {
  // Reads x y pairs until extraction fails, so the first line that is not two numbers ends the
  // list.
  std::istringstream in(text);
  std::vector<double> v;
  double x, y;
  while (in >> x >> y) v.push_back(y);
  return v;
}

std::vector<double> grid(double a, double b, double step) {
  std::vector<double> v;
  // The 1e-12 slack keeps the last point b when a + i * step rounds slightly above it, so the grid
  // has as many points as the printed range.
  for (int i = 0; a + i * step <= b + 1e-12; ++i) v.push_back(a + i * step);
  return v;
}

// The n-th waiting time is max over m <= n of B_m - S_m, S_m the m-th
// Poisson arrival. Forward in time: follow the arrival count at the points
// B_m - x and drop the paths with N(B_m - x) >= m.
double forward_F(double lambda, const qn::SEQUENCE& s, int n, double x) {
  // With m = 0 and S_0 = 0, the wait is at least B_0, so F is 0 below B[0].
  if (x < s.B[0]) return 0.0;
  // p[c] is the probability that c arrivals have come by time t on a path not yet dropped; it
  // starts with no arrival at time 0.
  std::vector<double> p{1.0};
  double t = 0.0;
  for (int m = 1; m <= n; ++m) {
    // Upper_Value(m - 1, s) is B_m, as EpochsAndIntervals shows. When y <= 0, N(y) = 0 < m, so no
    // path is dropped.
    const double y = qn::Upper_Value(m - 1, s) - x;
    if (y <= 0) continue;
    const double d = lambda * (y - t);
    t = y;
    // q has only m cells, so paths that reach m or more arrivals by time y vanish. Each cell gains
    // the Poisson chance of c2 - c arrivals over (t, y], computed in log form.
    std::vector<double> q(static_cast<std::size_t>(m), 0.0);
    for (std::size_t c = 0; c < p.size(); ++c)
      for (int c2 = static_cast<int>(c); c2 < m; ++c2)
        q[c2] += p[c] * std::exp(-d + (c2 - c) * std::log(d) - std::lgamma(c2 - c + 1.0));
    p = q;
  }
  // The total mass of the surviving paths is P(W_n <= x).
  double sum = 0.0;
  for (double v : p) sum += v;
  return sum;
}

// M/D/1 with service s: Erlang's distribution and the first two moments.
double md1_F(double lambda, double s, double x) {
  const double rho = lambda * s;
  double sum = 0.0;
  for (int j = 0; j <= static_cast<int>(std::floor(x / s)); ++j) {
    const double u = lambda * (j * s - x);
    // u = lambda (j s - x) is never positive, so the terms alternate in sign. For x < s only the j
    // = 0 term is left and F = 1 - rho.
    sum += std::pow(u, j) / std::tgamma(j + 1.0) * std::exp(-u);
  }
  return (1 - rho) * sum;
}

struct Stat {
  std::vector<double> H, Tau;
  qn::MATRIX Phi;
};

// Phi needs H and Tau needs Phi, so the order matters. Tau's status is not checked. V is either
// s.T, when only moments are wanted, or Stat_Range_Size for a printed range.
Stat stationary(qn::Context& ctx, double lambda, const qn::SEQUENCE& s, int V) {
  Stat r;
  EXPECT_EQ(qn::Compute_H_Coefs(ctx, lambda, s, r.H), 0);
  EXPECT_EQ(qn::Compute_Phi_Coefs(ctx, lambda, s, r.H, r.Phi, V), 0);
  qn::Compute_Tau_Coefs(ctx, lambda, s, r.Phi, r.Tau);
  return r;
}

}  // namespace

TEST(Sequence, EpochsAndIntervals) {
  // B: 0.5 1 | 1.25 2 | 2.25 3 | ...
  const qn::SEQUENCE s = make({0.5, 1.0}, {0.25, 0.75});
  const double up[] = {0.5, 1.0, 1.25, 2.0, 2.25, 3.0};
  // Upper_Value(N) is B_{N+1}: -1 gives B_0 = 0.5, and after B_1 = 1.0 the points climb by 0.25
  // and 0.75 in turn.
  for (int N = -1; N <= 4; ++N) EXPECT_DOUBLE_EQ(qn::Upper_Value(N, s), up[N + 1]) << N;
  const struct {
    double x;
    int m;
  } cases[] = {{0.4, -1}, {0.5, 0}, {0.99, 0}, {1.0, 1}, {1.2, 1}, {1.25, 2},
               {1.9, 2},  {2.0, 3}, {2.3, 4},  {3.0, 5}, {100.1, 199}};
  // Interval_Nb gives the m with Upper_Value(m - 1) <= x < Upper_Value(m). For example, 2.3 lies
  // in [2.25, 3.0), so m = 4. For 100.1 the last point not above it is 100.0 = B_199, so m = 199.
  for (const auto& c : cases) EXPECT_EQ(qn::Interval_Nb(c.x, s), c.m) << c.x;
  // Far points stay clear of integer overflow.
  EXPECT_GT(qn::Interval_Nb(1e300, s), 0);
}

TEST(Sequence, AlignedTables) {
  const qn::SEQUENCE s = make({0.5, 1.0}, {0.25, 0.75});
  EXPECT_EQ(s.C, (std::vector<double>{0.25, 1.0, 1.25}));
  EXPECT_EQ(s.CS, (std::vector<double>{0.0, 0.75, 1.0}));
  EXPECT_DOUBLE_EQ(s.Cycle_Length, 1.0);
  // Gamma is 0.5 here, the cycle length 1.0 over D = 2; in the Context test it is 2.0 over 1.
  EXPECT_DOUBLE_EQ(s.Gamma, 0.5);
  // A transient longer than the period walks the increments backwards.
  const qn::SEQUENCE t = make({0, 1, 2, 3}, {0.5});
  // C ends at B_T = 3 and steps back by the single increment 0.5, which gives T + 1 = 4 entries.
  EXPECT_EQ(t.C, (std::vector<double>{1.5, 2.0, 2.5, 3.0}));
  EXPECT_EQ(t.CS, (std::vector<double>{0.0, 0.5}));
}

TEST(Sequence, EpsTakesFirstPoint) {
  qn::SEQUENCE s;
  s.T = 1;
  s.D = 1;
  s.B = {0.0, 0.0};
  s.Eps = {false, true};
  s.Inc = {1.0};
  qn::Prepare_Data(qn::Context{}, s, 2.5);
  // Only the point marked in Eps takes the 2.5, which leaves B increasing.
  EXPECT_EQ(s.B, (std::vector<double>{0.0, 2.5}));
  EXPECT_FALSE(qn::Is_Decreasing(s));
  qn::Prepare_Data(qn::Context{}, s, -1.0);  // the mark stays: a second preparation re-applies it
  // With B_1 = -1 below B_0 = 0, the sequence counts as decreasing.
  EXPECT_TRUE(qn::Is_Decreasing(s));
}

TEST(Numerics, PoissonAndDif) {
  qn::Context ctx;
  // Poisson(lambda, k) is lambda^k e^-lambda / k!, and a negative lambda is allowed, as in (-2)^3
  // e^2 / 3!.
  EXPECT_DOUBLE_EQ(qn::Poisson(ctx, 2, 3), 8 * std::exp(-2.0) / 6);
  EXPECT_DOUBLE_EQ(qn::Poisson(ctx, -2, 3), -8 * std::exp(2.0) / 6);
  EXPECT_DOUBLE_EQ(qn::Poisson(ctx, -2, 2), 4 * std::exp(2.0) / 2);
  // 0^0 is taken as 1, so a zero rate gives the whole mass to k = 0.
  EXPECT_EQ(qn::Poisson(ctx, 0, 0), 1.0);
  EXPECT_EQ(qn::Poisson(ctx, 0, 2), 0.0);
  // Dif against its defining sum of binomial terms.
  const struct {
    double a;
    int b;
    double lambda;
    int k;
  } cases[] = {{-1.5, 3, 2.0, 2}, {0.7, 1, 0.5, 3}, {-2.0, 5, 1.3, 4}, {0.0, 2, 3.0, 2}};
  for (const auto& c : cases) {
    double sum = 0.0;
    for (int m = 0; m <= c.k; ++m) {
      double rising = 1.0;
      for (int i = 0; i < m; ++i) rising *= c.b + i;
      const double binom = std::tgamma(c.k + 1.0) / (std::tgamma(m + 1.0) * std::tgamma(c.k - m + 1.0));
      sum += binom * std::pow(c.a, c.k - m) * rising / std::pow(c.lambda, m);
    }
    EXPECT_NEAR(qn::Dif(c.a, c.b, c.lambda, c.k), sum, 1e-12 * std::fabs(sum) + 1e-12);
  }
  // b = 0 makes every rising factorial past m = 0 vanish, which leaves a^k.
  EXPECT_EQ(qn::Dif(1.5, 0, 2.0, 3), 1.5 * 1.5 * 1.5);
  EXPECT_EQ(qn::Dif(1.5, 2, 0.0, 3), 0.0);
  EXPECT_EQ(qn::Dif(1.5, 2, 2.0, 0), 1.0);
  // For k = 1 the sum is a + b / lambda = 1.5 + 2 / 2 = 2.5.
  EXPECT_EQ(qn::Dif(1.5, 2, 2.0, 1), 2.5);
}

TEST(Numerics, KSeries) {
  qn::Context ctx;
  // Abel: sum_h b (b + h)^(h-1) z^h / h! = e^(b rho) for z = rho e^-rho, rho < 1.
  for (double rho : {0.2, 0.5, 0.8})
    for (double b : {0.3, 1.0, 2.5}) {
      const double k = qn::K(ctx, 0, 1, b, rho * std::exp(-rho));
      EXPECT_NEAR(k, std::exp(b * rho), 1e-9) << rho << " " << b;
    }
  EXPECT_EQ(qn::K(ctx, 0, 3, 0.0, 0.2), 1.0);
  EXPECT_EQ(qn::K(ctx, 2, 3, 0.0, 0.2), 0.0);
  // A negative z gives 0 and prints an error on stdout rather than stderr.
  std::string out = captured([&] { EXPECT_EQ(qn::K(ctx, 0, 1, 1.0, -0.5), 0.0); });
  EXPECT_EQ(out, "Error: call to k with negative z (-0.500000)\n");
}

TEST(Numerics, KSeriesWithBNearMinusH) {
  qn::Context ctx;
  // b one rounding away from -2 makes the first term (h = 2) vanish; the
  // series is still the one of b = -2, whose first term is exactly 0.
  const double z = 0.6 * std::exp(-0.6);
  const double exact = qn::K(ctx, 2, 3, -2.0, z);
  EXPECT_NE(exact, 0.0);
  for (double b : {std::nextafter(-2.0, 0.0), std::nextafter(-2.0, -3.0)})
    EXPECT_NEAR(qn::K(ctx, 2, 3, b, z), exact, 1e-12 * std::fabs(exact)) << b;
}

TEST(Range, PointsAndErrors) {
  qn::Context ctx;
  const struct {
    double first, last, step;
    int status;
    std::int64_t count;
  } cases[] = {{0, 1, 0.1, 0, 11},   {0, 0.3, 0.1, 0, 3}, {2, 2, 0.1, 0, 1},  {2, 2, 0, 0, 1},
               {0, 1, 0, 1, 0},      {0, 1, -0.1, 1, 0},  {1, 0, 0.1, 1, 0},  {0, NAN, 0.1, 1, 0},
               {0, INFINITY, 1, 1, 0}, {0, 1, NAN, 1, 0}, {0, 1, INFINITY, 1, 0}, {1e299, 1e300, 0.1, 1, 0}};
  for (const auto& c : cases) {
    std::int64_t n = 0;
    // Status 1 also writes a message on stderr, which is thrown away here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(qn::Range_Points(ctx, c.first, c.last, c.step, n), c.status) << c.first << " " << c.last;
    testing::internal::GetCapturedStderr();
    if (c.status == 0) {
      EXPECT_EQ(n, c.count) << c.first << " " << c.last << " " << c.step;
    }
  }
}

TEST(Transient, DistributionMatchesForwardComputation) {
  qn::Context ctx;
  const double lambda = 0.9;
  const qn::SEQUENCE s = make({0.5, 1.0, 1.2}, {0.3, 0.9, 0.1});
  for (int n : {0, 1, 3, 12}) {
    const std::vector<double> xs = grid(0.3, 5.0, 0.1);
    const std::string out =
        captured([&] { EXPECT_EQ(qn::Print_Range(ctx, 0.3, 5.0, 0.1, lambda, s, n), 0); });
    const std::vector<double> F = values(out);
    ASSERT_EQ(F.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
      EXPECT_NEAR(F[i], forward_F(lambda, s, n, xs[i]), 1e-8) << "n=" << n << " x=" << xs[i];
  }
}

TEST(Transient, MomentsOfFirstCustomers) {
  qn::Context ctx;
  const double lambda = 1.7, B0 = 0.4, B1 = 1.1, d = B1 - B0;
  const qn::SEQUENCE s = make({B0, B1}, {0.6});
  double m = 0.0;
  for (int k = 0; k <= 3; ++k) {
    ASSERT_EQ(qn::Compute_Moment(ctx, lambda, s, 0, k, m), 0);
    // Customer 0 always waits exactly B0, so its k-th moment is B0^k.
    EXPECT_NEAR(m, std::pow(B0, k), 1e-12) << k;
  }
  // W_1 = max(B0, B1 - E), E exponential.
  const double q = std::exp(-lambda * d);
  ASSERT_EQ(qn::Compute_Moment(ctx, lambda, s, 1, 1, m), 0);
  EXPECT_NEAR(m, B1 - (1 - q) / lambda, 1e-12);
  // I1 and I2 are E[E; E < d] and E[E^2; E < d], so the second moment is B0^2 q + E[(B1 - E)^2; E
  // < d].
  const double I1 = (1 - q * (1 + lambda * d)) / lambda;
  const double I2 = (2 - q * (lambda * lambda * d * d + 2 * lambda * d + 2)) / (lambda * lambda);
  ASSERT_EQ(qn::Compute_Moment(ctx, lambda, s, 1, 2, m), 0);
  EXPECT_NEAR(m, B0 * B0 * q + B1 * B1 * (1 - q) - 2 * B1 * I1 + I2, 1e-12);
}

TEST(Transient, RefusesHugeCustomer) {
  qn::Context ctx;
  const qn::SEQUENCE s = make({0.0}, {1.0});
  double m = 0.0;
  // A customer index past Max_Customer is refused with -1.
  EXPECT_EQ(qn::Compute_Moment(ctx, 1.0, s, qn::Max_Customer + 1, 1, m), -1);
}

TEST(Stationary, ConstantServiceIsMD1) {
  qn::Context ctx;
  // Pollaczek-Khinchine and Takacs for any period and transient part made of
  // the same service time.
  for (int D : {1, 3, 7})
    for (int T : {0, 2})
      for (double rho : {0.3, 0.7}) {
        const double s = 0.5, lambda = rho / s;
        std::vector<double> B, Inc(static_cast<std::size_t>(D), s);
        // Every point and every increment is s apart, so the sequence is a constant service time
        // of s, whatever D and T are.
        for (int i = 0; i <= T; ++i) B.push_back(i * s);
        const qn::SEQUENCE seq = make(B, Inc);
        Stat st = stationary(ctx, lambda, seq, T);
        // w1 is the Pollaczek-Khinchine mean wait for M/D/1, and w2 is Takacs's second moment.
        const double w1 = lambda * s * s / (2 * (1 - rho));
        const double w2 = 2 * w1 * w1 + lambda * s * s * s / (3 * (1 - rho));
        double m1 = 0, m2 = 0;
        const std::string out = captured([&] {
          EXPECT_EQ(qn::Compute_Stat_Moment(ctx, lambda, seq, st.Tau, st.H, 1, m1), 0);
          EXPECT_EQ(qn::Compute_Stat_Moment(ctx, lambda, seq, st.Tau, st.H, 2, m2), 0);
        });
        // On success the stationary moments print nothing.
        EXPECT_EQ(out, "") << "D=" << D << " T=" << T << " rho=" << rho;
        EXPECT_NEAR(m1, w1, 1e-7) << "D=" << D << " T=" << T << " rho=" << rho;
        EXPECT_NEAR(m2, w2, 1e-7) << "D=" << D << " T=" << T << " rho=" << rho;
      }
}

TEST(Stationary, ConstantServiceDistribution) {
  qn::Context ctx;
  const double s = 0.5, lambda = 1.2;
  const qn::SEQUENCE seq = make({0.0}, {s, s, s});
  // V is sized by Stat_Range_Size for the points about to be printed.
  const int V = qn::Stat_Range_Size(0.0, 4.0, 0.2, seq);
  Stat st = stationary(ctx, lambda, seq, V);
  const std::string out = captured([&] { qn::Print_Stat_Range(ctx, 0.0, 4.0, 0.2, lambda, seq, st.Phi); });
  const std::vector<double> F = values(out), xs = grid(0.0, 4.0, 0.2);
  ASSERT_EQ(F.size(), xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(F[i], md1_F(lambda, s, xs[i]), 2e-8) << xs[i];
}

TEST(Stationary, LimitOfTheTransientAnalysis) {
  qn::Context ctx;
  // The n-th waiting time grows to the stationary one; at this load customer
  // 1500 is there to far below print precision.
  const double lambda = 0.9;
  const qn::SEQUENCE s = make({0.0, 0.2, 0.3, 1.5}, {0.1, 1.2, 0.0, 0.3, 2.0, 0.05, 0.4});
  for (int k : {1, 2}) {
    double mt = 0, ms = 0;
    Stat st = stationary(ctx, lambda, s, s.T);
    ASSERT_EQ(qn::Compute_Moment(ctx, lambda, s, 1500, k, mt), 0);
    captured([&] { EXPECT_EQ(qn::Compute_Stat_Moment(ctx, lambda, s, st.Tau, st.H, k, ms), 0); });
    EXPECT_NEAR(ms, mt, 1e-7) << k;
  }
  // The stationary distribution must also match customer 1500's at every printed point.
  const int V = qn::Stat_Range_Size(0.1, 8.0, 0.3, s);
  Stat st = stationary(ctx, lambda, s, V);
  const std::vector<double> Fs =
      values(captured([&] { qn::Print_Stat_Range(ctx, 0.1, 8.0, 0.3, lambda, s, st.Phi); }));
  const std::vector<double> Ft = values(captured([&] { qn::Print_Range(ctx, 0.1, 8.0, 0.3, lambda, s, 1500); }));
  ASSERT_EQ(Fs.size(), Ft.size());
  for (std::size_t i = 0; i < Fs.size(); ++i) EXPECT_NEAR(Fs[i], Ft[i], 2e-8) << i;
}

TEST(Stationary, OrderAboveTwoIsRefused) {
  qn::Context ctx;
  const qn::SEQUENCE s = make({0.0}, {0.5});
  Stat st = stationary(ctx, 1.0, s, 0);
  double m = 7;
  // Order 3 gives status 1 with a message and is expected to leave m alone.
  const std::string out = captured([&] { EXPECT_EQ(qn::Compute_Stat_Moment(ctx, 1.0, s, st.Tau, st.H, 3, m), 1); });
  EXPECT_EQ(out, "Moments of order > 2 not implemented yet...\n");
  EXPECT_EQ(qn::Compute_Stat_Moment(ctx, 1.0, s, st.Tau, st.H, 0, m), 0);
  // The moment of order 0 is 1.
  EXPECT_EQ(m, 1.0);
}

TEST(Stationary, LargeEpochsStayFinite) {
  qn::Context ctx;
  // lambda b_T far past the range of exp: the transient coefficients must
  // not turn into 0 * inf.
  const double lambda = 1.0;
  const qn::SEQUENCE s = make({0.0, 400.0, 800.0}, {0.5, 0.5});
  Stat st = stationary(ctx, lambda, s, s.T);
  for (double t : st.Tau) EXPECT_TRUE(std::isfinite(t));
  double m = 0;
  captured([&] { qn::Compute_Stat_Moment(ctx, lambda, s, st.Tau, st.H, 1, m); });
  double mt = 0;
  ASSERT_EQ(qn::Compute_Moment(ctx, lambda, s, 600, 1, mt), 0);
  EXPECT_NEAR(m, mt, 1e-6);
}

TEST(Context, SwitchesBelongToEachContext) {
  // Two programs' contexts in one process: each prints by its own switches.
  qn::Context plain, tail;
  tail.Queue = tail.Log = true;
  tail.NewLine = false;
  EXPECT_EQ(captured([&] { qn::Print_Point(plain, 1.0, 0.75); }), "  1.000000   0.75000000\n");
  // -1.38629436 is ln 0.25, the log of 1 - 0.75, and it is printed with no newline.
  EXPECT_EQ(captured([&] { qn::Print_Point(tail, 1.0, 0.75); }), "  1.000000  -1.38629436");
  // Print_Tail_Point in the plain context prints 1 - 0.25.
  EXPECT_EQ(captured([&] { qn::Print_Tail_Point(plain, 2.0, 0.25); }), "  2.000000   0.75000000\n");
  qn::Context traced;
  traced.Debug = true;
  qn::SEQUENCE s;
  s.D = 1;
  s.B = {0.5};
  s.Inc = {2.0};
  EXPECT_EQ(captured([&] { qn::Prepare_Data(plain, s, 0.0); }), "");
  // Only a context with Debug set traces the prepared data, including Gamma = Cycle_Length / D =
  // 2.
  EXPECT_NE(captured([&] { qn::Prepare_Data(traced, s, 0.0); }).find("Gamma = 2.000000\n"),
            std::string::npos);
  std::int64_t n = 0;
  qn::Context named;
  named.Tool_Name = "stelvic";
  testing::internal::CaptureStderr();
  EXPECT_EQ(qn::Range_Points(named, 1, 0, 0.1, n), 1);
  // The bad-range message on stderr is prefixed with the context's Tool_Name.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "stelvic: bad range\n");
}

TEST(Context, LogFactorialTables) {
  // Each table grows on demand and agrees with lgamma, across its bound too.
  qn::Log_Factorials<double> f;
  qn::Log_Factorials<long double> fl;
  EXPECT_EQ(f(0), 0.0);
  EXPECT_EQ(f(1), 0.0);
  EXPECT_NEAR(f(5), std::log(120.0), 1e-14);
  // 1 << 20 and the point just below it test both sides of a table bound.
  for (std::int64_t p : {10, 1000, (1 << 20) - 1, 1 << 20, 5'000'000}) {
    EXPECT_NEAR(f(p), std::lgamma(p + 1.0), 1e-9 * std::lgamma(p + 1.0)) << p;
    EXPECT_NEAR(static_cast<double>(fl(p)), std::lgamma(p + 1.0), 1e-9 * std::lgamma(p + 1.0)) << p;
  }
  EXPECT_NEAR(f(3), std::log(6.0), 1e-15);  // asked again below the filled part
}
