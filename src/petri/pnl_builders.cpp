/*
 * Builders that the reader calls as it recognises each piece of a net text, turning it into model
 * objects: transitions, places, initial populations, repeated reals, routings, arcs, addresses,
 * submodels and bindings. The Reader carries the state they share. reals is a stack of parsed
 * numbers that Written_Law, Parse_Init_Pop and Parse_Random_Routing cut back at the index first
 * where their own values begin. Parse_Place_Head's result and the population wait in rd.head and
 * rd.pop until Parse_Place takes them. The flags t_in_order, p_in_order and routings record facts
 * about the whole text as it is read.
 */
#include "petri/pnl_builders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/address_write.h"
#include "petri/pnl_reader.h"

namespace orv::pn {

void Parse_Transition(Reader& rd, int n, LawPtr law, std::string_view name,
                      std::string_view data) {
  auto& list = rd.lists.Transitions;
  // The flag stays set only while each number is one more than the count already read: numbers 1,
  // 2, 3 keep it, while 1, 3 clears it for good.
  rd.t_in_order = rd.t_in_order && n - 1 == static_cast<long long>(list.size());
  Count_Objects(rd, 1);
  TR_DES& t = list.emplace_back();
  // Numbers are written from 1 and stored from 0.
  t.Tr_Id = n - 1;
  t.Tr_Law = std::move(law);
  t.Name = name;
  t.Data = data;
  if (rd.ctx->Debug) {
    std::fputs("Transition ", stdout);
    Write_Opt_String(stdout, t.Name, 0);
    std::printf("[%d] ", n);
    std::printf("(a=%s) ", t.Data.c_str());
    std::fputs("reconnue\n", stdout);
  }
}

PlaceHead Parse_Place_Head(const Reader& rd, int n, std::string_view name) {
  PlaceHead h{n, Text(name)};
  if (rd.ctx->Debug) {
    if (h.name.empty())
      std::printf("Place %d reconnue ", n);
    else
      std::printf("Place %s [%d] reconnue ", h.name.c_str(), n);
  }
  return h;
}

void Parse_Place(Reader& rd, LawPtr law, std::string_view data,
                 std::unique_ptr<ROUTING> routing) {
  auto& list = rd.lists.Places;
  // Same order test as for transitions, using the number kept by the place head.
  rd.p_in_order = rd.p_in_order && rd.head.number - 1 == static_cast<long long>(list.size());
  Count_Objects(rd, 1);
  PL_DES& p = list.emplace_back();
  p.Pl_Id = rd.head.number - 1;
  p.Name = std::move(rd.head.name);
  p.Data = data;
  p.Pl_Law = std::move(law);
  p.Init_Pop = rd.pop.Pop;
  p.Lag_Times = std::move(rd.pop.Delais);
  // Pop is cleared so that a following place without a population does not take this one's count.
  rd.pop.Pop = 0;
  p.Routing = std::move(routing);
  // Sticky: set once any place has a routing.
  rd.routings = rd.routings || p.Routing;
  if (rd.ctx->Debug) std::printf("(a=%s) routing %c\n", p.Data.c_str(), p.Routing ? p.Routing->Type : '-');
}

LawPtr Written_Law(Reader& rd, char id, size_t first, size_t second) {
  return Law_From_Tail(id, rd.reals, first, second, rd.first, rd.second);
}

POPULATION Parse_Init_Pop(Reader& rd, int count, size_t first) {
  // The lags written after first move to rd.first and leave the reals stack, so values pushed
  // before them stay in place.
  rd.first.assign(rd.reals.begin() + static_cast<std::ptrdiff_t>(first), rd.reals.end());
  rd.reals.resize(first);
  const std::vector<double>& lags = rd.first;
  POPULATION pop;
  // A count above Max_Population marks the read as failed and returns an empty population; its
  // lags are already off the stack.
  if (count > Max_Population) {
    std::fputs("Warning: not enough memory: population not created\n", stderr);
    rd.failed = true;
    return pop;
  }
  if (count > 0) Count_Values(rd, count);
  pop.Pop = count;
  pop.Delais.assign(static_cast<size_t>(count), 0.0);
  // For example, written lags 1.0 2.0 3.0 with count 2 give Delais {3.0, 2.0} and the too-many
  // warning.
  size_t given = lags.size();
  size_t n = static_cast<size_t>(count);
  // The last lag written goes to the first token.
  for (size_t i = 0; i < n && i < given; ++i) pop.Delais[i] = lags[given - 1 - i];
  // Tokens without a lag keep the 0.0 they were given above.
  if (given < n)
    std::fprintf(stderr, "Warning: not enough initial lags: %d missing (0.0 assumed)\n",
                 static_cast<int>(n - given));
  else if (given > n)
    std::fputs("Warning: too many initial lags (ignored)\n", stderr);
  return pop;
}

void Parse_Repeat(Reader& rd, double value, int n) {
  if (n > Max_Population) {
    std::fputs("Warning: not enough memory: real not created\n", stderr);
    rd.failed = true;
    return;
  }
  if (n > 0) {
    Count_Values(rd, n);
    // For example, value 0.5 with n 3 pushes three 0.5 entries.
    rd.reals.insert(rd.reals.end(), static_cast<size_t>(n), value);
  }
}

std::unique_ptr<ROUTING> Parse_Random_Routing(Reader& rd, size_t first) {
  auto r = std::make_unique<ROUTING>();
  r->Type = 'R';
  // In list order: the last probability written first.
  r->Probas.assign(rd.reals.rbegin(),
                   rd.reals.rend() - static_cast<std::ptrdiff_t>(first));
  // The probabilities leave the stack, so only the reals before first remain.
  rd.reals.resize(first);
  return r;
}

std::unique_ptr<ROUTING> Parse_Routing(char type, std::vector<AddressPtr>& addresses) {
  auto r = std::make_unique<ROUTING>();
  r->Type = type;
  // Only D and P routings keep an address cycle; any other type carries just its letter.
  if (type == 'D' || type == 'P') {
    r->Period = static_cast<int>(addresses.size());
    r->Cycle.reserve(addresses.size());
    for (auto& a : addresses) {
      // An untyped number in a cycle is taken as a transition.
      if (a->Type == 'U') a->Type = 'T';
      r->Cycle.push_back(std::move(a));
    }
    addresses.clear();
  }
  return r;
}

LINK_LIST Parse_Link(AddressPtr address, int weight, std::string_view data) {
  LINK_LIST l;
  // Link_Type is 2 toward a place, 1 toward a transition and 0 when untyped; any other address (a
  // submodel path) is kept whole in A_Dest with Dest -1, so it can be resolved once submodels are
  // numbered.
  switch (address->Type) {
    case 'P': l.Link_Type = 2; l.Dest = address->Number; break;
    case 'T': l.Link_Type = 1; l.Dest = address->Number; break;
    case 'U': l.Link_Type = 0; l.Dest = address->Number; break;
    default: l.Dest = -1; l.A_Dest = std::move(address); break;
  }
  l.Weight = weight;
  l.Data = data;
  return l;
}

AddressPtr Parse_Address(char type, int n, AddressPtr next) {
  // Place, transition and untyped numbers are stored from 0; other kinds, such as submodel ids,
  // stay as written.
  bool zero_based = type == 'P' || type == 'T' || type == 'U';
  return New_Address(type, zero_based ? n - 1 : n, std::move(next));
}

SUBM_DES Parse_Submodel(const Reader& rd, int k, std::string file, std::string name) {
  SUBM_DES s;
  s.Subm_Id = k;
  s.Name = std::move(name);
  s.File_Name = std::move(file);
  if (rd.ctx->Debug) {
    std::fputs("Encountered Submodel ", stdout);
    Write_Opt_String(stdout, s.Name, 0);
    std::printf("[#%d]\n", k);
  }
  return s;
}

BINDING_LIST Parse_Binding(int k, AddressPtr port, std::vector<LINK_LIST>& arcs) {
  BINDING_LIST out;
  for (auto& arc : arcs) {
    // Each binding owns its own copy of the port.
    BINDING b;
    // The source is the port reached through submodel k.
    b.From = New_Address('S', k, Copy_Address(port.get()));
    b.To = Copy_Address(arc.A_Dest.get());
    b.Link = std::make_unique<LINK_LIST>(std::move(arc));
    b.Link->Position = -1;  // not an object's arc
    out.push_back(std::move(b));
  }
  arcs.clear();
  return out;
}

BINDING Make_Binding(AddressPtr from, AddressPtr to, std::unique_ptr<LINK_LIST> link) {
  return BINDING{std::move(from), std::move(to), std::move(link)};
}

void Check_Routing(Reader& rd, const PL_DES& p) {
  if (!p.Routing || p.Routing->Type != 'R') return;
  // A submodel's place may be given more arcs by the nets above it: the
  // outermost read tells about it once they are all known.
  if (rd.ctx && rd.ctx->Submodel_Level > 0) return;
  Tell_Random_Routing(p.Pl_Id + 1, p.Outdegree, p.Routing->Probas, rd.routing_line,
                      Input_Name(rd.path));
}

void Tell_Random_Routing(int place, int outdegree, const std::vector<double>& pr, int line,
                         const std::string& where) {
  const int n = static_cast<int>(pr.size());
  // What the simulators and generators do is kept (a probability left out
  // counts as 0, one too many is not read, and the draw table ends with 1.0
  // whatever the sum); the file is only told about.
  if (n != outdegree) {
    std::fprintf(stderr,
                 "Warning: place %d has %d output arcs but %d routing probabilities "
                 "(line %d of %s); %s.\n",
                 place, outdegree, n, line, where.c_str(),
                 n < outdegree ? "the missing ones count as 0" : "the extra ones are not read");
    return;
  }
  double sum = 0.0;
  for (double v : pr) sum += v;
  // A tolerance of 1e-6: 0.3 + 0.3 + 0.3 = 0.9 is reported, while a sum that misses 1 only by
  // rounding is not.
  if (std::fabs(sum - 1.0) > 1e-6)
    std::fprintf(stderr,
                 "Warning: the routing probabilities of place %d sum to %g, not 1 "
                 "(line %d of %s); the first arc written takes what the others leave.\n",
                 place, sum, line, where.c_str());
}

namespace {
// In list order, in just the room they need: a net keeps them as long as it
// lives.
void take_arcs(ARC_LIST& to, std::vector<LINK_LIST>& arcs) {
  to.clear();
  to.reserve(arcs.size());
  // Reversed: the arc pushed last comes first in the stored list.
  for (auto it = arcs.rbegin(); it != arcs.rend(); ++it) to.push_back(std::move(*it));
  arcs.clear();
}
}  // namespace

void Add_Trans_Sons(Reader&, TR_DES& t, std::vector<LINK_LIST>& arcs) {
  // The count is taken before take_arcs empties the vector.
  t.Outdegree = static_cast<int>(arcs.size());
  take_arcs(t.Outputs, arcs);
}

void Add_Place_Sons(Reader&, PL_DES& p, std::vector<LINK_LIST>& arcs) {
  p.Outdegree = static_cast<int>(arcs.size());
  take_arcs(p.Outputs, arcs);
}

// Pushed at the front, so the submodel read last stands first.
void Append_Submodel(SUBM_LIST& list, SUBM_DES s) { list.push_front(std::move(s)); }

void Append_Binding(BINDING_LIST& list, BINDING_LIST more) {
  // The new bindings follow the existing ones, in their own order.
  for (auto& b : more) list.push_back(std::move(b));
}

}  // namespace orv::pn
