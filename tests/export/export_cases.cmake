# The golden cases of trellin-export, read by the tests (export_tests.cmake,
# run_export.cmake) and by the regeneration of the expected outputs alike.
# Six fields a case, lists with "|" between their items:
#   NAME     the case; its stream files are DIR/NAME.stdout.txt,
#            DIR/NAME.stderr.txt and DIR/NAME.status.txt, each present only
#            when the run prints something there or exits with another
#            status than 0
#   DIR      the directory below tests/export that holds the inputs (written
#            by make_export_inputs) and the expected outputs; several cases
#            may share it, and cases that write one name must write the same
#            bytes there
#   INPUTS   the input files of DIR, given to the program by their bare names
#            after ARGS, in the order listed
#   OUTPUTS  the files the run must write beside them, "-" for none (a refused
#            file, a usage error); nothing else may appear
#   ARGS     the options before the inputs, "-" for none
#   TZ       the TZ to run under, "-" for none
# One summer start in central Europe, through --time-zone, through the
# computer's zone (TZ; under Wine the Windows zone key Wine maps TZ to) and
# through TZ given as a POSIX rule (central Europe's since 1996), which runs
# only on POSIX systems.
set(TRELLIN_EXPORT_CASES
  "morning_tcx;morning_laps;05030401.hrm;05030401.tcx;--sport|running|--utc-offset|-05:00;-"
  "morning_csv;morning_laps;05030401.hrm;05030401.csv;--format|csv|--utc-offset|-05:00;-"
  "after_midnight_tcx;after_midnight;05030101.hrm;05030101.tcx;--utc-offset|+01:00;-"
  "after_midnight_csv;after_midnight;05030101.hrm;05030101.csv;--format|csv|--utc-offset|+01:00;-"
  "summer_local_rules_tcx;summer_local_rules;05070401.hrm;05070401.tcx;--sport|biking;CET-1CEST,M3.5.0,M10.5.0/3"
  "summer_time_zone_tcx;summer_local_rules;05070401.hrm;05070401.tcx;--sport|biking|--time-zone|Europe/Berlin;-"
  "summer_system_zone_tcx;summer_local_rules;05070401.hrm;05070401.tcx;--sport|biking;Europe/Berlin"
  "tail_lap_tcx;tail_lap;05030501.hrm;05030501.tcx;--utc-offset|+00:00;-"
  "tail_lap_csv;tail_lap;05030501.hrm;05030501.csv;--format|csv|--utc-offset|+00:00;-"
  "laps_latest_first_tcx;laps_latest_first;05030601.hrm;05030601.tcx;--utc-offset|+00:00;-"
  "laps_latest_first_csv;laps_latest_first;05030601.hrm;05030601.csv;--format|csv|--utc-offset|+00:00;-"
  # Warns: the samples cannot be placed in time, the laps are still written.
  "interval_zero_tcx;interval_zero;05030801.hrm;05030801.tcx;--utc-offset|+00:00;-"
  # Charts: the tail lap, a lap of 0 s, the laps alone, Interval 0 (which
  # warns), gaps in the readings, two hours.
  "tail_lap_svg;tail_lap;05030501.hrm;05030501.svg;--format|svg|--utc-offset|+00:00;-"
  "laps_latest_first_svg;laps_latest_first;05030601.hrm;05030601.svg;--format|svg|--utc-offset|+00:00;-"
  "no_samples_svg;no_samples;05030701.hrm;05030701.svg;--format|svg|--utc-offset|+00:00;-"
  "interval_zero_svg;interval_zero;05030801.hrm;05030801.svg;--format|svg|--utc-offset|+00:00;-"
  "no_reading_svg;no_reading;05030901.hrm;05030901.svg;--format|svg|--utc-offset|+00:00;-"
  "two_hours_svg;two_hours;05031201.hrm;05031201.svg;--format|svg|--utc-offset|+00:00;-"
  # Skips: a file that is not there costs only itself, and the exit status 1.
  "missing_input_skipped;tail_lap;05030501.hrm;05030501.csv;--format|csv|--utc-offset|+00:00|not_here.hrm;-"
  # Refuses: a usage error writes nothing, with the usage on standard error.
  "unknown_format_refused;tail_lap;05030501.hrm;-;--format|pdf;-"
  # FIT, each beside the TCX and CSV of the same exercise, which the FIT
  # SDK's decoder check (tests/fit) holds it to: laps with tenths, a tail
  # lap, laps in reverse, no samples, Interval=0 (with its warning), samples
  # without a reading, a new year, a reading of 255; and a start before
  # July 1998, refused.
  "morning_fit;morning_laps;05030401.hrm;05030401.fit;--format|fit|--sport|running|--utc-offset|-05:00;-"
  "tail_lap_fit;tail_lap;05030501.hrm;05030501.fit;--format|fit|--utc-offset|+00:00;-"
  "laps_latest_first_fit;laps_latest_first;05030601.hrm;05030601.fit;--format|fit|--utc-offset|+00:00;-"
  "no_samples_tcx;no_samples;05030701.hrm;05030701.tcx;--utc-offset|+00:00;-"
  "no_samples_csv;no_samples;05030701.hrm;05030701.csv;--format|csv|--utc-offset|+00:00;-"
  "no_samples_fit;no_samples;05030701.hrm;05030701.fit;--format|fit|--utc-offset|+00:00;-"
  "interval_zero_csv;interval_zero;05030801.hrm;05030801.csv;--format|csv|--utc-offset|+00:00;-"
  "interval_zero_fit;interval_zero;05030801.hrm;05030801.fit;--format|fit|--utc-offset|+00:00;-"
  "no_reading_tcx;no_reading;05030901.hrm;05030901.tcx;--utc-offset|+02:00;-"
  "no_reading_csv;no_reading;05030901.hrm;05030901.csv;--format|csv|--utc-offset|+02:00;-"
  "no_reading_fit;no_reading;05030901.hrm;05030901.fit;--format|fit|--utc-offset|+02:00;-"
  "new_year_tcx;new_year;05123101.hrm;05123101.tcx;--sport|biking|--utc-offset|+00:00;-"
  "new_year_csv;new_year;05123101.hrm;05123101.csv;--format|csv|--utc-offset|+00:00;-"
  "new_year_fit;new_year;05123101.hrm;05123101.fit;--format|fit|--sport|biking|--utc-offset|+00:00;-"
  "reading_255_tcx;reading_255;05031301.hrm;05031301.tcx;--utc-offset|+00:00;-"
  "reading_255_csv;reading_255;05031301.hrm;05031301.csv;--format|csv|--utc-offset|+00:00;-"
  "reading_255_fit;reading_255;05031301.hrm;05031301.fit;--format|fit|--utc-offset|+00:00;-"
  "before_fit_refused;before_fit;95030801.hrm;-;--format|fit|--utc-offset|+00:00;-"
)

