# How the bundled sample (sample/) is made: the arguments of make_sample_dump
# that write it, dump and config.ini, into @DIR@. Read by the sample tests,
# which check that sample/ is still what they write, and by the
# regeneration of the expected outputs (tests/regenerate_expected.cmake).
set(TRELLIN_BUNDLED_SAMPLE_ARGS --bundled "@DIR@/sample.dmp")
