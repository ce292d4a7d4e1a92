#include "taskgraph/topology.h"

#include <algorithm>
#include <string>

#include "common/graph_walks.h"

namespace orv::tg {

namespace {

void sort_unique(Adjacency& m) {
  for (auto& row : m) {
    std::sort(row.begin(), row.end());
    row.erase(std::unique(row.begin(), row.end()), row.end());
  }
}

void print_step(const Graph& g, int t, const char* after, FILE* out) {
  std::fprintf(out, "%s(%1d)%s", g.T[static_cast<size_t>(t)].Task_Name.c_str(), t, after);
}

// The tasks that the layering leaves unplaced: those on a cycle or
// downstream of one.
std::vector<bool> unplaced(const Adjacency& data, int size) {
  std::vector<bool> left(static_cast<size_t>(size), true);
  for (const auto& layer : Kahn_Layers(
           size, [&](int i) { return data[static_cast<size_t>(i)].size(); },
           [&](int i, size_t k) { return data[static_cast<size_t>(i)][k]; }))
    for (int i : layer) left[static_cast<size_t>(i)] = false;
  return left;
}

}  // namespace

void dumpe_adj(const Adjacency& m, int size, FILE* out) {
  std::string row;
  for (int i = 0; i < size; ++i) {
    row.assign(static_cast<size_t>(size), '0');
    for (int j : m[static_cast<size_t>(i)]) row[static_cast<size_t>(j)] = '1';
    std::fprintf(out, "%s\n", row.c_str());
  }
}

// A layer takes every task whose DATA predecessors all lie in earlier
// layers. A cycle keeps the layers before it and gives 0.
int find_layer_structure(Graph& g, const Adjacency& data, int size) {
  std::vector<std::vector<int>> layers = Kahn_Layers(
      size, [&](int i) { return data[static_cast<size_t>(i)].size(); },
      [&](int i, size_t k) { return data[static_cast<size_t>(i)][k]; });
  g.Level.clear();
  int placed = 0;
  for (std::vector<int>& tasks : layers) {
    placed += static_cast<int>(tasks.size());
    LAYER_DESC l;
    l.Nb_Tasks = static_cast<int>(tasks.size());
    l.Task_Id = std::move(tasks);
    g.Level.push_back(std::move(l));
  }
  if (placed < size || size == 0) return 0;
  return static_cast<int>(g.Level.size());
}

void find_prev_structure(Graph& g, const Adjacency& full, int size) {
  std::vector<std::vector<int>> prev(static_cast<size_t>(size));
  // Rows are walked in ascending order, so each set comes out ascending.
  for (int j = 0; j < size; ++j)
    for (int i : full[static_cast<size_t>(j)]) prev[static_cast<size_t>(i)].push_back(j);
  for (int i = 0; i < size; ++i) {
    auto p = std::make_unique<LAYER_DESC>();
    p->Task_Id = std::move(prev[static_cast<size_t>(i)]);
    p->Nb_Tasks = static_cast<int>(p->Task_Id.size());
    g.T[static_cast<size_t>(i)].Prev = std::move(p);
  }
}

namespace {

// The lowest-numbered successor of t other than t itself, or -1.
int first_other(const Adjacency& data, int t) {
  for (int j : data[static_cast<size_t>(t)])
    if (j != t) return j;
  return -1;
}

// Records the walk First_Cycle makes from task 0 while it always takes the
// lowest-numbered other successor: the lead-in the report shows before the
// cycle. A walk that turns back, or passes over a successor known to lead
// nowhere, is no longer that walk.
struct Straight_Walk {
  const Adjacency* data;
  std::vector<int>* path;
  bool* straight;
  void start(int s) {
    if (s != 0) *straight = false;
    path->assign(1, s);
  }
  void step(int t) {
    if (t != first_other(*data, path->back())) *straight = false;
    path->push_back(t);
  }
  void back(int) { *straight = false; }
};

}  // namespace

void find_cycle(const Adjacency& data, int size, const Graph& g, FILE* out) {
  dumpe_adj(data, size, out);
  if (size <= 0) return;
  const auto n = static_cast<size_t>(size);
  // The walk from task 0 along the lowest-numbered successor other than the
  // task itself, when it reaches a task seen before: shown whole, lead-in
  // included.
  std::vector<int> walk;
  bool straight = true;
  std::vector<int> cycle = First_Cycle(
      size, [&](int i) { return data[static_cast<size_t>(i)].size(); },
      [&](int i, size_t k) { return data[static_cast<size_t>(i)][k]; }, true,
      Straight_Walk{&data, &walk, &straight});
  if (!cycle.empty() && straight && cycle.front() == first_other(data, walk.back())) {
    walk.push_back(cycle.front());
  } else {
    // That walk ran into a task without another successor (task 0 off the
    // cycle, or a self-loop). Every task the layering left has a predecessor
    // it left too, so walking backwards inside that set, from its
    // lowest-numbered task along the lowest-numbered predecessor, always
    // closes a cycle; it is shown read forwards.
    std::vector<bool> left = unplaced(data, size);
    Adjacency pred(n);
    for (int i = 0; i < size; ++i)
      for (int j : data[static_cast<size_t>(i)])
        if (left[static_cast<size_t>(i)] && left[static_cast<size_t>(j)])
          pred[static_cast<size_t>(j)].push_back(i);
    cycle = First_Cycle(
        size, [&](int i) { return pred[static_cast<size_t>(i)].size(); },
        [&](int i, size_t k) { return pred[static_cast<size_t>(i)][k]; }, false);
    if (cycle.empty()) return;  // no cycle to show
    walk.assign(1, cycle.front());
    walk.insert(walk.end(), cycle.rbegin(), cycle.rend());
  }
  for (size_t k = 0; k + 1 < walk.size(); ++k) print_step(g, walk[k], " -> ", out);
  print_step(g, walk.back(), "\n", out);
}

int topological_analysis(Graph& g) {
  const int size = g.Size;
  const auto n = static_cast<size_t>(std::max(size, 0));
  Adjacency full(n), data(n);
  int max_depth = 0;
  for (size_t i = 0; i < n && i < g.T.size(); ++i) {
    for (const LinkPtr& l : g.T[i].Neighbors) {
      if (l->Task_To < 0 || l->Task_To >= size) continue;
      full[i].push_back(l->Task_To);
      if (l->Link_Type == DATA) data[i].push_back(l->Task_To);
      else max_depth = std::max(max_depth, l->Depth);
    }
  }
  sort_unique(full);
  sort_unique(data);
  g.Max_Dependency = max_depth;
  g.Nb_Layers = find_layer_structure(g, data, size);
  int result = 1;
  if (g.Nb_Layers == 0) {
    std::printf("Cyclic task graph!!\n");
    find_cycle(data, size, g);
    result = 0;
  }
  find_prev_structure(g, full, size);
  return result;
}

int Laws_Are_Drawable(const Graph& g) {
  int ok = 1;
  for (const TASK& t : g.T) {
    if (t.Task_Law) {
      const std::string why = Law_Parameter_Error(*t.Task_Law);
      if (!why.empty()) {
        std::fprintf(stderr, "LawPackage: error: task %s: law %c: %s.\n", t.Task_Name.c_str(),
                     t.Task_Law->Name, why.c_str());
        ok = 0;
      }
    }
    for (const LinkPtr& l : t.Neighbors) {
      if (!l || !l->Link_Law) continue;
      const std::string why = Law_Parameter_Error(*l->Link_Law);
      if (why.empty()) continue;
      std::fprintf(stderr, "LawPackage: error: link %s: law %c: %s.\n", l->Link_Name.c_str(),
                   l->Link_Law->Name, why.c_str());
      ok = 0;
    }
  }
  return ok;
}

}  // namespace orv::tg
