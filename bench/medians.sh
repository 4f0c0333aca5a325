#!/bin/sh
# Prints each command's median from a hyperfine JSON export, in milliseconds.
# With a command's name after the file, each median also as a ratio to that one's.
# Usage: bench/medians.sh FILE.json [NAME]
awk -F': ' -v reference="$2" '
  /"command"/ { gsub(/[",]/, "", $2); name = $2 }
  /"median"/  { gsub(/,/, "", $2); median[name] = $2; order[++n] = name }
  END {
    for (i = 1; i <= n; ++i) {
      printf "  %-16s %9.1f ms", order[i], median[order[i]] * 1000
      if (reference != "" && median[reference] > 0)
        printf "  %.3fx %s", median[order[i]] / median[reference], reference
      printf "\n"
    }
  }
' "$1"
