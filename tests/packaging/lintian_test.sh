#!/usr/bin/env bash
# lintian finds no error and no warning in the .deb that CPack makes, and
# none of its hardening tags (which it shows as information) where the build
# is hardened. Skipped (77) without lintian.
# lintian_test.sh BUILD_DIR HARDENED
set -u
build_dir=$1 hardened=$2
command -v lintian >/dev/null && command -v dpkg-deb >/dev/null || exit 77
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >/dev/null || exit 1
package=$(ls "$out"/outline-delta_*.deb) || exit 1
# lintian warns on standard error when it runs as root; the tags go to
# standard output.
tags=$(lintian --display-info "$package" 2>/dev/null)
[[ $? -le 1 ]] || { echo "lintian could not check $package"; exit 1; }
refused='^[EW]: '
[[ $hardened == ON ]] && refused+='|^I: [^ ]+ hardening-'
if grep -E "$refused" <<<"$tags"; then
    exit 1
fi
