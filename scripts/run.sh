#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder and runs.
# The program folder is TESSALY_HOME when set, else ~/.local/share/tessaly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tessaly-cli tessaly-server
cli="$BUILD_DIR/tools/cli/tessaly-cli"
home=${TESSALY_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/tessaly}

# The account, file and web service, on loopback for this run only: its
# state (accounts, uploaded journals, server.ini) stays in the program
# folder's server/, its request log in server/server.log. It is stopped when
# this script ends, however it ends.
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT
mkdir -p "$home/server"
"$BUILD_DIR/tools/server/tessaly-server" --data "$home/server" --listen 127.0.0.1 --port 19995 --http-port 19996 \
  >"$home/server/listening" 2>>"$home/server/server.log" &
server_pid=$!
for _ in $(seq 100); do
  grep -q listening "$home/server/listening" 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if grep -q listening "$home/server/listening" 2>/dev/null; then
  cat "$home/server/listening"
else
  echo "tessaly-server did not start (is another one using port 19995?); see $home/server/server.log"
  stop_server
  server_pid=""
fi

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
"$cli" bars --file "$home/DayData/000001.TXT" --period wsWeek | tail -n 4
if [ -n "$server_pid" ]; then
  echo
  echo "== The account service on loopback =="
  "$cli" remote --host 127.0.0.1:19995 update-check || true
  "$cli" remote --host 127.0.0.1:19995 announce || true
fi
