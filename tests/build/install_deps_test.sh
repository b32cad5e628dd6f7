#!/bin/sh
# scripts/install-deps against stand-ins for dpkg, dpkg-query, apt-get, id
# and sudo: it installs exactly what is missing, adds the arm64 architecture
# only when an arm64 package needs it, goes through sudo when not root,
# fails clearly with neither, and touches nothing when all is there.
#
#   install_deps_test.sh SCRIPT
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Stand-ins (commands that sudo runs log with a "sudo" in front). State: $work/installed ("name status" lines as dpkg-query shows
# them), $work/foreign (foreign architectures), $work/log (commands run).
mkdir "$work/bin"
for tool in sh env cat sed grep mktemp rm; do
    ln -s "$(command -v $tool)" "$work/bin/$tool"
done
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
pkg=$3
found=1
while read -r name status; do
    case $pkg in
        *:*) [ "$name" = "$pkg" ] || continue ;;
        *) [ "$name" = "$pkg" ] || [ "${name%%:*}" = "$pkg" ] || continue ;;
    esac
    echo "$name $status"; found=0
done < "$STATE/installed"
[ $found -eq 0 ] || echo "dpkg-query: no packages found matching $pkg" >&2
exit $found
STUB
cat > "$work/bin/dpkg" <<'STUB'
#!/bin/sh
case $1 in
    --print-architecture) echo amd64 ;;
    --print-foreign-architectures) cat "$STATE/foreign" ;;
    --add-architecture) echo "${VIA_SUDO:+sudo }dpkg $*" >> "$STATE/log"; echo "$2" >> "$STATE/foreign" ;;
esac
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "${VIA_SUDO:+sudo }apt-get $*" >> "$STATE/log"
[ "${DEBIAN_FRONTEND:-}" = noninteractive ] || echo "apt-get may ask questions" >> "$STATE/log"
[ "$1" = install ] || exit 0
shift
for p in "$@"; do
    case $p in
        -*) ;;
        *:*) echo "$p installed" >> "$STATE/installed" ;;
        *) echo "$p:amd64 installed" >> "$STATE/installed" ;;
    esac
done
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo "$STUB_UID"
STUB
cat > "$work/sudo" <<'STUB'
#!/bin/sh
# sudo cleans the environment.
exec env -u DEBIAN_FRONTEND VIA_SUDO=1 "$@"
STUB
chmod +x "$work/bin/"* "$work/sudo"

all=$(PATH="$work/bin" sh "$script" --table | while read -r _g p _n; do echo "$p"; done)

# case NAME UID SUDO(yes|no) STATUS GROUP... -- the installed table is set up
# before, the log is compared after.
run() {
    name=$1 uid=$2 with_sudo=$3 want_status=$4
    shift 4
    : > "$STATE/log"
    rm -f "$work/bin/sudo"
    [ "$with_sudo" = no ] || ln -s "$work/sudo" "$work/bin/sudo"
    set +e
    STUB_UID=$uid PATH="$work/bin" sh "$script" "$@" > "$work/out" 2>&1
    status=$?
    set -e
    if [ "$status" -ne "$want_status" ]; then
        echo "FAIL $name: exit $status, expected $want_status"; cat "$work/out"
        failures=$((failures + 1))
    else
        echo "ok   $name: exit $status"
    fi
}
expect_log() {
    if [ -n "$2" ]; then printf '%s\n' "$2"; fi > "$work/expected"
    if ! cmp -s "$work/expected" "$STATE/log"; then
        echo "FAIL $1: commands run"; cat "$STATE/log"; echo "expected:"; printf '%s\n' "$2"
        failures=$((failures + 1))
    fi
}
expect_out() {
    if ! grep -q -- "$2" "$work/out"; then
        echo "FAIL $1: no '$2' in the output:"; cat "$work/out"
        failures=$((failures + 1))
    fi
}
export STATE="$work"

# Everything installed (multiarch packages show name:arch, the others their
# bare name): nothing runs, no root needed.
for p in $all; do
    case $p in
        *:*|cmake|make|nlohmann-json3-dev|libcli11-dev|python3-pytest) echo "$p installed" ;;
        *) echo "$p:amd64 installed" ;;
    esac
done > "$work/installed"
echo arm64 > "$work/foreign"
run "all there, user without sudo" 1000 no 0 test
expect_log "all there" ""
expect_out "all there" "nothing to install"
expect_out "all there" "skip libgtest-dev:arm64 (installed)"

# A fresh machine: one main package half-removed (dpkg shows it, not
# installed), no arm64 architecture yet, as root.
for p in $all; do
    case $p in
        *:arm64|libcsv-dev|qemu-user|libgtest-dev) ;;
        *) echo "$p installed" ;;
    esac
done > "$work/installed"
echo "libcsv-dev:amd64 config-files" >> "$work/installed"
: > "$work/foreign"
run "main as root" 0 no 0 main
expect_log "main as root" "apt-get update
apt-get install -y --no-install-recommends libcsv-dev"
run "test through sudo, arm64 added" 1000 yes 0 test
expect_log "test through sudo" "sudo dpkg --add-architecture arm64
sudo apt-get update
sudo apt-get install -y --no-install-recommends libgtest-dev qemu-user libgtest-dev:arm64 android-liblog-dev:arm64 liberfa-dev:arm64"
run "test again: idempotent" 1000 no 0 test
expect_log "test again" ""

# Missing packages, neither root nor sudo.
grep -v '^python3-ephem ' "$work/installed" > "$work/installed.new"
mv "$work/installed.new" "$work/installed"
run "user without sudo" 1000 no 1 test
expect_log "user without sudo" ""
expect_out "user without sudo" "needs root"
run "dry run" 0 no 0 --dry-run test
expect_log "dry run" ""
expect_out "dry run" "apt-get install -y --no-install-recommends python3-ephem"

run "dry run as a user without sudo" 1000 no 0 --dry-run test
expect_log "dry run without sudo" ""
expect_out "dry run without sudo" "apt-get install -y --no-install-recommends python3-ephem"

# Usage.
run "no group" 0 no 2
run "unknown group" 0 no 2 mian
expect_out "unknown group" "'mian' is not a group"
run "unknown argument" 0 no 2 main foo
expect_out "unknown argument" "'foo' is not a group"
run "table with more" 0 no 2 --table extra
expect_out "table with more" "'extra'"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
