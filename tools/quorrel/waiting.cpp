/*
 * Reads a service sequence and a rate, then prints waiting times for one customer or for the
 * stationary regime, either as one moment or as values over a range. Waiting_Times opens and reads
 * the data, fills a Context from the options and picks the customer number; a negative number goes
 * to stationary, any other to transient. Negative returns report failures: -1 memory or input, -2
 * an unstable queue, -3 overflow.
 */
#include "waiting.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "data.h"
#include "queueing/queue.h"

namespace qn = orv::qn;

namespace {

const char* const kProg = "quorrel";

// Prints the overflow message and returns -3, the code passed on whenever a computed result is not
// finite.
int overflow() {
  std::fprintf(stderr, "%s: error: numerical overflow, no result.\n", kProg);
  return -3;
}

bool all_finite(const std::vector<double>& v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

int transient(qn::Context& ctx, orv::Output_Guard& out, const Options& o, qn::SEQUENCE& s,
              double lambda, int n) {
  if (n > qn::Max_Customer) {
    std::printf("Error: could not allocate memory.\n");
    return -1;
  }
  // The whole table is traced once, ahead of the results and on the
  // original output; the analyses below only sweep the rows they need.
  if (ctx.Debug &&
      qn::Compute_Hinge_Coefs(ctx, lambda, s, n, 0, [](int, const double*) {}, true) != 0) {
    std::printf("Error: could not allocate memory.\n");
    return -1;
  }
  // Here a failed redirect only warns and the results go to the current output, whereas stationary
  // returns -1 on the same failure.
  if (!o.Result_File_Name.empty() && !out.redirect_stdout(o.Result_File_Name, false))
    std::fprintf(stderr, "%s: warning: could not open file %s: %s\n", kProg,
                 o.Result_File_Name.c_str(), std::strerror(errno));
  int st;
  if (o.moment) {
    double m = 0.0;
    st = qn::Compute_Moment(ctx, lambda, s, n, o.order, m);
    // A moment computed with status 0 can still be infinite or NaN; it is reported as overflow
    // rather than printed.
    if (st == 0 && !std::isfinite(m)) return overflow();
    if (st == 0) std::printf("%f\n", m);
  } else {
    st = qn::Print_Range(ctx, o.first, o.last, o.step, lambda, s, n);
  }
  if (st == -1) std::printf("Error: could not allocate memory.\n");
  return st;
}

int stationary(qn::Context& ctx, orv::Output_Guard& out, const Options& o, qn::SEQUENCE& s,
               double lambda) {
  // For example, lambda 0.5 with Gamma 1.6 gives rho 0.8 and goes on, while Gamma 2 gives exactly
  // 1 and is refused; the negated test also refuses a NaN rho.
  const double rho = lambda * s.Gamma;
  if (!(rho < 1)) {
    std::printf("Unstable queue (rho=%8.4f). No stationary distribution.\n", rho);
    return -2;
  }
  // A bad range is reported as such, not as tables too large to build.
  std::int64_t points = 0;
  if (!o.moment && qn::Range_Points(ctx, o.first, o.last, o.step, points) != 0) return 1;
  // A moment needs Phi rows up to s.T only; a range needs the rows that Stat_Range_Size derives
  // from its ends.
  const int V = o.moment ? s.T : qn::Stat_Range_Size(o.first, o.last, o.step, s);
  if (!qn::Stat_Tables_Fit(s, V, !o.moment && o.first < s.B[s.T])) {
    std::printf("Error: could not allocate memory.\n");
    return -1;
  }
  if (!o.Result_File_Name.empty() && !out.redirect_stdout(o.Result_File_Name)) return -1;
  std::vector<double> H, Tau;
  qn::MATRIX Phi;
  int st = qn::Compute_H_Coefs(ctx, lambda, s, H);
  if (st == 0) st = qn::Compute_Phi_Coefs(ctx, lambda, s, H, Phi, V);
  if (st == -1) std::printf("Error: could not allocate memory.\n");
  if (st != 0) return st;
  // Tau comes from Phi with no status to check; its finiteness is tested just below instead.
  qn::Compute_Tau_Coefs(ctx, lambda, s, Phi, Tau);
  // Far rows of Phi may overflow while the points near the origin are sound;
  // the range printer flags those points itself.
  if (!all_finite(H) || !all_finite(Tau)) return overflow();
  if (o.moment) {
    double m = 0.0;
    st = qn::Compute_Stat_Moment(ctx, lambda, s, Tau, H, o.order, m);
    if (st != 0) return st;
    if (!std::isfinite(m)) return overflow();
    std::printf("%f\n", m);
    return 0;
  }
  st = qn::Print_Stat_Range(ctx, o.first, o.last, o.step, lambda, s, Phi);
  if (st == -1) std::printf("Error: could not allocate memory.\n");
  return st;
}

}  // namespace

int Waiting_Times(orv::Output_Guard& out, Options o) {
  // A single -xval point is computed as a range whose two ends are equal.
  if (o.has_xval) o.first = o.last = o.xval;

  FILE* in = stdin;
  std::unique_ptr<FILE, int (*)(FILE*)> owned(nullptr, &std::fclose);
  if (!o.Data_File_Name.empty()) {
    owned.reset(std::fopen(o.Data_File_Name.c_str(), "r"));
    if (!owned) {
      std::printf("%s: error: could not open file %s\n", kProg, o.Data_File_Name.c_str());
      return -1;
    }
    in = owned.get();
  }
  qn::SEQUENCE s;
  double file_lambda = 0.0;
  bool file_customer = false;
  int n = 0;
  if (Read_Data(in, s, file_lambda, file_customer, n) != 0) return -1;
  // The data file is closed as soon as it has been read, before any table is built.
  owned.reset();
  qn::Context ctx;
  ctx.Queue = o.queue;
  ctx.Log = o.log;
  ctx.NewLine = o.newline;
  ctx.Debug = o.debug;
  ctx.Tool_Name = kProg;
  qn::Prepare_Data(ctx, s, o.first);
  if (qn::Is_Decreasing(s))
    std::fprintf(stderr, "%s: warning: the service sequence decreases, results are meaningless.\n",
                 kProg);

  // -stationary wins over -customer, which wins over the number read from the file; with none of
  // the three the run stops.
  if (o.stationary) {
    n = -1;
  } else if (o.has_customer) {
    n = o.customer;
  } else if (!file_customer) {
    std::fprintf(stderr, "%s: error reading customer number.\n", kProg);
    return -1;
  }
  // Only the stationary regime needs a positive cycle; a transient customer is still computed over
  // a period of length 0.
  if (n < 0 && !(s.Cycle_Length > 0)) {
    Refuse_Cycle(s.Cycle_Length);
    return -1;
  }
  // A command-line rate of 0 defers to the file's rate, which Read_Data has already checked to be
  // positive.
  const double lambda = o.lambda != 0 ? o.lambda : file_lambda;
  return n >= 0 ? transient(ctx, out, o, s, lambda, n) : stationary(ctx, out, o, s, lambda);
}

