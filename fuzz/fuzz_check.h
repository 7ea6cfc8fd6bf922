// The check the fuzz targets make of what must hold for every input: a
// violation names itself on standard error and aborts, which libFuzzer
// records as a crash together with the input.
#ifndef TRELLIN_FUZZ_FUZZ_CHECK_H_
#define TRELLIN_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define TRELLIN_FUZZ_CHECK(condition)                                                    \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

#endif  // TRELLIN_FUZZ_FUZZ_CHECK_H_
