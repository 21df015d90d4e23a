#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs use.
# Works as root or through sudo; does nothing slow when all is installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang-format
  # fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # messages
  protobuf-compiler libprotobuf-dev
  # local store
  libsqlite3-dev
  # rule scripts
  liblua5.4-dev
  # HTTP, digests, TLS
  libcurl4-openssl-dev libssl-dev
  # JSON
  nlohmann-json3-dev
  # window, drawing, text, images, sound
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  # immediate-mode drawing
  libimgui-dev
  # QR codes
  libqrencode-dev
  # stand-in servers (Boost.Beast and Asio), HTTP clients and fakes of the tests
  libboost-dev libcpp-httplib-dev
  # tests, benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts
  fonts-dejavu-core fonts-wqy-microhei fonts-thai-tlwg
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