# The fields of case `index` (0, 1, ...) into PREFIX_NAME, PREFIX_DIR,
# PREFIX_INPUTS, PREFIX_OUTPUTS, PREFIX_ARGS (lists, empty for "-") and
# PREFIX_TZ.
function(trellin_export_case index prefix)
  math(EXPR _first "${index} * 6")
  list(SUBLIST TRELLIN_EXPORT_CASES ${_first} 6 _fields)
  set(_keys NAME DIR INPUTS OUTPUTS ARGS TZ)
  foreach(_at RANGE 5)
    list(GET _keys ${_at} _key)
    list(GET _fields ${_at} _value)
    if(_key MATCHES "^(INPUTS|OUTPUTS|ARGS)$")
      if(_value STREQUAL "-")
        set(_value "")
      endif()
      string(REPLACE "|" ";" _value "${_value}")
    endif()
    set(${prefix}_${_key} "${_value}" PARENT_SCOPE)
  endforeach()
endfunction()
list(LENGTH TRELLIN_EXPORT_CASES TRELLIN_EXPORT_CASE_COUNT)
math(EXPR TRELLIN_EXPORT_CASE_COUNT "${TRELLIN_EXPORT_CASE_COUNT} / 6")

# The case called `name` into PREFIX_... as trellin_export_case gives them.
function(trellin_export_case_named name prefix)
  math(EXPR _last "${TRELLIN_EXPORT_CASE_COUNT} - 1")
  foreach(_index RANGE ${_last})
    trellin_export_case(${_index} _case)
    if(_case_NAME STREQUAL name)
      foreach(_key NAME DIR INPUTS OUTPUTS ARGS TZ)
        set(${prefix}_${_key} "${_case_${_key}}" PARENT_SCOPE)
      endforeach()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no export case ${name} in export_cases.cmake")
