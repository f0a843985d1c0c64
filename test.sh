#!/usr/bin/env bash
# ./test.sh: installs what the build needs, builds the suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, installs the program
# folder, and runs every test headless. Exits non-zero when anything fails.
set -eu
ECR_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ECR_ROOT/scripts/setup.sh"

ecr_install_packages
# Unoptimised with line tables: the quickest build whose sanitizer reports name the line.
ecr_build "$ECR_ROOT/build/asan" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DECR_SANITIZE=ON -DECR_TESTS=ON \
    -DECR_WERROR=ON
cmake --install "$ECR_ROOT/build/asan" --prefix "$ECR_ROOT/build/asan-suite" >/dev/null

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ECR_ROOT/testing/lsan.supp}
cd "$ECR_ROOT/build/asan"
ctest --output-on-failure -j "$(nproc)"
