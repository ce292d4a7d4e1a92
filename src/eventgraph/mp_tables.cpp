/*
 * Evaluates an event graph in max-plus algebra. MP_Tables takes a graph, read from EGL or handed
 * over, checks it is live, FIFO and flat, and turns its level order and arcs into flat
 * per-transition lists. Init_Times draws tables of firing and holding times, one entry long for
 * constant laws and H long otherwise, and Fill_Tables redraws the random ones before each
 * evaluation. From these, Fill_Vector steps a date vector H times, Fill_Slice builds the H-step
 * transfer matrix column by column, and Fill_Matrix builds a one-step matrix from fresh single
 * draws. Set_Event_Graph must come first; the Fill_ calls that need tables make or grow them
 * through ensure_tables.
 */
#include "eventgraph/mp_tables.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "common/random_variates.h"
#include "eventgraph/egl_reader.h"
#include "eventgraph/topology.h"
#include "common/physical_memory.h"

namespace orv::eg {

namespace {

// Converts an int index to size_t for indexing; it does no range check of its own.
size_t idx(int i) { return static_cast<size_t>(i); }

// Column blocks of the slice computation: wide enough for the inner loops to
// vectorise, small enough for the two work blocks to stay in cache.
constexpr int BLOCK = 64;

// A table request beyond physical memory would only be met lazily by the
// system and end in the process being killed; refuse it instead.
bool fits_in_memory(double doubles) {
  // doubles is a count of doubles, compared in bytes: 1e9 doubles ask for 8e9 bytes.
  return doubles * static_cast<double>(sizeof(double)) < orv::Physical_Memory();
}

bool is_constant_law(const LawPtr& law) { return is_constant(law.get()) != 0; }

// A null law gives zero times. Only the first H entries are drawn; any entries past H keep their
// previous values.
void draw_table(std::vector<double>& table, int H, const LawPtr& law, std::vector<double>& spare) {
  if (!law) {
    std::fill(table.begin(), table.end(), 0.0);
    return;
  }
  // Constant laws reach here with H of 1 and a one-entry table, so they are drawn once.
  if (idx(H) <= table.size()) {
    draw_iid_table_with_discrete(table.data(), H, *law);
    return;
  }
  // A table shorter than the draw still takes all of it, in one call, so
  // that the next table starts where a full one would have.
  spare.resize(idx(H));
  draw_iid_table_with_discrete(spare.data(), H, *law);
  std::copy_n(spare.begin(), table.size(), table.begin());
}

}  // namespace

// 1 only for a non-null law named 'C'; a null law counts as random here.
int is_constant(const LAW_DESC* law) { return law != nullptr && law->Name == 'C' ? 1 : 0; }

// t is zero-based while Trans_Id is one-based, so a place from t back to itself has Trans_Id t +
// 1. Out-of-range numbers and empty slots give 0.
int is_recycled(int t, const EventGraph& Reseau) {
  if (t < 0 || idx(t) >= Reseau.T.size() || !Reseau.T[idx(t)]) return 0;
  for (const PLACE_DESC* p : Reseau.T[idx(t)]->Outputs)
    if (p->Trans_Id == t + 1) return 1;
  return 0;
}

namespace {

std::string named(const Text& name) { return name.empty() ? "" : " \"" + std::string(name.c_str()) + "\""; }

// As the user wrote it: transitions by number, places by name and ends.
std::string place_text(const PLACE_DESC& p) {
  return (p.Name.empty() ? std::string("the place") : "place" + named(p.Name)) + " from transition " +
         std::to_string(p.Input_Id) + " to " + std::to_string(p.Trans_Id);
}

std::string law_name(const LawPtr& law) { return law ? std::string(1, law->Name) : std::string("none"); }

}  // namespace

// Transitions are checked in number order, and the first fault found is described: a random
// transition with no self-loop, or an input place with a random law. An empty string means none
// was found.
std::string Fifo_Fault(const EventGraph& Reseau) {
  for (int t = 0; t < Reseau.Size && idx(t) < Reseau.T.size(); ++t) {
    const TRANS_DESC* tr = Reseau.T[idx(t)].get();
    if (tr == nullptr) continue;
    if (!is_recycled(t, Reseau) && !is_constant(tr->Trans_Law.get()))
      return "transition " + std::to_string(t + 1) + named(tr->Name) + " has a random law (" +
             law_name(tr->Trans_Law) + ") and no place back to itself: it needs a constant law or a recycling place";
    for (const PLACE_DESC* q : tr->Inputs)
      if (!is_constant(q->Place_Law.get()))
        return place_text(*q) + " has a random holding time (" + law_name(q->Place_Law) +
               "): every place needs a constant law";
  }
  return "";
}

// 1 exactly when Fifo_Fault has nothing to report.
int is_fifo(const EventGraph& Reseau) { return Fifo_Fault(Reseau).empty() ? 1 : 0; }

// The first place, in written order, holding two or more tokens; an empty string when every place
// holds at most one.
std::string Flat_Fault(const EventGraph& Reseau) {
  // In the order written: the places are numbered from the last one.
  for (auto it = Reseau.P.rbegin(); it != Reseau.P.rend(); ++it)
    if (const PLACE_DESC* p = it->get(); p && p->Init_Pop >= 2)
      return place_text(*p) + " holds " + std::to_string(p->Init_Pop) +
             " tokens; `dunvesk -flatten` makes the graph flat (at most one token per place)";
  return "";
}

// A null law gives 0. A 'G' law's sample is shifted up by 1.
double Draw_One(const LAW_DESC* law) {
  if (law == nullptr) return 0.0;
  const double x = Sample(*law);
  return law->Name == 'G' ? 1.0 + x : x;
}

// H is clamped into 0..Length. Each place is visited through its one input transition, so each is
// drawn at most once. Entries marked Dont_Do_It keep their single constant draw from Init_Times.
void Fill_Tables(const EventGraph& Reseau, Draw_Tables& Tables, int H) {
  H = std::min(std::max(H, 0), Tables.Length);
  for (int t = 0; t < Reseau.Size && idx(t) < Reseau.T.size(); ++t) {
    const TRANS_DESC* tr = Reseau.T[idx(t)].get();
    if (tr == nullptr || idx(t) >= Tables.Fire_Times.size()) continue;
    if (!Tables.T_Dont_Do_It[idx(t)]) draw_table(Tables.Fire_Times[idx(t)], H, tr->Trans_Law, Tables.Spare);
    for (const PLACE_DESC* p : tr->Outputs) {
      const size_t q = idx(p->Place_Id);
      if (q >= Tables.Hold_Times.size() || Tables.P_Dont_Do_It[q]) continue;
      draw_table(Tables.Hold_Times[q], H, p->Place_Law, Tables.Spare);
    }
  }
}

// EG_UNREADABLE when the read fails, otherwise whatever Set_Event_Graph returns.
int MP_Tables::Get_Event_Graph(const std::string& File_Name, Read_Context& ctx) {
  EventGraphPtr g = Read_Network(File_Name, ctx);
  if (!g) return EG_UNREADABLE;
  return Set_Event_Graph(std::move(g));
}

int MP_Tables::Get_Event_Graph(const std::string& File_Name) {
  Read_Context ctx;
  return Get_Event_Graph(File_Name, ctx);
}

// All state derived from the previous graph is dropped before checking, so tables and lists must
// be built again for the new graph.
int MP_Tables::Set_Event_Graph(EventGraphPtr graph) {
  graph_ = std::move(graph);
  tables_ = Draw_Tables{};
  has_tables_ = false;
  order_.clear();
  inputs_.clear();
  outputs_.clear();
  pos_.clear();
  layered_ = false;
  if (!graph_) return EG_UNREADABLE;
  return check();
}

// prepare runs even for a refused graph, so order_ and the arc lists exist afterwards. Faults are
// reported in turn: not live, then not FIFO, then not flat. For example, a Max_Pop_Init of 2 gives
// EG_NOT_FLAT; a sound graph gives its size.
int MP_Tables::check() {
  EventGraph& g = *graph_;
  const int live = topological_analysis(g, report_, debug_);
  prepare();
  if (!live) return EG_NOT_LIVE;
  if (!is_fifo(g)) return EG_NOT_FIFO;
  if (g.Max_Pop_Init >= 2) return EG_NOT_FLAT;
  return g.Size;
}

// The evaluation order and each transition's inputs, flattened once so that
// the step loops touch no lists.
void MP_Tables::prepare() {
  const EventGraph& g = *graph_;
  const int n = g.Size;
  order_.clear();
  for (int l = 0; l < g.Nb_Layers && idx(l) < g.Level.size(); ++l)
    for (int t : g.Level[idx(l)].Node_Id)
      if (t >= 0 && t < n) order_.push_back(t);
  inputs_.assign(idx(std::max(n, 0)), {});
  for (int t = 0; t < n && idx(t) < g.T.size(); ++t) {
    const TRANS_DESC* tr = g.T[idx(t)].get();
    if (tr == nullptr) continue;
    for (const PLACE_DESC* q : tr->Inputs) {
      const int u = q->Input_Id - 1;
      if (u < 0 || u >= n) continue;
      inputs_[idx(t)].push_back(Input{u, q->Place_Id, q->Init_Pop > 0});
    }
  }
  outputs_.assign(idx(std::max(n, 0)), {});
  pos_.assign(idx(std::max(n, 0)), -1);
  // pos_ holds each transition's first position in order_, or -1 when it is absent.
  for (size_t k = 0; k < order_.size(); ++k)
    if (pos_[idx(order_[k])] < 0) pos_[idx(order_[k])] = static_cast<int>(k);
  // With n entries in order_ and no -1 left, every transition appears exactly once.
  layered_ = order_.size() == pos_.size() && std::find(pos_.begin(), pos_.end(), -1) == pos_.end();
  for (int t = 0; t < n; ++t)
    for (const Input& in : inputs_[idx(t)]) {
      outputs_[idx(in.u)].push_back(Output{t, in.q, in.marked});
      // The sparse walk in sparse_columns needs every token-free arc to run strictly forward in
      // order_; one that does not turns it off.
      if (pos_[idx(t)] < 0 || (!in.marked && pos_[idx(in.u)] >= pos_[idx(t)])) layered_ = false;
    }
}

// The tables are built in a local and moved in only on success, so a refusal returns 0 and leaves
// the previous tables in place. Each random transition and place needs H doubles: with 3 random
// transitions, 2 random places and H = 1000, that is 5000 doubles, or 40000 bytes.
int MP_Tables::Init_Times(int H) {
  if (!graph_) return 0;
  const EventGraph& g = *graph_;
  H = std::max(H, 0);
  Draw_Tables t;
  try {
    const size_t n = idx(g.Size);
    const size_t np = g.P.size();
    t.T_Dont_Do_It.assign(n, 0);
    t.P_Dont_Do_It.assign(np, 0);
    double wanted = 0;
    for (size_t i = 0; i < n; ++i) {
      t.T_Dont_Do_It[i] = g.T[i] && is_constant_law(g.T[i]->Trans_Law);
      if (!t.T_Dont_Do_It[i]) wanted += H;
    }
    for (size_t q = 0; q < np; ++q) {
      t.P_Dont_Do_It[q] = is_constant_law(g.P[q]->Place_Law);
      if (!t.P_Dont_Do_It[q]) wanted += H;
    }
    if (!fits_in_memory(wanted)) return 0;
    t.Fire_Times.resize(n);
    t.Hold_Times.resize(np);
    for (size_t i = 0; i < n; ++i) {
      t.Fire_Times[i].assign(t.T_Dont_Do_It[i] ? 1 : idx(H), 0.0);
      if (t.T_Dont_Do_It[i]) draw_table(t.Fire_Times[i], 1, g.T[i]->Trans_Law, t.Spare);
    }
    for (size_t q = 0; q < np; ++q) {
      t.Hold_Times[q].assign(t.P_Dont_Do_It[q] ? 1 : idx(H), 0.0);
      if (t.P_Dont_Do_It[q]) draw_table(t.Hold_Times[q], 1, g.P[q]->Place_Law, t.Spare);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  } catch (const std::length_error&) {
    return 0;
  }
  t.Length = H;
  t.Kept = H;
  tables_ = std::move(t);
  has_tables_ = true;
  return 1;
}

// Only redraws when tables already exist; otherwise it returns 0.
int MP_Tables::Re_Init_Times(int H) {
  if (!has_tables_) return 0;
  return Init_Times(H);
}

// Tables never shrink. With a Length of 500, H = 300 keeps them as they are, and H = 800 rebuilds
// them at 800.
bool MP_Tables::ensure_tables(int H) {
  if (has_tables_ && tables_.Length >= H) return true;
  return Init_Times(std::max(H, has_tables_ ? tables_.Length : 0)) != 0;
}

// Steps width columns together. Lg_0 holds each transition's dates from the previous step (row u,
// column c), and Lg_1 the step being built. A marked input reads Lg_0; a token-free input reads
// Lg_1, which holds the current step only for sources already passed in order_. After the final
// swap, Lg_0 holds the last step.
template <class Start, class Done>
void MP_Tables::run_steps(int width, int H, Start start, Done done) {
  const int n = graph_->Size;
  const size_t w = idx(width);
  Lg_0.assign(idx(n) * w, EG_EPSILON);
  Lg_1.assign(idx(n) * w, EG_EPSILON);
  for (int u = 0; u < n; ++u)
    for (size_t c = 0; c < w; ++c) Lg_0[idx(u) * w + c] = start(u, c);
  std::vector<double> b(w);
  for (int h = 0; h < H; ++h) {
    for (int t : order_) {
      std::fill(b.begin(), b.end(), EG_EPSILON);
      for (const Input& in : inputs_[idx(t)]) {
        const double hold = tables_.hold(in.q, h);
        const double* v = (in.marked ? Lg_0 : Lg_1).data() + idx(in.u) * w;
        for (size_t c = 0; c < w; ++c) {
          // EG_EPSILON means no date yet, and adding a holding time never turns it into one.
          const double cand = v[c] > EG_EPSILON ? hold + v[c] : EG_EPSILON;
          b[c] = b[c] > cand ? b[c] : cand;
        }
      }
      const double fire = tables_.fire(t, h);
      double* out = Lg_1.data() + idx(t) * w;
      for (size_t c = 0; c < w; ++c) out[c] = b[c] > EG_EPSILON ? b[c] + fire : EG_EPSILON;
    }
    std::swap(Lg_0, Lg_1);
  }
  for (int i = 0; i < n; ++i)
    for (size_t c = 0; c < w; ++c) done(i, c, Lg_0[idx(i) * w + c]);
}

void Row_Matrix::reset(int n) {
  n_ = std::max(n, 0);
  rows_.clear();
  rows_.resize(idx(n_));
}

// A row stays sparse until it holds more than two thirds of n entries; with n = 30, the 21st entry
// (63 > 60) converts it to a dense row filled with EG_EPSILON. Sparse appends do not merge
// repeated columns.
void Row_Matrix::append(int i, int col, double value) {
  Row& r = rows_[idx(i)];
  if (r.dense) {
    r.vals[idx(col)] = value;
    return;
  }
  r.cols.push_back(col);
  r.vals.push_back(value);
  // A column and a value take 12 bytes, a dense entry 8.
  if (r.cols.size() * 3 > idx(n_) * 2) {
    std::vector<double> all(idx(n_), EG_EPSILON);
    for (size_t k = 0; k < r.cols.size(); ++k) all[idx(r.cols[k])] = r.vals[k];
    r.vals = std::move(all);
    r.cols = std::vector<int>();
    r.dense = true;
  }
}

// Row-major n by n, with EG_EPSILON wherever a row has no entry.
std::vector<double> Row_Matrix::dense() const {
  std::vector<double> A(idx(n_) * idx(n_), EG_EPSILON);
  for (int i = 0; i < n_; ++i)
    for_each(i, [&](int col, double v) { A[idx(i) * idx(n_) + idx(col)] = v; });
  return A;
}

// Row t is built from rows made earlier in order_. A marked input puts its holding time in column
// u; a token-free input adds its holding time to each entry of row u. The scratch w is restored to
// EG_EPSILON after each row, so a row costs its touched columns, not n.
void MP_Tables::Fill_Matrix(Row_Matrix& A) {
  const int n = graph_ ? graph_->Size : 0;
  const size_t un = idx(n);
  A.reset(n);
  std::vector<double> w(un, EG_EPSILON);
  std::vector<int> touched;
  std::vector<double> d;
  for (int t : order_) {
    const TRANS_DESC* tr = graph_->T[idx(t)].get();
    const double s = Draw_One(tr->Trans_Law.get());
    // One holding time per place and step, shared by every column.
    const std::vector<Input>& ins = inputs_[idx(t)];
    d.resize(ins.size());
    for (size_t i = 0; i < ins.size(); ++i)
      d[i] = Draw_One(graph_->P[idx(ins[i].q)]->Place_Law.get());
    touched.clear();
    auto offer = [&](int k, double x) {
      if (w[idx(k)] == EG_EPSILON) touched.push_back(k);
      w[idx(k)] = std::max(w[idx(k)], x);
    };
    for (size_t i = 0; i < ins.size(); ++i) {
      const Input& in = ins[i];
      if (in.marked) {
        offer(in.u, d[i]);
        continue;
      }
      A.for_each(in.u, [&](int k, double up) {
        if (up > EG_EPSILON) offer(k, d[i] + up);
      });
    }
    // A column offered only values at or below EG_EPSILON stays empty; one
    // offered twice is listed twice and written once.
    std::sort(touched.begin(), touched.end());
    A.clear_row(t);
    for (int k : touched) {
      double& x = w[idx(k)];
      if (x > EG_EPSILON) A.append(t, k, x + s);
      x = EG_EPSILON;
    }
  }
}

// Builds the sparse matrix, then expands it.
void MP_Tables::Fill_Matrix(std::vector<double>& A) {
  Row_Matrix R;
  Fill_Matrix(R);
  A = R.dense();
}

// For each column c, follows an impulse of 0 at transition c for H steps, keeping only the
// transitions it reaches (prev_on, cur_on). Marked outputs carry the previous step's dates into
// this step. The heap is keyed by pos_, so within a step every transition is settled after its
// token-free inputs. work counts visits; once it passes budget, false is returned and the caller
// steps the whole block.
bool MP_Tables::sparse_columns(int l0, int width, int H, double budget,
                               std::vector<std::vector<std::pair<int, double>>>& out) {
  Impulse_Work& w = impulse_;
  double work = 0;
  // Transitions wait by their place in order_, so each is settled after
  // every token-free place into it.
  auto offer = [&](int t, double cand) {
    w.best[idx(t)] = std::max(w.best[idx(t)], cand);
    if (!w.queued[idx(t)]) {
      w.queued[idx(t)] = 1;
      w.heap.push_back(pos_[idx(t)]);
      std::push_heap(w.heap.begin(), w.heap.end(), std::greater<int>());
    }
  };
  auto clear_prev = [&] {
    for (int u : w.prev_on) w.prev[idx(u)] = EG_EPSILON;
    w.prev_on.clear();
  };
  for (int c = l0; c < l0 + width; ++c) {
    w.prev_on.assign(1, c);
    w.prev[idx(c)] = 0.0;
    for (int h = 0; h < H; ++h) {
      for (int u : w.prev_on) {
        const double v = w.prev[idx(u)];
        if (!(v > EG_EPSILON)) continue;
        for (const Output& o : outputs_[idx(u)])
          if (o.marked) offer(o.t, tables_.hold(o.q, h) + v);
        work += 1.0 + static_cast<double>(outputs_[idx(u)].size());
      }
      while (!w.heap.empty()) {
        std::pop_heap(w.heap.begin(), w.heap.end(), std::greater<int>());
        const int t = order_[idx(w.heap.back())];
        w.heap.pop_back();
        w.queued[idx(t)] = 0;
        double& b = w.best[idx(t)];
        work += 1.0 + static_cast<double>(outputs_[idx(t)].size());
        if (!(b > EG_EPSILON)) {
          b = EG_EPSILON;
          continue;
        }
        const double v = b + tables_.fire(t, h);
        b = EG_EPSILON;
        w.cur[idx(t)] = v;
        w.cur_on.push_back(t);
        if (v > EG_EPSILON)
          for (const Output& o : outputs_[idx(t)])
            if (!o.marked) offer(o.t, tables_.hold(o.q, h) + v);
      }
      clear_prev();
      std::swap(w.prev, w.cur);
      std::swap(w.prev_on, w.cur_on);
      // prev is cleared before giving up, so the next call starts from a scratch that is all
      // EG_EPSILON.
      if (work > budget) {
        clear_prev();
        return false;
      }
    }
    std::vector<std::pair<int, double>>& col = out[idx(c - l0)];
    col.clear();
    for (int u : w.prev_on) col.emplace_back(u, w.prev[idx(u)]);
    // The column comes out sorted by transition, the order Row_Matrix::append receives it in.
    std::sort(col.begin(), col.end());
    clear_prev();
  }
  return true;
}

// Entry (i, l) of A is the date of transition i after H steps, starting from an impulse of 0 at
// transition l. The budget is 2 * H * (arcs + n): H = 10, 300 arcs and n = 100 give 8000, and 2000
// for a block that follows a whole-stepped one.
int MP_Tables::Fill_Slice(Row_Matrix& A, int H) {
  if (!graph_) return 0;
  H = std::max(H, 0);
  if (!ensure_tables(H)) return 0;
  const int n = graph_->Size;
  const size_t un = idx(n);
  try {
    A.reset(n);
    Fill_Tables(*graph_, tables_, H);
    if (layered_) {
      Impulse_Work& w = impulse_;
      w.prev.assign(un, EG_EPSILON);
      w.cur.assign(un, EG_EPSILON);
      w.best.assign(un, EG_EPSILON);
      w.queued.assign(un, 0);
    }
    // An impulse that reaches few transitions is followed alone; a block of
    // columns whose impulses reach many is stepped whole, every transition
    // for every column, as soon as following them costs about what the
    // whole steps would. After a block that had to be stepped whole, the
    // next one is given up sooner.
    double arcs = 0;
    for (const auto& ins : inputs_) arcs += static_cast<double>(ins.size());
    const double budget = 2.0 * H * (arcs + n);
    bool whole = false;
    std::vector<std::vector<std::pair<int, double>>> cols(idx(BLOCK));
    for (int l0 = 0; l0 < n; l0 += BLOCK) {
      const int width = std::min(BLOCK, n - l0);
      whole = !layered_ || !sparse_columns(l0, width, H, whole ? budget / 4 : budget, cols);
      if (whole) {
        for (int c = 0; c < width; ++c) cols[idx(c)].clear();
        // Column c starts at 0 only on transition l0 + c, like the impulse followed in
        // sparse_columns.
        run_steps(
            width, H,
            [l0](int u, size_t c) { return u == l0 + static_cast<int>(c) ? 0.0 : EG_EPSILON; },
            [&cols](int i, size_t c, double v) {
              if (v != EG_EPSILON) cols[c].emplace_back(i, v);
            });
      }
      for (int c = 0; c < width; ++c)
        for (const auto& [i, v] : cols[idx(c)]) A.append(i, l0 + c, v);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// 0 when either the slice or its dense copy cannot be had.
int MP_Tables::Fill_Slice(std::vector<double>& A, int H) {
  Row_Matrix R;
  if (!Fill_Slice(R, H)) return 0;
  try {
    A = R.dense();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// V is both the start and the result. A short V is padded with EG_EPSILON first, and entries past
// n are left untouched.
int MP_Tables::Fill_Vector(std::vector<double>& V, int H) {
  if (!graph_) return 0;
  H = std::max(H, 0);
  if (!ensure_tables(H)) return 0;
  const size_t un = idx(graph_->Size);
  if (V.size() < un) V.resize(un, EG_EPSILON);
  Fill_Tables(*graph_, tables_, H);
  run_steps(
      1, H, [&V](int u, size_t) { return V[idx(u)]; },
      [&V](int i, size_t, double v) { V[idx(i)] = v; });
  return 1;
}

// Runs the same forward steps as Fill_Vector.
int MP_Tables::Fill_Vector_Backwards(std::vector<double>& V, int H) { return Fill_Vector(V, H); }

// A transition fed by a token-free place fires first once its upstream has:
// its date follows from theirs, so every transition gets its first firing.
void MP_Tables::Fill_Initial_Vector(std::vector<double>& Y) { Fill_Initial_Vector_Flat(Y, -1); }

// One pass through order_. With Dirac in range, only that transition starts at 0 and the lags of
// marked places are ignored. Otherwise, each marked place offers its first lag plus a holding
// draw. A token-free place offers its upstream's date plus a hold, if that upstream was already
// dated in this pass.
void MP_Tables::Fill_Initial_Vector_Flat(std::vector<double>& Y, int Dirac) {
  const int n = graph_ ? graph_->Size : 0;
  Y.assign(idx(n), EG_EPSILON);
  if (!graph_) return;
  const bool impulse = Dirac >= 0 && Dirac < n;
  for (int t : order_) {
    const TRANS_DESC* tr = graph_->T[idx(t)].get();
    double w = impulse && t == Dirac ? 0.0 : EG_EPSILON;
    for (const PLACE_DESC* q : tr->Inputs) {
      const int u = q->Input_Id - 1;
      if (q->Init_Pop > 0) {
        if (!impulse && !q->Lag_Times.empty())
          w = std::max(w, q->Lag_Times[0] + Draw_One(q->Place_Law.get()));
        continue;
      }
      // A token-free place holds the token it passes on, as in every step.
      const double hold = Draw_One(q->Place_Law.get());
      if (u >= 0 && u < n && Y[idx(u)] != EG_EPSILON) w = std::max(w, Y[idx(u)] + hold);
    }
    // A transition with no date stays without one; the firing draw is added only to a real date.
    Y[idx(t)] = w == EG_EPSILON ? EG_EPSILON : w + Draw_One(tr->Trans_Law.get());
  }
}

// Prints its message and always returns 1000.
int Get_Simulation_Length() {
  std::fprintf(stderr, "MatrixModule: Error: call to Get_Simulation_Length() obsolete.\n");
  std::fprintf(stderr, "Please update your code. Default value 1000 returned.\n");
  return 1000;
}

}  // namespace orv::eg
