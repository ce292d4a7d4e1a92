#include "simulation.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>
#include <queue>
#include <span>
#include <string_view>
#include <unordered_map>

#include "common/random_variates.h"
#include "common/physical_memory.h"

namespace elbrand {

using orv::tg::DATA;
using orv::tg::LINK_DESC;
using orv::tg::LinkPtr;

namespace {

// Laws whose draws take numbers from the generator; the others fill a
// table without it (a constant, or zeros after a warning).
bool takes_numbers(char letter) {
  return std::string_view("BEGgHLNRUWpD").find(letter) != std::string_view::npos;
}

// What a table of `drawn` rows would hold, in the same order, keeping the
// first kept.size(): the rows no run reads are drawn through a small buffer,
// so the draws that follow are those of the full table.
void draw(std::span<double> kept, size_t drawn, const orv::LAW_DESC& law,
          std::vector<double>& scratch) {
  orv::draw_iid_table_with_discrete(kept, law);
  if (!takes_numbers(law.Name)) return;
  for (size_t left = drawn - kept.size(); left > 0;) {
    const size_t n = std::min(left, scratch.size());
    orv::draw_iid_table_with_discrete(std::span<double>(scratch.data(), n), law);
    left -= n;
  }
}

}  // namespace

Simulation::Simulation(const orv::tg::Graph& g, int sim_length, int buf_size, bool debug)
    : g_(g), n_(g.Size), Sim_Length(sim_length), debug_(debug), B_(static_cast<size_t>(buf_size)),
      R_(std::min(B_, static_cast<size_t>(std::max(sim_length, 1)))) {
  const auto n = static_cast<size_t>(n_);

  // One table per DATA link, numbered in the order the tables are drawn.
  std::unordered_map<const LINK_DESC*, int> table_of;
  data_links_.resize(n);
  for (int t = 0; t < n_; ++t) {
    for (const LinkPtr& l : g.T[static_cast<size_t>(t)].Neighbors) {
      if (l->Link_Type != DATA) continue;
      const int table = static_cast<int>(table_law_.size());
      table_of.emplace(l.get(), table);
      table_law_.push_back(l.get());
      data_links_[static_cast<size_t>(t)].push_back({table, l.get()});
    }
  }

  preds_.resize(n);
  for (int t = 0; t < n_; ++t) {
    const auto& prev = g.T[static_cast<size_t>(t)].Prev;
    if (!prev) continue;
    for (int p : prev->Task_Id) {
      // p's list holds the last written link first: read it backwards.
      const orv::tg::LINK_LIST& out = g.T[static_cast<size_t>(p)].Neighbors;
      for (auto it = out.rbegin(); it != out.rend(); ++it) {
        const LINK_DESC& l = **it;
        if (l.Task_To != t) continue;
        preds_[static_cast<size_t>(t)].push_back(
            {p, l.Link_Type, l.Synchro_Type, l.Depth, l.Link_Type == DATA ? table_of.at(&l) : -1});
      }
    }
  }

  // A depth-0 PROGRAM link reads its source's end of the same event, so the
  // source is computed first. Among the tasks ready, the layer order decides.
  // A circuit of such links leaves tasks that wait on themselves: the first
  // left in layer order goes next, its DATA sources all computed, and reads
  // its sources still to come as never ending.
  std::vector<int> layered;
  for (int l = 0; l < g.Nb_Layers; ++l)
    for (int t : g.Level[static_cast<size_t>(l)].Task_Id) layered.push_back(t);
  std::vector<int> position(n, 0);
  for (size_t i = 0; i < layered.size(); ++i) position[static_cast<size_t>(layered[i])] = static_cast<int>(i);
  std::vector<int> waiting(n, 0);
  std::vector<std::vector<int>> released(n);
  for (int t = 0; t < n_; ++t)
    for (const Pred& e : preds_[static_cast<size_t>(t)])
      if (e.type == DATA || e.depth == 0) {
        ++waiting[static_cast<size_t>(t)];
        released[static_cast<size_t>(e.task)].push_back(t);
      }
  std::priority_queue<int, std::vector<int>, std::greater<>> ready;  // by layer position
  for (int t = 0; t < n_; ++t)
    if (waiting[static_cast<size_t>(t)] == 0) ready.push(position[static_cast<size_t>(t)]);
  std::vector<bool> placed(n, false);
  size_t scan = 0;
  while (order_.size() < layered.size()) {
    int t;
    if (!ready.empty()) {
      t = layered[static_cast<size_t>(ready.top())];
      ready.pop();
      if (placed[static_cast<size_t>(t)]) continue;
    } else {
      while (placed[static_cast<size_t>(layered[scan])]) ++scan;
      t = layered[scan];
    }
    placed[static_cast<size_t>(t)] = true;
    order_.push_back(t);
    for (int u : released[static_cast<size_t>(t)])
      if (--waiting[static_cast<size_t>(u)] == 0 && !placed[static_cast<size_t>(u)])
        ready.push(position[static_cast<size_t>(u)]);
  }
  std::vector<int> rank(n, 0);
  for (size_t i = 0; i < order_.size(); ++i) rank[static_cast<size_t>(order_[i])] = static_cast<int>(i);
  for (int t = 0; t < n_; ++t)
    for (Pred& e : preds_[static_cast<size_t>(t)])
      e.later = e.type != DATA && e.depth == 0 &&
                rank[static_cast<size_t>(e.task)] >= rank[static_cast<size_t>(t)];
}

bool Simulation::init_simulation(bool rings) {
  const double tables = (rings ? 2.0 : 1.0) * n_ + static_cast<double>(table_law_.size());
  // Judged by the tables the draws stand for, as when every row was kept.
  if (tables * static_cast<double>(B_) * sizeof(double) > orv::Physical_Memory()) return false;
  try {
    const auto n = static_cast<size_t>(n_);
    if (rings) Y_.assign(n * R_, 0.0);
    Exec_Times.assign(n * R_, 0.0);
    Comm_Times.assign(table_law_.size() * R_, 0.0);
    scratch_.assign(std::min<size_t>(B_ - R_, 4096), 0.0);
    T_Dont_Do_It.assign(n, false);
    L_Dont_Do_It.assign(table_law_.size(), false);
    sums_.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    Y_ = {};
    Exec_Times = {};
    Comm_Times = {};
    return false;
  }
  Fill_Tables();
  for (int t = 0; t < n_; ++t) {
    const orv::tg::TASK& task = g_.T[static_cast<size_t>(t)];
    if (task.Task_Law->Name == 'C') {
      T_Dont_Do_It[static_cast<size_t>(t)] = true;
      if (debug_) std::printf("Won't draw tables again for task %d\n", t);
    }
    for (const auto& [table, link] : data_links_[static_cast<size_t>(t)]) {
      if (link->Link_Law->Name != 'C') continue;
      L_Dont_Do_It[static_cast<size_t>(table)] = true;
      if (debug_) {
        std::printf("Won't draw tables again for link");
        std::printf(" (%1d->%1d).\n", link->Task_From, link->Task_To);
      }
    }
  }
  return true;
}

void Simulation::Fill_Tables() {
  for (int t = 0; t < n_; ++t) {
    const auto ti = static_cast<size_t>(t);
    if (!T_Dont_Do_It[ti])
      draw(std::span<double>(&Exec_Times[ti * R_], R_), B_, *g_.T[ti].Task_Law, scratch_);
    for (const auto& [table, link] : data_links_[ti]) {
      const auto pi = static_cast<size_t>(table);
      if (!L_Dont_Do_It[pi])
        draw(std::span<double>(&Comm_Times[pi * R_], R_), B_, *link->Link_Law, scratch_);
    }
  }
}

void Simulation::simulate() {
  for (long long k = 0; k < Sim_Length; ++k) {
    const size_t slot = static_cast<size_t>(k % static_cast<long long>(B_));
    for (int t : order_) {
      const auto& preds = preds_[static_cast<size_t>(t)];
      if (preds.empty()) {
        Y(t, k) = k == 0 ? 0.0 : NEVER;
        continue;
      }
      double fold = 0.0;
      bool first = true;
      for (const Pred& e : preds) {
        double v;
        if (e.type == DATA) {
          v = Y(e.task, k) + Comm_Times[static_cast<size_t>(e.table) * R_ + slot];
        } else if (e.later) {
          v = NEVER;  // on a circuit without lag: it waits for itself
        } else {
          v = k >= e.depth ? Y(e.task, k - e.depth) : 0.0;
        }
        if (first) fold = v;
        else if (e.synchro == orv::tg::OPTIONAL) fold = std::min(fold, v);
        else fold = std::max(fold, v);
        first = false;
      }
      Y(t, k) = fold + Exec_Times[static_cast<size_t>(t) * R_ + slot];
    }
    if ((k + 1) % static_cast<long long>(B_) == 0 && k + 1 < Sim_Length) Fill_Tables();
  }
}

void Simulation::simulate_PERT() {
  std::vector<double> c(static_cast<size_t>(n_), 0.0);
  for (long long k = 0; k < Sim_Length; ++k) {
    const size_t slot = static_cast<size_t>(k % static_cast<long long>(B_));
    std::fill(c.begin(), c.end(), 0.0);
    double total = 0.0;
    for (int t : order_) {
      double fold = 0.0;
      bool first = true;
      for (const Pred& e : preds_[static_cast<size_t>(t)]) {
        if (e.type != DATA) {
          // A lag has no meaning in a single run: the link is left out.
          std::fprintf(stderr, "%s: error: non precedence link ", "elbrand");
          std::fprintf(stderr, "encountered.\n");
          continue;
        }
        const double v = c[static_cast<size_t>(e.task)] +
                         Comm_Times[static_cast<size_t>(e.table) * R_ + slot];
        if (first) fold = v;
        else if (e.synchro == orv::tg::OPTIONAL) fold = std::min(fold, v);
        else fold = std::max(fold, v);
        first = false;
      }
      const double ct = fold + Exec_Times[static_cast<size_t>(t) * R_ + slot];
      c[static_cast<size_t>(t)] = ct;
      if (ct >= total) total = ct;
    }
    for (int t = 0; t < n_; ++t) sums_[static_cast<size_t>(t)] += c[static_cast<size_t>(t)];
    T_Tot += total;
    if ((k + 1) % static_cast<long long>(B_) == 0 && k + 1 < Sim_Length) Fill_Tables();
  }
}

void Simulation::write_stat_results() const {
  for (int i = 0; i < n_; ++i) {
    const double y = Y(i, Sim_Length - 1);
    std::printf("Y_%1d[%1d] = %f  ", i, Sim_Length, y);
    std::printf("--> cycle time ");
    if (y >= NEVER) std::printf("oo\n");
    else std::printf("%f\n", y / Sim_Length);
  }
}

void Simulation::write_stat_PERT() const {
  for (int i = 0; i < n_; ++i)
    std::printf("Time of execution end of Y_%1d = %f\n", i, sums_[static_cast<size_t>(i)] / Sim_Length);
  std::printf("Total execution time: ET = %f\n", T_Tot / Sim_Length);
}

void Simulation::dumpe_simulation() const {
  const long long from = std::max(0LL, static_cast<long long>(Sim_Length) - static_cast<long long>(B_));
  for (int i = 0; i < n_; ++i) {
    std::printf("Task %d ...\n", i);
    for (long long k = from; k < Sim_Length; ++k) {
      const double v = Y(i, k);
      if (v > 100000) std::printf("oo ");
      else std::printf("%8.3f ", v);
    }
    std::printf("\n");
  }
}

}  // namespace elbrand
