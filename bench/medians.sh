#!/bin/sh
# Prints each command's median from a hyperfine JSON export, in milliseconds.
# Usage: bench/medians.sh FILE.json
awk -F': ' '
  /"command"/ { gsub(/[",]/, "", $2); name = $2 }
  /"median"/  { gsub(/,/, "", $2); printf "  %-10s %9.1f ms\n", name, $2 * 1000 }
' "$1"
