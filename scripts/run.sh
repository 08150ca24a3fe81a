#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder and runs.
# The program folder is TESSALY_HOME when set, else ~/.local/share/tessaly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tessaly-cli
cli="$BUILD_DIR/tools/cli/tessaly-cli"

# Until the training window lands, the run is a headless demonstration on
# the real sample data: the folder is prepared, then a daily and a minute
# replay step forward with the future hidden.
"$cli" init
echo
echo "== Daily replay of 000001, weekly chart, random start =="
"$cli" replay --code 000001 --period 周线 --random --seed 42 --steps 5
echo
echo "== One-minute replay of IFL8, 5-minute chart =="
"$cli" replay --code IFL8 --minute --period 5分钟 --count 30 --steps 5
echo
echo "== Last weeks of 000001 =="
home=${TESSALY_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/tessaly}
"$cli" bars --file "$home/DayData/000001.TXT" --period wsWeek | tail -n 4
