/*
 * Builds the token-free adjacency of an event graph, splits its transitions into evaluation
 * layers, rebuilds each transition's Inputs list from the Outputs lists, and checks liveness and
 * the laws. topological_analysis chains these steps: the adjacency over token-free places feeds
 * Find_Layer_Structure, and an empty layering means a token-free cycle, which Find_Cycle then
 * finds and print_cycle prints. Make_Inputs_List runs before the liveness test, so Inputs and
 * Indegree are rebuilt whether or not the graph is live.
 */
#include "eventgraph/topology.h"

#include <algorithm>
#include <string>

#include "common/graph_walks.h"

namespace orv::eg {

namespace {

size_t idx(int i) { return static_cast<size_t>(i); }

}  // namespace

SP_BOOL_MAT Make_Adjacency_Matrix(const EventGraph& Reseau, int ZeroWeight) {
  SP_BOOL_MAT A(Reseau.Size);
  for (int i = 0; i < Reseau.Size && idx(i) < Reseau.T.size(); ++i) {
    const TRANS_DESC* t = Reseau.T[idx(i)].get();
    if (t == nullptr) continue;
    for (const PLACE_DESC* p : t->Outputs) {
      // With ZeroWeight set, a place holding any initial token is dropped, so only arcs crossed
      // within one firing round remain.
      if (ZeroWeight != 0 && p->Init_Pop != 0) continue;
      // Trans_Id is 1-based: ids outside 1..Size are skipped rather than indexed, and Trans_Id 3
      // becomes column 2.
      if (p->Trans_Id < 1 || p->Trans_Id > Reseau.Size) continue;
      A.Add_Entry(i, p->Trans_Id - 1);
    }
  }
  return A;
}

// Layer k holds every node whose token-free predecessors all lie in layers
// before k, in increasing order; a token-free cycle leaves no layers.
void Find_Layer_Structure(EventGraph& Reseau, const SP_BOOL_MAT& Adj, int The_Size) {
  // A negative size counts as 0, and nodes past Adj.Size count as having no successors.
  const int n = std::max(The_Size, 0);
  const int rows = std::min(n, Adj.Size);
  std::vector<std::vector<int>> layers = Kahn_Layers(
      n, [&](int l) { return l < rows ? Adj.Elts[idx(l)].size() : 0; },
      [&](int l, size_t k) { return Adj.Elts[idx(l)][k]; });
  Reseau.Level.clear();
  Reseau.Nb_Layers = 0;
  int placed = 0;
  for (const auto& l : layers) placed += static_cast<int>(l.size());
  // Nodes left unplaced sit on or behind a cycle; Level then stays empty and Nb_Layers stays 0,
  // which topological_analysis reads as not live.
  if (placed < n) return;
  for (std::vector<int>& nodes : layers) {
    LAYER_DESC layer;
    layer.Nb_Nodes = static_cast<int>(nodes.size());
    layer.Node_Id = std::move(nodes);
    Reseau.Level.push_back(std::move(layer));
  }
  Reseau.Nb_Layers = static_cast<int>(Reseau.Level.size());
}

// Each place goes in front of its downstream transition's Inputs: with the
// in-degrees counted first, every list is sized once and filled from its
// back.
void Make_Inputs_List(EventGraph& Reseau) {
  auto downstream = [&](const PLACE_DESC* p) -> TRANS_DESC* {
    if (p->Trans_Id < 1 || idx(p->Trans_Id) > Reseau.T.size()) return nullptr;
    return Reseau.T[idx(p->Trans_Id - 1)].get();
  };
  for (auto& t : Reseau.T) {
    if (!t) continue;
    t->Indegree = 0;
    t->Inputs.clear();
  }
  for (auto& t : Reseau.T) {
    if (!t) continue;
    for (const PLACE_DESC* p : t->Outputs)
      if (TRANS_DESC* down = downstream(p)) ++down->Indegree;
  }
  for (auto& t : Reseau.T)
    if (t) t->Inputs.resize(idx(t->Indegree));
  // left[k] counts down from Indegree, so the first place reaching a transition lands last. With
  // Indegree 2, the first place found goes to Inputs[1] and the second to Inputs[0].
  std::vector<int> left(Reseau.T.size(), 0);
  for (size_t k = 0; k < Reseau.T.size(); ++k)
    if (Reseau.T[k]) left[k] = Reseau.T[k]->Indegree;
  for (auto& t : Reseau.T) {
    if (!t) continue;
    for (PLACE_DESC* p : t->Outputs)
      if (TRANS_DESC* down = downstream(p)) down->Inputs[idx(--left[idx(p->Trans_Id - 1)])] = p;
  }
}

// The first cycle of the shared depth-first walk, its length first.
std::vector<int> Find_Cycle(const SP_BOOL_MAT& A, int The_Size, int Skip_Recycles) {
  // Clamped to both the requested size and the matrix size, and never negative.
  const int n = std::max(std::min(The_Size, A.Size), 0);
  std::vector<int> cycle = First_Cycle(
      n, [&](int i) { return A.Elts[idx(i)].size(); }, [&](int i, size_t k) { return A.Elts[idx(i)][k]; },
      Skip_Recycles != 0);
  if (cycle.empty()) {
    std::printf("Error: no cycle ?!?\n");
    return {};
  }
  cycle.insert(cycle.begin(), static_cast<int>(cycle.size()));
  return cycle;
}

void print_cycle(const std::vector<int>& Cycle, FILE* out) {
  if (Cycle.empty() || Cycle[0] < 1 || idx(Cycle[0]) >= Cycle.size()) return;
  // Nodes print 1-based and the first node closes the line, so {2, 0, 1} prints "1 -> 2 -> 1".
  for (int i = 1; i <= Cycle[0]; ++i) std::fprintf(out, "%1d -> ", Cycle[idx(i)] + 1);
  std::fprintf(out, "%1d\n", Cycle[1] + 1);
}

int topological_analysis(EventGraph& Reseau, FILE* report, bool debug) {
  SP_BOOL_MAT A = Make_Adjacency_Matrix(Reseau, 1);
  if (debug) {
    std::printf("Adj0 ====\n");
    dumpe_adj(A, Reseau.Size);
  }
  Find_Layer_Structure(Reseau, A, Reseau.Size);
  Make_Inputs_List(Reseau);
  // Inputs were rebuilt above, so a live graph returns with its layers and its input lists both
  // current.
  if (Reseau.Nb_Layers != 0) return 1;
  std::fprintf(report, "Network not live!!\n");
  // The cycle is sought in the same token-free matrix, with no recycled transitions skipped.
  print_cycle(Find_Cycle(A, Reseau.Size, 0), report);
  return 0;
}

int Laws_Are_Drawable(const EventGraph& Reseau) {
  // Every law is checked rather than stopping at the first bad one, so each bad law gets its own
  // line; a missing law is skipped.
  int ok = 1;
  for (const auto& t : Reseau.T) {
    if (!t || !t->Trans_Law) continue;
    const std::string why = Law_Parameter_Error(*t->Trans_Law);
    if (why.empty()) continue;
    std::fprintf(stderr, "LawPackage: error: transition %d: law %c: %s.\n", t->Trans_Id,
                 t->Trans_Law->Name, why.c_str());
    ok = 0;
  }
  for (const auto& p : Reseau.P) {
    if (!p || !p->Place_Law) continue;
    const std::string why = Law_Parameter_Error(*p->Place_Law);
    if (why.empty()) continue;
    std::fprintf(stderr, "LawPackage: error: place %d->%d: law %c: %s.\n", p->Input_Id, p->Trans_Id,
                 p->Place_Law->Name, why.c_str());
    ok = 0;
  }
  return ok;
}

}  // namespace orv::eg
