# The golden cases of trellin-export, read by the tests (export_tests.cmake)
# and by the regeneration of the expected outputs alike. Four fields a case:
# NAME, the expected file (case/file; the input is case/file.hrm, written by
# make_export_inputs), the options ("|" between them), and the TZ to run
# under ("-" for none). A case with a TZ runs only on POSIX systems: under
# Wine the zone cannot be set from TZ. The zone is given as a POSIX rule
# (central Europe's since 1996), so no zone database need be installed.
set(TRELLIN_EXPORT_CASES
  "morning_tcx;morning_laps/05030401.tcx;--sport|running|--utc-offset|-05:00;-"
  "morning_csv;morning_laps/05030401.csv;--format|csv|--utc-offset|-05:00;-"
  "after_midnight_tcx;after_midnight/05030101.tcx;--utc-offset|+01:00;-"
  "after_midnight_csv;after_midnight/05030101.csv;--format|csv|--utc-offset|+01:00;-"
  "summer_local_rules_tcx;summer_local_rules/05070401.tcx;--sport|biking;CET-1CEST,M3.5.0,M10.5.0/3"
)
