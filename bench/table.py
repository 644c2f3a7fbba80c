"""The benchmark's tables: figures beside their targets, printed in columns."""


def ratio_text(value):
    return f"{value:.2f}x"


def meets(ok):
    return "yes" if ok else "no"


def print_table(title, header, rows, notes):
    widths = [max(len(row[i]) for row in [header, *rows]) for i in range(len(header))]
    line = lambda row: "  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip()
    print(title)
    print(line(header))
    print(line(["-" * width for width in widths]))
    for row in rows:
        print(line(row))
    print()
    for note in notes:
        print(note)
