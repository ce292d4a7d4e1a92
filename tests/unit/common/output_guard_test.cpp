#include "common/output_guard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "scratch.h"

namespace {

using orv::Output_Guard;
using orv::test::Capture;
using orv::test::read_file;
using orv::test::Scratch;

namespace fs = std::filesystem;

// Names in the folder other than the given ones: leftover temporaries.
std::vector<std::string> strays(const Scratch& dir, const std::vector<std::string>& known) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    std::string n = e.path().filename().string();
    if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
  }
  return out;
}

TEST(OutputGuard, ATextTakesItsNameOnlyWhenTheRunSucceeds) {
  struct Case {
    int status;
    bool keep;
    const char* expected;  // contents of res.txt afterwards
  } cases[] = {
      {0, false, "new\n"},
      {2, false, "old\n"},  // a failed run leaves the existing file as it was
      {3, true, "new\n"},   // unless its output is meant to stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Scratch dir;
    const std::string res = dir.file("res.txt", fs::perms::owner_read | fs::perms::owner_write, "old\n");
    Output_Guard g("prog");
    FILE* f = g.open(res);
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    EXPECT_EQ(read_file(res), "old\n");  // nothing replaced before the end
    if (c.keep) g.keep_on_failure();
    EXPECT_EQ(g.finish(c.status), c.status);
    EXPECT_EQ(read_file(res), c.expected);
    EXPECT_EQ(strays(dir, {"res.txt"}), std::vector<std::string>{});
  }
}

TEST(OutputGuard, ANewFileIsNotCreatedByAFailedRun) {
  Scratch dir;
  {
    Output_Guard g("prog");
    ASSERT_NE(g.open(dir.path("out.txt")), nullptr);
    EXPECT_EQ(g.finish(-1), -1);
  }
  EXPECT_FALSE(fs::exists(dir.path("out.txt")));
  // Leaving without finish() (an early return) removes the temporary too.
  {
    Output_Guard g("prog");
    ASSERT_NE(g.open(dir.path("out.txt")), nullptr);
  }
  EXPECT_EQ(strays(dir, {}), std::vector<std::string>{});
}

TEST(OutputGuard, AWriteThatFailsIsReportedWithTheFailureStatus) {
  Scratch dir;
  Capture err(stderr, dir.path("err.txt"));
  Output_Guard g("prog", -4);
  FILE* f = g.open("/dev/full");
  ASSERT_NE(f, nullptr);
  std::fputs("results\n", f);
  EXPECT_EQ(g.finish(0), -4);
  EXPECT_EQ(err.text(), "prog: error: cannot write /dev/full: No space left on device\n");
}

TEST(OutputGuard, AFileThatCannotBeOpenedIsReported) {
  Scratch dir;
  Capture err(stderr, dir.path("err.txt"));
  Output_Guard g("prog");
  EXPECT_EQ(g.open(dir.path("no/such/dir/out.txt")), nullptr);
  EXPECT_EQ(g.finish(0), -1);
  EXPECT_EQ(err.text(), "prog: error: cannot open " + dir.path("no/such/dir/out.txt") +
                            ": No such file or directory\n");
}

