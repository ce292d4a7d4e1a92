#include "table.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace orv::zembrot {

namespace {

bool is_identifier(const std::string& w) {
  if (w.empty() || std::isdigit(static_cast<unsigned char>(w[0]))) return false;
  for (char c : w)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The header is C, and is compiled as C++ too.
constexpr std::string_view KEYWORDS[] = {
    "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128",
    "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
    "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor",
    "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t", "class",
    "co_await", "co_return", "co_yield", "compl", "concept", "const", "const_cast", "consteval",
    "constexpr", "constinit", "continue", "decltype", "default", "delete", "do", "double",
    "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept",
    "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected", "public",
    "register", "reinterpret_cast", "requires", "restrict", "return", "short", "signed",
    "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "typeof",
    "typeof_unqual", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq"};

// Names the header itself defines or uses after the constants: a constant
// of that name would rename them (RESOURCES would even hide every table).
constexpr std::string_view HEADER_NAMES[] = {
    "Access_Code", "Default_Value", "F_OK",      "Is_Essential", "NB_RESOURCES", "NULL",
    "RESOURCES",   "R_OK",          "Resource_Name", "W_OK",     "X_OK",         "boolean"};

bool listed(const auto& names, const std::string& w) {
  return std::find(std::begin(names), std::end(names), w) != std::end(names);
}

// The modes access() takes, by name or as the number of their bits.
bool is_access(const std::string& w) {
  if (w == "X_OK" || w == "W_OK" || w == "R_OK" || w == "F_OK") return true;
  return w.size() == 1 && w[0] >= '0' && w[0] <= '7';
}

// The reason a word cannot go into the header, empty when it can.
std::string check(int field, const std::string& w) {
  switch (field) {
    case 0:
      if (!is_identifier(w)) return "NAME " + w + " is not a C identifier";
      if (listed(KEYWORDS, w)) return "NAME " + w + " is a C or C++ keyword";
      if (listed(HEADER_NAMES, w)) return "NAME " + w + " is a name the header itself uses";
      return "";
    case 1:
      return is_access(w) ? ""
                          : "ACCESS " + w + " is not X_OK, W_OK, R_OK, F_OK or a number from 0 to 7";
    case 2:
      return w == "0" || w == "1" ? "" : "ESSENTIAL " + w + " is not 0 or 1";
    default:
      // The default is written between double quotes.
      return w.find_first_of("\"\\") == std::string::npos
                 ? ""
                 : "DEFAULT " + w + " holds a double quote or a backslash";
  }
}

}  // namespace

Read_Status Read_Table(FILE* in, std::vector<RECORD>& records, Bad_Word* bad) {
  records.clear();
  std::vector<std::string> tokens;
  std::vector<int> lines;  // where each token starts
  std::string token;
  int c, line = 1;
  while ((c = std::fgetc(in)) != EOF) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!token.empty()) tokens.push_back(std::move(token));
      token.clear();
      if (c == '\n') ++line;
    } else {
      if (token.size() == MAX_TOKEN) return Read_Status::Token_Too_Long;
      if (token.empty()) lines.push_back(line);
      token.push_back(static_cast<char>(c));
    }
  }
  if (std::ferror(in)) return Read_Status::Read_Error;
  if (!token.empty()) tokens.push_back(std::move(token));
  // Without a resource the arrays would have empty initialisers, which is not
  // valid C or C++; a short last record would leave holes in them.
  if (tokens.empty()) return Read_Status::Empty;
  if (tokens.size() % 4 != 0) return Read_Status::Incomplete_Record;
  // Each name is a constant: a second one of the same name would stand for
  // the later record only.
  std::unordered_map<std::string, int> first_line;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string why = check(static_cast<int>(i % 4), tokens[i]);
    if (why.empty() && i % 4 == 0) {
      auto [at, added] = first_line.emplace(tokens[i], lines[i]);
      if (!added)
        why = "NAME " + tokens[i] + " is written twice (first at line " +
              std::to_string(at->second) + ")";
    }
    if (why.empty()) continue;
    if (bad) *bad = {lines[i], std::move(why)};
    return Read_Status::Bad_Word;
  }
  for (std::size_t i = 0; i < tokens.size(); i += 4)
    records.push_back({tokens[i], tokens[i + 1], tokens[i + 2], tokens[i + 3]});
  return Read_Status::Ok;
}

bool Write_Header(FILE* out, const std::vector<RECORD>& records) {
  const std::size_t n = records.size();
  std::fprintf(out, "/* definition file for external resources */\n");
  std::fprintf(out, "#include <stdio.h>\n\n");
  for (std::size_t i = 0; i < n; ++i) {
    std::fprintf(out, "#define\t%s\t", records[i].Name.c_str());
    if (records[i].Name.size() <= 7) std::fprintf(out, "\t");
    std::fprintf(out, "%zu\n", i);
  }
  std::fprintf(out, "\n");
  std::fprintf(out, "#define\tNB_RESOURCES\t%zu\n", n);
  std::fprintf(out, "\n#ifndef RESOURCES\n#define RESOURCES\n\n");

  std::fprintf(out, "char\t*Resource_Name[] = {\n");
  for (const RECORD& r : records) std::fprintf(out, "\t\"%s\",\n", r.Name.c_str());
  std::fprintf(out, "\tNULL };\n\n");

  std::fprintf(out, "#include <unistd.h>\n\n");
  std::fprintf(out, "int\tAccess_Code[] = {\n");
  for (std::size_t i = 0; i < n; ++i)
    std::fprintf(out, "\t%s%s", records[i].Access.c_str(), i + 1 < n ? ",\n" : "");
  std::fprintf(out, " };\n\n");

  std::fprintf(out, "char\t*Default_Value[] = {\n");
  for (const RECORD& r : records) std::fprintf(out, "\t\"%s\",\n", r.Default.c_str());
  std::fprintf(out, "\tNULL };\n\n");

  std::fprintf(out, "boolean\tIs_Essential[] = {\n");
  for (std::size_t i = 0; i < n; ++i)
    std::fprintf(out, "\t%s%s", records[i].Essential.c_str(), i + 1 < n ? ",\n" : "");
  std::fprintf(out, " };\n\n");
  std::fprintf(out, "#endif\n");
  return !std::ferror(out);
}

}  // namespace orv::zembrot
