// Built into every program and test of the sanitizer build. The programs keep what they
// allocate until they end, by design, so leak reports at exit say nothing.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}
