/*
 * Replaces every global operator new with a countdown that, once Arm gives it n, makes the nth
 * counted allocation fail and then disarms itself. Each new form goes through take or
 * take_aligned, which ask fail_now before allocating: the throwing forms turn the null into
 * std::bad_alloc, the nothrow forms hand it back. Unarmed clears the armed flag for its lifetime,
 * so nothing is counted or failed meanwhile. Every delete form calls std::free.
 */
#include "countdown.h"

#include <cstdlib>
#include <new>

namespace orv::alloc {

namespace {
bool armed = false;
bool failed = false;
long left = 0;
long counted = 0;

// Where to break in a debugger to see who gets the failure.
[[gnu::noinline]] void failing() { failed = true; }

// True when this allocation is the one to fail.
bool fail_now() {
  if (!armed) return false;
  ++counted;
  // With left at 3 the first two counted calls return false and the third fails; the failing call
  // is counted too.
  if (--left > 0) return false;
  armed = false;
  failing();
  return true;
}

void* take(std::size_t size) {
  if (fail_now()) return nullptr;
  // A request of zero bytes still has to give a distinct pointer, so at least one byte is asked of
  // malloc.
  return std::malloc(size == 0 ? 1 : size);
}

void* take_aligned(std::size_t size, std::align_val_t al) {
  if (fail_now()) return nullptr;
  const std::size_t a = static_cast<std::size_t>(al);
  // std::aligned_alloc wants a size that is a multiple of the alignment: 10 bytes at alignment 16
  // round up to 16, and 0 stays 0 and asks for one alignment's worth.
  size = (size + a - 1) / a * a;
  return std::aligned_alloc(a, size == 0 ? a : size);
}

void* must_take(std::size_t size) {
  if (void* p = take(size)) return p;
  throw std::bad_alloc();
}

void* must_take_aligned(std::size_t size, std::align_val_t al) {
  if (void* p = take_aligned(size, al)) return p;
  throw std::bad_alloc();
}
}  // namespace

void Arm(long n) {
  left = n;
  counted = 0;
  failed = false;
  // An n of zero or less leaves the countdown disarmed: nothing fails and Counted stays 0.
  armed = n > 0;
}

bool Disarm() {
  armed = false;
  return failed;
}

long Counted() { return counted; }

Unarmed::Unarmed() : was_armed_(armed) { armed = false; }
// A countdown that fired before this guard was made stays disarmed; one still waiting goes on from
// where it stopped.
Unarmed::~Unarmed() { armed = was_armed_ && !failed; }

}  // namespace orv::alloc

// Every form goes through malloc and free, so that the sanitizers still see
// matching pairs and leaks.
void* operator new(std::size_t n) { return orv::alloc::must_take(n); }
void* operator new[](std::size_t n) { return orv::alloc::must_take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return orv::alloc::take(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return orv::alloc::take(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orv::alloc::must_take_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) {
  return orv::alloc::must_take_aligned(n, a);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return orv::alloc::take_aligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return orv::alloc::take_aligned(n, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
