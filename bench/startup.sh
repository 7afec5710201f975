#!/usr/bin/env bash
# Start-up speed: milliseconds from process start to the first painted frame of (a) the sign-in screen and
# (b) the user home (a token stored, the development server beside it, the second start of the same data
# folder), each next to a bare Qt window with the same fonts started in the same run (bench/startup_bare_window:
# a program of its own that links Qt Widgets alone). Prints the medians and
# their ratios against the goals (sign-in at most 1.15 times the bare window, the user home 1.25), one line each
# as the benchmarks print theirs ("goal ... measure floor ratio goal"). The starts alternate, program then bare
# window, in rounds of RUNS pairs (default 11), until a round moves the ratio of the medians by less than 2 %
# (at most ROUNDS rounds, default 5). It runs on the offscreen platform and, when Xvfb is installed
# (scripts/bootstrap installs it), again under an X server, where the window system's own costs are what a
# user's desktop adds; both are printed.
#   bench/startup.sh BUILD_DIR [RUNS] [ROUNDS]
set -euo pipefail
build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS] [ROUNDS]}
runs=${2:-11}
rounds=${3:-5}
program=$build/pelvora
bare=$build/bench/startup_bare_window
store=$build/bench/startup_store_token
server=$build/pelvora-devserver
for f in "$program" "$bare" "$store" "$server"; do
  [ -x "$f" ] || { echo "missing $f (build the bench preset first)" >&2; exit 1; }
done

work=$(mktemp -d)
log=$work/server.log
"$server" --port 0 --code 24680 >"$log" 2>/dev/null &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; rm -rf "$work"' EXIT
port=
for _ in $(seq 1 50); do
  port=$(sed -n 's/^listening on port \([0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the development server did not start" >&2; exit 1; }
export PELVORA_API_BASE="http://127.0.0.1:$port/v1" PELVORA_SITE_URL="http://127.0.0.1:$port"
export PELVORA_FIRST_FRAME_EXIT=1 QT_LOGGING_RULES="pelvora.net.info=false"

# One start; prints its milliseconds and the screen painted.
first_frame_line() {
  PELVORA_LAUNCH_NS=$(date +%s%N) "$@" 2>/dev/null | sed -n 's/^first-frame-ms //p' | tail -n 1
}
first_frame() { first_frame_line "$@" | cut -d' ' -f1; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# Alternates the program and the bare window so that both see the same machine state; prints the goal line.
measure() {
  local name=$1 expected=$2 goal=$3
  shift 3
  local ours=() base=()
  local screen
  screen=$(first_frame_line "$@" | cut -d' ' -f2)   # also warms the file cache
  [ "$screen" = "$expected" ] || { echo "$name: started on '$screen', not $expected" >&2; exit 1; }
  first_frame "$bare" $bare_args >/dev/null
  local m b ratio previous="" round
  for round in $(seq 1 "$rounds"); do
    for _ in $(seq 1 "$runs"); do
      ours+=("$(first_frame "$@")")
      base+=("$(first_frame "$bare" $bare_args)")
    done
    m=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${base[@]}" | median)
    ratio=$(awk -v m="$m" -v b="$b" 'BEGIN {printf "%.4f", m / b}')
    # Stable: this round's pairs moved the ratio by less than 2 %.
    if [ -n "$previous" ] && awk -v a="$previous" -v r="$ratio" 'BEGIN {d = (a - r) / r; exit !(d < 0.02 && d > -0.02)}'; then
      break
    fi
    previous=$ratio
  done
  awk -v n="start-up $name ($platform, ${#ours[@]} pairs)" -v m="$m" -v b="$b" -v g="$goal" 'BEGIN {
    r = m / b
    printf "goal  %-46s %10.3f %-3s floor %10.3f %-3s ratio %6.2f  goal <= %.2f  %s\n", n, m, "ms", b, "ms", r, g,
      (r <= g ? "met" : "MISSED")
  }'
}

# Both starts on the current platform: (a) a new user, an empty data folder; (b) a returning user, signed in
# with the server's code, the token stored, one start to warm the cache.
token=$(curl -s -D - -o /dev/null -X POST "$PELVORA_API_BASE/auth/login" \
  -d '{"sms":{"mobile":989120000000,"code":24680}}' | tr -d '\r' | sed -n 's/^jwt: //Ip')
[ -n "$token" ] || { echo "sign-in at the development server failed" >&2; exit 1; }
measure_platform() {
  platform=$1
  export PELVORA_DATA_DIR=$work/$platform/new-user
  bare_args=""       # the sign-in's first frame waits for the text fonts alone
  measure sign-in loginScreen 1.15 "$program"
  export PELVORA_DATA_DIR=$work/$platform/returning-user
  mkdir -p "$PELVORA_DATA_DIR"
  "$store" "$PELVORA_DATA_DIR" "$token"
  bare_args=--icons  # the user home's also for its icons' font
  measure user-home userHomeScreen 1.25 "$program"
}

QT_QPA_PLATFORM=offscreen measure_platform offscreen

if command -v Xvfb >/dev/null; then
  displayfile=$work/display
  Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$displayfile" 2>/dev/null &
  xvfb_pid=$!
  trap 'kill $server_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
  display=
  for _ in $(seq 1 50); do
    display=$(head -n 1 "$displayfile" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=:$display QT_QPA_PLATFORM=xcb measure_platform xvfb
else
  echo "platform xvfb: not measured (Xvfb is not installed; scripts/bootstrap installs it)"
fi
