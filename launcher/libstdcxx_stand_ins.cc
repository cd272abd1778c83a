// Built into the launcher when the C++ standard library is libstdc++ (MinGW
// GCC, and clang targeting MinGW). The launcher's code throws nothing, but
// libstdc++'s allocation functions and its __throw_* helpers (the failure
// paths of the string and container headers) build and throw exception
// objects, which links the exception runtime, RTTI and winpthread into every
// copy. These stand-ins end the run the way an uncaught exception did
// (EndWithInternalFailure: one internal-failure report, then abort, exit
// code 3). The nothrow allocation forms keep returning null.
//
// They rely on libstdc++ internals: the names and signatures of the helpers
// in functexcept.o and functional.o (declared in <bits/functexcept.h>), and
// __gnu_cxx::__verbose_terminate_handler being the default terminate handler.
// A definition missing here pulls libstdc++'s own object back in, which then
// fails the link with duplicate definitions.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "launcher/util/error_reporting.h"

#if !defined(__GLIBCXX__)
#error "These stand-ins are for libstdc++ only."
#endif

namespace {

using zorvu::launcher::EndWithInternalFailure;

void* Allocate(std::size_t size) noexcept { return std::malloc(size != 0 ? size : 1); }

void* AllocateOrEnd(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) EndWithInternalFailure();
  return memory;
}

}  // namespace

// The default handler would demangle the type of an escaping exception, which
// links the whole C++ demangler (about 45 KB).
namespace __gnu_cxx {
void __verbose_terminate_handler() { EndWithInternalFailure(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_exception() { EndWithInternalFailure(); }
void __throw_bad_alloc() { EndWithInternalFailure(); }
void __throw_bad_array_new_length() { EndWithInternalFailure(); }
void __throw_bad_cast() { EndWithInternalFailure(); }
void __throw_bad_typeid() { EndWithInternalFailure(); }
void __throw_logic_error(const char*) { EndWithInternalFailure(); }
void __throw_domain_error(const char*) { EndWithInternalFailure(); }
void __throw_invalid_argument(const char*) { EndWithInternalFailure(); }
void __throw_length_error(const char*) { EndWithInternalFailure(); }
void __throw_out_of_range(const char*) { EndWithInternalFailure(); }
void __throw_out_of_range_fmt(const char*, ...) { EndWithInternalFailure(); }
void __throw_runtime_error(const char*) { EndWithInternalFailure(); }
void __throw_range_error(const char*) { EndWithInternalFailure(); }
void __throw_overflow_error(const char*) { EndWithInternalFailure(); }
void __throw_underflow_error(const char*) { EndWithInternalFailure(); }
void __throw_bad_function_call() { EndWithInternalFailure(); }
}  // namespace std

void* operator new(std::size_t size) { return AllocateOrEnd(size); }
void* operator new[](std::size_t size) { return AllocateOrEnd(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

// A class with a pure virtual function names this; libstdc++'s own (pure.o)
// reaches std::terminate and with it the exception runtime.
extern "C" void __cxa_pure_virtual() { EndWithInternalFailure(); }
