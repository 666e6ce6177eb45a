#!/bin/bash
# CI: installs clang 14 if it is missing, builds the fuzz targets from scratch and runs each
# for 60 seconds (after its saved reproducers). The other build dependencies are those the
# main CI script installs.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi

rm -rf build-fuzz-ci
CC=clang-14 CXX=clang++-14 ZF_FUZZ_BUILD="$PWD/build-fuzz-ci" JOBS="$(nproc)" tools/fuzz.sh 60
