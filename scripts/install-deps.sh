#!/bin/sh
# Installs what building, testing and running zep-glyfbake needs on Debian 12.
# Does nothing when everything is already there.
set -eu
packages="build-essential cmake pkg-config libfreetype-dev libpng-dev zlib1g-dev libjsoncpp-dev \
libharfbuzz-dev libstb-dev libfontconfig-dev python3-fonttools libgtest-dev libgmock-dev libexpat1-dev ninja-build clang-14 libclang-rt-14-dev fonts-dejavu-core fonts-ipafont-gothic fonts-noto-cjk \
groff-base dpkg-dev fonts-noto-color-emoji"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends $missing
fi
