#!/usr/bin/env bash
# Fetches the Game Icons set (npm package @iconify-json/game-icons, pinned below; CC BY 3.0), which
# tools/assetgen draws the goods and HUD icons from, into ${BUILD_DIR:-build}/deps/game-icons: the
# build tree, never the repository. Nothing is fetched when that folder already holds the pinned
# version. Needs npm (tools/install-deps.sh installs it and runs this script).
set -euo pipefail
cd "$(dirname "$0")/.."

GAME_ICONS_VERSION=1.2.4
ICONS_DIR="${BUILD_DIR:-build}/deps/game-icons"
if [ "$(cat "$ICONS_DIR/version" 2>/dev/null)" = "$GAME_ICONS_VERSION" ] && [ -f "$ICONS_DIR/icons.json" ]; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "$0: npm is missing: run tools/install-deps.sh, which installs it and fetches the icon set" >&2
    exit 1
fi
echo "Fetching @iconify-json/game-icons@$GAME_ICONS_VERSION into $ICONS_DIR"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && npm pack --silent "@iconify-json/game-icons@$GAME_ICONS_VERSION" >/dev/null)
tar -xzf "$scratch"/iconify-json-game-icons-"$GAME_ICONS_VERSION".tgz -C "$scratch"
mkdir -p "$ICONS_DIR"
cp "$scratch/package/icons.json" "$scratch/package/info.json" "$ICONS_DIR/"
echo "$GAME_ICONS_VERSION" >"$ICONS_DIR/version"
