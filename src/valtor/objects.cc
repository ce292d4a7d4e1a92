// Configuration and statistics of the objects.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "EQ_Thing.hh"
#include "Random.h"
#include "SM_Rule.hh"
#include "Tamrick_FS_Station.hh"
#include "Tamrick_Routing.hh"
#include "Tamrick_Server_Normal_FIFO.hh"
#include "Tamrick_Server_Normal_LIFO.hh"
#include "Tamrick_Server_Normal_PRIORITY.hh"
#include "Tamrick_Sink.hh"
#include "Tamrick_Source.hh"
#include "sim.h"

using namespace valtor;

namespace {

// A null text is copied as empty; the caller owns the copy and frees it with delete[].
char* copy_text(const char* s) {
  if (!s) s = "";
  size_t n = strlen(s);
  char* c = new char[n + 1];
  memcpy(c, s, n + 1);
  return c;
}

// The array grows only when full, doubling from 4: with cap 4 and 4 used, it becomes 8 with the 4
// values copied; cap is written back through the reference.
template <class T>
void grow(T*& a, int used, int& cap) {
  if (used < cap) return;
  int n = cap ? 2 * cap : 4;
  T* b = new T[n];
  for (int i = 0; i < used; ++i) b[i] = a[i];
  delete[] a;
  a = b;
  cap = n;
}

// The program's INFINI: as many servers as customers come.
const int Unlimited_Servers = 100;

}  // namespace

namespace valtor {

// index_ is the object's position in the kernel's list.
void register_object(Routing_Server* o) {
  Sim& s = sim();
  o->index_ = (int)s.objects.size();
  s.objects.push_back(o);
}

void unregister_object(Routing_Server* o) {
  Sim& s = sim();
  // An index below zero means never registered or already dropped by reset.
  if (o->index_ < 0) return;
  std::vector<Routing_Server*>::iterator i = std::find(s.objects.begin(), s.objects.end(), o);
  if (i == s.objects.end()) return;
  s.objects.erase(i);
  o->index_ = -1;
  // Every object after the erased one shifts down, so all indexes are renumbered.
  for (size_t k = 0; k < s.objects.size(); ++k) s.objects[k]->index_ = (int)k;
}

void print_stat_line(Routing_Server* o, std::ostream& out) {
  char buf[512];
  snprintf(buf, sizeof buf, "  services %lld  throughput %.6f  mean number %.6f  mean sojourn %.6f\n", o->nb_service_,
           o->throughput(), o->mean_population(), o->mean_sojourn());
  out << o->get_name() << buf;
}

}  // namespace valtor

// Every constructor runs this, so each object is registered as soon as it exists; to_generate_ −1
// means no limit, as the kernel reads any negative count.
void Routing_Server::init_object(int kind, const char* name) {
  kind_ = kind;
  real_ = this;
  name_ = copy_text(name);
  zel_name_ = copy_text("");
  index_ = -1;
  trace_ = false;
  stat_requested_ = false;
  nb_succ_ = cap_succ_ = 0;
  succ_ = 0;
  proba_ = cum_ = 0;
  relabel_ = false;
  out_class_ = 0;
  nb_service_ = nb_arrival_ = population_ = 0;
  area_ = last_change_ = sojourn_sum_ = 0.0;
  nb_left_ = 0;
  law_ = 0;
  nb_servers_ = 1;
  unlimited_ = false;
  busy_ = 0;
  discipline_ = D_FIFO;
  min_service_ = 0.0;
  head_ = tail_ = 0;
  start_ = 0.0;
  to_generate_ = -1;
  generated_ = 0;
  cust_class_ = cust_prio_ = 0;
  nb_initial_ = cap_initial_ = 0;
  initial_ = 0;
  nb_added_ = cap_added_ = 0;
  added_ = 0;
  rule_ = 0;
  waiting_ = 0;
  waiting_head_ = waiting_tail_ = 0;
  series_ = 0;
  register_object(this);
}

// Subclass constructors run this first, so they register as K_PLAIN and then change kind_.
Routing_Server::Routing_Server() { init_object(K_PLAIN, ""); }
Routing_Server::Routing_Server(const char* name) { init_object(K_PLAIN, name); }

