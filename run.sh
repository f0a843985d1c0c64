#!/usr/bin/env bash
# ./run.sh [PROGRAM [ARGS...]]: installs what the build needs, builds the
# suite, installs the program folder into build/suite/ and starts PROGRAM
# from it (by default the suite's main program).
set -eu
ECR_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ECR_ROOT/scripts/setup.sh"

ecr_install_packages
ecr_build "$ECR_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DECR_TESTS=OFF -DECR_WERROR=OFF
cmake --install "$ECR_ROOT/build/release" --prefix "$ECR_ROOT/build/suite" >/dev/null

suite="$ECR_ROOT/build/suite"
program=${1:-}
if [ -z "$program" ]; then
    for candidate in Parvane Glimmet Quorvel QV_RS; do
        if [ -x "$suite/$candidate" ]; then program=$candidate; break; fi
    done
else
    shift
fi
if [ -z "$program" ] || [ ! -x "$suite/$program" ]; then
    echo "No program ${program:-of the suite} in $suite yet." >&2
    exit 1
fi
cd "$suite"
exec "./$program" "$@"
