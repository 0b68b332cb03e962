#!/usr/bin/env bash
# The install as a front end meets it: installs the build into a temporary package root, checks
# that every installed program and library finds its libraries through its relative run path,
# builds a C front end with pkg-config and a C++ front end with find_package outside the source
# tree, runs both (the C one also drives the build tree's serial display simulator on a
# pseudo-terminal mapped as COM1, as does the installed transfer tool), and runs the installed
# driver's mode 1 beside the build tree's on the same working folder. The README's own front end
# examples are built and run too, as the README has them, and must print what it shows. Last, the
# front end package's programs from the install: each starts, and the installed calibrate runs
# a short calibration on the direct road and with the serial display simulator, from the
# installed files alone (traced: it never names a file of the build or source trees). Nothing
# runs with LD_LIBRARY_PATH.
#
#   install_test.sh <build dir> <source dir> <C compiler> <C++ compiler> [<sanitizer flags>]
#
# The sanitizer flags are those of the build (an instrumented library needs an instrumented
# program).
set -euo pipefail
build=$1 source=$2 cc=$3 cxx=$4 sanitize=${5:-}
unset LD_LIBRARY_PATH

work=$(mktemp -d)
dispsim=
trap '[ -z "$dispsim" ] || kill "$dispsim"; rm -rf "$work"' EXIT
root=$work/root
step() { echo "-- $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

# The text of the README block marked "<!-- example: <name> -->" (the fenced block right after
# the mark), with the test's install root in place of the package's.
readme_example() {
  local text
  text=$(awk -v mark="<!-- example: $1 -->" '
    $0 == mark { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$source/README.md")
  [ -n "$text" ] || fail "the README has no example block '$1'"
  printf '%s\n' "${text//\/opt\/pvs-backend/$root}"
}

step "install into $root"
cmake --install "$build" --prefix "$root" >/dev/null

step "run paths, SONAMEs and resolved libraries"
"$source/cmake/check_run_paths.sh" "$root"

step "C front end built with pkg-config"
cp "$source/cmake/tests/front_end_c/front_end.c" "$work/"
export PKG_CONFIG_PATH=$root/lib/pkgconfig
read -r -a cflags <<<"$(pkg-config --cflags vornade siltova pavicom)"
read -r -a libs <<<"$(pkg-config --libs vornade siltova pavicom)"
libdir=$(pkg-config --variable=libdir vornade)
# shellcheck disable=SC2086  # the sanitizer flags are separate words
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror $sanitize "${cflags[@]}" "$work/front_end.c" \
  -o "$work/front_end_c" "${libs[@]}" -Wl,-rpath,"$libdir"

step "the serial display simulator as COM1 of the display-control library"
mkdir -m 700 "$work/host" "$work/runtime" "$work/data"
printf '[COM]\r\nTimeout=1\r\n[Ports]\r\nFallback=0\r\n[Log]\r\nFolder=%s\r\n' "$work/host/log" \
  >"$work/host/Pavisto.ini"
exec {display}< <(exec "$build/bin/dispsim")
dispsim=$!
read -r -t 10 pty <&"$display" || fail "the simulator named no pseudo-terminal"
export PVS_HOST_DIR=$work/host XDG_RUNTIME_DIR=$work/runtime
export PVS_PROGRAMDATA=$work/data PVS_COM1=$pty

step "C front end run"
mkdir "$work/c_out"
printed=$("$work/front_end_c" "$root/bin/dat/" "$work/c_out/" COM1) || fail "the C front end failed"
expected=$'Hello, World! 42\nPV-5501,1,1,1920,1080,1920x1080,OK'
[ "$printed" = "$expected" ] || fail "the C front end printed '$printed'"

step "the README's C front end, built and run as the README has it"
# The front end runs with no model-family table: the stand-in's built-in one names the
# simulator's model. The variables above only keep its files inside the test's folder.
mkdir "$work/readme_c" "$work/readme_c/bin"
readme_example front_end.c >"$work/readme_c/front_end.c"
# The README's "cc", with every warning an error and the build's sanitizer flags.
printf '#!/bin/sh\nexec "%s" -Wall -Wextra -Wpedantic -Werror %s "$@"\n' "$cc" "$sanitize" \
  >"$work/readme_c/bin/cc"
chmod +x "$work/readme_c/bin/cc"
(cd "$work/readme_c" && PATH=$work/readme_c/bin:$PATH bash -e -c "$(readme_example 'front_end.c build')") ||
  fail "the README's build of the C front end failed"
printed=$(cd "$work/readme_c" && ./front_end) || fail "the README's C front end failed"
[ "$printed" = "$(readme_example 'front_end.c output')" ] ||
  fail "the README's C front end printed '$printed'"

step "the installed transfer tool's text command through the installed libraries it links"
printed=$("$root/bin/drisklet" Get 1 'INF1????')
[ "$printed" = $'0\nPV-5501' ] || fail "the transfer tool printed '$printed'"

step "C++ front end built with find_package"
cp -r "$source/cmake/tests/front_end_cxx" "$work/"
cmake -S "$work/front_end_cxx" -B "$work/cxx_build" -DCMAKE_PREFIX_PATH="$root" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$sanitize" >/dev/null
cmake --build "$work/cxx_build" >/dev/null
"$work/cxx_build/front_end" >/dev/null || fail "the C++ front end failed"

step "the README's C++ front end, built with its CMakeLists.txt"
mkdir "$work/readme_cxx"
readme_example CMakeLists.txt >"$work/readme_cxx/CMakeLists.txt"
readme_example front_end.cpp >"$work/readme_cxx/front_end.cpp"
cmake -S "$work/readme_cxx" -B "$work/readme_cxx/build" -DCMAKE_PREFIX_PATH="$root" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $sanitize" >/dev/null
cmake --build "$work/readme_cxx/build" >/dev/null
printed=$("$work/readme_cxx/build/front_end") || fail "the README's C++ front end failed"
[ "$printed" = "$(readme_example 'front_end.cpp output')" ] ||
  fail "the README's C++ front end printed '$printed'"

step "the installed driver's mode 1 against the build tree's"
for where in built installed; do
  mkdir "$work/$where"
  cp "$source/samples/target-srgb/TargetInfomation.txt" "$work/$where/"
done
"$build/bin/zentrup" 1 "$work/built" >"$work/built.out"
"$root/bin/zentrup" 1 "$work/installed" >"$work/installed.out"
result=$(sed -n '/^ResultCode$/{n;p;}' "$work/installed.out")
[ "$result" = 0 ] || fail "the installed driver's result code is '$result'"
cmp "$work/built.out" "$work/installed.out" || fail "the drivers printed different results"
diff -r "$work/built" "$work/installed" || fail "the drivers wrote different files"
[ -s "$work/installed/Target3D.txt" ] || fail "the installed driver wrote no Target3D.txt"
# The C front end asked for the same targets through its own CM_Params.
for file in Target3D.txt TargetEva.txt; do
  cmp "$work/installed/$file" "$work/c_out/$file" || fail "the C front end's $file differs"
done
step "the front end's programs start from the install: --help"
for program in calibrate patch_window dispsim vpanel; do
  printed=$(env -i "$root/bin/$program" --help) || fail "the installed $program --help failed"
  [[ $printed == "Usage: $program "* ]] || fail "the installed $program --help printed '$printed'"
done

# traced_run <road> <calibrate options>: a run of the installed calibrate with only the
# installed files: no PATH, no LD_LIBRARY_PATH, no variable of the build, started outside the
# build and source trees, every file named by it and by the programs it starts traced. It must
# pass, name no file of the build or source trees, and use the installed files of its road.
traced_run() {
  local road=$1
  shift
  local uses
  case $road in
    vpanel) uses=(bin/zentrup bin/dat/calib.ini bin/vpanel) ;;
    sim) uses=(bin/zentrup bin/dat/calib.ini bin/dispsim bin/drisklet lib/libpavicom.so.1
               lib/libsiltova.so.1 lib/libi1pro3.so.1) ;;
  esac
  local trace=$work/trace.$road out=$work/out.$road
  mkdir -p "$work/home" "$work/tmp" "$work/cwd"
  local environment=(HOME="$work/home" TMPDIR="$work/tmp")
  # The leak checker cannot run under a tracer; the other tests check for leaks.
  [ -z "$sanitize" ] || environment+=(ASAN_OPTIONS=detect_leaks=0)
  (cd "$work/cwd" && env -i "${environment[@]}" "$strace" -f -qq -e trace=%file,execve -o "$trace" \
      "$root/bin/calibrate" "$@" --folder "$work/run.$road" >"$out" 2>&1) ||
    fail "the installed calibrate $* failed: $(tail -n 3 "$out")"
  grep -q '^calibration: srgb passes=1 .* verdict PASS$' "$out" ||
    fail "the installed calibrate $* printed no passing summary: $(tail -n 1 "$out")"
  local tree file
  for tree in "$build" "$source" "$(realpath "$build")" "$(realpath "$source")"; do
    if grep -F -e "\"$tree/" -e "\"$tree\"" "$trace" >"$work/looked"; then
      fail "the installed calibrate $* looked into $tree: $(head -n 3 "$work/looked")"
    fi
  done
  for file in "${uses[@]}"; do
    grep -qF "\"$root/$file\"" "$trace" || fail "the installed calibrate $* did not use $root/$file"
  done
}
strace=$(command -v strace) || fail "strace is not installed (tools/setup.sh installs it)"
step "the installed calibrate on the direct road, from the installed files only"
traced_run vpanel --display vpanel --retries 0
step "the installed calibrate with the serial display simulator, from the installed files only"
traced_run sim --display sim --retries 0

step "passed"
