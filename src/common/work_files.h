// Files a run makes for itself (work areas, temporaries handed between the
// programs of a chain): each is made afresh, so that an older file is never
// read back and a link planted under its name is never written through.
#pragma once

#include <sys/types.h>

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

namespace orv {

// dir and name joined by one "/".
std::string Join_Path(const std::string& dir, const std::string& name);
// The directory without trailing "/", except for "/" itself.
std::string Bare_Dir(std::string dir);
// The folder of a path ("." when it names none) and its last part.
std::string Dir_Of(const std::string& path);
std::string Base_Of(const std::string& path);
bool Is_Writable_Dir(const std::string& dir);
// Where a run's temporaries go: TMPDIR when it is set and not empty, else
// /tmp.
std::string Temp_Dir();
// Both names are there and stand for one file (links followed).
bool Same_File(const std::string& a, const std::string& b);
// One file, or one name in one folder (for a file not there yet).
bool Same_Place(const std::string& a, const std::string& b);
// A new directory of the run's own, "<parent>/<prefix>.XXXXXX" made unique,
// which nobody else can have prepared; empty (errno set) when it cannot be
// made. It is removed, with all it holds, should a signal (below) end the
// run (Forget_On_Signal keeps it).
std::string Make_Private_Dir(const std::string& parent, const std::string& prefix);
// A driver's work area: a private directory "<parent>/<tool>.XXXXXX". A
// parent the user named must be a writable directory. Kept on a signal too
// when `keep`. Empty after a message on stderr when it cannot be had.
std::string Make_Work_Dir(const char* tool, const std::string& parent, bool named, bool keep);

// A work file the user named (through the environment) is the run's only
// when it is new: Check_Work_Name gives the index in `uses` (the run's
// inputs, resources and outputs, named or not yet made) of the file it
// would be, WORK_NAME_TAKEN when something stands under the name already,
// WORK_NAME_FREE otherwise. Make_New_File then makes it, empty and private,
// never over anything that appeared meanwhile.
inline constexpr int WORK_NAME_FREE = -1;
inline constexpr int WORK_NAME_TAKEN = -2;
int Check_Work_Name(const std::string& path, const std::vector<std::string>& uses);
bool Make_New_File(const std::string& path);

// The work files of a run, claimed in turn: each must be free
// (Check_Work_Name against `uses`, which each claimed file joins, so that
// two names for one file are refused too) and is then made new and, with
// remove_on_signal, registered for removal (Remove_On_Signal); the files
// made are added to `made`. A file a later step makes (the simulator the
// compiler writes) is only checked; one that `may_stand` (results written
// over like any output) may be there already and is never made. At the
// first refusal `refused` gives the program's message (hit as
// Check_Work_Name says, or WORK_NAME_UNMADE when the file could not be
// made), the files this call made are removed again, and false is returned.
inline constexpr int WORK_NAME_UNMADE = -3;
struct Work_Claim {
  std::string path;
  bool make = true;
  bool may_stand = false;
};
using Work_Refusal =
    std::function<void(const std::string& path, int hit, const std::vector<std::string>& uses)>;
bool Claim_Work_Files(const std::vector<Work_Claim>& files, std::vector<std::string> uses,
                      bool remove_on_signal, const Work_Refusal& refused,
                      std::vector<std::string>& made);

// What an interrupted run cleans up. On SIGINT, SIGTERM, SIGHUP, SIGXFSZ (a
// write beyond the file size limit) or SIGPIPE (a reader that went away) the
// children registered are sent the signal (SIGTERM for SIGXFSZ) and waited
// for (briefly, then killed), the paths registered are removed (a directory
// with everything in it), and the program then dies of the signal as it
// would have. A signal ignored when the first registration is made (nohup)
// stays ignored. Paths longer than PATH_MAX are not registered.
void Remove_On_Signal(const std::string& path);
void Forget_On_Signal(const std::string& path);
void Child_Started(pid_t pid);
void Child_Ended(pid_t pid);
// In a forked child before exec: the signal dispositions the program started
// with, so that the child never runs the parent's clean-up.
void Child_Signal_Defaults();
// fork() for a child of the chain: in the parent the child is registered
// (Child_Started) before a signal can be handled, so that none finds it
// unknown; the child starts with Child_Signal_Defaults.
pid_t Fork_Child();

// While one lives, the signals above wait: a step that must not be cut
// short (a text copied over a file) ends first, then they are acted on.
class Signals_Held {
public:
  Signals_Held();
  ~Signals_Held();
  Signals_Held(const Signals_Held&) = delete;
  Signals_Held& operator=(const Signals_Held&) = delete;

private:
  sigset_t old_;
};

// Removes whatever stands under path (a file or a link); true when nothing
// is there afterwards.
bool Remove_Old_File(const std::string& path);
// path made empty and new, readable by its owner only: the open descriptor
// for writing, or -1.
int Open_Private_File(const std::string& path);
bool Create_Private_File(const std::string& path);

}  // namespace orv
