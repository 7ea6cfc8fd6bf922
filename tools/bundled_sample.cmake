# How the bundled sample (sample/) is made: the arguments of make_sample_dump
# that write it, dump and config.ini, into @DIR@, and which chart it ships.
# Read by the sample tests, which check that sample/ is still what they
# write, by the install rules, and by the regeneration of the expected
# outputs (tests/regenerate_expected.cmake).
set(TRELLIN_BUNDLED_SAMPLE_ARGS --bundled "@DIR@/sample.dmp")
# The exercise of the converted sample whose chart the user guide shows:
# sample/NAME.svg, as trellin-export --format svg draws NAME.hrm of
# tests/sample/, written by the regeneration, shipped with the sample.
set(TRELLIN_BUNDLED_SAMPLE_CHART 05031001)
