#!/usr/bin/env bash
# `cmake --install` puts exactly the files of installed_files.txt below the
# prefix, and the programs it installs run. install_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1 source_dir=$2
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null || exit 1
expected=$(grep -v '^#' "$source_dir/tests/packaging/installed_files.txt" | LC_ALL=C sort)
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [[ $installed != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$installed")
    exit 1
fi
for program in outline-delta outline-delta-catalog outline-delta-server; do
    version=$("$prefix/bin/$program" --version) || exit 1
    [[ $version == "$program "[0-9]* ]] || { echo "$program --version: $version"; exit 1; }
done
# The page of each program is the one of its source, compressed.
for page in outline-delta outline-delta-catalog outline-delta-server; do
    cmp <(gzip -dc "$prefix/share/man/man1/$page.1.gz") "$source_dir/docs/man/$page.1" || exit 1
done
# The unit starts the program installed with the configuration installed.
unit=$prefix/lib/systemd/system/outline-delta-server.service
start="ExecStart=$prefix/bin/outline-delta-server --config $prefix/etc/outline-delta/server.conf"
grep -qxF "$start" "$unit" || { echo "$unit does not hold $start"; exit 1; }
