#!/usr/bin/env python3
"""Writes a pair of large outline files for the batch-run benchmark.

The original outline holds about --members members (1,000,000 by default):
periods, accounts with formulas, a product dimension of SKUs with aliases,
UDAs and attribute associations, a customer dimension with comments, shared
members under alternate roll-ups, and two attribute dimensions. The modified
outline is the same with a fraction of the members (--changed, one in a
thousand by default) renamed, moved, deleted, added or changed in one
property. With --formula-bytes, every product and customer carries a formula
of that many bytes. The output depends on the arguments alone, so the same
arguments always give the same pair. Both files are written in one pass, so
memory stays small whatever the size.

Usage: generate_outline_pair.py FOLDER [--members N] [--changed FRACTION]
                                [--formula-bytes BYTES]
Writes FOLDER/original.otl and FOLDER/modified.otl.
"""

import argparse
import os
from xml.sax.saxutils import escape, quoteattr

COLORS = ['Black', 'White', 'Silver', 'Graphite', 'Red', 'Crimson', 'Orange', 'Amber', 'Yellow',
          'Lime', 'Green', 'Olive', 'Teal', 'Cyan', 'Sky', 'Blue', 'Navy', 'Indigo', 'Violet',
          'Purple', 'Magenta', 'Pink', 'Rose', 'Brown', 'Tan', 'Beige', 'Ivory', 'Gold', 'Bronze',
          'Copper', 'Slate', 'Stone', 'Sand', 'Moss', 'Forest', 'Ocean', 'Lagoon', 'Ruby',
          'Sapphire', 'Emerald']
SIZES = ['XXS', 'XS', 'S', 'M', 'L', 'XL', 'XXL', '3XL', 'One Size', 'Kids S', 'Kids M', 'Kids L']
FAMILIES = ['Apparel', 'Footwear', 'Outdoor', 'Fitness', 'Cycling', 'Water Sports', 'Winter',
            'Team Sports', 'Racket Sports', 'Camping']
NOUNS = ['Jacket', 'Shirt', 'Pant', 'Short', 'Sock', 'Cap', 'Glove', 'Bag', 'Bottle', 'Tent',
         'Board', 'Helmet', 'Shoe', 'Boot', 'Vest', 'Scarf', 'Mat', 'Band', 'Pole', 'Light']
ADJECTIVES = ['Classic', 'Pro', 'Ultra', 'Trail', 'City', 'Summit', 'Storm', 'Breeze', 'Core',
              'Active', 'Peak', 'Swift', 'Urban', 'Alpine', 'Coastal', 'Nordic', 'Desert', 'Rapid']
REGIONS = ['North', 'South', 'East', 'West', 'Central', 'Northeast', 'Northwest', 'Southeast',
           'Southwest', 'Mountain', 'Pacific', 'Atlantic', 'Gulf', 'Lakes', 'Plains', 'Valley',
           'Coast', 'Highlands', 'Islands', 'Metro']

# Change kinds, taking turns by serial number: with one member in N changed,
# the change of member 7 of each run of N is the kind (run number modulo 10).
RENAMED, ALIAS_CHANGED, COMMENT_CHANGED, MOVED, DELETED, UDA_ADDED, ATTRIBUTE_CHANGED, \
    CONSOLIDATION_CHANGED, ADDED_AFTER, RENAMED_ALIAS_KEPT = range(10)
CHANGE_KINDS = 10


