#!/usr/bin/env python3
"""A pane as tmux capture-pane -p -e gives it, cell by cell: each row as
its characters, then a row of foreground and background colour pairs.
The terminal's default colours count as light grey on black, which is
what wine's console draws the PC's attribute 7 with. Colours carry on
from one row to the next, as tmux writes them."""
import re
import sys

PC = [0, 4, 2, 6, 1, 5, 3, 7]  # SGR colour number to PC colour


colour = [7, 0]


def cells(line):
    fg, bg = colour
    out = []
    for part in re.split(r'(\x1b\[[0-9;]*m)', line):
        if part.startswith('\x1b['):
            codes = [int(c) if c else 0 for c in part[2:-1].split(';')]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg, bg = 7, 0
                elif c == 39:
                    fg = 7
                elif c == 49:
                    bg = 0
                elif 30 <= c <= 37:
                    fg = PC[c - 30]
                elif 90 <= c <= 97:
                    fg = PC[c - 90] | 8
                elif 40 <= c <= 47:
                    bg = PC[c - 40]
                elif 100 <= c <= 107:
                    bg = PC[c - 100] | 8
                elif c in (38, 48):
                    i += 2 if codes[i + 1] == 5 else 4
                i += 1
            continue
        for ch in part:
            out.append((ch, fg, bg))
    colour[:] = [fg, bg]
    return out


for line in sys.stdin.read().split('\n'):
    row = cells(line)
    while row and row[-1][0] == ' ' and row[-1][2] == 0:
        row.pop()
    print(''.join(c for c, _, _ in row))
    print(' '.join('%x%x' % (f, b) for _, f, b in row))
