#include "petrigen/output_names.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace orv::gen {

namespace {

// The name without "." steps and repeated slashes: "./a//b" is "a/b".
std::string lexical(const std::string& path) {
  std::string out;
  size_t i = 0;
  const bool absolute = !path.empty() && path[0] == '/';
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    const std::string part = path.substr(i, j - i);
    if (!part.empty() && part != ".") out += (out.empty() ? "" : "/") + part;
    i = j + 1;
  }
  return (absolute ? "/" : "") + out;
}

// The name with its folder resolved ("d/../d/f" is "/abs/d/f"), where the
// folder exists; else the lexical name.
std::string resolved(const std::string& path) {
  const std::string name = lexical(path);
  const size_t slash = name.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return name;
  std::string out = std::string(real) + "/" + base;
  std::free(real);
  return out;
}

// One file under two names: the same name, or two links to one existing file.
bool same_file(const std::string& a, const std::string& b) {
  if (lexical(a) == lexical(b) || resolved(a) == resolved(b)) return true;
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

bool Distinct_Outputs(const char* tool, const std::vector<Output_File>& files) {
  for (size_t i = 0; i < files.size(); ++i)
    for (size_t j = i + 1; j < files.size(); ++j) {
      if (files[i].path.empty() || files[j].path.empty() || !same_file(files[i].path, files[j].path))
        continue;
      std::fprintf(stderr, "%s: error: %s and %s would both be written to %s. No translation.\n", tool,
                   files[i].role.c_str(), files[j].role.c_str(), files[j].path.c_str());
      return false;
    }
  return true;
}

}  // namespace orv::gen
