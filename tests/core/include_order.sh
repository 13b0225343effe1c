#!/usr/bin/env bash
# The core's subsystems build on each other in one order; a file may include
# its own subsystem and those before it, never one after it:
#
#   vocabulary -> shell, store -> raceview -> presentation, analytics, timeseries
#     -> acquisition -> service
#
# (subsystems on one level may include each other). The core sees QtCore only:
# an include of a Qt header that QtCore does not have, or of a file outside
# src/core, fails too.
#
#   include_order.sh CORE_DIR QTCORE_INCLUDE_DIRS(;-separated)
set -uo pipefail
core="$1"
qtcore=""
IFS=';' read -ra dirs <<<"$2"
for d in "${dirs[@]}"; do
  [ -d "$d/QtCore" ] && qtcore="$d/QtCore"
  [ "$(basename "$d")" = QtCore ] && qtcore="$d"
done
if [ -z "$qtcore" ]; then
  echo "include_order: QtCore's include folder not found in $2" >&2
  exit 2
fi

level() {
  case "$1" in
    vocabulary) echo 0 ;;
    shell | store) echo 1 ;;
    raceview) echo 2 ;;
    presentation | analytics | timeseries) echo 3 ;;
    acquisition) echo 4 ;;
    service) echo 5 ;;
    *) echo -1 ;;
  esac
}

faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

while IFS= read -r file; do
  rel="${file#"$core"/}"
  sub="${rel%%/*}"
  [ "$sub" = "$rel" ] && continue # files beside the subsystems
  own=$(level "$sub")
  if [ "$own" -lt 0 ]; then
    fault "$rel: the subsystem '$sub' has no place in the core's order (add it to this check and to the README)"
    continue
  fi
  while IFS= read -r line; do
    number="${line%%:*}"
    text="${line#*:}"
    if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target="${BASH_REMATCH[1]}"
      if [[ "$target" == */* ]]; then
        other="${target%%/*}"
        if [ ! -f "$core/$target" ]; then
          fault "$rel:$number: includes \"$target\", which is not a file of the core"
          continue
        fi
      else
        other="$sub"
        if [ ! -f "$(dirname "$file")/$target" ]; then
          fault "$rel:$number: includes \"$target\", which is not a file of the core"
          continue
        fi
      fi
      theirs=$(level "$other")
      if [ "$theirs" -gt "$own" ]; then
        fault "$rel:$number: $sub includes $target, but $other comes after $sub"
      fi
    elif [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*/)?(Q[A-Za-z0-9_]+)\> ]]; then
      module="${BASH_REMATCH[1]}"
      header="${BASH_REMATCH[2]}"
      if { [ -n "$module" ] && [ "$module" != "QtCore/" ]; } || [ ! -e "$qtcore/$header" ]; then
        fault "$rel:$number: includes <$module$header>, which is not a QtCore header"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$core" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort)

if [ "$faults" -gt 0 ]; then
  echo "include_order: $faults include(s) against the core's order" >&2
  exit 1
fi
echo "include_order: every include of the core follows its order"
