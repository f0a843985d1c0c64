# Shared by run.sh and test.sh: installs the Debian packages the build needs
# and configures and builds one build tree. Source it; it defines functions.

ECR_PACKAGES=(cmake g++ make qt6-base-dev libgl-dev libfontconfig-dev qt6-qpa-plugins libgtest-dev libgmock-dev libbenchmark-dev
              fonts-urw-base35 fonts-dejavu-core xvfb xauth locales)

# ecr_install_packages [MORE_PACKAGES...]
ecr_install_packages() {
    local missing=()
    for package in "${ECR_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || {
        apt-get update -qq && apt-get install -y --no-install-recommends "${missing[@]}"
    } || { echo "apt-get install failed" >&2; exit 1; }
}

# ecr_make_test_locale: the German locale (a decimal comma) that the tests
# of number texts run under; made when root can, else those tests skip.
ecr_make_test_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
    [ "$(id -u)" -eq 0 ] || return 0
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "the German test locale cannot be made" >&2
}

# The configuration ./run.sh builds for use; CI builds the same one with
# warnings as errors, so an optimiser-only warning never reaches a user.
ECR_RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DECR_TESTS=OFF)

# ecr_build BUILD_DIR [CMAKE_OPTIONS...]
ecr_build() {
    local dir=$1; shift
    cmake -S "$ECR_ROOT" -B "$dir" "$@" >/dev/null || exit 1
    cmake --build "$dir" -j "$(nproc)" || exit 1
}
