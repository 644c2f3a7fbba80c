"""The files the benchmark pages: ordinary text of any size, a sparse file of
NUL bytes, a file of escapes and long lines, and a file of three lines.

Everything is written in big blocks: a megabyte of text is made once and
written again and again, and the sparse file is only given its length.
"""

import random
import re
import textwrap
import unicodedata

MEGABYTE = 1 << 20

WORDS = b"""the of and to in is that it for was on are as with his they at be this
from have or by one had not but what all were when we there can an your which
their said if do will each about how up out them then she many some so these
would other into has more her two like him see time could no make than first
been its who now people my made over did down only way find use may water long
little very after words called just where most know get through back much go
good new write our used me man too any day same right look think also around
another came come work three word must because does part even place well such
here take why things help put years different away again off went old number""".split()


def text_block(size=MEGABYTE, seed=1):
    """Lines of 0 to 18 words, as much as fits in size and ending at a line end."""
    rng = random.Random(seed)
    lines, total = [], 0
    while True:
        line = b" ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 18))) + b"\n"
        if total + len(line) > size:
            return b"".join(lines)
        lines.append(line)
        total += len(line)


def write_text(path, megabytes):
    """A file of ordinary text: megabytes blocks of about a megabyte each."""
    block = text_block()
    with open(path, "wb") as file:
        for _ in range(megabytes):
            file.write(block)


def write_sparse(path, size):
    """A file of size NUL bytes that takes no room on the disk."""
    with open(path, "wb") as file:
        file.truncate(size)


# Rows that meet every rule of the row reader and the escape expansion: ESC
# escapes, byte escapes (with values past 255 and past 65535), a backslash at
# the end of a row, rows cut at 127 bytes (in the middle of an escape, just
# before a line end, with CR bytes that do not count), NUL bytes, bytes from
# 80h up and CR bytes anywhere.
AWKWARD_ROWS = [
    b"plain row",
    b"\\#[1;32mgreen\\#[0m and \\#[7mreverse\\#[0m",
    b"\\\\65 \\\\300 \\\\0x \\\\99999 \\\\65601 end\\\\",
    b"ends in a backslash\\",
    b"\\\\\\#x \\\\\\\\12 \\\\x \\# \\\\",
    b"a" * 125 + b"\\\\123 after the cut",
    b"b" * 127,
    b"c" * 126 + b"\r",
    b"d" * 127 + b"\r\r",
    b"e" * 300,
    b"f" * 254,
    b"mid\x00row NUL",
    b"\x00starts with NUL",
    b"cr\rin\rthe\rmiddle\r",
    bytes(range(128, 256)),
    b"",
    b"x\\" + b"#" * 130,
]


def write_awkward(path, seed=3):
    """The awkward rows, then a few hundred screens of them mixed with random
    runs of the bytes that matter, and a last row without a line end."""
    rng = random.Random(seed)
    alphabet = b"ab\\#\r\n\x000123456789 \x1b"
    rows = list(AWKWARD_ROWS)
    for _ in range(3000):
        if rng.random() < 0.5:
            rows.append(rng.choice(AWKWARD_ROWS))
        else:
            rows.append(bytes(rng.choice(alphabet) for _ in range(rng.randint(0, 300))))
    with open(path, "wb") as file:
        file.write(b"\n".join(rows) + b"\nno line end at the end")


def write_three_lines(path):
    with open(path, "wb") as file:
        file.write(b"one\ntwo\nthree\n")


# The files paged at a terminal: lists of lines of text, made the same way
# every time, each line at most 78 columns and shorter than 127 bytes as the
# file holds it (the escapes count; a line of 127 bytes is followed by an empty
# row), so that it is one row both in leaf and in less.
TERMINAL_COLUMNS = 78
ROW_BYTES = 126


def prose_lines(count, seed=5):
    """English prose: sentences of the words above in paragraphs filled to 78
    columns, a blank line between paragraphs."""
    rng = random.Random(seed)
    words = [word.decode() for word in WORDS]
    lines = []
    while len(lines) < count:
        sentences = []
        for _ in range(rng.randint(2, 7)):
            sentence = [rng.choice(words) for _ in range(rng.randint(4, 22))]
            for at in range(2, len(sentence) - 2, 7):
                if rng.random() < 0.4:
                    sentence[at] += ","
            sentences.append(" ".join(sentence).capitalize() + rng.choice(".....?!"))
        lines += textwrap.wrap(" ".join(sentences), TERMINAL_COLUMNS) + [""]
    return lines[:count]


# Words of Chinese, Japanese and Korean, every character of them one that
# terminals draw two columns wide (East Asian Wide or Fullwidth), and the
# ASCII that such text carries: names, numbers, commands.
CJK_WORDS = {
    "zh": "中文 文件 设置 系统 用户 数据 程序 服务器 网络 配置 错误 信息 版本 更新 目录 时间 "
          "日期 输入 输出 显示 打开 关闭 保存 删除 测试 结果 问题 方法 函数 变量 的 在 是 和 "
          "可以 需要 如果 使用 默认 支持".split(),
    "ja": "設定 ファイル を 開きます プログラム ユーザー データベース の 場合 は して ください "
          "表示 されます エラー ネットワーク 東京 日本語 が あります 文字 コード 変更 します "
          "サーバー 接続 できません 画面 入力 出力".split(),
    "ko": "설정 파일을 사용자 데이터 프로그램 서버 네트워크 오류가 발생했습니다 한국어 화면 "
          "입력 출력 연결 변경 합니다 있습니다 없습니다 문자 코드 시간 날짜 버전".split(),
}
CJK_ASCII = ("config.txt value 42 HTTP v2.1 /usr/bin OK error port 8080 UTF-8 Linux id=17 "
             "make install README 2024-05-01 x86_64 --help 3.14 API JSON").split()
