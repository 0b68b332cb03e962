#!/usr/bin/env bash
# tools/setup.sh decides what to install and how: a copy of the script runs on a table of its
# own, with stand-in apt-get, sudo and id first on PATH that record how they were called.
#
#   setup_test.sh <source dir>
set -euo pipefail
source=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

mkdir "$work/bin" "$work/tools"
cp "$source/tools/setup.sh" "$work/tools/"
touch "$work/present-1" "$work/present-2"
calls=$work/calls
# apt-get records its arguments and whether it came through sudo; APT_FAILS makes it fail.
cat >"$work/bin/apt-get" <<EOF
#!/bin/sh
echo "\${VIA_SUDO:+sudo }apt-get \$* DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}" >>"$calls"
[ -z "\${APT_FAILS:-}" ] || { echo "E: Unable to locate package \$APT_FAILS"; exit 100; }
EOF
# sudo -n true answers SUDO_ALLOWED (0 or 1); any other command runs marked as through sudo.
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
[ "$1" = -n ] && shift
[ "$1" = true ] && exit "${SUDO_ALLOWED:-1}"
VIA_SUDO=1 exec "$@"
EOF
cat >"$work/bin/id" <<'EOF'
#!/bin/sh
[ "$1" = -u ] && echo "${USER_ID:-1000}"
EOF
chmod +x "$work/bin/"*

# Runs the copy with `table` as its package table; sets status, out, err and apt (the calls).
run() {
  printf '%s\n' "$table" >"$work/tools/build-packages.txt"
  rm -f "$calls"
  status=0
  env PATH="$work/bin:$PATH" "$@" "$work/tools/setup.sh" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out") err=$(cat "$work/err") apt=$(cat "$calls" 2>/dev/null || true)
}
expect() {  # <what> <actual> <expected>
  [ "$2" = "$3" ] || fail "$1: got '$2', expected '$3'"
}

present="# a comment line, then a blank one

program sh                     coreutils   # a program on PATH
file    $work/present-*        pkg-present"
missing="$present
file    $work/absent-1         pkg-a
program no-such-program-here   pkg-b
file    $work/absent-2         pkg-a"

table=$present
for user in 0 1000; do
  run USER_ID=$user
  expect "nothing missing (user $user): status" "$status" 0
  expect "nothing missing (user $user): output" "$out$err" ""
  expect "nothing missing (user $user): apt-get" "$apt" ""
done

table=$missing
install_calls="apt-get update -qq DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq pkg-a pkg-b DEBIAN_FRONTEND=noninteractive"
run USER_ID=0
expect "root: status" "$status" 0
expect "root: output" "$out$err" "setup: installing pkg-a pkg-b (Debian packages the build needs)"
expect "root: apt-get" "$apt" "$install_calls"

run USER_ID=1000 SUDO_ALLOWED=0
expect "sudo allowed: status" "$status" 0
expect "sudo allowed: output" "$out" "setup: installing pkg-a pkg-b (Debian packages the build needs)"
expect "sudo allowed: apt-get" "$apt" "$(sed 's/^/sudo /' <<<"$install_calls")"

run USER_ID=1000 SUDO_ALLOWED=1
expect "sudo refused: status" "$status" 1
expect "sudo refused: apt-get" "$apt" ""
expect "sudo refused: output" "$out" ""
expect "sudo refused: the command to run" "$(tail -n 1 <<<"$err")" \
  "  sudo sh -c 'apt-get update -qq && apt-get install -y pkg-a pkg-b'"

run USER_ID=0 APT_FAILS=pkg-b
expect "apt-get fails: status" "$status" 1
grep -q "E: Unable to locate package pkg-b" <<<"$err" || fail "apt-get's own output not shown: $err"
grep -q "setup: apt-get update -qq failed" <<<"$err" || fail "the failed step not named: $err"

for bad in "program" "program sh" "file $work/present-1 pkg extra" "directory /tmp pkg"; do
  table="$present
$bad"
  run USER_ID=0
  expect "table line '$bad': status" "$status" 1
  grep -q "build-packages.txt:5: " <<<"$err" || fail "table line '$bad' not named: $err"
  expect "table line '$bad': apt-get" "$apt" ""
done

# The repository's own table reads, and this machine, set up before its tests ran, lacks nothing.
table=$(cat "$source/tools/build-packages.txt")
run USER_ID=0
expect "the repository's table: status" "$status" 0
expect "the repository's table: output" "$out$err" ""

[ "$failures" -eq 0 ] || exit 1
echo "passed"