class Changes:
    """Which members change, one in `every`."""

    def __init__(self, fraction):
        self.every = max(8, round(1 / fraction))

    def of(self, serial):
        if serial % self.every != 7:
            return None
        return (serial // self.every) % CHANGE_KINDS


def formula_of(serial, size):
    """A formula of exactly `size` bytes, different for every member."""
    if not size:
        return None
    term = '"SKU-%07d" * 1.%03d + ' % (serial, serial % 1000)
    return (term * (size // len(term) + 1))[:size - 1] + ';'


class PairWriter:
    """Writes the same element to both files, or different ones to each."""

    def __init__(self, folder):
        self.original = open(os.path.join(folder, 'original.otl'), 'w', encoding='utf-8',
                             buffering=1 << 20)
        self.modified = open(os.path.join(folder, 'modified.otl'), 'w', encoding='utf-8',
                             buffering=1 << 20)
        self.original_count = 0
        self.modified_count = 0

    def both(self, text):
        self.original.write(text)
        self.modified.write(text)

    def member(self, side, text):
        (self.original if side == 'original' else self.modified).write(text)

    def close(self):
        self.original.close()
        self.modified.close()


def element(tag, name, attributes='', inner=''):
    if not inner:
        return '<%s name=%s%s/>\n' % (tag, quoteattr(name), attributes)
    return '<%s name=%s%s>%s</%s>\n' % (tag, quoteattr(name), attributes, inner, tag)


def texts(alias=None, formula=None, comment=None, udas=(), attributes=()):
    parts = []
    if alias:
        parts.append('<alias>%s</alias>' % escape(alias))
    if formula:
        parts.append('<formula>%s</formula>' % escape(formula))
    if comment:
        parts.append('<comment>%s</comment>' % escape(comment))
    for uda in udas:
        parts.append('<uda>%s</uda>' % escape(uda))
    for dimension, value in attributes:
        parts.append('<attribute dimension=%s>%s</attribute>' % (quoteattr(dimension), escape(value)))
    return ''.join(parts)


def write_fixed_dimensions(out):
    out.both('<dimension name="Period" dimension-storage="dense" category="time">\n')
    months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']
    for q in range(4):
        out.both('<member name="Q%d"><alias>Quarter %d</alias>\n' % (q + 1, q + 1))
        for m in months[3 * q:3 * q + 3]:
            out.both(element('member', m))
        out.both('</member>\n')
    out.both('</dimension>\n')

    out.both('<dimension name="Accounts" dimension-storage="dense" category="accounts">\n')
    out.both('<member name="Profit" two-pass="true">\n')
    for group in range(12):
        out.both('<member name="Account Group %d" consolidation="%s">\n'
                 % (group + 1, '-' if group % 3 else '+'))
        for account in range(20):
            name = 'GL %d%03d' % (group + 1, account)
            formula = None
            if account == 19:
                formula = 'IF ("GL %d000" <> #Missing)\n  "GL %d001" * 1.05;\nENDIF;' % (group + 1, group + 1)
            out.both(element('member', name, ' expense="true"' if group % 3 else '',
                             texts(alias='Ledger %d-%d' % (group + 1, account), formula=formula)))
        out.both('</member>\n')
    out.both('</member>\n</dimension>\n')

    out.both('<dimension name="Scenario" dimension-storage="dense">\n')
    for name in ['Actual', 'Budget', 'Forecast']:
        out.both(element('member', name))
    out.both(element('member', 'Variance', ' consolidation="~" storage="dynamic-calc"',
                     texts(formula='"Actual" - "Budget";')))
    out.both('</dimension>\n')
    out.original_count += 4 + 12 + 3 + 1 + 12 + 1 + 12 * 20 + 1 + 4 + 1
    out.modified_count = out.original_count


def write_products(out, skus_per_line, changes, formula_bytes):
    out.both('<dimension name="Product" dimension-storage="sparse">\n')
    out.original_count += 1
    out.modified_count += 1
    serial = 0
    featured = []
    for f, family in enumerate(FAMILIES):
        out.both('<member name=%s><alias>%s Products</alias>\n' % (quoteattr(family), escape(family)))
        for c in range(20):
            category = '%s Category %d' % (family, c + 1)
            out.both('<member name=%s>\n' % quoteattr(category))
            moved_in = []
            for l in range(20):
                line = '%s Line %d-%d' % (family, c + 1, l + 1)
                out.both('<member name=%s><alias>%s</alias>\n'
                         % (quoteattr(line), escape('%s Collection %d-%d' % (family, c + 1, l + 1))))
                out.original_count += 1
                out.modified_count += 1
                for member in moved_in:
                    out.member('modified', member)
                    out.modified_count += 1
                moved_in = []
                for s in range(skus_per_line):
                    serial += 1
                    name = 'SKU-%07d' % serial
                    alias = '%s %s %s %d' % (ADJECTIVES[serial % len(ADJECTIVES)],
                                             NOUNS[serial % len(NOUNS)], family, serial)
                    color = COLORS[serial % len(COLORS)]
                    size = SIZES[(serial // 7) % len(SIZES)]
                    udas = ['Seasonal'] if serial % 50 == 0 else []
                    comment = 'Supplier lead time %d days' % (serial % 90) if serial % 100 == 0 else None
                    attributes = [('Color', color), ('Size', size)]
                    formula = formula_of(serial, formula_bytes)
                    original = element('member', name, '',
                                       texts(alias, formula, comment, udas, attributes))
                    out.member('original', original)
                    out.original_count += 1
                    change = changes.of(serial)
                    if change is None or (change == MOVED and l == 19):
                        out.member('modified', original)
                        out.modified_count += 1
                        if serial % 199 == 0:
                            featured.append(name)
                        continue
                    modified = original
                    if change == RENAMED:
                        # Found again through its alias, which stays.
                        modified = element('member', name.replace('SKU-', 'SKU-R'), '',
                                           texts(alias, formula, comment, udas, attributes))
                    elif change == RENAMED_ALIAS_KEPT:
                        # Its old name becomes its alias.
                        modified = element('member', name.replace('SKU-', 'SKU-N'), '',
                                           texts(name, formula, comment, udas, attributes))
                    elif change == ALIAS_CHANGED:
                        modified = element('member', name, '',
                                           texts(alias + ' V2', formula, comment, udas, attributes))
                    elif change == COMMENT_CHANGED:
                        modified = element('member', name, '', texts(alias, formula, 'Discontinued after review',
                                                                     udas, attributes))
                    elif change == UDA_ADDED:
                        modified = element('member', name, '',
                                           texts(alias, formula, comment, udas + ['Clearance'], attributes))
                    elif change == ATTRIBUTE_CHANGED:
                        recolored = [('Color', COLORS[(serial + 1) % len(COLORS)]), ('Size', size)]
                        modified = element('member', name, '', texts(alias, formula, comment, udas, recolored))
                    elif change == CONSOLIDATION_CHANGED:
                        modified = element('member', name, ' consolidation="~"',
                                           texts(alias, formula, comment, udas, attributes))
                    if change == MOVED:
                        moved_in.append(original)
                    elif change != DELETED:
                        out.member('modified', modified)
                        out.modified_count += 1
                    if change == ADDED_AFTER:
                        out.member('modified', element('member', 'SKU-A%07d' % serial, '',
                                                       texts('New ' + alias, formula, None, [], attributes)))
                        out.modified_count += 1
                out.both('</member>\n')
            out.both('</member>\n')
            out.original_count += 1
            out.modified_count += 1
        out.both('</member>\n')
        out.original_count += 1
        out.modified_count += 1
    # An alternate roll-up of shared members; every tenth one changes place.
    out.both('<member name="Featured" consolidation="~">\n')
    out.both('<member name="Featured Spring" consolidation="~">\n')
    for i, name in enumerate(featured):
        if i % 10 == 5:
            out.member('original', element('member', name, ' storage="shared"'))
            out.original_count += 1
        else:
            out.both(element('member', name, ' storage="shared"'))
            out.original_count += 1
            out.modified_count += 1
    out.both('</member>\n<member name="Featured Autumn" consolidation="~">\n')
    for i, name in enumerate(featured):
        if i % 10 == 5:
            out.member('modified', element('member', name, ' storage="shared"'))
            out.modified_count += 1
    out.both('</member>\n</member>\n</dimension>\n')
    out.original_count += 3
    out.modified_count += 3


def write_customers(out, customers_per_territory, changes, formula_bytes):
    out.both('<dimension name="Customer" dimension-storage="sparse">\n')
    out.original_count += 1
    out.modified_count += 1
    serial = 0
    key_accounts = []
    for r, region in enumerate(REGIONS):
        out.both('<member name=%s><alias>%s</alias>\n' % (quoteattr(region + ' Region'), escape('Sales Region ' + region)))
        for t in range(50):
            out.both('<member name=%s>\n' % quoteattr('Territory %s %d' % (region, t + 1)))
            for c in range(customers_per_territory):
                serial += 1
                name = 'C%07d' % serial
                alias = '%s %s Trading %d' % (ADJECTIVES[serial % len(ADJECTIVES)], region, serial)
                udas = ['Key Account'] if serial % 500 == 0 else []
                comment = 'Credit limit reviewed yearly' if serial % 250 == 0 else None
                formula = formula_of(serial, formula_bytes)
                original = element('member', name, '', texts(alias, formula, comment, udas))
                out.member('original', original)
                out.original_count += 1
                change = changes.of(serial)
                if change == DELETED:
                    continue
                if change == COMMENT_CHANGED:
                    out.member('modified', element('member', name, '', texts(alias, formula, 'On hold', udas)))
                elif change == ALIAS_CHANGED:
                    out.member('modified', element('member', name, '', texts(alias + ' Ltd', formula, comment,
                                                                       udas)))
                else:
                    out.member('modified', original)
                out.modified_count += 1
                if serial % 500 == 0 and change is None:
                    key_accounts.append(name)
            out.both('</member>\n')
            out.original_count += 1
            out.modified_count += 1
        out.both('</member>\n')
        out.original_count += 1
        out.modified_count += 1
    out.both('<member name="Key Accounts" consolidation="~">\n')
    for name in key_accounts:
        out.both(element('member', name, ' storage="shared"'))
    out.both('</member>\n</dimension>\n')
    out.original_count += 1 + len(key_accounts)
    out.modified_count += 1 + len(key_accounts)


def write_attribute_dimensions(out):
    for name, members in [('Color', COLORS), ('Size', SIZES)]:
        out.both('<dimension name=%s category="attribute">\n' % quoteattr(name))
        for member in members:
            out.both(element('member', member))
        out.both('</dimension>\n')
        out.original_count += 1 + len(members)
        out.modified_count += 1 + len(members)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('folder')
    parser.add_argument('--members', type=int, default=1000000)
    parser.add_argument('--changed', type=float, default=0.001,
                        help='the fraction of members changed (default 0.001)')
    parser.add_argument('--formula-bytes', type=int, default=0,
                        help='a formula of this many bytes (at most 16383) on every product and '
                             'customer')
    args = parser.parse_args()
    if not 0 < args.changed <= 0.125:
        parser.error('--changed must lie in (0, 0.125]')
    if not 0 <= args.formula_bytes <= 16383:
        parser.error('--formula-bytes must lie in [0, 16383]')
    changes = Changes(args.changed)
    os.makedirs(args.folder, exist_ok=True)
    # Products take about 62 percent of the members, customers 37 percent.
    skus_per_line = max(1, round(args.members * 0.62 / (len(FAMILIES) * 20 * 20)))
    customers_per_territory = max(1, round(args.members * 0.371 / (len(REGIONS) * 50)))

    out = PairWriter(args.folder)
    out.both('<?xml version="1.0" encoding="UTF-8"?>\n<outline version="1">\n')
    write_fixed_dimensions(out)
    write_products(out, skus_per_line, changes, args.formula_bytes)
    write_customers(out, customers_per_territory, changes, args.formula_bytes)
    write_attribute_dimensions(out)
    out.both('</outline>\n')
    out.close()
    print('original.otl: %d members, modified.otl: %d members'
          % (out.original_count, out.modified_count))


if __name__ == '__main__':
    main()
