// Layering and the first cycle of a directed graph, shared by the three
// model libraries; each prints its own texts around them. Like
// Strong_Components (scc.h), a graph of n nodes is given by degree(v), the
// number of arc slots of node v, and head(v, k), the node the k-th slot
// leads to, or a negative number for an arc left out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace orv {

// Kahn's rounds: layer 0 holds the nodes without predecessors, layer k the
// nodes whose predecessors all lie in layers before k, each layer in
// increasing order. A node on a cycle or after one is in no layer: fewer
// than n nodes placed means the graph has a cycle. Every slot counts, so an
// arc given twice is waited for twice.
template <class Degree, class Head>
std::vector<std::vector<int>> Kahn_Layers(int n, Degree degree, Head head) {
  const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
  std::vector<int> waiting(size, 0);
  for (int v = 0; v < n; ++v)
    for (std::size_t k = 0, d = static_cast<std::size_t>(degree(v)); k < d; ++k) {
      const int w = head(v, k);
      if (w >= 0 && w < n) ++waiting[static_cast<std::size_t>(w)];
    }
  std::vector<int> current;
  for (int v = 0; v < n; ++v)
    if (waiting[static_cast<std::size_t>(v)] == 0) current.push_back(v);
  std::vector<std::vector<int>> layers;
  while (!current.empty()) {
    std::vector<int> next;
    for (int v : current)
      for (std::size_t k = 0, d = static_cast<std::size_t>(degree(v)); k < d; ++k) {
        const int w = head(v, k);
        if (w >= 0 && w < n && --waiting[static_cast<std::size_t>(w)] == 0) next.push_back(w);
      }
    std::sort(next.begin(), next.end());
    layers.push_back(std::move(current));
    current = std::move(next);
  }
  return layers;
}

// What First_Cycle reports as it walks, for a caller's trace; the default
// says nothing.
struct Cycle_Walk_Trace {
  void start(int) {}            // a walk starts from this node
  void step(int) {}             // the walk goes on to this node
  void back(int) {}             // it leads nowhere: back to this node
};

// The first cycle of a depth-first walk that always goes to the
// lowest-numbered successor not yet known to lead nowhere, starting from
// node 0, then 1, ...: the nodes from the one met again to the last, in
// walk order; empty when there is no cycle. With skip_self, an arc from a
// node to itself is no cycle. A node can only lie on a cycle if it has a
// successor of a higher or equal number, or one that can: the others are
// known to lead nowhere before the walk starts, which keeps it linear up to
// sorting the successors.
template <class Degree, class Head, class Trace = Cycle_Walk_Trace>
std::vector<int> First_Cycle(int n, Degree degree, Head head, bool skip_self, Trace trace = {}) {
  const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
  std::vector<std::vector<int>> succ(size);
  std::vector<char> dead(size, 1);
  for (int v = 0; v < n; ++v) {
    auto& row = succ[static_cast<std::size_t>(v)];
    for (std::size_t k = 0, d = static_cast<std::size_t>(degree(v)); k < d; ++k) {
      const int w = head(v, k);
      if (w < 0 || w >= n || (skip_self && w == v)) continue;
      if (w < v && dead[static_cast<std::size_t>(w)]) continue;
      row.push_back(w);
    }
    std::sort(row.begin(), row.end());
    row.erase(std::unique(row.begin(), row.end()), row.end());
    dead[static_cast<std::size_t>(v)] = row.empty();
  }
  std::vector<std::size_t> cursor(size, 0);
  std::vector<int> pos(size, -1);  // place on the path, -1 when off it
  std::vector<int> path;
  for (int s = 0; s < n; ++s) {
    trace.start(s);
    if (dead[static_cast<std::size_t>(s)]) continue;
    path.assign(1, s);
    pos[static_cast<std::size_t>(s)] = 0;
    while (!path.empty()) {
      const int cur = path.back();
      const auto& row = succ[static_cast<std::size_t>(cur)];
      std::size_t& c = cursor[static_cast<std::size_t>(cur)];
      while (c < row.size() && dead[static_cast<std::size_t>(row[c])]) ++c;
      if (c == row.size()) {
        dead[static_cast<std::size_t>(cur)] = 1;
        pos[static_cast<std::size_t>(cur)] = -1;
        path.pop_back();
        if (!path.empty()) trace.back(path.back());
        continue;
      }
      const int next = row[c];
      if (pos[static_cast<std::size_t>(next)] >= 0)
        return std::vector<int>(path.begin() + pos[static_cast<std::size_t>(next)], path.end());
      trace.step(next);
      pos[static_cast<std::size_t>(next)] = static_cast<int>(path.size());
      path.push_back(next);
    }
  }
  return {};
}

}  // namespace orv
