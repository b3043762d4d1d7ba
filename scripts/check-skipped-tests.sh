#!/usr/bin/env bash
# Fails when a test of the last ctest run in the build folder $1 was skipped for a reason that
# the test set-up can meet. A test may skip only for a reason that no machine set up by
# scripts/install-deps.sh can meet, and its skip message then starts with "CI cannot provide"
# (for example GTEST_SKIP() << "CI cannot provide a second screen"); any other skip, such as one
# for a missing package or locale, is a gap in the set-up and fails the run.
set -euo pipefail

build="${1:?usage: check-skipped-tests.sh BUILD_FOLDER}"
log="$build/Testing/Temporary/LastTest.log"
if [ ! -f "$log" ]; then
  echo "check-skipped-tests: no test log in $build" >&2
  exit 2
fi

# GoogleTest writes a skip as "FILE:LINE: Skipped", the message, then "[  SKIPPED ] NAME (N ms)".
awk '
  /: Skipped$/ { reason = ""; want = 1; next }
  want && reason == "" && NF > 0 && !/^\[  SKIPPED \]/ { reason = $0; want = 0 }
  /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
    total++
    if (index(reason, "CI cannot provide") == 1) {
      allowed++
      printf "skipped (%s): %s\n", reason, $4
    } else {
      failed++
      printf "check-skipped-tests: %s was skipped: %s\n", $4, (reason == "" ? "no reason given" : reason) > "/dev/stderr"
    }
    reason = ""; want = 0
  }
  END {
    if (failed > 0) {
      printf "check-skipped-tests: %d of %d skipped tests name no reason that CI cannot meet\n", failed, total > "/dev/stderr"
      exit 1
    }
  }
' "$log"
