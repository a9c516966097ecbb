#!/usr/bin/env python3
"""Writes a pair of outlines with many dimensions, for the report's sheets.

Every dimension's name starts with the same 31 characters, the longest a
sheet name may be, so that each sheet after the first needs a numbered name.
Each dimension holds --members members (1 by default), every one renamed in
the modified outline, so that each sheet gets two rows per member.

Usage: generate_many_dimensions.py FOLDER DIMENSIONS [--members N]
Writes FOLDER/original.otl and FOLDER/modified.otl.
"""

import argparse
import os

SHARED_START = 'Dimension of a very long name no'


def write(path, dimensions, members, suffix):
    with open(path, 'w', encoding='utf-8', buffering=1 << 20) as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<outline version="1">\n')
        for dimension in range(dimensions):
            out.write(f'  <dimension name="{SHARED_START} {dimension}">\n')
            for member in range(members):
                out.write(f'    <member name="D{dimension}M{member}{suffix}"/>\n')
            out.write('  </dimension>\n')
        out.write('</outline>\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('folder')
    parser.add_argument('dimensions', type=int)
    parser.add_argument('--members', type=int, default=1)
    arguments = parser.parse_args()
    write(os.path.join(arguments.folder, 'original.otl'), arguments.dimensions,
          arguments.members, 'a')
    write(os.path.join(arguments.folder, 'modified.otl'), arguments.dimensions,
          arguments.members, 'b')


if __name__ == '__main__':
    main()