CJK_STOPS = {"zh": "。，、：", "ja": "。、", "ko": ".,"}


def cjk_lines(count, seed=6):
    """Lines of one of the three languages each, mixed with ASCII words, of 20
    to 78 columns, and now and then a blank line."""
    rng = random.Random(seed)
    lines = []
    while len(lines) < count:
        if rng.random() < 0.08:
            lines.append("")
            continue
        language = rng.choice(sorted(CJK_WORDS))
        joiner = " " if language == "ko" else ""
        width, line = rng.randint(20, TERMINAL_COLUMNS), ""
        while True:
            if rng.random() < 0.25:
                word = " " + rng.choice(CJK_ASCII) + " "
            else:
                word = rng.choice(CJK_WORDS[language]) + joiner
                if rng.random() < 0.15:
                    word = word.rstrip() + rng.choice(CJK_STOPS[language]) + joiner
            if columns(line + word) > width:
                break
            line += word
        lines.append(re.sub(" +", " ", line).strip())
    return lines[:count]


COLOUR_SEQUENCE = re.compile("\x1b\\[[0-9;]*m")


def columns(text):
    """The columns text takes on a terminal: its colour sequences none, a
    wide character two, any other character one."""
    return sum(2 if unicodedata.east_asian_width(character) in "WF" else 1
               for character in COLOUR_SEQUENCE.sub("", text))


# Colours as coloured output gives them: the eight colours, bright (also as
# 01, as directory listings write it), on a background; each ends with a
# reset, written 0 or left out.
ANSI_COLOURS = ["31", "32", "33", "34", "35", "36", "1;31", "1;32", "1;33", "1;34", "1;36",
                "1;37", "1;37;44", "30;47", "1;33;41", "37;42", "1;35", "01;34", "01;32"]
ANSI_RESETS = ["\x1b[0m", "\x1b[0m", "\x1b[m"]
ANSI_PREFIXES = ["", "", "[ OK ] ", "[FAIL] ", "INFO ", "WARN ", "+ ", "- ", "@@ ", "  "]


def ansi_lines(count, seed=7):
    """Lines of coloured words and plain ones, with raw ESC sequences, each
    colour ended by a reset, as a coloured log or listing is."""
    rng = random.Random(seed)
    words = [word.decode() for word in WORDS]
    lines = []
    while len(lines) < count:
        width, shown = rng.randint(10, TERMINAL_COLUMNS), rng.choice(ANSI_PREFIXES)
        line = shown
        while True:
            text = " ".join(rng.choice(words) for _ in range(rng.randint(1, 4))) + " "
            part = text
            if rng.random() < 0.6:
                part = f"\x1b[{rng.choice(ANSI_COLOURS)}m{text}{rng.choice(ANSI_RESETS)}"
            if len(shown + text) > width or len((line + part).encode()) > ROW_BYTES:
                break
            line, shown = line + part, shown + text
        lines.append(line.rstrip(" "))
    return lines[:count]


def box_art_lines(count, seed=8):
    """Screens of code page 437 art as DOS programs drew them: double-line
    windows with a shadow, single-line tables, shaded bars. Every character
    is one code page 437 has."""
    rng = random.Random(seed)
    words = [word.decode() for word in WORDS]
    makers = [box_window, box_table, box_bars]
    lines = []
    while len(lines) < count:
        lines += rng.choice(makers)(rng, words)
    return lines[:count]


def box_window(rng, words):
    width, indent = rng.randint(24, TERMINAL_COLUMNS - 6), " " * rng.randint(0, 4)
    inner = width - 2
    title = " " + " ".join(rng.choice(words) for _ in range(2)).upper() + " "
    lines = [indent + "╔" + title.center(inner, "═") + "╗"]
    for _ in range(rng.randint(2, 8)):
        text = " ".join(rng.choice(words) for _ in range(rng.randint(1, 8)))[: inner - 2]
        lines.append(indent + "║ " + text.ljust(inner - 2) + " ║▒")
    lines.append(indent + "╚" + "═" * inner + "╝▒")
    lines.append(indent + " " + "▒" * (width))
    return lines


def box_table(rng, words):
    cells = [rng.randint(6, 14) for _ in range(rng.randint(2, 5))]
    rule = lambda left, middle, right: left + middle.join("─" * width for width in cells) + right
    lines = [rule("┌", "┬", "┐")]
    for row in range(rng.randint(2, 7)):
        if row == 1:
            lines.append(rule("├", "┼", "┤"))
        texts = [rng.choice(words)[: width - 1].ljust(width - 1) for width in cells]
        lines.append("│" + "│".join(" " + text for text in texts) + "│")
    lines.append(rule("└", "┴", "┘"))
    return lines


def box_bars(rng, words):
    lines = ["  " + "░▒▓█" * rng.randint(4, 18)]
    for _ in range(rng.randint(2, 6)):
        label = rng.choice(words)[:8].ljust(8)
        full = rng.randint(0, 50)
        lines.append(f" {label} │{'█' * full}{'▌' * rng.randint(0, 1)}{'░' * (50 - full)}│ "
                     f"{full * 2:3d}%")
    lines.append(" " + "─" * 60 + " ■ ° ± ≡ ½ · «»")
    return lines


def write_lines(path, lines, encoding):
    with open(path, "wb") as file:
        file.write("".join(line + "\n" for line in lines).encode(encoding))
