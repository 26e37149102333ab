#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, and fetches the Game Icons
# set (npm package @iconify-json/game-icons, pinned in tools/fetch-icons.sh) into the build tree,
# never into the repository. Only what is missing is installed or fetched, so running it again is cheap. Works as
# root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

# The fonts: Noto Serif, from which the asset generator draws the game's bitmap font (Latin
# letters only), and Noto Sans CJK, from which the glyph rasteriser draws the Japanese texts.
PACKAGES=(
    cmake ninja-build ccache pkg-config g++ clang-format clang
    libglfw3-dev libglew-dev libgl-dev libx11-dev libxtst-dev
    libfreetype-dev libfontconfig-dev fonts-noto-core fonts-noto-cjk
    libpng-dev libjpeg-dev libtiff-dev zlib1g-dev
    libtinyxml2-dev libjsoncpp-dev libstb-dev
    libopenal-dev libopenal1 libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
    xvfb xauth libgl1-mesa-dri xdotool
    libcairo2-dev librsvg2-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

# npm fetches the icon data; a Node.js installation that brings its own npm is kept.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO="sudo"
    fi
    echo "Installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Game Icons set (CC BY 3.0) that tools/assetgen draws the goods and HUD icons from.
./tools/fetch-icons.sh
