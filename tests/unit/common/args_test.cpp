/*
 * Exercises orv::Args through the loop a program runs: next steps over the words, is matches the
 * current one, and a take_ call consumes its value or reports an error to the message stream.
 * standard handles the usage and version words. Each test checks failed and done after the loop,
 * the text written to the message stream, and which values landed.
 */
#include "common/args.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Runs a scan over words, capturing the messages.
struct Scan {
  // argv holds pointers into words, so words must stay unchanged while a scan runs; msg is opened
  // before the constructor body runs and receives Args' messages.
  std::vector<std::string> words;
  std::vector<char*> argv;
  char* buf = nullptr;
  size_t len = 0;
  FILE* msg = open_memstream(&buf, &len);
  explicit Scan(std::vector<std::string> w) : words(std::move(w)) {
    for (auto& s : words) argv.push_back(s.data());
  }
  // The stream is closed before buf is freed, since closing may still write to it.
  ~Scan() {
    std::fclose(msg);
    free(buf);
  }
  // Flushing brings buf and len up to everything written so far.
  std::string text() { std::fflush(msg); return std::string(buf, len); }
};

TEST(Args, TakesValuesAndSkipsUnknownWords) {
  Scan s({"prog", "-x", "-f", "net.pnl", "5", "-n", "12", "-r", "2.5"});
  // No standard call is made, so -x and 5 are passed over without any message.
  orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
  std::string file;
  int n = 0;
  double r = 0;
  while (a.next()) {
    if (a.is("-f")) a.take_string(file);
    else if (a.is("-n")) a.take_int(n);
    else if (a.is("-r")) a.take_real(r);
  }
  EXPECT_FALSE(a.failed());
  EXPECT_EQ(file, "net.pnl");
  EXPECT_EQ(n, 12);
  EXPECT_DOUBLE_EQ(r, 2.5);
  EXPECT_EQ(s.text(), "");
}

struct ErrorCase {
  std::vector<std::string> words;
  std::string message;
};

TEST(Args, ErrorsEndTheScanWithTheirMessage) {
  // With take_int, a missing value gets the same message as a wrong one, as in the third case.
  const ErrorCase cases[] = {
      {{"prog", "-f"}, "prog: argument missing after -f\n"},
      {{"prog", "-n", "abc", "-f", "x"}, "prog: integer expected after -n\n"},
      {{"prog", "-n"}, "prog: integer expected after -n\n"},
      {{"prog", "-r", "x"}, "prog: real expected after -r\n"},
  };
  for (const auto& c : cases) {
    Scan s(c.words);
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    std::string file;
    int n = 0;
    double r = 0;
    int seen = 0;
    // seen counts the words the loop handled; each error ends the scan at its first word, so -f in
    // the second case is never reached.
    while (a.next()) {
      ++seen;
      if (a.is("-f")) a.take_string(file);
      else if (a.is("-n")) a.take_int(n);
      else if (a.is("-r")) a.take_real(r);
    }
    EXPECT_TRUE(a.failed());
    EXPECT_EQ(seen, 1) << c.message;
    EXPECT_EQ(s.text(), c.message);
  }
}

// A missing integer and a word that is not one are two errors.
TEST(Args, PresentIntegerTellsMissingFromWrong) {
  // take_present_int tells a missing value (argument missing) from one that does not read (integer
  // expected).
  const ErrorCase cases[] = {
      {{"prog", "-n"}, "prog: argument missing after -n\n"},
      {{"prog", "-n", "abc"}, "prog: integer expected after -n\n"},
      {{"prog", "-n", "12"}, ""},
  };
  for (const auto& c : cases) {
    Scan s(c.words);
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    int n = 0;
    while (a.next()) {
      if (a.is("-n")) a.take_present_int(n);
    }
    EXPECT_EQ(a.failed(), !c.message.empty()) << c.message;
    EXPECT_EQ(s.text(), c.message);
    if (c.message.empty()) {
      EXPECT_EQ(n, 12);
    }
  }
}

TEST(Args, IntegersOutsideIntAreRefused) {
  int v = 7;
  // Leading digits are read and trailing text is ignored, so "12x" gives 12; a leading space is
  // accepted too.
  EXPECT_TRUE(orv::read_int("12x", v));
  EXPECT_EQ(v, 12);
  // INT_MIN itself reads, while one past INT_MAX is refused.
  EXPECT_TRUE(orv::read_int(" -2147483648", v));
  EXPECT_EQ(v, -2147483648);
  EXPECT_FALSE(orv::read_int("99999999999", v));
  EXPECT_FALSE(orv::read_int("2147483648", v));
  EXPECT_FALSE(orv::read_int("x1", v));
  EXPECT_FALSE(orv::read_int("", v));
}

