#!/usr/bin/env bash
# Runs the built tests as a machine would on other days, to find the tests
# that follow the calendar or the clock. For each moment given (local time in
# $TZ), every part starts with the clock of its processes reading that moment,
# and the clock runs on from there; the machine's own clock is not touched.
#
#   scripts/test_on_days.sh [--parts=cpp,web,browser,window] 'YYYY-MM-DD HH:MM:SS' ...
#
# Parts: cpp (the C++ suites but the window tests, run twice, see below), web
# (Vitest), browser (the browser test) and window (the window tests, three at
# a time); all but window by default. Logs go to build/test/days/; one line
# per moment and part, with the tests that failed, goes to standard output.
#
# libfaketime (Debian's faketime) is loaded straight, not through the
# faketime wrapper. The library shares a semaphore between a process and its
# children, and a test that kills a process holding it would hang every
# process started later: it is given one made here, whose count no number of
# killed processes uses up. Monotonic time stays real for our own
# programs and Node: libstdc++'s steady waits reach the kernel unshifted and
# would wait out the whole shift. Chromium, under the browser test, wants
# both clocks shifted alike, or its page never draws. The library shifts the
# file times stat reads but not those a program sets, so no one way matches
# a machine on that day: the C++ suites run once with file times shifted (a
# file written now reads as written then) and once with them real (a time
# set on a file reads back as set). A test that fails in only one of the
# two meets that gap, not the day.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
library=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
parts=cpp,web,browser
if [[ ${1:-} == --parts=* ]]; then
  parts=${1#--parts=}
  shift
fi
[[ -r $library ]] || { echo "test_on_days: install the Debian package faketime" >&2; exit 2; }
(($#)) || { echo "usage: $0 [--parts=cpp,web,browser,window] 'YYYY-MM-DD HH:MM:SS' ..." >&2; exit 2; }

shared="quv-days-$$"
trap 'rm -f "/dev/shm/$shared" "/dev/shm/sem.$shared"' EXIT
python3 - "$shared" <<'PYTHON' || exit 2
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
libc.sem_open.restype = ctypes.c_void_p
libc.sem_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
name = sys.argv[1]
if not libc.sem_open(f"/{name}".encode(), os.O_CREAT | os.O_EXCL, 0o600, 1 << 30):
    sys.exit(f"test_on_days: no semaphore: {os.strerror(ctypes.get_errno())}")
os.ftruncate(os.open(f"/dev/shm/{name}", os.O_CREAT | os.O_EXCL | os.O_RDWR, 0o600), 4096)
PYTHON
export FAKETIME_SHARED="/$shared /$shared"

# on_day MOMENT COMMAND...: runs the command with its wall clock reading
# MOMENT now; $monotonic says whether monotonic time moves with it.
monotonic=real
on_day() {
  local moment=$1
  shift
  local shift_seconds=$(($(date -d "$moment" +%s) - $(date +%s)))
  local sign=+
  ((shift_seconds < 0)) && sign=-
  if [[ $monotonic == real ]]; then
    LD_PRELOAD=$library FAKETIME="$sign${shift_seconds#-}" FAKETIME_DONT_FAKE_MONOTONIC=1 "$@"
  else
    LD_PRELOAD=$library FAKETIME="$sign${shift_seconds#-}" "$@"
  fi
}

# report MOMENT PART LOG STATUS: the line of one part, naming what failed.
report() {
  local failed
  failed=$(grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Subprocess aborted)\)' "$3" | sed -E 's/^\s+[0-9]+ - //' | tr '\n' ' ')
  [[ -n $failed ]] || failed=$(sed -E 's/\x1b\[[0-9;]*m//g' "$3" | grep -E '^\s*×' | sed -E 's/^\s+//' | sort -u | tr '\n' ';')
  printf '%s %s | %-10s | %s | %s\n' "$1" "${TZ:-UTC}" "$2" "$([[ $4 == 0 ]] && echo passed || echo "failed ($4)")" "$failed"
}

for moment in "$@"; do
  logs="$build/days/$(echo "$moment ${TZ:-UTC}" | tr -c 'A-Za-z0-9\n' '-')"
  mkdir -p "$logs"
  for part in ${parts//,/ }; do
    case $part in
      cpp)
        on_day "$moment" ctest --test-dir "$build" -E test_e2e_host -j 4 --output-on-failure >"$logs/cpp.log" 2>&1
        report "$moment" cpp "$logs/cpp.log" $?
        NO_FAKE_STAT=1 on_day "$moment" ctest --test-dir "$build" -E test_e2e_host -j 4 --output-on-failure >"$logs/cpp-real-file-times.log" 2>&1
        report "$moment" "cpp (real file times)" "$logs/cpp-real-file-times.log" $?
        ;;
      web) (cd "$root/web" && on_day "$moment" npx vitest run) >"$logs/web.log" 2>&1; report "$moment" web "$logs/web.log" $? ;;
      browser) (cd "$root/web" && monotonic=shifted on_day "$moment" npx vitest run --config vitest.e2e.config.ts) >"$logs/browser.log" 2>&1; report "$moment" browser "$logs/browser.log" $? ;;
      window) on_day "$moment" ctest --test-dir "$build" -R test_e2e_host -j 3 --output-on-failure >"$logs/window.log" 2>&1; report "$moment" window "$logs/window.log" $? ;;
      *) echo "test_on_days: no part $part" >&2; exit 2 ;;
    esac
  done
done