// A program with its own text for a file it cannot open prints that itself;
// the guard stays silent and the run's status is the program's.
TEST(OutputGuard, AQuietFailureToOpenIsLeftToTheCaller) {
  Scratch dir;
  Capture err(stderr, dir.path("err.txt"));
  Output_Guard g("prog");
  const std::string bad = dir.path("no/such/dir/out.txt");
  EXPECT_EQ(g.open(bad, false), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(g.redirect_stdout(bad, false));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(g.finish(0), 0);
  EXPECT_EQ(err.text(), "");
}

// After its own text, such a program has the guard name the cause, kept from
// the failure itself whatever errno holds by then; the status stays its own.
TEST(OutputGuard, TheCauseOfAQuietFailureIsReportedOnRequest) {
  Scratch dir;
  Capture err(stderr, dir.path("err.txt"));
  Output_Guard g("prog");
  const std::string missing = dir.path("no/such/dir/out.txt");
  fs::create_directory(dir.path("folder"));
  EXPECT_FALSE(g.redirect_stdout(missing, false));
  errno = EACCES;
  g.report_open_failure(missing);
  EXPECT_EQ(g.open(dir.path("folder"), false), nullptr);
  errno = 0;
  g.report_open_failure("folder");
  // A cause the caller found itself, before any open.
  g.report_open_failure("name", ENAMETOOLONG);
  EXPECT_EQ(g.finish(0), 0);
  EXPECT_EQ(err.text(), "prog: error: cannot open " + missing +
                            ": No such file or directory\n"
                            "prog: error: cannot open folder: Is a directory\n"
                            "prog: error: cannot open name: File name too long\n");
}

// "-o" at a link writes the file the link names, as "> link" would, and the
// link stays; a failed run leaves both as they were.
TEST(OutputGuard, ALinkedTargetIsWrittenThroughTheLink) {
  struct Case {
    const char* link;    // relative to the scratch folder
    const char* target;  // what the link holds
    const char* file;    // the file that ends up written
  } cases[] = {
      {"out.txt", "real.txt", "real.txt"},
      {"sub/out.txt", "../real.txt", "real.txt"},
      {"out.txt", "hop.txt", "real.txt"},  // hop.txt -> real.txt
      {"out.txt", "new.txt", "new.txt"},   // a link to nothing yet
  };
  for (const Case& c : cases) {
    for (int status : {0, 1}) {
      SCOPED_TRACE(std::string(c.link) + " -> " + c.target + " status " + std::to_string(status));
      Scratch s;
      s.file("real.txt", fs::perms::owner_read | fs::perms::owner_write, "old\n");
      s.folder("sub");
      fs::create_symlink("real.txt", s.path("hop.txt"));
      fs::create_symlink(c.target, s.path(c.link));
      {
        Output_Guard g("t");
        FILE* f = g.open(s.path(c.link));
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "new\n");
        EXPECT_EQ(g.finish(status), status);
        EXPECT_TRUE(fs::is_symlink(s.path(c.link)));
        EXPECT_EQ(fs::read_symlink(s.path(c.link)).string(), c.target);
        const bool fresh = std::string(c.file) == "new.txt";
        if (status == 0)
          EXPECT_EQ(read_file(s.path(c.file)), "new\n");
        else if (fresh)
          EXPECT_FALSE(fs::exists(s.path(c.file)));
        else
          EXPECT_EQ(read_file(s.path(c.file)), "old\n");
        std::vector<std::string> known = {"real.txt", "sub", "hop.txt", "out.txt"};
        if (fresh && status == 0) known.push_back("new.txt");
        EXPECT_EQ(strays(s, known), std::vector<std::string>{});
      }
    }
  }
}

// A name one character short of the longest a folder takes leaves no room
// for a temporary beside it (as a folder the user may not write does, which
// a test run as root cannot meet): an existing file is then written aside,
// under TMPDIR, and copied over only when the run succeeds; a new one is made
// in place and removed again by a failed run.
TEST(OutputGuard, AFileWithNoRoomForATemporaryBesideItIsNeverTruncatedEarly) {
  const std::string name(250, 'r');
  for (bool exists : {true, false}) {
    for (bool via_stdout : {false, true}) {
      for (int status : {0, 1}) {
        SCOPED_TRACE(std::string(exists ? "existing" : "new") + (via_stdout ? " stdout" : " open") +
                     " status " + std::to_string(status));
        Scratch s, aside, other;
        orv::test::Env env;
        env.set("TMPDIR", aside.path());
        const std::string target = s.path(name);
        if (exists) s.file(name, fs::perms::owner_read | fs::perms::owner_write, "old\n");
        {
          // Standard output is put back once finish() has left it on the spent temporary.
          Capture keep(stdout, other.path("saved.txt"));
          Output_Guard g("t");
          if (via_stdout) {
            ASSERT_TRUE(g.redirect_stdout(target));
            std::printf("new\n");
            std::fflush(stdout);
          } else {
            FILE* f = g.open(target);
            ASSERT_NE(f, nullptr);
            std::fputs("new\n", f);
            std::fflush(f);
          }
          if (exists) {
            EXPECT_EQ(read_file(target), "old\n");
          }
          EXPECT_EQ(g.finish(status), status);
        }
        if (status == 0) {
          EXPECT_EQ(read_file(target), "new\n");
        } else if (exists) {
          EXPECT_EQ(read_file(target), "old\n");
        } else {
          EXPECT_FALSE(fs::exists(target));
        }
        EXPECT_EQ(strays(s, {name}), std::vector<std::string>{});
        EXPECT_EQ(strays(aside, {}), std::vector<std::string>{});
      }
    }
  }
}

