// The assumptions of brodel's method, and the rates and bounds it uses.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brodel.h"
#include "petri/pnl_reader.h"

namespace orv::brodel {

namespace {

size_t idx(int i) { return static_cast<size_t>(i); }

// Reads "id value" pairs until the end of the file. An entry that does not
// convert ends the reading with a warning rather than looping on it.
template <typename V, typename Read, typename Use>
void read_pairs(const Brodel& b, const std::string& name, Read read, Use use) {
  int id = 0;
  V value{};
  // n keeps the count that read returns, in the manner of fscanf: 2 for a whole pair, EOF at the
  // end of the file, and 0 or 1 when an entry stops converting partway.
  int n;
  while ((n = read(id, value)) == 2) use(id, value);
  // Any count but EOF means the loop stopped on a bad entry rather than at the end, so only then
  // is the warning printed, on standard output.
  if (n != EOF)
    std::printf("%s: warning: unreadable entry in %s: rest ignored\n", b.Prog, name.c_str());
}

// A null return is passed up, and check_network turns it into its -1 status.
FILE* open_or_report(const Brodel& b, const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "r");
  if (!f) std::fprintf(stderr, "%s: Error opening file %s.\n", b.Prog, name.c_str());
  return f;
}

// A law as the model writes it, blanks squeezed: "C 1.0000".
std::string law_text(const LawPtr& law) {
  if (!law) return "none";
  char* buf = nullptr;
  size_t size = 0;
  // On a failed memory stream only the law's letter is given, so the misfit message still names
  // the kind of law.
  FILE* f = open_memstream(&buf, &size);
  if (!f) return std::string(1, law->Name);
  Write_Law(f, *law);
  std::fclose(f);
  std::string text;
  // Leading blanks are dropped and runs of blanks shrink to one, so "  C   1.0000 " comes out as
  // "C 1.0000" once the trailing blank is cut below.
  for (const char* c = buf; *c; ++c) {
    if (*c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += *c;
  }
  std::free(buf);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Gives "place 3 [buf]", or just "place 3" when the object has no name.
std::string object(const char* kind, int n, const std::string& name) {
  std::string text = std::string(kind) + " " + std::to_string(n);
  return name.empty() ? text : text + " [" + name + "]";
}

// Reads "0" or a number without leading zeros below `count`.
bool index_below(const std::string& s, size_t& at, int count) {
  size_t end = at;
  while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
  const size_t len = end - at;
  // Rejecting more than nine digits keeps atoi within int range, and a leading zero is refused so
  // "x01" is never read as x1.
  if (len == 0 || len > 9 || (len > 1 && s[at] == '0')) return false;
  const int v = std::atoi(s.substr(at, len).c_str());
  // at moves past the digits even when the value is too big; callers then return false anyway.
  at = end;
  return v < count;
}

bool names_variable(const pn::PetriNet& net, const std::string& w) {
  size_t at = 1;
  switch (w[0]) {
    case 't':
    case 'q':
    case 'u':
      // For example, with 4 transitions "q3" is a variable, but "q4" and "q3b" are not, because
      // the index is out of range or text follows it.
      return index_below(w, at, net.Nb_Trans) && at == w.size();
    case 'x':
      return index_below(w, at, net.Nb_Places) && at == w.size();
    case 'y':
      // A y name is a place index, an underscore and a transition index, as in "y2_0".
      if (!index_below(w, at, net.Nb_Places) || at >= w.size() || w[at] != '_') return false;
      ++at;
      return index_below(w, at, net.Nb_Trans) && at == w.size();
    default:
      return false;
  }
}

}  // namespace

std::string unknown_objective_word(const pn::PetriNet& net, const std::string& objective) {
  const std::string& s = objective;
  auto is = [&](size_t i, const char* set) {
    return i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || std::strchr(set, s[i]));
  };
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A leading '.' counts as a number only before a digit, so ".5" is skipped while a lone "."
    // falls through to the last branch.
    if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // A number, with its exponent: 1e-3 holds no word.
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only when a digit follows it. In "2ex" the 'e' stays and is then
        // read as the word "ex", which is reported.
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
          i = j;
          while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
    } else if (std::isalpha(c) || c == '_') {
      const size_t start = i;
      while (is(i, "_[].")) ++i;
      const std::string word = s.substr(start, i - start);
      if (!names_variable(net, word)) return word;
    } else {
      // Operators, blanks and every other character separate words and are skipped.
      ++i;
    }
  }
  return "";
}

