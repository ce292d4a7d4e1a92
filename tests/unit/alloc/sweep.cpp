/*
 * Runs a piece of work with Arm(n) set while its stdout and stderr are redirected into temporary
 * files, and judges each run against an unhindered reference. Sweep makes two n = 0 runs: the
 * first only warms up, and the second is kept as the reference. It then raises n through next_n
 * until a run reports that no allocation failed. Files, File_Text and Stream_Text help build the
 * work's input and read its output.
 */
#include "sweep.h"

#include <fcntl.h>
#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "countdown.h"

namespace orv::alloc {

namespace {

// Standard output and error go to files while the work runs.
class Capture {
 public:
  // Flushing first sends output buffered before the capture to the real streams; dup keeps the
  // real descriptors so that end can put them back.
  Capture() : out_(std::tmpfile()), err_(std::tmpfile()) {
    std::fflush(stdout);
    std::fflush(stderr);
    saved_out_ = dup(1);
    saved_err_ = dup(2);
    dup2(fileno(out_), 1);
    dup2(fileno(err_), 2);
  }
  // Restores the streams and returns what was written to each.
  void end(std::string& out, std::string& err) {
    // This flush must come before the dup2 back, or text the work left in stdio buffers would
    // reach the terminal instead of the files.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    out = rest(out_);
    err = rest(err_);
  }

 private:
  // Reads the file from its start and then closes it, so each Capture must be ended exactly once.
  static std::string rest(FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
  }
  FILE* out_;
  FILE* err_;
  int saved_out_, saved_err_;
};

struct Outcome {
  std::string out, err, result;
  bool threw = false;
  bool failed = false;  // an allocation was made to fail
  long counted = 0;
  // failed and counted are left out, so a run whose failing allocation was absorbed can still
  // equal the reference.
  bool operator==(const Outcome& o) const {
    return out == o.out && err == o.err && result == o.result && threw == o.threw;
  }
};

// The capture is set up before Arm and read back after Disarm, so its own file and string
// allocations fall outside the armed span; only std::bad_alloc is caught.
Outcome run_once(const Work& work, long n) {
  Outcome o;
  Capture capture;
  Arm(n);
  try {
    o.result = work();
  } catch (const std::bad_alloc&) {
    o.threw = true;
  }
  o.failed = Disarm();
  o.counted = Counted();
  capture.end(o.out, o.err);
  return o;
}

// Both streams are lowercased together, so "Not Enough Memory" on stderr matches too.
bool says_no_memory(const Outcome& o) {
  std::string all = o.out + o.err;
  std::transform(all.begin(), all.end(), all.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return all.find("not enough memory") != std::string::npos ||
         all.find("memory error. not enough space") != std::string::npos ||
         all.find("could not allocate memory") != std::string::npos ||
         // the sparse matrix readers' word for an entry they could not store
         all.find("failed to set entry") != std::string::npos;
}

long next_n(long n) {
  // The sampled sweep goes one by one up to 300, then in tenths: 300, 330, 363, 399.
  if (Full_Sweep() || n < 300) return n + 1;
  return n + n / 10;
}

}  // namespace

bool Full_Sweep() {
  const char* v = std::getenv("ORV_ALLOC_SWEEP");
  return v != nullptr && std::string(v) == "full";
}

Sweep_Result Sweep(const std::string& name, const Work& work, bool may_throw) {
  Sweep_Result r;
  // Once before the reference, so that what is made once per program
  // (locale tables, function-local statics) is made.
  run_once(work, 0);
  const Outcome ref = run_once(work, 0);
  r.allocations = ref.counted;
  EXPECT_FALSE(ref.threw) << name << ": std::bad_alloc with no allocation failing";
  // The loop ends at the first n past the work's last allocation, and that run must match the
  // reference exactly.
  for (long n = 1;; n = next_n(n)) {
    const Outcome o = run_once(work, n);
    if (!o.failed) {
      EXPECT_TRUE(o == ref) << name << ": a run with no allocation failing differs\nstdout: "
                            << o.out << "\nstderr: " << o.err << "\nresult: " << o.result
                            << "\nexpected stdout: " << ref.out
                            << "\nexpected stderr: " << ref.err;
      break;
    }
    // Counts only runs in which an allocation did fail.
    ++r.runs;
    if (o == ref) continue;
    if (o.threw) {
      EXPECT_TRUE(may_throw) << name << ": allocation " << n
                             << " failing: std::bad_alloc escapes\nstdout: " << o.out
                             << "\nstderr: " << o.err;
    } else {
    EXPECT_TRUE(says_no_memory(o)) << name << ": allocation " << n
                                   << " failing: neither the same result nor \"not enough "
                                      "memory\" nor \"memory error\"\nstdout: "
                                   << o.out << "\nstderr: " << o.err << "\nresult: " << o.result
                                   << "\nexpected stdout: " << ref.out
                                   << "\nexpected stderr: " << ref.err
                                   << "\nexpected result: " << ref.result;
    }
    // HasFailure covers the whole test, so a failure from before this sweep also stops it after
    // its first failing run.
    if (::testing::Test::HasFailure()) break;  // one report a case is enough
  }
  return r;
}

std::vector<std::string> Files(const std::vector<std::string>& patterns) {
  std::vector<std::string> files;
  for (const std::string& p : patterns) {
    glob_t g{};
    const std::string full = std::string(ORV_SOURCE_DIR) + "/" + p;
    // A pattern that matches nothing, or a glob error, adds no files; sorting is over all patterns
    // together.
    if (glob(full.c_str(), 0, nullptr, &g) == 0)
      for (size_t k = 0; k < g.gl_pathc; ++k) files.emplace_back(g.gl_pathv[k]);
    globfree(&g);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string File_Text(const std::string& path) {
  std::string s;
  // A file that cannot be opened yields the same empty text as an empty file.
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

std::string Stream_Text(const std::function<void(FILE*)>& write) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  write(out);
  // open_memstream updates buf and len only on flush or close, so the stream is closed before they
  // are read, and buf is freed once copied.
  std::fclose(out);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

}  // namespace orv::alloc
