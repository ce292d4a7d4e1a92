/*
 * Path helpers, creation of work directories and work files, and cleanup when a termination signal
 * arrives. Paths given to Remove_On_Signal and children recorded through Fork_Child or
 * Child_Started are kept in static slot tables. On SIGINT, SIGTERM, SIGHUP, SIGXFSZ or SIGPIPE the
 * handler walks those tables: it stops the children, removes every registered path, then dies of
 * the signal. Registering a path or a child installs the handlers the first time. Forget_On_Signal
 * and Child_Ended free slots again. Claim_Work_Files checks names against one another and against
 * existing files, and on its first refusal removes what it created.
 */
#include "common/work_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv {

std::string Join_Path(const std::string& dir, const std::string& name) {
  // A trailing slash is not doubled: "d/" and "f" give "d/f". An empty dir gives "/f".
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Strips trailing slashes but keeps a lone "/": "a//" becomes "a", and "/" stays "/".
std::string Bare_Dir(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool Is_Writable_Dir(const std::string& dir) {
  struct stat st {};
  // Creating entries in a directory needs both write and search permission.
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

bool Same_File(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  // Equal device and inode means two names for one existing file; the result is false when either
  // name is missing.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string Temp_Dir() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

std::string Make_Private_Dir(const std::string& parent, const std::string& prefix) {
  std::string templ = Join_Path(Bare_Dir(parent), prefix + ".XXXXXX");
  // mkdtemp replaces the X's in place and creates the directory with mode 0700; on failure errno
  // holds the cause.
  if (mkdtemp(templ.data()) == nullptr) return {};
  // The directory is registered at once, so a signal arriving before the caller finishes removes
  // it with all it holds.
  Remove_On_Signal(templ);
  return templ;
}

std::string Make_Work_Dir(const char* tool, const std::string& parent, bool named, bool keep) {
  if (named && !Is_Writable_Dir(parent)) {
    std::fprintf(stderr, "%s: error: %s is not a writable directory\n", tool, parent.c_str());
    return {};
  }
  const std::string dir = Make_Private_Dir(parent, tool);
  if (dir.empty()) {
    std::fprintf(stderr, "%s: error: cannot create a work directory in %s (%s)\n", tool,
                 parent.c_str(), std::strerror(errno));
    return {};
  }
  // With keep, the directory is taken off the signal list, so it also survives an interrupted run.
  if (keep) Forget_On_Signal(dir);
  return dir;
}

std::string Dir_Of(const std::string& path) {
  const auto slash = path.rfind('/');
  // With no slash the result is "."; "/f" gives "/", and "a/b/f" gives "a/b".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base_Of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Same_Place(const std::string& a, const std::string& b) {
  if (Same_File(a, b)) return true;
  // Names that are not yet files match when they have the same last component and their
  // directories resolve to one real path.
  if (a.empty() || b.empty() || Base_Of(a) != Base_Of(b)) return false;
  char ra[PATH_MAX], rb[PATH_MAX];
  return ::realpath(Dir_Of(a).c_str(), ra) != nullptr &&
         ::realpath(Dir_Of(b).c_str(), rb) != nullptr && std::strcmp(ra, rb) == 0;
}

// Returns the index of the first earlier use that names the same place. Otherwise it returns
// WORK_NAME_TAKEN when anything, even a dangling link, exists there (lstat), and WORK_NAME_FREE
// when nothing does.
int Check_Work_Name(const std::string& path, const std::vector<std::string>& uses) {
  for (size_t i = 0; i < uses.size(); ++i)
    if (Same_Place(path, uses[i])) return static_cast<int>(i);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return WORK_NAME_TAKEN;
  return WORK_NAME_FREE;
}

bool Make_New_File(const std::string& path) {
  // O_EXCL together with O_NOFOLLOW fails if any entry, a link included, already has the name, so
  // success means a new file with mode 0600.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool Claim_Work_Files(const std::vector<Work_Claim>& files, std::vector<std::string> uses,
                      bool remove_on_signal, const Work_Refusal& refused,
                      std::vector<std::string>& made) {
  const size_t before = made.size();
  for (const Work_Claim& f : files) {
    int hit = Check_Work_Name(f.path, uses);
    const bool stands = hit == WORK_NAME_TAKEN && f.may_stand;
    // A free name is created only when the claim asks for it and the claim does not allow the name
    // to stand.
    if (hit == WORK_NAME_FREE && f.make && !f.may_stand) {
      if (Make_New_File(f.path)) {
        made.push_back(f.path);
        if (remove_on_signal) Remove_On_Signal(f.path);
      } else {
        // A creation that fails is reported under its own code instead of as a free name.
        hit = WORK_NAME_UNMADE;
      }
    }
    // A free name that was not to be made passes, and so does an existing file that may stand.
    if (hit != WORK_NAME_FREE && !stands) {
      refused(f.path, hit, uses);
      // Only this call's creations are undone; entries before `before` came from earlier calls.
      for (size_t i = before; i < made.size(); ++i) {
        unlink(made[i].c_str());
        Forget_On_Signal(made[i]);
      }
      made.resize(before);
      return false;
    }
    // uses is a copy, so later claims in this call are checked against this one while the caller's
    // list stays unchanged.
    uses.push_back(f.path);
  }
  return true;
}

bool Remove_Old_File(const std::string& path) {
  // A name that is already absent counts as removed.
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

int Open_Private_File(const std::string& path) {
  if (!Remove_Old_File(path)) return -1;
  // After the old file is removed, O_EXCL|O_NOFOLLOW makes open fail, rather than reuse it, if any
  // entry has reappeared under the name. Failure returns -1 with errno set.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
}

bool Create_Private_File(const std::string& path) {
  const int fd = Open_Private_File(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

namespace {

// The tables the signal handler reads. A path slot is filled while marked
// busy and only read once marked in use, so the handler never sees half a
// name. The tables grow by blocks linked once and never freed: the handler
// may not allocate, but it can walk what was allocated before it ran.
constexpr int SLOTS = 128;
enum : int { FREE = 0, BUSY = 1, IN_USE = 2 };
// state goes from FREE to BUSY to IN_USE when a path is registered, and back to FREE when it is
// forgotten. The fixed-size path lets registration copy the name without allocating.
struct Path_Slot {
  std::atomic<int> state{FREE};
  char path[PATH_MAX];
};
struct Path_Block {
  Path_Slot slots[SLOTS];
  std::atomic<Path_Block*> next{nullptr};
};
struct Child_Block {
  // A pid of 0 marks a free slot.
  std::atomic<pid_t> slots[SLOTS] = {};
  std::atomic<Child_Block*> next{nullptr};
};
Path_Block first_paths;
Child_Block first_children;

// The block after b, made when there is none yet (never in the handler).
template <class Block>
Block* next_block(Block* b) {
  Block* n = b->next.load();
  if (n != nullptr) return n;
  Block* made = new Block;
  // When two threads extend the chain at once, the loser deletes its block and uses the winner's,
  // so the chain never forks.
  if (b->next.compare_exchange_strong(n, made)) return made;
  delete made;
  return n;
}

// SIGXFSZ: a write beyond the file size limit ends the run as a signal would;
// SIGPIPE: a reader of the results that went away.
const int CLEANED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE};
constexpr int NB_CLEANED = sizeof CLEANED_SIGNALS / sizeof CLEANED_SIGNALS[0];
struct sigaction old_actions[NB_CLEANED];
std::atomic<bool> installed{false};
// Set by the first signal handled, so the cleanup runs at most once even if the handler is entered
// again.
volatile sig_atomic_t cleaning = 0;

// getdents64's record; the libc wrapper around it (readdir) is not safe in
// a signal handler.
struct Dirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  // d_name is NUL-terminated and runs past its declared size; d_reclen gives the step to the next
  // record.
  char d_name[1];
};

void remove_entries(int dir_fd, int depth) {
  alignas(8) char buf[4096];
  // Entries removed while reading may shift the rest: read again until a
  // pass removes nothing.
  for (int pass = 0; pass < 8; ++pass) {
    bool removed = false;
    ::lseek(dir_fd, 0, SEEK_SET);
    // Reads records until getdents64 returns 0 at the end or a negative value on an error.
    for (;;) {
      const long n = ::syscall(SYS_getdents64, dir_fd, buf, sizeof buf);
      if (n <= 0) break;
      for (long off = 0; off < n;) {
        const Dirent64* e = reinterpret_cast<const Dirent64*>(buf + off);
        off += e->d_reclen;
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        // Without AT_REMOVEDIR, unlinkat removes anything but a directory, and a directory fails
        // with EISDIR.
        if (::unlinkat(dir_fd, name, 0) == 0) {
          removed = true;
          continue;
        }
        // Recursion stops at depth 16, and deeper trees are left in place.
        if (errno != EISDIR || depth >= 16) continue;
        // O_NOFOLLOW keeps a link to a directory from being entered.
        const int sub = ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        remove_entries(sub, depth + 1);
        ::close(sub);
        // The directory is removed once its contents are gone.
        if (::unlinkat(dir_fd, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
    if (!removed) break;
  }
}

// A file, a link (not what it names) or a directory with all it holds.
void remove_path(const char* path) {
  // unlink removes a file, or a link itself. Only EISDIR goes on to emptying a directory; any
  // other failure leaves the path as it is.
  if (::unlink(path) == 0 || errno != EISDIR) return;
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  remove_entries(fd, 0);
  ::close(fd);
  ::rmdir(path);
}

// Every live child gets the signal first so that all of them stop together; then each is waited
// for in turn.
void stop_children(int sig) {
  for (Child_Block* b = &first_children; b != nullptr; b = b->next.load())
    for (auto& slot : b->slots) {
      const pid_t pid = slot.load();
      if (pid > 0) ::kill(pid, sig);
    }
  // A child that outlives the signal by two seconds is killed: the files it
  // works on are about to go.
  for (Child_Block* b = &first_children; b != nullptr; b = b->next.load())
    for (auto& slot : b->slots) {
      const pid_t pid = slot.load();
      if (pid <= 0) continue;
      bool gone = false;
      // 200 polls 10 ms apart wait about two seconds for each child.
      for (int i = 0; i < 200 && !gone; ++i) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        // The wait also ends when waitpid fails for any reason other than an interrupt, for
        // example because the child was already reaped.
        gone = r == pid || (r < 0 && errno != EINTR);
        if (!gone) {
          struct timespec t = {0, 10 * 1000 * 1000};
          ::nanosleep(&t, nullptr);
        }
      }
      if (!gone) {
        ::kill(pid, SIGKILL);
        // After SIGKILL the wait blocks, and it is retried on EINTR.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
      slot.store(0);
    }
}

void on_signal(int sig) {
  if (!cleaning) {
    cleaning = 1;
    // unlink, kill and waitpid inside the handler change errno, which the interrupted code may be
    // about to read.
    const int saved = errno;
    // A child has nothing to do with this process's size limit.
    stop_children(sig == SIGXFSZ ? SIGTERM : sig);
    // Only IN_USE slots are read, so a slot still BUSY, whose name may be half copied, is skipped.
    for (Path_Block* b = &first_paths; b != nullptr; b = b->next.load())
      for (Path_Slot& slot : b->slots)
        if (slot.state.load() == IN_USE) remove_path(slot.path);
    errno = saved;
  }
  // Die of the signal, so that the caller sees what happened.
  ::signal(sig, SIG_DFL);
  // The handler's mask blocks sig, so sig is unblocked before it is raised again with its default
  // action.
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

void install_handlers() {
  // exchange makes the installation happen only once.
  if (installed.exchange(true)) return;
  for (int i = 0; i < NB_CLEANED; ++i) {
    ::sigaction(CLEANED_SIGNALS[i], nullptr, &old_actions[i]);
    // A signal that was ignored when the process started, such as SIGHUP under nohup, stays
    // ignored.
    if (old_actions[i].sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = on_signal;
    ::sigemptyset(&act.sa_mask);
    // All cleaned signals are masked while the handler runs, so one cleanup cannot be interrupted
    // by another.
    for (int s : CLEANED_SIGNALS) ::sigaddset(&act.sa_mask, s);
    ::sigaction(CLEANED_SIGNALS[i], &act, nullptr);
  }
}

}  // namespace

void Remove_On_Signal(const std::string& path) {
  // Empty names and names too long for a slot are not registered, and nothing is reported.
  if (path.empty() || path.size() >= PATH_MAX) return;
  install_handlers();
  // The walk adds a block when every slot is taken, so the loop ends only by claiming a slot.
  for (Path_Block* b = &first_paths;; b = next_block(b)) {
    for (Path_Slot& slot : b->slots) {
      int expected = FREE;
      // The compare-exchange from FREE gives the slot to this caller alone.
      if (!slot.state.compare_exchange_strong(expected, BUSY)) continue;
      std::memcpy(slot.path, path.c_str(), path.size() + 1);
      slot.state.store(IN_USE);
      return;
    }
  }
}

void Forget_On_Signal(const std::string& path) {
  for (Path_Block* b = &first_paths; b != nullptr; b = b->next.load()) {
    for (Path_Slot& slot : b->slots) {
      // Only the first matching slot is freed, so a path registered twice stays registered once.
      if (slot.state.load() != IN_USE || path != slot.path) continue;
      slot.state.store(FREE);
      return;
    }
  }
}

void Child_Started(pid_t pid) {
  // Non-positive pids, as from a failed fork or from the child's side, are ignored.
  if (pid <= 0) return;
  install_handlers();
  for (Child_Block* b = &first_children;; b = next_block(b)) {
    for (auto& slot : b->slots) {
      pid_t expected = 0;
      if (slot.compare_exchange_strong(expected, pid)) return;
    }
  }
}

void Child_Ended(pid_t pid) {
  for (Child_Block* b = &first_children; b != nullptr; b = b->next.load()) {
    for (auto& slot : b->slots) {
      pid_t expected = pid;
      // The compare-exchange clears only a slot that holds this pid.
      if (slot.compare_exchange_strong(expected, 0)) return;
    }
  }
}

void Child_Signal_Defaults() {
  // Nothing needs restoring when the handlers were never installed.
  if (!installed.load()) return;
  for (int i = 0; i < NB_CLEANED; ++i) ::sigaction(CLEANED_SIGNALS[i], &old_actions[i], nullptr);
}

// The cleaned signals are blocked while the object lives; one that arrives meanwhile waits until
// the destructor restores the old mask.
Signals_Held::Signals_Held() {
  sigset_t block;
  ::sigemptyset(&block);
  for (int sig : CLEANED_SIGNALS) ::sigaddset(&block, sig);
  ::sigprocmask(SIG_BLOCK, &block, &old_);
}

Signals_Held::~Signals_Held() {
  // Restoring the mask keeps errno, so an error set inside the held section survives.
  const int saved = errno;
  ::sigprocmask(SIG_SETMASK, &old_, nullptr);
  errno = saved;
}

pid_t Fork_Child() {
  install_handlers();
  sigset_t block, old;
  ::sigemptyset(&block);
  for (int sig : CLEANED_SIGNALS) ::sigaddset(&block, sig);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  // The signals are held across fork so that none can arrive between fork and Child_Started and
  // leave a child untracked.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child puts back the actions found at installation, so it does not run this cleanup on
    // the parent's tables.
    Child_Signal_Defaults();
  } else if (pid > 0) {
    Child_Started(pid);
  }
  // fork's errno survives the mask restore, so a caller that gets -1 can read the cause.
  const int saved = errno;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return pid;
}

}  // namespace orv