int check_network(Brodel& b, const pn::PetriNet& net) {
  auto misfit = [&](std::string why) {
    b.Misfit = std::move(why);
    return 0;
  };
  auto place = [&](int p) { return object("place", p, net.P[idx(p)].Name.c_str()); };
  auto trans = [&](int t) { return object("transition", t, net.T[idx(t)].Name.c_str()); };
  // Nothing to bound (and no objective to write) without transitions.
  if (net.Nb_Trans < 1) return misfit("the net has no transition");
  const std::string zero_weight = " has weight 0; every arc needs a weight of 1 or more";
  // An arc of weight 0 has no place in the constraints (they divide by it).
  for (int p = 0; p < net.Nb_Places; ++p)
    for (const auto& a : net.P[idx(p)].Outputs)
      if (a.Weight < 1)
        return misfit("the arc from " + place(p) + " to " + trans(a.Dest) + zero_weight);
  for (int t = 0; t < net.Nb_Trans; ++t)
    for (const auto& a : net.T[idx(t)].Outputs)
      if (a.Weight < 1)
        return misfit("the arc from " + trans(t) + " to " + place(a.Dest) + zero_weight);
  for (int p = 0; p < net.Nb_Places; ++p) {
    const auto& law = net.P[idx(p)].Pl_Law;
    // Every place must carry the constant law with parameter 0; a missing law is refused too, and
    // law_text then shows "none".
    if (!law || law->Name != 'C' || law->Parameters[0] != 0.0)
      return misfit(place(p) + " has the law " + law_text(law) + "; every place must have C 0.0");
  }
  b.Mu.assign(idx(net.Nb_Trans), 0.0);
  for (int t = 0; t < net.Nb_Trans; ++t) {
    const auto& law = net.T[idx(t)].Tr_Law;
    if (!law || law->Name != 'E' || law->Parameters[0] == 0.0)
      return misfit(trans(t) + " has the law " + law_text(law) +
                    "; every transition needs an exponential law E with a mean above 0");
    // The rate is the reciprocal of the mean: a transition with mean 0.5 gets Mu 2.
    b.Mu[idx(t)] = 1.0 / law->Parameters[0];
  }

  if (b.Other_Mu) {
    FILE* f = open_or_report(b, b.Mu_File);
    if (!f) return -1;
    auto read = [f](int& t, double& r) { return std::fscanf(f, "%d %lf", &t, &r); };
    // A listed rate replaces the one taken from the law. When an id appears twice, the later line
    // wins, and ids outside the transitions are skipped with a warning.
    read_pairs<double>(b, b.Mu_File, read, [&](int t, double r) {
      if (t >= 0 && t < net.Nb_Trans) {
        b.Mu[idx(t)] = r;
        if (b.Debug) std::printf("Mu[%d] := %f\n", t, r);
      } else {
        std::printf("%s: warning: Transition Id in mu-file", b.Prog);
        std::printf(" is not valid (%d): ignored\n", t);
      }
    });
    std::fclose(f);
  }

  // With a global bound every place gets b.Bound. A bound file replaces this at once with No_Bound
  // everywhere, so only the places it lists end up bounded.
  if (b.Global_Bound || b.Other_Bounds) b.Up_B.assign(idx(net.Nb_Places), b.Bound);
  if (b.Other_Bounds) {
    b.Up_B.assign(idx(net.Nb_Places), No_Bound);
    FILE* f = open_or_report(b, b.B_File);
    if (!f) return -1;
    auto read = [f](int& p, int& bound) { return std::fscanf(f, "%d %d", &p, &bound); };
    read_pairs<int>(b, b.B_File, read, [&](int p, int bound) {
      if (p >= 0 && p < net.Nb_Places) {
        b.Up_B[idx(p)] = bound;
        if (b.Debug) std::printf("Up_B[%d] := %d\n", p, bound);
      } else {
        std::printf("%s: warning: Place Id in B-file", b.Prog);
        std::printf(" is not valid (%d): ignored\n", p);
      }
    });
    std::fclose(f);
  }
  // Reached only once the net fits and every file has been read, so a refused net gives no routing
  // warnings.
  warn_routing(b, net);
  return 1;
}

void warn_routing(const Brodel& b, const pn::PetriNet& net) {
  for (int p = 0; p < net.Nb_Places; ++p) {
    const auto& pl = net.P[idx(p)];
    // Competition is the race the program models; one output shares nothing.
    if (!pl.Routing || pl.Routing->Type == 'C') continue;
    int outputs = 0;
    for (const auto& a : pl.Outputs)
      if (!a.Is_Inhibitor) ++outputs;
    if (outputs < 2) continue;
    std::fprintf(stderr, "%s: warning: routing at place %d [%s] is not modelled:", b.Prog, p, pl.Name.c_str());
    std::fputs(" the bound is that of a race (a rate file gives the race's weights)\n", stderr);
  }
}

}  // namespace orv::brodel