// A longer old file is cut to the new text's length. A name too long for a
// temporary beside it (".name.XXXXXX") gets a shorter one there, so the
// rename serves it and TMPDIR is not needed.
TEST(OutputGuard, ALongNameIsReplacedWholeByARename) {
  const std::string name(250, 'c');
  Scratch s, aside;
  orv::test::Env env;
  env.set("TMPDIR", aside.path());
  s.file(name, fs::perms::owner_read | fs::perms::owner_write, std::string(100000, 'o') + "\n");
  for (const char* text : {"short\n", "again\n"}) {
    {
      Output_Guard g("t");
      FILE* f = g.open(s.path(name));
      ASSERT_NE(f, nullptr);
      std::fputs(text, f);
      EXPECT_EQ(g.finish(0), 0);
    }
    EXPECT_EQ(read_file(s.path(name)), text);
    EXPECT_EQ(strays(s, {name}), std::vector<std::string>{});
    env.set("TMPDIR", s.path("no/such/folder"));
  }
}

// Runs body in a child, as the unprivileged user when the tests run as root
// (folders then keep the child out as they would a user); returns the wait
// status. The child's failed expectations give exit status 1.
int in_child(const std::function<void()>& body, bool as_user = true) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (as_user && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A folder the user may not write, holding a file the user may: the text
// waits under TMPDIR and is copied over. A signal that comes as the file
// starts to change waits until the whole text is there, then ends the run.
TEST(OutputGuard, ASignalDuringACopyWaitsForTheWholeText) {
  Scratch s, aside;
  fs::permissions(aside.path(), fs::perms::all);
  fs::permissions(s.path(), fs::perms::all);
  const std::string dir = s.folder("ro");
  const std::string target = s.file("ro/res.txt", fs::perms::all, std::string(18000, 'o'));
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  orv::test::Env env;
  env.set("TMPDIR", aside.path());
  const std::string line(99, 'n');
  constexpr int LINES = 300000;  // 30 MB: many writes to copy
  const int watch_fd = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch_fd, 0);
  ASSERT_GE(inotify_add_watch(watch_fd, target.c_str(), IN_MODIFY), 0);
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    Output_Guard g("t");
    FILE* f = g.open(target);
    if (f == nullptr) _exit(3);
    for (int i = 0; i < LINES; ++i) std::fprintf(f, "%s\n", line.c_str());
    g.finish(0);
    // A loaded machine may end the copy before the signal is sent; the run
    // then waits for it, so it always ends by the signal.
    for (;;) pause();
  }
  char buf[4096];
  ASSERT_GT(read(watch_fd, buf, sizeof buf), 0);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ::close(watch_fd);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const std::string got = read_file(target);
  EXPECT_EQ(got.size(), LINES * (line.size() + 1));
  EXPECT_EQ(got.find('o'), std::string::npos);
  EXPECT_EQ(strays(aside, {}), std::vector<std::string>{});
}

// A file the user may write in a folder where it may not be replaced (a
// sticky folder, another's file): the rename is refused, the copy serves.
TEST(OutputGuard, AFileThatMayNotBeReplacedTakesTheTextByACopy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  Scratch s;
  fs::permissions(s.path(), fs::perms::all);
  const std::string dir = s.folder("sticky");
  fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
  const std::string target = s.file("sticky/res.txt", fs::perms::all, "old text, longer\n");
  const int status = in_child([&] {
    Output_Guard g("t");
    FILE* f = g.open(target);
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    EXPECT_EQ(g.finish(0), 0);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(target), "new\n");
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"res.txt"});
}

