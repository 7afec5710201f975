#!/usr/bin/env bash
# The program PROGRAM answers --version and --help on the terminal and ends: exit status 0, the answer on
# standard output, no window (a platform that does not exist would stop any) and no data folder made.
set -euo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "command line: $*" >&2; exit 1; }
for option in --version -v --help -h; do
  data="$work/data$option"
  status=0
  PELVORA_DATA_DIR="$data" QT_QPA_PLATFORM=no-such-platform timeout 20 "$program" "$option" \
    >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" = 0 ] || fail "$option ended with $status: $(head -c 300 "$work/err")"
  [ ! -e "$data" ] || fail "$option made the data folder"
  case $option in
    --version|-v) [ "$(cat "$work/out")" = "pelvora2 $version" ] || fail "$option printed: $(cat "$work/out")" ;;
    *) grep -q -- '--version' "$work/out" && grep -q -- '--help' "$work/out" && grep -q 'پلورا ۲' "$work/out" \
         || fail "$option printed: $(cat "$work/out")" ;;
  esac
done
# Qt's own options are left to the application (an unknown platform then stops it, as without this check).
status=0
PELVORA_DATA_DIR="$work/data-platform" timeout 20 "$program" -platform no-such-platform \
  >/dev/null 2>"$work/err" </dev/null || status=$?
[ "$status" != 0 ] && grep -q 'no-such-platform' "$work/err" || fail "-platform was not Qt's to read"
echo "answered: --version, -v, --help, -h"
