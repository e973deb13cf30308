#!/bin/sh
# build-report.sh BUILD_DIR... : from each build's Ninja log, the compile
# time summed over every step, the ten slowest compile steps and the links.
# Times are wall times per step, as Ninja logs them.
for dir in "$@"; do
  log="$dir/.ninja_log"
  [ -f "$log" ] || { echo "$dir: no .ninja_log"; continue; }
  # Later lines for the same output replace earlier ones (rebuilds).
  awk -v dir="$dir" '
    /^#/ { next }
    { t[$4] = ($2 - $1) / 1000.0 }
    END {
      for (o in t) {
        if (o ~ /\.o$/) { c += t[o]; n++ }
        else if (o ~ /(^|\/)(bin|lib)\//) { l += t[o]; m++ }
      }
      printf "%s: %d compile steps, %.0f s summed; %d links, %.1f s summed\n", dir, n, c, m, l
    }' "$log"
  echo "  ten slowest compile steps:"
  awk '/^#/ { next } $4 ~ /\.o$/ { t[$4] = ($2 - $1) / 1000.0 } END { for (o in t) printf "%8.1f s  %s\n", t[o], o }' "$log" \
    | sort -rn | head -10
  echo "  slowest links:"
  awk '/^#/ { next } $4 ~ /(^|\/)(bin|lib)\// { t[$4] = ($2 - $1) / 1000.0 } END { for (o in t) printf "%8.1f s  %s\n", t[o], o }' "$log" \
    | sort -rn | head -5
done
