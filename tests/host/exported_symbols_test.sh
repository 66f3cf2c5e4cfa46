#!/usr/bin/env bash
# The shared library exports the documented API and nothing else: its dynamic symbols,
# demangled, against the list of the API's names.
set -euo pipefail
library=$1
expected=$2
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | c++filt | LC_ALL=C sort)
if ! diff <(LC_ALL=C sort "$expected") <(printf '%s\n' "$actual"); then
  echo "exported symbols differ from $expected ('<' missing, '>' unexpected)"
  exit 1
fi
echo "exported symbols: $(printf '%s\n' "$actual" | wc -l), as listed"
