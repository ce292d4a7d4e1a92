#include "petrigen/output_names.h"

#include <cstdio>

#include "common/work_files.h"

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

// One file under two names: the same name once "." steps are gone, or one
// place on the disk.
bool same_file(const std::string& a, const std::string& b) {
  return lexical(a) == lexical(b) || orv::Same_Place(a, b);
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
