#!/usr/bin/env bash
# man renders every page, as the build makes them, without a warning.
# manual_pages_test.sh BUILD_DIR SOURCE_DIR
set -u
build_dir=$1
command -v man >/dev/null || exit 77
failures=0
for page in outline-delta outline-delta-catalog outline-delta-server; do
    source=$build_dir/packaging/man/$page.1
    warnings=$(MANWIDTH=80 man --warnings -l "$source" 2>&1 >/dev/null)
    rendered=$(MANWIDTH=80 man -l "$source" 2>/dev/null)
    if [[ -n $warnings || $rendered != *NAME*SYNOPSIS*DESCRIPTION*"EXIT STATUS"*EXAMPLES* ]]; then
        echo "$page.1: ${warnings:-a section is missing}"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
