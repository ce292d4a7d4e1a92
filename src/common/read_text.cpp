/*
 * Reads model text for the scanners, either a whole stream into one string or one white-space word
 * at a time, and each reader is capped at a byte limit. It also prints the messages for an
 * over-long word or an unscannable character, and turns scanned number tokens into values.
 * Read_Word throws Word_Too_Long where Read_Whole_Stream returns a status.
 */
#include "common/read_text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace orv {

Read_Result Read_Whole_Stream(FILE* in, std::string& text, size_t limit) {
  // A regular file's size is known: one allocation instead of doublings,
  // with room for the two end marks an in-place scanner appends.
  struct stat st;
  if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    long at = std::ftell(in);
    // Only the bytes after the current position count, so a stream already partly read reserves
    // less, and one positioned past its end reserves nothing.
    if (at >= 0 && st.st_size > at) {
      size_t left = static_cast<size_t>(st.st_size - at);
      // An oversize regular file is refused before any byte is read, so text is then unchanged.
      if (left > limit) return Read_Result::Too_Long;
      text.reserve(text.size() + left + 2);
    }
  }
  char chunk[1 << 16];
  size_t n;
  size_t total = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    total += n;
    if (total > limit) {
      // This keeps text at exactly limit bytes. With limit 100, 64 bytes already read and a chunk
      // of 64, total becomes 128, and 64 - min(64, 28) = 36 bytes are appended.
      text.append(chunk, n - std::min(n, total - limit));
      return Read_Result::Too_Long;
    }
    text.append(chunk, n);
  }
  // A zero fread ends the loop both at end of file and on an error; ferror tells the two apart.
  return std::ferror(in) ? Read_Result::Read_Error : Read_Result::Ok;
}

bool Read_Word(FILE* in, std::string& word) {
  word.clear();
  int c = std::getc(in);
  while (c != EOF && std::isspace(c)) c = std::getc(in);
  if (c == EOF) return false;
  while (c != EOF && !std::isspace(c)) {
    // The check comes before the push, so a word of exactly Max_Word_Bytes is taken and only the
    // next byte throws.
    if (word.size() == Max_Word_Bytes) throw Word_Too_Long{};
    word.push_back(static_cast<char>(c));
    c = std::getc(in);
  }
  if (c != EOF) std::ungetc(c, in);
  return true;
}

std::string Word_Too_Long_Text() {
  return "more than " + std::to_string(Max_Word_Bytes) +
         " bytes in one word of model text; not read.";
}

void Print_Word_Too_Long(FILE* out, const char* tag) {
  std::fprintf(out, "%s: error: %s\n", tag, Word_Too_Long_Text().c_str());
}

void Print_Illegal_Character(FILE* out, const char* what, char c) {
  // Going through unsigned char makes bytes above 0x7f print as 80..ff instead of as negative
  // values.
  const auto u = static_cast<unsigned char>(c);
  if (u == '\r')
    std::fprintf(out, "%s\\r\n", what);
  else if (u == 0)
    std::fprintf(out, "%s\\0\n", what);
  else if (u < 0x20 || u >= 0x7f)
    std::fprintf(out, "%s\\x%02x\n", what, u);
  else
    std::fprintf(out, "%s%c\n", what, c);
}

void Print_Dos_Note(FILE* out) {
  std::fputs("The file has DOS line endings (a carriage return before each newline).\n", out);
}

int Scan_Digits(const char* s, size_t n) {
  std::uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    // The loop stops once past INT_MAX, so v never exceeds 21474836479 and the 64-bit sum cannot
    // overflow, however long the token.
    if (v > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(v);
}

double Scan_Real(const char* s, size_t n) {
  double v;
  auto [end, ec] = std::from_chars(s, s + n, v);
  // from_chars counts only when it succeeded and consumed the whole token; any other outcome is
  // left to strtod.
  if (ec == std::errc() && end == s + n) return v;
  return std::strtod(s, nullptr);
}

}  // namespace orv
