#!/bin/bash
# Installs with apt-get the Debian packages that building and running ZANDERFELL need and that
# are not installed yet; with --tests also what the tests need (tmux, pdftotext and pdfinfo, a
# CUPS server and its clients, WebSocket clients and a headless browser for the classroom).
# Does nothing, and asks for no password, when all are there.
#
#   tools/install-deps.sh            the compiler, CMake and the libraries
#   tools/install-deps.sh --tests    those and the tests' tools
set -euo pipefail

# GoogleTest is in the first list as configuring the project looks for it. The classroom
# server's event loop is libev's through libwebsockets' plugin for it (without them it serves
# from the library's poll() loop).
build_packages=(g++ cmake pkg-config libncurses-dev libsdl2-dev libcups2-dev libcairo2-dev
  fonts-dejavu-core nettle-dev libwebsockets-dev libwebsockets-evlib-ev libev-dev libgtest-dev)
test_packages=(tmux poppler-utils cups-daemon cups-client python3-websockets python3-selenium
  chromium chromium-driver)

packages=("${build_packages[@]}")
if (($# == 1)) && [[ $1 == --tests ]]; then
  packages+=("${test_packages[@]}")
elif (($# != 0)); then
  echo "usage: $0 [--tests]" >&2
  exit 64
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    echo "$0: not root and no sudo; install as root: ${missing[*]}" >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
echo "installing: ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
