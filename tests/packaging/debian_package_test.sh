#!/usr/bin/env bash
# CPack makes a .deb that holds the installed files below /usr, the zsh
# completion where the distribution's zsh looks, and the programs stripped
# (the build's own copies, of the same build IDs, keep their debug
# information); it depends on the packages of the libraries the programs use.
# debian_package_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1 source_dir=$2
command -v dpkg-deb >/dev/null || exit 77
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >/dev/null || exit 1
package=$(ls "$out"/outline-delta_*.deb) || exit 1
expected=$(grep -v '^#' "$source_dir/tests/packaging/installed_files.txt" |
    sed -e '/^etc\//!s|^|usr/|' -e 's|/zsh/site-functions/|/zsh/vendor-completions/|' |
    LC_ALL=C sort)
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

dpkg-deb -x "$package" "$out/root" || exit 1
build_id() { readelf -n "$1" | sed -n 's/.*Build ID: //p'; }
for program in outline-delta outline-delta-catalog outline-delta-server; do
    packaged_program=$out/root/usr/bin/$program
    if readelf -S "$packaged_program" | grep -q '\.debug_info'; then
        echo "$program is packaged with its debug information"
        exit 1
    fi
    # The debug information stays with the build's own copy of the program.
    built=$(find "$build_dir" -maxdepth 1 -name "$program" -type f)
    [[ -n $built && $(build_id "$packaged_program") == "$(build_id "$built")" ]] ||
        { echo "$program: packaged and built programs differ"; exit 1; }
done
