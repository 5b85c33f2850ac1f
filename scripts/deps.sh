# Sourced by run.sh and test.sh: installs the Debian packages the build needs, only when
# some are missing (apt-get as root, otherwise through sudo).
TESSARUND_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    libgtest-dev libgmock-dev libbenchmark-dev python3-pil ffmpeg
)

ensure_deps() {
    local missing=() p
    for p in "${TESSARUND_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build
}
