// Relaxed atomic loads and stores of a plain char, which a signal handler may read while the
// thread writes it: through std::atomic_ref where the standard library has it (libc++ lacks it
// before 19), else through the compiler's atomic built-ins. The builtin_ forms are the stand-ins,
// built everywhere so that the tests hold them against std::atomic_ref.
//   relaxed_store   value into place
//   relaxed_load    the value at place
#pragma once

#include <atomic>

inline void builtin_relaxed_store(char& place, char value) {
  __atomic_store_n(&place, value, __ATOMIC_RELAXED);
}

inline char builtin_relaxed_load(char& place) {
  return __atomic_load_n(&place, __ATOMIC_RELAXED);
}

#if defined(__cpp_lib_atomic_ref)
inline void relaxed_store(char& place, char value) {
  std::atomic_ref<char>(place).store(value, std::memory_order_relaxed);
}

inline char relaxed_load(char& place) {
  return std::atomic_ref<char>(place).load(std::memory_order_relaxed);
}
#else
inline void relaxed_store(char& place, char value) {
  builtin_relaxed_store(place, value);
}

inline char relaxed_load(char& place) {
  return builtin_relaxed_load(place);
}
#endif