Routing_Server::~Routing_Server() {
  // Unregistering first keeps the kernel's list from holding an object being destroyed.
  unregister_object(this);
  delete[] name_;
  delete[] zel_name_;
  delete[] succ_;
  delete[] proba_;
  delete[] cum_;
  delete[] initial_;
  delete[] added_;
  delete[] waiting_;
  delete[] waiting_head_;
  delete[] waiting_tail_;
  delete series_;
}

const char* Routing_Server::get_name() const { return real_->name_; }

void Routing_Server::set_name(const char* name) {
  Routing_Server* o = real_;
  // The new name is copied before the old one is freed, so passing the object's own name works.
  char* c = copy_text(name);
  delete[] o->name_;
  o->name_ = c;
}

void Routing_Server::set_zel_name(const char* name) {
  Routing_Server* o = real_;
  char* c = copy_text(name);
  delete[] o->zel_name_;
  o->zel_name_ = c;
}

void Routing_Server::set_succ(Routing_Server* next, double proba, const char*, const char*) {
  Routing_Server* o = real_;
  if (!next) {
    fprintf(stderr, "valtor: %s: no successor object given (ignored)\n", o->name_);
    return;
  }
  // The three arrays grow from the same capacity and the same count, so they keep one size that
  // cap_succ_ records.
  int cap = o->cap_succ_;
  grow(o->succ_, o->nb_succ_, cap);
  cap = o->cap_succ_;
  grow(o->proba_, o->nb_succ_, cap);
  cap = o->cap_succ_;
  grow(o->cum_, o->nb_succ_, cap);
  o->cap_succ_ = cap;
  // The real object is stored, so routing never lands on a proxy.
  o->succ_[o->nb_succ_] = next->real_;
  o->proba_[o->nb_succ_] = proba;
  o->nb_succ_++;
  // Cumulative probabilities of the successors in the order given, as the
  // in-process simulators draw: a customer goes to the first successor whose
  // cumulative value is not below the draw, and the last one takes what the
  // others leave (the probabilities are not scaled to their sum).
  double run = 0.0;
  for (int i = 0; i < o->nb_succ_; ++i) {
    run += o->proba_[i];
    o->cum_[i] = run;
  }
  // With 0.2, 0.3, 0.1 the values are 0.2, 0.5, 1.0: the third successor gets 0.5, not 0.1.
  o->cum_[o->nb_succ_ - 1] = 1.0;
}

void Routing_Server::set_output_class(int cls) {
  real_->relabel_ = true;
  real_->out_class_ = cls;
}
void Routing_Server::customers_class(int cls) { real_->cust_class_ = cls; }
void Routing_Server::customers_priority(int prio) { real_->cust_prio_ = prio; }

namespace {
// Each customer takes four doubles (class, priority, time, departure flag), one entry per copy; a
// count of zero or less adds nothing. Capacity doubles from 16 doubles.
void add_initial(Routing_Server* o, int cls, int prio, double at, int count, bool departure) {
  for (int k = 0; k < count; ++k) {
    int cap = o->cap_initial_;
    int used = 4 * o->nb_initial_;
    if (used + 4 > cap) {
      int n = cap ? 2 * cap : 16;
      double* b = new double[n];
      for (int i = 0; i < used; ++i) b[i] = o->initial_[i];
      delete[] o->initial_;
      o->initial_ = b;
      o->cap_initial_ = n;
    }
    o->initial_[used] = cls;
    o->initial_[used + 1] = prio;
    o->initial_[used + 2] = at;
    o->initial_[used + 3] = departure ? 1.0 : 0.0;
    o->nb_initial_++;
  }
}
}  // namespace

void Routing_Server::insert_customer(int cls, int prio, double at, int count) {
  add_initial(real_, cls, prio, at, count, false);
}

void Routing_Server::insert_departure(int cls, int prio, double at, int count) {
  add_initial(real_, cls, prio, at, count, true);
}