endfunction()

# Turns an output of the program, `file`, into the form its expected file is
# checked in as, in place; the tests do this before comparing bytes and the
# regeneration before writing, so both sides of a comparison are made alike.
# The one place for a format's own step: each format that needs one gets a
# branch here (a step that runs a program of the build gets its path the way
# run_export.cmake and regenerate_expected.cmake get EXPORTER). `version` is
# the project's MAJOR.MINOR.PATCH. On failure
# `error_var` says why, otherwise it is empty. Any other format is compared
# as written, byte for byte; binary files must never pass through file(READ)
# as text, which drops CR.
function(trellin_export_comparable file version error_var)
  set(_error "")
  if(file MATCHES "\\.tcx$")
    trellin_export_version_out("${file}" "${version}" _error)
  elseif(file MATCHES "\\.fit$")
    trellin_export_fit_version_out("${file}" "${version}" _error)
  endif()
  set(${error_var} "${_error}" PARENT_SCOPE)
endfunction()

# A FIT file's software_version (file_creator) set to 0 and its CRC made
# right again, by the helper fit_without_version, which also checks that the
# file named `version`'s major * 100 + minor. The caller sets
# TRELLIN_FIT_WITHOUT_VERSION to the helper's command (with its emulator).
function(trellin_export_fit_version_out file version error_var)
  if(NOT TRELLIN_FIT_WITHOUT_VERSION)
    set(${error_var} "${file}: TRELLIN_FIT_WITHOUT_VERSION names no helper" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _parts "${version}")
  math(EXPR _expected "${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2}")
  execute_process(COMMAND ${TRELLIN_FIT_WITHOUT_VERSION} "${file}" "${file}.comparable" ${_expected}
    RESULT_VARIABLE _status ERROR_VARIABLE _why OUTPUT_QUIET)
  if(NOT _status EQUAL 0)
    string(STRIP "${_why}" _why)
    set(${error_var} "${file}: ${_why} (status ${_status})" PARENT_SCOPE)
    return()
  endif()
  file(RENAME "${file}.comparable" "${file}")
  set(${error_var} "" PARENT_SCOPE)
endfunction()

# The program's version in a TCX file's Author, as an expected file holds it:
# placeholders, @PROJECT_VERSION_MAJOR@ and @PROJECT_VERSION_MINOR@, so that
# a release changes no expected file. Only TCX files (LF line ends) name it;
# file(READ) drops CR, so CR LF files must not pass through here.
set(_trellin_author_version_pattern
  "(<Name>trellin-export</Name>\n    <Build>\n      <Version><VersionMajor>)([0-9]+)(</VersionMajor><VersionMinor>)([0-9]+)(</VersionMinor>)")

# Replaces the Author's version in the TCX file `file` by the placeholders;
# says in `error_var` when the file does not name it exactly once, or names
# another version than `version`'s major and minor.
function(trellin_export_version_out file version error_var)
  file(READ "${file}" _text)
  string(REGEX MATCHALL "${_trellin_author_version_pattern}" _found "${_text}")
  list(LENGTH _found _count)
  if(NOT _count EQUAL 1)
    set(${error_var} "${file}: ${_count} Author versions, expected 1" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "${_trellin_author_version_pattern}" _match "${_text}")
  set(_written "${CMAKE_MATCH_2}.${CMAKE_MATCH_4}")
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" _expected "${version}")
  if(NOT _written STREQUAL _expected)
    set(${error_var} "${file}: Author version ${_written}, expected ${_expected}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "${_trellin_author_version_pattern}"
    "\\1@PROJECT_VERSION_MAJOR@\\3@PROJECT_VERSION_MINOR@\\5" _text "${_text}")
  file(WRITE "${file}" "${_text}")
  set(${error_var} "" PARENT_SCOPE)
endfunction()
