#!/usr/bin/env bash
# CPack makes a .deb that holds the installed files below /usr and depends
# on the packages of the libraries the programs use.
# debian_package_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1 source_dir=$2
command -v dpkg-deb >/dev/null || exit 77
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >/dev/null || exit 1
package=$(ls "$out"/outline-delta_*.deb) || exit 1
expected=$(grep -v '^#' "$source_dir/tests/packaging/installed_files.txt" |
    sed -e '/^etc\//!s|^|usr/|' | LC_ALL=C sort)
packaged=$(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sed 's|^\./||' |
    LC_ALL=C sort)
if [[ $packaged != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$packaged")
    exit 1
fi
[[ $(dpkg-deb -f "$package" Package) == outline-delta ]] || exit 1
# The configuration survives upgrades; the scripts make the service's user.
[[ $(dpkg-deb -I "$package" conffiles) == /etc/outline-delta/server.conf ]] || exit 1
dpkg-deb -I "$package" postinst | grep -q 'systemd-sysusers outline-delta-server.conf' || exit 1
depends=$(dpkg-deb -f "$package" Depends)
for library in libsodium libxlsxwriter libicu; do
    [[ $depends == *"$library"* ]] || { echo "Depends: $depends lacks $library"; exit 1; }
done