TEST(Args, Version) {
  Scan s({"prog"});
  orv::Args a(1, s.argv.data(), "alvorn", s.msg);
  a.print_version();
  EXPECT_EQ(s.text(), "alvorn (Version ORV beta 0.2.2 (15/03/1999))\n");
}

// The standard words end the scan where they stand: words after them are not
// read, and an error before them still wins.
TEST(Args, StandardWordsEndTheScan) {
  struct Case {
    std::vector<std::string> words;
    bool help_word;
    const char* version;
    bool done, failed;
    int usages, n;
  };
  // Traced: help_word true makes -help a usage word (fourth case), while false leaves it unhandled
  // (third); a null version leaves --version unhandled, so the scan reaches -n 3 and -h (last
  // case); an error before -h wins and usage never runs (sixth).
  const Case cases[] = {
      {{"prog", "-h", "-n", "3"}, false, orv::ORV_VERSION, true, false, 1, 0},
      {{"prog", "-n", "3", "-?"}, false, orv::ORV_VERSION, true, false, 1, 3},
      {{"prog", "-help"}, false, orv::ORV_VERSION, false, false, 0, 0},
      {{"prog", "-help", "-n", "4"}, true, orv::ORV_VERSION, true, false, 1, 0},
      {{"prog", "-v", "-h"}, false, nullptr, true, false, 1, 0},
      {{"prog", "-n", "x", "-h"}, false, orv::ORV_VERSION, false, true, 0, 0},
      {{"prog", "--help", "-n", "3"}, false, orv::ORV_VERSION, true, false, 1, 0},
      {{"prog", "--version", "-n", "3"}, false, orv::ORV_VERSION, true, false, 0, 0},
      {{"prog", "--version", "-n", "3", "-h"}, false, nullptr, true, false, 1, 3},
  };
  for (const auto& c : cases) {
    Scan s(c.words);
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    int usages = 0, n = 0;
    // usages counts calls of the usage callback.
    orv::Args::Standard std_words{[&] { ++usages; }, c.version, c.help_word};
    while (a.next()) {
      if (a.is("-n")) a.take_int(n);
      else a.standard(std_words);
    }
    EXPECT_EQ(a.done(), c.done) << c.words[1];
    EXPECT_EQ(a.failed(), c.failed) << c.words[1];
    EXPECT_EQ(usages, c.usages) << c.words[1];
    EXPECT_EQ(n, c.n) << c.words[1];
  }
}

// A word no option takes is skipped, named on stderr, and the scan goes on.
TEST(Args, UnknownWordsAreSkippedWithAWarning) {
  // 100 is a word of its own here, since nothing takes a value after -tmx.
  Scan s({"prog", "-tmx", "100", "-n", "3", "-help", "--versio"});
  orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
  const orv::Args::Standard std_words{[] {}};
  int n = 0;
  testing::internal::CaptureStderr();
  while (a.next()) {
    if (a.is("-n")) a.take_int(n);
    else a.standard(std_words);
  }
  // Warnings go to stderr, not the message stream, which stays empty.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "prog: warning: unknown option -tmx (skipped)\n"
            "prog: warning: unknown option 100 (skipped)\n"
            "prog: warning: unknown option -help (skipped)\n"
            "prog: warning: unknown option --versio (skipped)\n");
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(a.failed());
  EXPECT_FALSE(a.done());
  EXPECT_EQ(s.text(), "");
}

