# The line that follows a session's transcript in the demos: the session
# ran to its end, so every check (`expect` line) of its script held.
checks_passed() {  # SCRIPT
  n=$(grep -c '^ *expect ' "$1" || true)
  echo "   checks passed: $n of $n"
}
