#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, in one apt-get call, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libgtk-3-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev ffmpeg
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  zlib1g-dev libstb-dev libsquish-dev libboost-dev xvfb xauth xdotool imagemagick x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
