/*
 * Scans argv through the cursor pos_, which starts on the program name, so callers run next()
 * before testing each option; every take_ method reads the word after the current option and on
 * success leaves pos_ on that value, which the next next() steps past. An error sets failed_,
 * halting further scanning unless keep_going was called.
 */
#include "common/args.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace orv {

Args::Args(int argc, char** argv, std::string prog, FILE* msg)
    : argc_(argc), argv_(argv), prog_(std::move(prog)), msg_(msg) {}

bool Args::next() {
  // A stopped scan ends even when keep_going lets errors pass; pos_ + 1 >= argc_ means the current
  // word is the last.
  if (halted() || stopped_ || pos_ + 1 >= argc_) return false;
  ++pos_;
  return true;
}

bool Args::is(const char* opt) const { return std::strcmp(argv_[pos_], opt) == 0; }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
bool Args::report(const char* fmt) {
  std::fprintf(msg_, fmt, prog_.c_str(), argv_[pos_]);
  failed_ = true;
  return false;
}

// The value was already taken, so pos_ sits on it and pos_ - 1 is the option: for "-n 0" refused,
// the message names "-n", not "0".
bool Args::refuse_value(const char* fmt) {
  std::fprintf(msg_, fmt, prog_.c_str(), argv_[pos_ - 1]);
  failed_ = true;
  return false;
}
#pragma GCC diagnostic pop

bool Args::take_word(std::string& out, const char* fmt) {
  if (halted() || pos_ + 1 >= argc_) return report(fmt);
  // Any word is taken, even one that looks like an option: for "-o -v" out becomes "-v" and the
  // scan goes on after it.
  out = argv_[++pos_];
  return true;
}

bool Args::take_string(std::string& out) {
  return take_word(out, "%s: argument missing after %s\n");
}

bool Args::take_int(int& out, const char* fmt) {
  // The word is tested before pos_ moves, so on failure the message names the option and pos_
  // stays on it; when keeping going, next() then visits the bad word and judges it as an option.
  if (halted() || pos_ + 1 >= argc_ || !read_int(argv_[pos_ + 1], out)) return report(fmt);
  ++pos_;
  // The leading digits are the value, as always; a word that says more
  // ("1e6", "2.5") is told, not silently cut.
  if (!whole_int(argv_[pos_]))
    std::fprintf(stderr, "%s: warning: %s %s read as %d\n", prog_.c_str(), argv_[pos_ - 1],
                 argv_[pos_], out);
  return true;
}

bool Args::take_int(int& out) { return take_int(out, "%s: integer expected after %s\n"); }

bool Args::take_present_int(int& out) {
  if (halted() || pos_ + 1 >= argc_) return report("%s: argument missing after %s\n");
  return take_int(out);
}

bool Args::take_int_in(int& out, int lo, int hi, const char* fmt) {
  return take_int_in(out, lo, hi, fmt, fmt);
}

bool Args::take_int_in(int& out, int lo, int hi, const char* fmt, const char* range_fmt) {
  if (!take_int(out, fmt)) return false;
  return out >= lo && out <= hi ? true : refuse_value(range_fmt);
}

bool Args::take_present_int_in(int& out, int lo, int hi) {
  if (!take_present_int(out)) return false;
  return out >= lo && out <= hi ? true : refuse_value("%s: integer expected after %s\n");
}

bool Args::take_real(double& out, const char* fmt) {
  if (halted() || pos_ + 1 >= argc_ || !read_real(argv_[pos_ + 1], out)) return report(fmt);
  ++pos_;
  return true;
}

bool Args::take_real(double& out) { return take_real(out, "%s: real expected after %s\n"); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
bool Args::take_input(std::string& name, const char* missing_fmt, const char* open_fmt) {
  if (!take_word(name, missing_fmt)) return false;
  if (std::freopen(name.c_str(), "r", stdin) != nullptr) return true;
  std::fprintf(stderr, open_fmt, prog_.c_str(), name.c_str());
  failed_ = true;
  return false;
}
#pragma GCC diagnostic pop

bool Args::take_input(std::string& name, const char* open_fmt) {
  return take_input(name, "%s: argument missing after %s\n", open_fmt);
}

bool Args::standard(const Standard& s) {
  // Without a version, "-v" is no standard word: it falls past the help test, is warned of as
  // unknown and false is returned.
  if (s.version != nullptr && (is("-v") || is("--version"))) {
    std::printf("%s (Version %s)\n", s.name != nullptr ? s.name : prog_.c_str(), s.version);
    version_shown_ = true;
  } else if (is("-h") || is("-?") || is("--help") || (s.help_word && is("-help"))) {
    if (s.usage) s.usage();
  } else {
    warn_unknown();
    return false;
  }
  stopped_ = true;
  return true;
}

void Args::warn_unknown() const {
  std::fprintf(stderr, "%s: warning: unknown option %s (skipped)\n", prog_.c_str(), argv_[pos_]);
}

void Args::print_version(const char* version) const {
  std::fprintf(msg_, "%s (Version %s)\n", prog_.c_str(), version);
}

// A leading integer, as sscanf's %d takes it, but one beyond int is not an
// integer rather than a wrapped value.
bool read_int(const char* s, int& out) {
  // Cleared first so an ERANGE left by an earlier call does not refuse this word; where long is
  // wider than int, "3000000000" reads as a long but fails the INT_MAX test.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}
bool whole_int(const char* s) {
  char* end = nullptr;
  (void)std::strtol(s, &end, 10);
  // Any trailing character makes it false: "12" is whole, "12x" and "1e6" are not, nor is an empty
  // word.
  return end != s && *end == '\0';
}
bool read_real(const char* s, double& out) { return std::sscanf(s, "%lf", &out) == 1; }

}  // namespace orv