// A disk whose file system cannot reserve room (ext2 has no fallocate):
// the free blocks are counted first, and a text they cannot hold leaves the
// old file whole. Needs a loop mount; skipped where there is none.
TEST(OutputGuard, ACopyWithNoRoomOnADiskThatCannotReserveLeavesTheFileWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a loop mount";
  Scratch s, aside;
  fs::permissions(aside.path(), fs::perms::all);
  fs::permissions(s.path(), fs::perms::all);
  const std::string image = s.path("disk.img"), mnt = s.folder("mnt");
  const std::string make = "dd if=/dev/zero of=" + image + " bs=1k count=1024 2>/dev/null && mke2fs -q -t ext2 -m 0 " +
                           image + " && mount -o loop " + image + " " + mnt + " 2>/dev/null";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no loop mount here";
  struct Unmount {
    std::string mnt;
    ~Unmount() { std::system(("umount " + mnt).c_str()); }
  } unmount{mnt};
  const std::string dir = mnt + "/ro";
  fs::create_directories(dir);
  std::string old;
  for (int i = 0; i < 1000; ++i) old += "old line " + std::to_string(i) + "\n";
  const std::string target = dir + "/res.txt";
  std::ofstream(target) << old;
  fs::permissions(target, fs::perms::all);
  // The rest of the disk but some 20 blocks is taken.
  {
    std::ofstream fill(mnt + "/fill");
    const std::string block(1024, 'f');
    while (fill.write(block.data(), block.size()) && fill.flush()) {
    }
  }
  std::error_code ec;
  fs::resize_file(mnt + "/fill", fs::file_size(mnt + "/fill") - 20 * 1024, ec);
  orv::test::Env env;
  env.set("TMPDIR", aside.path());
  const std::string err = aside.path("err.txt");
  const int status = in_child([&] {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, STDERR_FILENO);
    Output_Guard g("t");
    FILE* f = g.open(target);
    if (f == nullptr) _exit(3);
    for (int i = 0; i < 20000; ++i) std::fprintf(f, "new line %d\n", i);
    _exit(g.finish(0) == -1 ? 0 : 4);
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(read_file(target) == old) << "the old file was cut";
  EXPECT_EQ(read_file(err), "t: error: cannot write " + target + ": No space left on device\n");
}

// A FIFO is opened once: its reader takes a close for the end of the text.
TEST(OutputGuard, AFifoIsOpenedOnce) {
  for (bool via_stdout : {true, false}) {
    SCOPED_TRACE(via_stdout);
    Scratch s;
    const std::string fifo = s.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reading end, held here, lets every open for writing through.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int watch_fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch_fd, 0);
    // Closes are watched too: two like events in a row would count as one.
    ASSERT_GE(inotify_add_watch(watch_fd, fifo.c_str(), IN_OPEN | IN_CLOSE_WRITE), 0);
    {
      Capture keep(stdout, s.path("saved.txt"));
      Output_Guard g("t");
      if (via_stdout) {
        ASSERT_TRUE(g.redirect_stdout(fifo));
        std::printf("text\n");
      } else {
        FILE* f = g.open(fifo);
        ASSERT_NE(f, nullptr);
        std::fputs("text\n", f);
      }
      EXPECT_EQ(g.finish(0), 0);
    }
    int opens = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(watch_fd, buf, sizeof buf)) > 0;)
      for (ssize_t off = 0; off < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
        if (e->mask & IN_OPEN) ++opens;
        off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    EXPECT_EQ(opens, 1);
    char text[16] = {};
    EXPECT_EQ(read(reader, text, sizeof text), 5);
    EXPECT_STREQ(text, "text\n");
    ::close(watch_fd);
    ::close(reader);
  }
}

// With standard output closed, "-o /dev/stdout" is refused once, for what
// it is: a descriptor that is not open.
TEST(OutputGuard, AClosedStandardOutputNamedIsRefusedOnce) {
  Scratch s;
  const std::string err = s.path("err.txt");
  const int status = in_child([&] {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, STDERR_FILENO);
    ::close(STDOUT_FILENO);
    Output_Guard g("t");
    if (g.redirect_stdout("/dev/stdout")) _exit(5);
    _exit(g.finish(0) == -1 ? 0 : 6);
  }, false);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(err), "t: error: cannot open /dev/stdout: Bad file descriptor\n");
}

// One of the process's own descriptors named as a file (/dev/stdout,
// /dev/fd/N) is written through as it stands: a file opened for appending,
// or holding what was written before, keeps it.
TEST(OutputGuard, ADescriptorGivenByNameIsWrittenThroughNotReplaced) {
  for (const char* how : {"redirect /dev/stdout", "redirect /dev/fd/N", "open /dev/fd/N",
                          "open /proc/self/fd/N", "open link to /dev/stdout"}) {
    SCOPED_TRACE(how);
    Scratch s;
    const std::string log = s.file("log.txt", fs::perms::owner_read | fs::perms::owner_write, "old\n");
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::string mode = how;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    if (mode.find("stdout") != std::string::npos) dup2(fd, STDOUT_FILENO);
    const std::string n = std::to_string(fd);
    {
      Output_Guard g("t");
      if (mode == "redirect /dev/stdout" || mode == "redirect /dev/fd/N") {
        const std::string name = mode == "redirect /dev/stdout" ? "/dev/stdout" : "/dev/fd/" + n;
        ASSERT_TRUE(g.redirect_stdout(name));
        std::printf("new\n");
      } else {
        std::string name = mode == "open /dev/fd/N"         ? "/dev/fd/" + n
                           : mode == "open /proc/self/fd/N" ? "/proc/self/fd/" + n
                                                            : s.path("out");
        if (mode == "open link to /dev/stdout") fs::create_symlink("/dev/stdout", name);
        FILE* f = g.open(name);
        ASSERT_NE(f, nullptr);
        std::fputs("new\n", f);
      }
      EXPECT_EQ(g.finish(0), 0);
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(fd);
    EXPECT_EQ(read_file(log), "old\nnew\n");
    EXPECT_EQ(strays(s, {"log.txt", "out"}), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_regular_file(log));
  }
}

}  // namespace