void Routing_Server::add_server(double at) {
  Routing_Server* o = real_;
  int cap = o->cap_added_;
  grow(o->added_, o->nb_added_, cap);
  o->cap_added_ = cap;
  o->added_[o->nb_added_++] = at;
}

void Routing_Server::set_rule(SM_Rule* rule) { real_->rule_ = rule; }
void Routing_Server::set_trace_status(bool on) { real_->trace_ = on; }
// The phase count is not used.
void Routing_Server::set_service(Random* law, int) { real_->law_ = law; }
void Routing_Server::set_min_service_time(double t) { real_->min_service_ = t; }

void Routing_Server::set_nb_serveur(int n) {
  Routing_Server* o = real_;
  o->nb_servers_ = n < 0 ? 0 : n;
  // Negative counts become 0; exactly 100 means unlimited, so 99 is 99 servers but 100 never
  // queues.
  o->unlimited_ = n == Unlimited_Servers;
}

void Routing_Server::compute_stat() { real_->stat_requested_ = true; }

void Routing_Server::report_stat() { report_stat(cout); }

void Routing_Server::report_stat(ostream& out) {
  Routing_Server* o = real_;
  if (o->kind_ == K_EQ) {
    static_cast<EQ_Thing*>(o)->valtor_report(out);
    return;
  }
  print_stat_line(o, out);
}

int Routing_Server::get_nb_service() { return (int)real_->nb_service_; }
// Only sources raise generated_, so other objects report 0.
int Routing_Server::total_population() { return (int)real_->generated_; }
int Routing_Server::get_population() { return (int)real_->population_; }

double Routing_Server::throughput() {
  Sim& s = sim();
  // A zero-length run reports zero throughput rather than dividing by zero.
  double len = s.end - s.start;
  return len > 0.0 ? real_->nb_service_ / len : 0.0;
}

double Routing_Server::mean_population() {
  Sim& s = sim();
  double len = s.end - s.start;
  return len > 0.0 ? real_->area_ / len : 0.0;
}

double Routing_Server::mean_sojourn() {
  Routing_Server* o = real_;
  // Sinks and relays raise nb_left_ without adding sojourn, so their mean stays zero.
  return o->nb_left_ > 0 ? o->sojourn_sum_ / o->nb_left_ : 0.0;
}

Tamrick_Sink::Tamrick_Sink(double start) {
  kind_ = K_SINK;
  start_ = start;
}

Tamrick_Routing::Tamrick_Routing(double start) {
  kind_ = K_ROUTING;
  start_ = start;
}

Tamrick_FS_Station::Tamrick_FS_Station(double start) {
  kind_ = K_FS;
  start_ = start;
}

namespace {
void make_server(Routing_Server* o, double start, int servers, int discipline) {
  o->kind_ = Routing_Server::K_SERVER;
  o->start_ = start;
  o->discipline_ = discipline;
  // real_ is still this right after construction, so the count lands on the new server.
  o->set_nb_serveur(servers);
}
}  // namespace

Tamrick_Server_Normal_FIFO::Tamrick_Server_Normal_FIFO(double start, int servers) {
  make_server(this, start, servers, D_FIFO);
}
Tamrick_Server_Normal_LIFO::Tamrick_Server_Normal_LIFO(double start, int servers) {
  make_server(this, start, servers, D_LIFO);
}
Tamrick_Server_Normal_PRIORITY::Tamrick_Server_Normal_PRIORITY(double start, int servers) {
  make_server(this, start, servers, D_PRIORITY);
}

Tamrick_Source::Tamrick_Source(double start, Random* law, int count) {
  kind_ = K_SOURCE;
  start_ = start;
  law_ = law;
  // A negative count means no limit; a source without a law never emits, since the kernel checks
  // law_.
  to_generate_ = count;
}

void Tamrick_Source::set_distribution(Random* law) { real_->law_ = law; }
void Tamrick_Source::max_generation(int count) { real_->to_generate_ = count; }

SM_Rule::SM_Rule()
    : nb_match_(0), match_class_(0), match_count_(0), nb_split_(0), split_class_(0), split_count_(0),
      split_prio_(0), split_dest_(0) {}

