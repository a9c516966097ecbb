#!/usr/bin/env bash
# `cmake --install` puts exactly the files of installed_files.txt below the
# prefix; the programs it installs are stripped and run, and the title line of
# each manual page names the release that --version names.
# install_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1 source_dir=$2
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
# Straight into place, as an administrator installs, not staged for a package.
env -u DESTDIR cmake --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
expected=$(grep -v '^#' "$source_dir/tests/packaging/installed_files.txt" | LC_ALL=C sort)
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [[ $installed != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$installed")
    exit 1
fi
# The date of the changelog's latest entry.
release_date=$(date -u +%F -d "$(sed -n 's/^ -- .*>  //p' "$source_dir/packaging/debian/changelog" |
    head -n 1)") || exit 1
for program in outline-delta outline-delta-catalog outline-delta-server; do
    version=$("$prefix/bin/$program" --version) || exit 1
    [[ $version == "$program "[0-9]* ]] || { echo "$program --version: $version"; exit 1; }
    if readelf -S "$prefix/bin/$program" | grep -q '\.debug_info'; then
        echo "$program is installed with its debug information"
        exit 1
    fi
    title=$(gzip -dc "$prefix/share/man/man1/$program.1.gz" | head -n 1)
    expected_title=".TH $(tr a-z A-Z <<<"${program//-/\\-}") 1 $release_date \"Outline Delta ${version#"$program "}\" \"User Commands\""
    [[ $title == "$expected_title" ]] || { echo "$program.1: $title, not $expected_title"; exit 1; }
done
# The unit starts the program installed with the configuration installed.
unit=$prefix/lib/systemd/system/outline-delta-server.service
start="ExecStart=$prefix/bin/outline-delta-server --config $prefix/etc/outline-delta/server.conf"
grep -qxF "$start" "$unit" || { echo "$unit does not hold $start"; exit 1; }
