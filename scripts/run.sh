#!/bin/sh
# Installs what the suite needs, builds it and starts TARVELO_system.
# Arguments are passed on; without any, the example data base is opened.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
if [ "$#" -eq 0 ]; then
    set -- "$PWD/examples/measurements.tsdb"
fi
exec build/bin/TARVELO_system "$@"
