#!/usr/bin/env bash
# Fails when a shell script that sets pipefail pipes into a reader that may stop before its writer
# is done (grep -q, grep -m, head): the writer then dies of SIGPIPE now and then, on a busy
# machine more often, and the pipeline fails although the reader found what it looked for.
#   usage: check_script_pipes.sh REPOSITORY_ROOT
set -u
root="$1"
hits=""
while IFS= read -r -d '' f; do
  grep -qE '^[[:space:]]*set[[:space:]].*pipefail' "$f" || continue
  found=$(grep -nE '\|[[:space:]]*(grep[[:space:]]+(-[A-Za-z]*[qm]|--quiet|--max-count)|head\b)' "$f" | grep -v '^[0-9]*:[[:space:]]*#')
  [ -n "$found" ] && hits+=$(printf '%s\n' "$found" | sed "s|^|${f#"$root"/}:|")$'\n'
done < <(find "$root" \( -path "$root/build*" -o -path "$root/.git" \) -prune -o \
              \( -name '*.sh' -o -path "$root/.ci/run" \) -type f -print0)
if [ -n "$hits" ]; then
  echo "scripts under pipefail pipe into a reader that may stop early:"
  printf '%s' "$hits"
  exit 1
fi
echo "script pipes: clean"
