/*
 * Tests the work-file helpers on a scratch folder: paths joined with one slash, the check for a
 * writable directory, directories and files made private to the owner, and Claim_Work_Files, which
 * checks a run's list of files as a whole and makes each one or, at a refusal, removes those it
 * had made.
 */
#include "common/work_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(WorkFiles, PathsJoinWithOneSlash) {
  EXPECT_EQ(orv::Join_Path("/tmp", "a.egl"), "/tmp/a.egl");
  EXPECT_EQ(orv::Join_Path("/tmp/", "a.egl"), "/tmp/a.egl");
  // An empty folder still gets the slash, so the name lands under the root.
  EXPECT_EQ(orv::Join_Path("", "a.egl"), "/a.egl");
  EXPECT_EQ(orv::Bare_Dir("/tmp//"), "/tmp");
  EXPECT_EQ(orv::Bare_Dir("/"), "/");
  EXPECT_EQ(orv::Bare_Dir("work"), "work");
}

TEST(WorkFiles, WritableDirectoryOnly) {
  orv::test::Scratch s;
  const std::string file = s.file("plain.txt", fs::perms::owner_read | fs::perms::owner_write, "x");
  EXPECT_TRUE(orv::Is_Writable_Dir(s.path()));
  EXPECT_FALSE(orv::Is_Writable_Dir(file));
  EXPECT_FALSE(orv::Is_Writable_Dir(s.path("missing")));
}

TEST(WorkFiles, PrivateDirectoriesAreNew) {
  orv::test::Scratch s;
  // One call passes a trailing slash and the other none; both must land directly in the scratch
  // folder, named with the "run." prefix and different from each other.
  const std::string a = orv::Make_Private_Dir(s.path() + "/", "run");
  const std::string b = orv::Make_Private_Dir(s.path(), "run");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::path(a).parent_path(), fs::path(s.path()));
  EXPECT_EQ(fs::path(a).filename().string().rfind("run.", 0), 0u);
  // Masking with perms::all drops the set-id and sticky bits, so the owner's three bits must be
  // the only ones left.
  EXPECT_EQ(fs::status(a).permissions() & fs::perms::all, fs::perms::owner_all);
  // A parent folder that does not exist gives an empty string instead of a path.
  EXPECT_TRUE(orv::Make_Private_Dir(s.path("missing"), "run").empty());
}

// An older file is replaced by an empty one; a link planted under the name
// is removed, and what it pointed at is left as it was.
TEST(WorkFiles, PrivateFilesAreMadeAfresh) {
  orv::test::Scratch s;
  const std::string old = s.file("old.dat", fs::perms::owner_read | fs::perms::owner_write, "old");
  ASSERT_TRUE(orv::Create_Private_File(old));
  EXPECT_EQ(orv::test::read_file(old), "");
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  const std::string victim =
      s.file("victim.txt", fs::perms::owner_read | fs::perms::owner_write, "keep");
  const std::string planted = s.path("planted.dat");
  fs::create_symlink(victim, planted);
  // Opening through the planted link must replace the link with a new regular file, so the bytes
  // written land there while the file the link pointed at keeps its text.
  const int fd = orv::Open_Private_File(planted);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "new", 3), 3);
  close(fd);
  EXPECT_FALSE(fs::is_symlink(planted));
  EXPECT_EQ(orv::test::read_file(planted), "new");
  EXPECT_EQ(orv::test::read_file(victim), "keep");

  EXPECT_TRUE(orv::Remove_Old_File(planted));
  // Removing a name that is already gone still counts as success.
  EXPECT_TRUE(orv::Remove_Old_File(planted));  // nothing there is fine
  EXPECT_FALSE(fs::exists(planted));
  EXPECT_EQ(orv::Open_Private_File(s.path("missing/dir/x.dat")), -1);
}

// Each file is checked against the run's uses and the files before it,
// made, and at a refusal those made are removed again; a file that may
// stand is neither refused for being there nor made.
TEST(WorkFiles, ClaimsMakeEachFileOrNone) {
  orv::test::Scratch s;
  const std::string there = s.file("there.dat", fs::perms::owner_read | fs::perms::owner_write, "old");
  const std::string model = s.file("model.egl", fs::perms::owner_read, "graph");
  const std::string a = s.path("a.dat"), b = s.path("b.dat");
  struct Refusal {
    std::string path;
    int hit;
  };
  std::vector<Refusal> said;
  const orv::Work_Refusal note = [&](const std::string& path, int hit,
                                     const std::vector<std::string>&) { said.push_back({path, hit}); };
  std::vector<std::string> made;

  // Going by the outcome, a claim with only a path is made at once, one with false second is left
  // for a later step, and a third true lets an existing file stand without being touched.
  EXPECT_TRUE(orv::Claim_Work_Files({{a}, {there, false, true}, {b, false}}, {model}, false, note, made));
  EXPECT_EQ(made, std::vector<std::string>{a});
  EXPECT_TRUE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));  // a later step makes it
  EXPECT_EQ(orv::test::read_file(there), "old");
  EXPECT_TRUE(said.empty());
  fs::remove(a);
  made.clear();

  // Each case must be refused at one file with the hit value given; the first reaches the model
  // through a ".." path, and the last claims the model itself, which is refused even though it may
  // stand.
  const struct {
    std::vector<orv::Work_Claim> files;
    std::string refused;
    int hit;
  } cases[] = {
      {{{a}, {s.path("../" + fs::path(s.path()).filename().string() + "/model.egl")}}, model, 0},
      {{{a}, {b}, {there}}, there, orv::WORK_NAME_TAKEN},
      {{{a}, {a, false}}, a, 1},
      {{{a}, {s.path("missing/c.dat")}}, s.path("missing/c.dat"), orv::WORK_NAME_UNMADE},
      {{{model, true, true}}, model, 0},
  };
  for (const auto& c : cases) {
    said.clear();
    // After each refusal made is empty and neither a nor b exists, so any file made before the
    // refused one was removed again.
    EXPECT_FALSE(orv::Claim_Work_Files(c.files, {model}, false, note, made)) << c.refused;
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].hit, c.hit) << c.refused;
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(fs::exists(a)) << c.refused;
    EXPECT_FALSE(fs::exists(b)) << c.refused;
  }
}

}  // namespace
