#!/usr/bin/env bash
# ./run.sh [PROGRAM [ARGS...]]: installs what the build needs, builds the
# suite, installs the program folder into build/suite/ and starts PROGRAM
# from it (by default the suite's main program).
set -eu
ECR_ROOT=$(cd "$(dirname "$0")" && pwd)
source "$ECR_ROOT/scripts/setup.sh"

ecr_install_packages
ecr_build "$ECR_ROOT/build/release" "${ECR_RELEASE_OPTIONS[@]}"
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

# Without a device named in ECR_COM1, the suite talks to the register
# simulator: a cash register on COM1 and a Hayes modem with a register behind
# it on COM2, each on a pseudo-terminal, ending with the program.
start_simulator() { # VARIABLE [REGSIM OPTIONS...]
    local variable=$1 printed
    shift
    printed=$(mktemp)
    "$suite/regsim" --exit-with-parent "$@" >"$printed" 2>/dev/null &
    for _ in $(seq 100); do [ -s "$printed" ] && break; sleep 0.05; done
    export "$variable=$(head -n 1 "$printed")"
    rm -f "$printed"
}
if [ -z "${ECR_COM1:-}" ] && [ -x "$suite/regsim" ]; then
    start_simulator ECR_COM1 --transcript "$suite/regsim-com1.log"
    [ -n "${ECR_COM2:-}" ] || start_simulator ECR_COM2 --modem --transcript "$suite/regsim-com2.log"
    echo "COM1: register simulator on $ECR_COM1; COM2: modem and register simulator on $ECR_COM2" >&2
fi

cd "$suite"
exec "./$program" "$@"
