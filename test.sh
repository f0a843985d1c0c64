#!/usr/bin/env bash
# ./test.sh: installs what the build needs, builds the suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, installs the program
# folder, and runs every test headless; then builds the parts with threads
# of their own (the communication library, the worker's line, qvctl, regsim
# and the composer's start-up) with ThreadSanitizer and runs their tests
# again. Exits non-zero when anything fails.
set -eu
ECR_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ECR_ROOT/scripts/setup.sh"

ecr_install_packages
ecr_make_test_locale
# Unoptimised with line tables: the quickest build whose sanitizer reports name the line.
ecr_build "$ECR_ROOT/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DECR_SANITIZE=ON -DECR_TESTS=ON \
    -DECR_WERROR=ON
cmake --install "$ECR_ROOT/build/asan" --prefix "$ECR_ROOT/build/asan-suite" >/dev/null

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ECR_ROOT/testing/lsan.supp}
(cd "$ECR_ROOT/build/asan" && ctest --output-on-failure -j "$(nproc)")

# At -O1, as ThreadSanitizer advises: quicker, and still a report per line.
ecr_build "$ECR_ROOT/build/tsan" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DECR_SANITIZE=thread \
    -DECR_TESTS=ON -DECR_WERROR=ON "-DECR_ONLY=tools;composer;transfer_worker;outside/qv_dll;outside/qvctl;outside/regsim"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:suppressions=$ECR_ROOT/testing/tsan.supp}
cd "$ECR_ROOT/build/tsan"
ctest --output-on-failure -j "$(nproc)" -R "qv_dll|transfer_worker_link|end_to_end|qvctl|regsim|composer_app"