SM_Rule::~SM_Rule() {
  delete[] match_class_;
  delete[] match_count_;
  delete[] split_class_;
  delete[] split_count_;
  delete[] split_prio_;
  delete[] split_dest_;
}

void SM_Rule::match(int cls, int count) {
  if (count <= 0) return;
  for (int i = 0; i < nb_match_; ++i)
    if (match_class_[i] == cls) {
      // One class named twice takes both counts.
      match_count_[i] += count;
      return;
    }
  // The capacity is not kept, so starting grow at the used count reallocates on every new class.
  int cap = nb_match_, c2 = nb_match_;
  grow(match_class_, nb_match_, cap);
  grow(match_count_, nb_match_, c2);
  match_class_[nb_match_] = cls;
  match_count_[nb_match_] = count;
  nb_match_++;
}

void SM_Rule::split(int cls, int count, int prio, Routing_Server* dest, const char*) {
  if (!dest || count <= 0) return;
  int c1 = nb_split_, c2 = nb_split_, c3 = nb_split_, c4 = nb_split_;
  grow(split_class_, nb_split_, c1);
  grow(split_count_, nb_split_, c2);
  grow(split_prio_, nb_split_, c3);
  grow(split_dest_, nb_split_, c4);
  split_class_[nb_split_] = cls;
  split_count_[nb_split_] = count;
  split_prio_[nb_split_] = prio;
  // The real object is kept, so split customers bypass proxies.
  split_dest_[nb_split_] = dest->real_;
  nb_split_++;
}

namespace valtor {

// Each animated object's customer count over time, in a two-column text
// file named after the object, with every character that is not a letter,
// digit, '.', '-' or '_' made '_' (object names hold '|').
void write_series() {
  Sim& s = sim();
  // Names already written, so two objects never share a file.
  std::vector<std::string> used;
  for (size_t i = 0; i < s.objects.size(); ++i) {
    Routing_Server* o = s.objects[i];
    if (!o->series_) continue;
    std::vector<Valtor_Series::Point>* v = &o->series_->points;
    std::string safe;
    for (const char* p = o->name_; *p; ++p) {
      char c = *p;
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                c == '_';
      safe += ok ? c : '_';
    }
    // An empty name or one starting with '.' gets "object" and its index in front.
    if (safe.empty() || safe[0] == '.') safe = "object" + std::to_string(i) + safe;
    std::string file = safe + "__Nombre_de_clients.dat";
    int twice = 1;
    // A name already used gets -2, -3 and so on: "a|b" and "a_b" both give a_b, the second written
    // as a_b-2.
    while (std::find(used.begin(), used.end(), file) != used.end())
      file = safe + "-" + std::to_string(++twice) + "__Nombre_de_clients.dat";
    used.push_back(file);
    FILE* f = fopen(file.c_str(), "w");
    if (!f) {
      fprintf(stderr, "valtor: cannot write %s\n", file.c_str());
      continue;
    }
    fprintf(f, "# %s__Nombre_de_clients__temps %s__Nombre_de_clients\n", o->name_, o->name_);
    for (size_t k = 0; k < v->size(); ++k) {
      // The time exactly as the clock holds it: whole units, then the
      // billionths without their trailing zeros.
      long long g = (*v)[k].t;
      // Negating in unsigned arithmetic keeps the most negative value exact.
      unsigned long long a = g < 0 ? 0ULL - (unsigned long long)g : (unsigned long long)g;
      char frac[16] = "";
      // The grid holds billionths of a unit: 2500000000 prints 2.5 and −1500000000 prints −1.5.
      unsigned long long part = a % 1000000000ULL;
      if (part) {
        snprintf(frac, sizeof frac, ".%09llu", part);
        size_t n = strlen(frac);
        while (n > 1 && frac[n - 1] == '0') frac[--n] = 0;
      }
      fprintf(f, "%s%llu%s %lld\n", g < 0 ? "-" : "", a / 1000000000ULL, frac, (*v)[k].n);
    }
    // A failed close is reported too, since buffered lines may not have reached the file.
    if (fclose(f) != 0) fprintf(stderr, "valtor: cannot write %s\n", file.c_str());
  }
}

}  // namespace valtor