// A program that reports every bad word goes on after an error, and a later
// value is still taken.
// A value outside its range is refused with the text of one that does not
// read, naming the option; the bounds themselves are taken.
TEST(Args, RangedIntegersRefuseWhatLiesOutside) {
  const struct {
    std::vector<std::string> words;
    std::string message;
    int n;
  } cases[] = {
      {{"prog", "-n", "1"}, "", 1},
      {{"prog", "-n", "10"}, "", 10},
      {{"prog", "-n", "0", "-v"}, "prog: integer expected after -n\n", 0},
      {{"prog", "-n", "11"}, "prog: integer expected after -n\n", 11},
      {{"prog", "-n", "x"}, "prog: integer expected after -n\n", 5},
      {{"prog", "-n"}, "prog: integer expected after -n\n", 5},
      {{"prog", "-m", "0"}, "prog: size expected after -m\n", 0},
      {{"prog", "-p"}, "prog: argument missing after -p\n", 5},
      {{"prog", "-p", "0"}, "prog: integer expected after -p\n", 0},
      {{"prog", "-p", "3"}, "", 3},
      {{"prog", "-q", "x"}, "prog: integer expected after -q\n", 5},
      {{"prog", "-q", "0"}, "prog: positive integer expected after -q\n", 0},
      {{"prog", "-q", "2"}, "", 2},
  };
  for (const auto& c : cases) {
    Scan s(c.words);
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    // n starts at 5, so a case expecting 5 shows the value was left alone; out-of-range values
    // such as 0 and 11 are still stored in n.
    int n = 5, seen = 0;
    while (a.next()) {
      ++seen;
      // Bounds are inclusive: 1 and 10 are both taken.
      if (a.is("-n")) a.take_int_in(n, 1, 10);
      else if (a.is("-m")) a.take_int_in(n, 1, INT_MAX, "%s: size expected after -m\n");
      else if (a.is("-p")) a.take_present_int_in(n, 1);
      else if (a.is("-q"))
        a.take_int_in(n, 1, INT_MAX, "%s: integer expected after %s\n",
                      "%s: positive integer expected after %s\n");
    }
    EXPECT_EQ(a.failed(), !c.message.empty()) << c.words[2 % c.words.size()];
    EXPECT_EQ(s.text(), c.message);
    EXPECT_EQ(n, c.n) << c.message;
    EXPECT_EQ(seen, 1);  // a refusal ends the scan
  }
}

TEST(Args, KeepGoingReportsEveryError) {
  Scan s({"prog", "-n", "x", "-r", "y", "-n", "5", "-f"});
  orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
  // keep_going lets the scan go on past each error: both bad values are reported, the later -n 5
  // is taken, and failed is set while done is not.
  a.keep_going();
  int n = 0;
  double r = 0;
  std::string file;
  while (a.next()) {
    if (a.is("-n")) a.take_int(n);
    else if (a.is("-r")) a.take_real(r);
    else if (a.is("-f")) a.take_string(file);
  }
  EXPECT_TRUE(a.failed());
  EXPECT_FALSE(a.done());
  EXPECT_EQ(n, 5);
  EXPECT_EQ(s.text(),
            "prog: integer expected after -n\nprog: real expected after -r\n"
            "prog: argument missing after -f\n");
}

TEST(Args, TakeInputReopensStandardInput) {
  // mkdtemp fills in the XXXXXX in place, giving a folder unique to this run.
  char dir[] = "/tmp/args_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/in.txt";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("42\n", f);
  std::fclose(f);
  const std::string missing = std::string(dir) + "/none";
  {
    Scan s({"prog", "-f", missing, "-n", "1"});
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    std::string name;
    int n = 0;
    testing::internal::CaptureStderr();
    while (a.next()) {
      // The open error goes to stderr through the given format and ends the scan before -n.
      if (a.is("-f")) a.take_input(name, "%s: error opening file %s\n");
      else if (a.is("-n")) a.take_int(n);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "prog: error opening file " + missing + "\n");
    EXPECT_TRUE(a.failed());
    EXPECT_EQ(n, 0);
  }
  {
    Scan s({"prog", "-f"});
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    std::string name;
    while (a.next()) a.take_input(name, "%s: file name expected after %s\n", "%s: %s\n");
    EXPECT_TRUE(a.failed());
    EXPECT_EQ(s.text(), "prog: file name expected after -f\n");
  }
  {
    Scan s({"prog", "-f", file});
    orv::Args a(static_cast<int>(s.argv.size()), s.argv.data(), "prog", s.msg);
    std::string name;
    while (a.next()) a.take_input(name);
    EXPECT_FALSE(a.failed());
    EXPECT_EQ(name, file);
    int v = 0;
    EXPECT_EQ(std::scanf("%d", &v), 1);
    EXPECT_EQ(v, 42);
  }
  std::remove(file.c_str());
  // rmdir removes only an empty folder, so the file is removed first.
  rmdir(dir);
}

}  // namespace
