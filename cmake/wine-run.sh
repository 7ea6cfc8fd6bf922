#!/bin/sh
# Runs one Windows program under Wine, for CTest's cross-compiling emulator.
# Wine writes its own notes (missing 32-bit loader, unimplemented calls) to
# standard error unless told not to, and the tests compare that stream, so
# its debug channels are off unless the caller chose some.
: "${WINEDEBUG:=-all}"
export WINEDEBUG
# The first start makes the prefix; no Mono or Gecko is needed for console
# programs, and asking for them would only slow that start.
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEDLLOVERRIDES
exec wine "$@"
