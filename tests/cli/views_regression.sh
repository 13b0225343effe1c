#!/usr/bin/env bash
# Every quorvex-cli view of a small simulated race day, compared byte for byte
# with what the program printed when the golden file was written.
#
#   views_regression.sh CLI SIM GOLDEN          compare (exit 1 and a diff on change)
#   views_regression.sh CLI SIM GOLDEN --update rewrite GOLDEN from this build
#
# The day: one venue, three races of at most eight runners, imported at 08:00
# and collected to its end on the jumping clock. The views: days and races,
# then for every race the header, snapshots, payouts, race card, model and
# extremes at the default time and at the first and a middle snapshot item,
# and the header and race list of the morning before any odds came in.
# Rewrite the golden file only for a change to a view that is meant.
set -euo pipefail
cli="$1" sim="$2" golden="$3" mode="${4:-}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/home" feed="$work/feed" out="$work/views.txt"
mkdir -p "$home"
export LC_ALL=C.UTF-8 TZ=Asia/Tokyo

# Runs one command and writes it, its exit status, stdout and stderr.
view() {
  local now="$1"; shift
  local status=0
  "$cli" --home "$home" --now "$now" "$@" >"$work/o" 2>"$work/e" || status=$?
  local args="$*"
  {
    printf '### %s @%s -> %d\n' "${args//$work/WORK}" "$now" "$status"
    sed "s|$work|WORK|g" "$work/o"
    if [ -s "$work/e" ]; then printf -- '--- stderr\n'; sed "s|$work|WORK|g" "$work/e"; fi
  } >>"$out"
}

"$sim" --seed 7 --day 2015-06-05 --venues 44 --races 3 --max-runners 8 --changes 34 \
  --out "$feed" >/dev/null
: >"$out"
view 2015-06-05T08:00:00 import --feed "$feed" --from 2015-06-04
morning=2015-06-05T08:30:00
view $morning days
view $morning races 20150605
for race in '#0' '#1' '#2'; do
  view $morning show header 20150605 "$race"
  view $morning show racecard 20150605 "$race"
done

view 2015-06-05T09:00:00 --speed max collect --feed "$feed"
evening=2015-06-05T22:00:00
view $evening days
view $evening races 20150605
for race in '#0' '#1' '#2'; do
  for what in header payouts; do
    view $evening show $what 20150605 "$race"
  done
  items=$(("$cli" --home "$home" --now $evening show snapshots 20150605 "$race" 2>/dev/null || true) \
            | awk -F'\t' 'NR > 1 { print $2 }')
  count=$(printf '%s\n' "$items" | grep -c . || true)
  times=("")
  if [ "$count" -gt 0 ]; then
    times+=("$(printf '%s\n' "$items" | sed -n 1p)")
    times+=("$(printf '%s\n' "$items" | sed -n "$(( (count + 1) / 2 ))p")")
  fi
  for t in "${times[@]}"; do
    extra=()
    [ -n "$t" ] && extra=(--time "$t")
    for what in snapshots racecard model extremes; do
      view $evening show $what 20150605 "$race" "${extra[@]}"
    done
  done
done
view $evening show racecard 20150605 4499
view $evening show model 20150605 '#0' --time 25:00

if [ "$mode" = "--update" ]; then
  cp "$out" "$golden"
  echo "wrote $golden ($(wc -l <"$golden") lines)"
  exit 0
fi
if ! diff -u "$golden" "$out" >"$work/diff"; then
  head -n 200 "$work/diff"
  echo "views changed: $(grep -c '^[-+][^-+]' "$work/diff") lines differ" >&2
  exit 1
fi
echo "views unchanged ($(wc -l <"$out") lines)"
