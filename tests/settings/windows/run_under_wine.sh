#!/bin/sh
# Runs windows_file_check (built by this folder's CMakeLists.txt with MinGW-w64) under Wine.
#
#   sh run_under_wine.sh BUILD_DIR WORK_DIR [LOCALE [CODE_PAGE]]
#
# LOCALE (C.UTF-8 unless given) is the Unix locale Wine starts under; Wine takes the system's
# language and code page from it. CODE_PAGE is the ANSI code page the check must then find.
# WORK_DIR keeps Wine's own prefix between runs (made once, in a few seconds) and the folder
# the check works in. Exit status 77 means Wine cannot start here (a container may forbid what
# it needs): the test is then skipped, not failed.
set -u
build=$1
work=$2
locale=${3:-C.UTF-8}
code_page=${4:-}
for tool in wine wineserver; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed; scripts/install-deps.sh installs it"
        exit 1
    fi
done
if [ "$locale" != C.UTF-8 ] &&
    ! locale -a 2>/dev/null | grep -qix "$(printf '%s' "$locale" | sed 's/UTF-8$/utf8/I')"; then
    echo "the locale $locale is not installed; scripts/install-deps.sh installs it"
    exit 1
fi
export LANG="$locale" LC_ALL="$locale"
unset LANGUAGE
mkdir -p "$work"
work=$(cd "$work" && pwd)
area="$work/area"
readonly_dir="$area/read-only"

# A prefix of our own, so that no user's Wine set-up is touched; no Mono or Gecko installer,
# no messages, no display.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
export HOME="${HOME:-$work}"

winpath() {
    printf 'Z:%s' "$1" | tr / '\\'
}

chmod -R u+w "$area" 2>/dev/null
rm -rf "$area"
mkdir -p "$readonly_dir"
printf 'old settings' >"$readonly_dir/keep.orvik"

set -- wine "$build/windows_file_check.exe" --area "$(winpath "$area")" \
    --edition-tool "$(winpath "$build/zentaro_make_edition_file.exe")"
if [ -n "$code_page" ]; then
    set -- "$@" --code-page "$code_page"
fi

# A folder nobody may write into. Root writes anywhere, so for root the folder becomes a
# read-only mount, seen only by the check (its own mount namespace, gone when it ends).
# The Wine server goes too, so that the one serving the check starts inside that namespace.
mount_readonly='dir=$1; shift; mount --bind "$dir" "$dir" && mount -o remount,bind,ro "$dir" && exec "$@"'
wineserver -k >/dev/null 2>&1
if [ "$(id -u)" != 0 ]; then
    chmod a-w "$readonly_dir"
    set -- "$@" --read-only-folder "$(winpath "$readonly_dir")"
elif unshare -m --propagation private sh -c "$mount_readonly" sh "$readonly_dir" true \
    >/dev/null 2>&1; then
    set -- unshare -m --propagation private sh -c "$mount_readonly" \
        sh "$readonly_dir" "$@" --read-only-folder "$(winpath "$readonly_dir")"
else
    echo "no read-only folder can be made for root here; that case is skipped"
fi

output=$("$@" 2>&1)
status=$?
wineserver -k >/dev/null 2>&1
printf '%s\n' "$output"
if ! printf '%s\n' "$output" | grep -q '^windows file check started'; then
    echo "Wine cannot start here (exit status $status); the Windows file check is skipped"
    exit 77
fi
if [ "$status" = 0 ]; then
    chmod -R u+w "$area" 2>/dev/null
    rm -rf "$area"
fi
exit "$status"
