#include "text/processor.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
// glibc's header is C (it uses _Bool), which clang does not take as C++.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define ZF_GLIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#endif
#endif

namespace zf {

// From the features the C library found when it started: __builtin_cpu_supports would add a
// constructor that asks the processor again in every run, which in a virtual machine is slow.
bool has_avx2() {
#if defined(ZF_GLIBC_CPU_FEATURES)
  static const bool has = CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__) && defined(__GNUC__)
  static const bool has = __builtin_cpu_supports("avx2");
#else
  static const bool has = false;
#endif
  return has;
}

}  // namespace zf
