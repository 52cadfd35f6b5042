#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: only missing packages are installed; apt-get update runs at most once.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config python3
  liblua5.3-dev lua-cjson-dev
  zlib1g-dev libdeflate-dev libzip-dev libssl-dev libsqlite3-dev
  libprotobuf-dev protobuf-compiler
  libcurl4-openssl-dev libasio-dev libboost-dev
  libglm-dev nlohmann-json3-dev libstb-dev libicu-dev
  # engine/audio: the loopback mixer and clip decoding
  libopenal-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the JNI Java bridge and its tests: a desktop JVM and javac
  openjdk-17-jdk-headless
  # scripts/fuzz.sh: clang and the libFuzzer runtime
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "bootstrap: installing ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
