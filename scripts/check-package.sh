#!/usr/bin/env bash
# Runs the Debian package that `make package` made, unpacked with dpkg-deb -x into a temporary
# root (removed at the end, even on failure), from a folder of its own, so that only the
# installed layout can serve the programs: the version, a key string, the browser editor serving
# its menu page (stopped with SIGTERM) and a data sheet as a PDF file. One line a step; the first
# step that fails ends the run with status 1.
# Usage: check-package.sh BUILD   (the build folder; the package is BUILD/package/*.deb)
set -euo pipefail

build="${1:?usage: check-package.sh BUILD}"
shopt -s nullglob
debs=("$build"/package/*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "check-package: FAILED: expected one package in $build/package/, found ${#debs[@]}" \
       "(run make package first)" >&2
  exit 1
fi
deb="$(realpath "${debs[0]}")"

root="$(mktemp -d "${TMPDIR:-/tmp}/z7-package-XXXXXX")"
server=""
cleanup() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT

fail() {
  echo "check-package: FAILED: $*" >&2
  exit 1
}
ok() { echo "check-package: ok: $*"; }

dpkg-deb -x "$deb" "$root/tree" || fail "dpkg-deb -x $deb"
z7="$root/tree/usr/bin/z7"
[ -x "$z7" ] && [ -x "$root/tree/usr/bin/z7-unit-sim" ] || fail "the package has no usr/bin/z7 and z7-unit-sim"
ok "unpacked $(basename "$deb") into a temporary root"
mkdir "$root/work"
cd "$root/work"

version="$(dpkg-deb -f "$deb" Version)" || fail "dpkg-deb -f $deb Version"
got="$("$z7" --version)" || fail "z7 --version exited with status $?"
[ "$got" = "z7 $version" ] || fail "z7 --version printed '$got', not 'z7 $version'"
ok "z7 --version: $got"

got="$("$z7" keys '*0002#')" || fail "z7 keys '*0002#' exited with status $?"
[ "$got" = "0002=1c" ] || fail "z7 keys '*0002#' printed '$got', not '0002=1c'"
ok "z7 keys '*0002#': $got"

# The editor tries the port it is given and the four after it, and prints the address it took.
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
"$z7" edit --no-browser --no-wait --port "$port" >"$root/edit.out" 2>"$root/edit.err" &
server=$!
address=""
for _ in $(seq 100); do
  address="$(grep -o 'http://127\.0\.0\.1:[0-9]*/hoshu/' "$root/edit.out" || true)"
  [ -n "$address" ] && break
  kill -0 "$server" 2>/dev/null || fail "z7 edit ended before serving: $(cat "$root/edit.err")"
  sleep 0.1
done
[ -n "$address" ] || fail "z7 edit printed no address in 10 s: $(cat "$root/edit.err")"
status="$(curl -s -o "$root/page.html" -w '%{http_code}' "$address")" || fail "curl $address"
[ "$status" = 200 ] || fail "GET $address answered $status, not 200"
cmp -s "$root/page.html" "$root/tree/usr/share/z7/web/hoshu/hoshu.html" ||
  fail "GET $address is not usr/share/z7/web/hoshu/hoshu.html of the package"
kill -TERM "$server"
wait "$server" || fail "z7 edit exited with status $? on SIGTERM: $(cat "$root/edit.err")"
server=""
ok "z7 edit served $address (the package's hoshu.html, 200) and stopped on SIGTERM"

got="$("$z7" print settings --category 0 --pdf "$root/work/settings.pdf" 2>"$root/print.err")" ||
  fail "z7 print settings --pdf exited with status $?: $(cat "$root/print.err")"
[ "$(head -c 5 "$root/work/settings.pdf" 2>/dev/null)" = "%PDF-" ] ||
  fail "z7 print settings --pdf made no PDF file ($got)"
ok "z7 print settings --category 0 --pdf: $got"

echo "check-package: all steps passed"
