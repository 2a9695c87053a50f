#!/bin/sh
# Installs the Debian 12 packages the suite builds, tests and runs with,
# clang with its sanitizer and libFuzzer runtimes for the checked builds
# (scripts/sanitize.sh, scripts/fuzz.sh, scripts/tsan.sh) among them.
# Safe to run again: apt-get skips what is already there.
set -eu

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config \
    qt6-base-dev libqt6svg6 qt6-svg-dev \
    libqcustomplot-dev \
    liborcus-dev libixion-dev libboost-dev \
    libxlsxwriter-dev zlib1g-dev \
    libbenchmark-dev \
    xvfb xauth x11-utils imagemagick \
    fonts-dejavu-core \
    locales \
    clang libclang-rt-14-dev libfuzzer-14-dev >/dev/null

# The number tests run under en_US.UTF-8 as well as C.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    $SUDO sed -i 's/^# *en_US.UTF-8 UTF-8/en_US.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^en_US.UTF-8 UTF-8' /etc/locale.gen || echo 'en_US.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
