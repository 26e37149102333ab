#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Only what is missing is
# installed, so running it again is cheap. Works as root or through sudo.
set -euo pipefail

PACKAGES=(
    cmake ninja-build ccache pkg-config g++ clang-format clang
    libglfw3-dev libglew-dev libgl-dev libx11-dev libxtst-dev
    libfreetype-dev libfontconfig-dev fonts-noto-core
    libpng-dev libjpeg-dev libtiff-dev zlib1g-dev
    libtinyxml2-dev libjsoncpp-dev libstb-dev
    libopenal-dev libopenal1 libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
    xvfb xauth libgl1-mesa-dri
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
