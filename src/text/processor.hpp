#pragma once
// What the processor offers beyond the instructions every x86-64 has, for the loops that take
// wider vectors where they can.

namespace zf {

// True when the processor runs AVX2 instructions (always false off x86-64).
bool has_avx2();

}  // namespace zf
