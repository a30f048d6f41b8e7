#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev fonts-dejavu-core libimgui-dev
  xvfb xauth libgl1-mesa-dri
  clang-14 libclang-rt-14-dev
  xdotool
  emscripten chromium nodejs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm: Debian's own package, unless the installed node brings it (it conflicts with those).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "setup: missing packages; run as root:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi
# The browser tests' driver, pinned by tests/web/package-lock.json (puppeteer-core brings no
# browser: they drive Debian's chromium).
web=$(cd "$(dirname "$0")/../tests/web" && pwd)
if [ ! -d "$web/node_modules/puppeteer-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  echo "setup: npm ci in tests/web"
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
