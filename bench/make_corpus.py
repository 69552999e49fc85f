#!/usr/bin/env python3
"""Builds the real-text corpus of the benchmarks from installed Debian packages.

Translated manual pages (manpages-de, -fr, -ru, -ja, -zh and the English ones
every system has) give prose with its markup stripped; the Arabic and Hindi
texts are the translations in the gettext catalogues of installed packages
(iso-codes, apt, glib and others). The emoji text is English manual-page
prose with an emoji after every few words, the way chat text mixes them.

Each script's text is written as UTF-8 to OUT_DIR/<name>.txt, at least
1 MiB: a catalogue smaller than that is repeated. Nothing is downloaded;
scripts/bench installs the packages first (through scripts/install-deps.sh).

Usage: bench/make_corpus.py OUT_DIR
"""

import glob
import gzip
import os
import re
import struct
import sys

TARGET_BYTES = 1 << 20
MAN_ROOT = "/usr/share/man"
LOCALE_ROOT = "/usr/share/locale"

# name -> manual-page directory (None: the untranslated English pages)
MANUALS = {
    "english": None,
    "french": "fr",
    "german": "de",
    "russian": "ru",
    "chinese": "zh_CN",
    "japanese": "ja",
}
CATALOGUES = {"arabic": "ar", "hindi": "hi"}

ROFF_ESCAPE = re.compile(r"\\(f[BIRP1-4]|f\(..|f\[[^]]*\]|s[-+]?\d|\(..|\[[^]]*\]|[-e&|^ %0c])")


def manual_text(path):
    """Prose of one manual page: roff requests dropped, escapes removed."""
    try:
        with gzip.open(path, "rb") as page:
            raw = page.read()
    except (OSError, EOFError):
        return ""
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return ""
    lines = []
    for line in text.splitlines():
        if line.startswith((".", "'")):
            continue
        line = ROFF_ESCAPE.sub("", line).strip()
        if line:
            lines.append(line)
    return "\n".join(lines)


def manuals(language):
    root = os.path.join(MAN_ROOT, language) if language else MAN_ROOT
    return sorted(glob.glob(os.path.join(root, "man[1-8]", "*.gz")))


def catalogue_strings(path):
    """The translations (msgstr) of one gettext .mo file."""
    with open(path, "rb") as handle:
        data = handle.read()
    if len(data) < 28:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    count, _, translations = struct.unpack(order + "III", data[8:20])
    strings = []
    for k in range(count):
        length, offset = struct.unpack(order + "II", data[translations + 8 * k:translations + 8 * k + 8])
        try:
            text = data[offset:offset + length].decode("utf-8")
        except UnicodeDecodeError:
            continue
        if k == 0 and text.startswith("Project-Id-Version"):
            continue  # the header entry
        strings.extend(part for part in text.split("\0") if part.strip())
    return strings


def fill(pieces, name):
    """Joins pieces until TARGET_BYTES, repeating them when they run out."""
    if not pieces:
        sys.exit("make_corpus: no text for %s; are its packages installed?" % name)
    out = []
    size = 0
    while size < TARGET_BYTES:
        for piece in pieces:
            out.append(piece)
            size += len(piece.encode("utf-8")) + 1
            if size >= TARGET_BYTES:
                break
    return "\n".join(out)


def manual_corpus(name, language):
    pieces = []
    size = 0
    for path in manuals(language):
        text = manual_text(path)
        if not text:
            continue
        pieces.append(text)
        size += len(text.encode("utf-8"))
        if size >= TARGET_BYTES:
            break
    return fill(pieces, name)


def catalogue_corpus(name, language):
    pieces = []
    for path in sorted(glob.glob(os.path.join(LOCALE_ROOT, language, "LC_MESSAGES", "*.mo"))):
        pieces.extend(catalogue_strings(path))
    return fill(pieces, name)


EMOJI = ["\U0001F600", "\U0001F44D", "\U0001F389", "\u2764\uFE0F", "\U0001F602", "\U0001F525",
         "\U0001F914", "\U0001F680", "\u2705", "\U0001F64F"]


def emoji_corpus(english):
    words = english.split(" ")
    out = []
    for k, word in enumerate(words):
        out.append(word)
        if k % 7 == 6:
            out.append(EMOJI[(k // 7) % len(EMOJI)])
    return " ".join(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    texts = {}
    for name, language in MANUALS.items():
        texts[name] = manual_corpus(name, language)
    for name, language in CATALOGUES.items():
        texts[name] = catalogue_corpus(name, language)
    texts["emoji"] = emoji_corpus(texts["english"])
    for name, text in texts.items():
        with open(os.path.join(out_dir, name + ".txt"), "w", encoding="utf-8") as out:
            out.write(text)
        print("%-9s %8d bytes" % (name, len(text.encode("utf-8"))), file=sys.stderr)


if __name__ == "__main__":
    main()
