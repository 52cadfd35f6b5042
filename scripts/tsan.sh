#!/usr/bin/env bash
# Builds the ThreadSanitizer preset "tsan" (only the test executables that hold threaded
# code: engine_tests for the thread pool and its events, core_tests for the thread-pool
# test component, net_tests for the socket client's I/O threads) and runs those tests.
# Any race report fails the run. Environment: TSAN_JOBS build jobs (default 6).
set -euo pipefail

cd "$(dirname "$0")/.."
if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null; then
  bash scripts/bootstrap.sh
fi
start=$(date +%s)
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"${TSAN_JOBS:-6}"
# The preset selects the thread-pool, thread-test, log, log-listener and network suites.
ctest --preset tsan
echo "tsan: clean in $(($(date +%s) - start))s"
