#include "common/atomic_char.h"

#include <gtest/gtest.h>

#include <atomic>

// Every byte written one way reads back the other way, and as written.
TEST(AtomicChar, TheBuiltInsAgreeWithTheLibrary) {
  for (int b = 0; b < 256; ++b) {
    char place = 0;
    char value = static_cast<char>(b);
    builtin_relaxed_store(place, value);
    EXPECT_EQ(relaxed_load(place), value);
    place = 0;
    relaxed_store(place, value);
    EXPECT_EQ(builtin_relaxed_load(place), value);
#if defined(__cpp_lib_atomic_ref)
    EXPECT_EQ(std::atomic_ref<char>(place).load(), value);
#endif
  }
}
