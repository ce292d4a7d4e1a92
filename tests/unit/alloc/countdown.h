// A test-only allocation countdown: with it armed at n, the nth call of
// operator new from then on fails (std::bad_alloc, or null for the nothrow
// forms), once. Linked into a test program, it replaces the global
// operator new and delete of the whole program.
//
// Only operator new is counted: what the C library allocates with malloc
// (stdio buffers, the scanners' buffers) is not.
#pragma once

namespace orv::alloc {

// Arms the countdown: the nth allocation from now fails (n >= 1).
void Arm(long n);

// Disarms it; true when an allocation was made to fail since Arm.
bool Disarm();

// How many allocations were counted since the last Arm.
long Counted();

// While one lives, allocations are neither counted nor failed: what a test
// does to check a result is not part of the run.
class Unarmed {
 public:
  Unarmed();
  ~Unarmed();
  Unarmed(const Unarmed&) = delete;
  Unarmed& operator=(const Unarmed&) = delete;

 private:
  bool was_armed_;
};

}  // namespace orv::alloc
