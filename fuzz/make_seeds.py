#!/usr/bin/env python3
"""Writes the seed corpus of each fuzzer into fuzz/corpus/<target>/.

The seeds are the edge cases the library's rules single out (surrogate
pairs cut at either end, lone surrogates, zero units, stray UTF-8 bytes,
the "/i" suffix...). Most targets read their input with libFuzzer's
FuzzedDataProvider, so the encoder below lays the values out the way the
fuzzers consume them: integers from the end of the input, the regex
pattern string from the front.

Usage: fuzz/make_seeds.py   (rewrites the seed files; they are small)

Minimized findings are committed beside the seeds as finding-<what>-<hash>
and are never rewritten; scripts/fuzz.sh replays both on every run.
"""
import hashlib
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Must match kAlphabet in FuzzSupport.h.
ALPHABET = [ord('a'), ord('b'), ord('A'), ord('B'), ord(','), ord(' '), 0x0000, 0x00C9, 0x00E9,
            0xD83D, 0xDE00, 0xDE01, 0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xFFFF, 0x4E2D,
            ord('z'), ord('Z'), ord('['), ord('{'), 0x0100, 0xFFFD]


class Provider:
    """Builds bytes that FuzzedDataProvider gives back in the same order."""

    def __init__(self):
        self.front = b''
        self.tail = []  # in consumption order; stored reversed at the end

    def integral(self, value, lo, hi):
        span = hi - lo
        value -= lo
        assert 0 <= value <= span
        chunks = []
        offset = 0
        while offset < 64 and (span >> offset) > 0:
            chunks.append(0)
            offset += 8
        # The first byte consumed is the most significant.
        for i in range(len(chunks)):
            chunks[len(chunks) - 1 - i] = (value >> (8 * i)) & 0xFF
        self.tail.extend(chunks)

    def byte(self, value):
        self.integral(value, 0, 255)

    def unit(self, u):
        if u in ALPHABET:
            self.byte(ALPHABET.index(u))
        else:
            self.byte(0xF0)
            self.integral(u, 0, 0xFFFF)

    def units(self, units, max_length):
        self.integral(len(units), 0, max_length)
        for u in units:
            self.unit(u)

    def string(self, text):
        """ConsumeRandomLengthString: backslashes doubled, "\\x" ends it."""
        self.front += text.replace(b'\\', b'\\\\') + b'\\x'

    def data(self):
        return self.front + bytes(reversed(self.tail))


def utf16(text):
    return list(struct.unpack('<%dH' % (len(text.encode('utf-16-le')) // 2),
                              text.encode('utf-16-le')))


def write(target, seeds):
    directory = os.path.join(HERE, 'corpus', target)
    os.makedirs(directory, exist_ok=True)
    for old in os.listdir(directory):
        # Minimized fuzzer findings (finding-*) are regression inputs: kept.
        if not old.startswith('finding-'):
            os.remove(os.path.join(directory, old))
    for name, data in seeds:
        digest = hashlib.sha1(data).hexdigest()[:8]
        with open(os.path.join(directory, '%s-%s' % (name, digest)), 'wb') as f:
            f.write(data)


# ---- String_value_fuzzer: raw bytes, read as UTF-8, UTF-16 and UTF-32 at once ----

def utf32_elements(values):
    """Raw words whose low two bits select 'any value', so each is exact."""
    out = b''
    for v in values:
        if v == 0:
            out += struct.pack('<I', 0)  # mode 0, ASCII 0
        else:
            assert v & 3 == 3, 'an exact element needs low bits 11'
            out += struct.pack('<I', v)
    return out


def value_seeds():
    seeds = [
        ('utf8-hello-e-acute', b'h\xc3\xa9llo'),
        ('utf8-abcdef', b'abcdef'),
        ('utf8-nul-inside', b'a\x00b'),
        ('utf8-truncated-lead', b'a\xc3'),
        ('utf8-overlong', b'\xe0\x80\x80\xc0\xaf'),
        ('utf8-encoded-surrogate', b'\xed\xa0\x80\xed\xbf\xbf'),
        ('utf8-beyond-10ffff', b'\xf4\x90\x80\x80'),
        ('utf8-four-byte', b'\xf0\x9f\x98\x80x'),
        ('utf8-stray-continuations', b'\x41\x80\x80\x80\x42'),
        ('utf8-fe-ff', b'\xfe\x41\xff'),
        ('utf16-a-nul-b', b'a\x00\x00\x00b\x00'),
        ('utf16-pair-and-lone', struct.pack('<5H', 0x41, 0xD800, 0xDC00, 0xDC00, 0xD800)),
        ('utf32-lone-surrogate', struct.pack('<3I', (0x41 << 2) | 0, (0xD800 << 2) | 1,
                                             (0x42 << 2) | 0)),
        ('utf32-ffffffff', utf32_elements([0xFFFFFFFF, 0])),
        ('utf32-110000', struct.pack('<2I', (0x110000 << 2) | 3, 0)),
        ('utf32-valid', struct.pack('<4I', (0x41 << 2), (0x10000 << 2) | 2,
                                    (0x10FFFF << 2) | 2, 0)),
        ('utf32-ffff', struct.pack('<2I', (0xFFFF << 2) | 1, (0x42 << 2))),
    ]
    return seeds


# ---- String_search_fuzzer: text, needle, set, code point ----

def search_seed(text, needle, charset, code_point=None, text_index=None, pair=False,
                hash_pad=None, hash_pad_unit=ord('a'), hash_rounds=1):
    """hash_pad: the long hash text, hash_pad units then hash_rounds texts."""
    p = Provider()
    p.units(text, 40)
    p.units(needle, 5)
    p.units(charset, 5)
    if text_index is not None and text:
        p.byte(1 if pair else 0)
        if len(text) > 1:
            p.integral(text_index, 0, len(text) - 1)
    elif code_point is not None and 0x10000 <= code_point <= 0x10FFFF:
        p.byte(2)
        p.integral(code_point, 0x10000, 0x10FFFF)
    else:
        p.byte(3)
        p.integral(code_point or 0, 0, 0xFFFFFFFF)
    if hash_pad is not None:
        p.integral(hash_pad, 0, 80)
        p.unit(hash_pad_unit)
        p.integral(hash_rounds - 1, 0, 15)
    return p.data()


def search_seeds():
    grin = [0xD83D, 0xDE00]
    return [
        ('ab-grin', search_seed(utf16('ab') + grin, utf16('b'), grin, 0x1F600)),
        ('lone-high-then-pair', search_seed([0xD83D, ord('x')] + grin, [0xD83D], grin, 0x1F600)),
        ('pair-then-lone-high', search_seed(grin + [0xD83D], grin, [0xD83D], 0x1F600)),
        ('aaaa-aa', search_seed(utf16('aaaa'), utf16('aa'), utf16('a'), ord('a'))),
        ('a-grin-b-set', search_seed([ord('a')] + grin + [ord('b')], utf16('b'),
                                     [ord('b')] + grin, 0x1F601)),
        ('lone-high-before-member', search_seed([0xD800, ord('a')], [0xD800], [0xD800, ord('a')],
                                                ord('a'))),
        ('split-commas', search_seed(utf16('a,,b,'), utf16(','), utf16(', '), ord(','))),
        ('split-set', search_seed(utf16(' a, b ,,c '), utf16(' '), utf16(', '), ord(' '))),
        ('case-fold', search_seed(utf16('Hello'), utf16('hELLO'), utf16('H'), ord('h'))),
        ('latin-no-fold', search_seed([0xC9, 0x100, ord('[')], [0xE9, 0x101, ord('{')], [0xC9],
                                      0xE9)),
        ('ends-with-pair', search_seed([ord('x')] + grin, grin, [0xDE00], 0x1F600)),
        ('ends-with-low-value', search_seed([ord('x')] + grin, [0xDE00], grin, 0xDE00)),
        ('lone-low-only', search_seed([0xDE00], [0xDE00], [0xDE00], 0x1F600)),
        ('zero-units', search_seed([ord('a'), 0, ord('b')], [ord('a'), 0, ord('c')], [0, ord('b')],
                                   0)),
        # 0x110000 by the pair formulas would be DC00 DC00.
        ('beyond-10ffff', search_seed([0xDC00, 0xDC00, 0xDC00], [0xDBFF], [0xDC00], 0x110000)),
        ('empty-text', search_seed([], [], [], 0)),
        ('pair-at-index', search_seed([ord('a')] + grin + [ord('b')], [], [0xD83D], text_index=1,
                                      pair=True)),
        # Long hash texts: blocks of 64 units without surrogates, groups of
        # 8 units of pairs, a pair cut by a group's end, a lone half among pairs.
        ('hash-blocks', search_seed(utf16('abc\u00e9\uffff'), [], [], 0, hash_pad=64,
                                    hash_pad_unit=0xFFFF, hash_rounds=16)),
        ('hash-pairs', search_seed([ord('a')] + grin * 3, [], [], 0, hash_pad=3, hash_rounds=16)),
        ('hash-lone-low-among-pairs', search_seed(grin * 4 + [0xDE00], [], [], 0, hash_pad=0,
                                                  hash_rounds=8)),
        ('hash-pad-then-pairs', search_seed(grin, [], [], 0, hash_pad=65, hash_rounds=16)),
    ]


# ---- String_numbers_fuzzer: number-like text, then 64 and 32 bits to format ----

# Must match kAlphabet in String_numbers_fuzzer.cpp.
NUMBER_ALPHABET = [ord(c) for c in '0123456789.eE+- \t\n\v\f\rxinfa,'] + [
    0x0000, 0x00A0, 0x3000, 0x0660, 0xFF11, 0x2212, 0xD83D, 0xDE00, 0xDC00]
NUMBER_RUN_TOKEN = 0xE0
NUMBER_ANY_UNIT_TOKEN = 0xF0


def number_seed(text, bits64=0, bits32=0):
    """`text`: a str, a list of units, or runs written as ('run', digit, length)."""
    tokens = []
    for piece in (text if isinstance(text, list) else [text]):
        if isinstance(piece, tuple):
            tokens.append(piece)
        elif isinstance(piece, str):
            tokens.extend(utf16(piece))
        else:
            tokens.append(piece)
    p = Provider()
    p.integral(len(tokens), 0, 64)
    for token in tokens:
        if isinstance(token, tuple):
            _, digit, length = token
            p.byte(NUMBER_RUN_TOKEN)
            p.integral(length, 1, 80)
            p.integral(digit, 0, 9)
        elif token in NUMBER_ALPHABET:
            p.byte(NUMBER_ALPHABET.index(token))
        else:
            p.byte(NUMBER_ANY_UNIT_TOKEN)
            p.integral(token, 0, 0xFFFF)
    p.integral(bits64, 0, 2 ** 64 - 1)
    p.integral(bits32, 0, 2 ** 32 - 1)
    return p.data()


def double_bits(value):
    return struct.unpack('<Q', struct.pack('<d', value))[0]


def number_seeds():
    return [
        ('front-then-rest', number_seed(' \t-12.5e3x', double_bits(-12500.0), 0x80000000)),
        ('nan-bits', number_seed('nan', 0x7FF8000000000000, 0x7FC00000)),
        ('negative-nan-bits', number_seed('-inf', 0xFFF8000000000000, 0xFFC00000)),
        ('infinity-bits', number_seed('infinity', 0x7FF0000000000000, 0x7F800000)),
        ('hex-stops-at-x', number_seed('0x1A', 1, 1)),
        ('double-overflow', number_seed('1e309', double_bits(1.7976931348623157e308), 0x7F7FFFFF)),
        ('float-overflow', number_seed('-1e39', double_bits(3.4028234663852886e38))),
        ('double-max', number_seed('1.7976931348623157e308')),
        ('double-max-rounds-up', number_seed('1.7976931348623158e308')),
        ('float-max', number_seed('3.4028235e38')),
        ('smallest-denormal', number_seed('4.9e-324', 1, 1)),
        ('half-smallest-denormal', number_seed('2.4703282292062327e-324')),
        ('underflow', number_seed('-1e-400', 0x8000000000000000)),
        ('float-denormal', number_seed('1e-45')),
        ('exponent-without-digits', number_seed('1.5e')),
        ('exponent-letter-then-text', number_seed('2em')),
        ('sign-only', number_seed('-')),
        ('point-only', number_seed('+.')),
        ('point-five', number_seed('+.5')),
        ('negative-zero', number_seed('-0.0e0', 0x8000000000000000)),
        ('long-max-plus-one', number_seed('9223372036854775808', 0x7FFFFFFFFFFFFFFF)),
        ('long-min-minus-one', number_seed('-9223372036854775809', 0x8000000000000000)),
        ('int-max-plus-one', number_seed('2147483648', 0, 0x7FFFFFFF)),
        ('six-digit-tie', number_seed('1.0000005', double_bits(999999.5))),
        ('small-six-digit-tie', number_seed('0.00001234565', double_bits(1e-5))),
        ('exponent-form-edge', number_seed('999999.5', double_bits(1e15))),
        ('sixteen-digits', number_seed('9007199254740993')),
        ('beyond-length-limit', number_seed(['1', ('run', 0, 70), '.5'])),
        ('long-fraction', number_seed(['0.', ('run', 0, 80), '1e81'])),
        ('long-integer-digits', number_seed([('run', 9, 40)])),
        ('every-ascii-space', number_seed(' \t\n\v\f\r7')),
        ('no-break-space', number_seed([0x00A0, '12'])),
        ('ideographic-space', number_seed([0x3000, '12'])),
        ('arabic-indic-digit', number_seed([0x0660, '1'])),
        ('unicode-minus', number_seed([0x2212, '1'])),
        ('zero-unit-inside', number_seed(['1', 0x0000, '2'])),
        ('pair-inside', number_seed(['1', 0xD83D, 0xDE00, '2'])),
        ('lone-low-first', number_seed([0xDC00, '3'])),
        ('comma', number_seed('1,5')),
        ('empty', number_seed('')),
        ('whitespace-only', number_seed('  ')),
    ]


# ---- StringIterator_fuzzer: text, start, then steps ----

NEXT, PREVIOUS, NEXT32, PREVIOUS32, COPY = range(5)


def iterator_seed(text, steps, start=None):
    p = Provider()
    p.units(text, 24)
    if start is None:
        p.byte(0)  # from iterator()
    elif start == 'npos':
        p.byte(7)
    else:
        p.byte(1)
        p.integral(start, 0, len(text) + 1)
    for step in steps:
        p.byte(step)
    return p.data()


def iterator_seeds():
    a_pair_b = [0x61, 0xD800, 0xDC00, 0x62]
    return [
        ('forward-walk', iterator_seed(a_pair_b, [NEXT32] * 5)),
        ('backward-from-end', iterator_seed(a_pair_b, [PREVIOUS32] * 5, start=4)),
        ('units-then-code-point', iterator_seed(a_pair_b, [NEXT, NEXT, NEXT32, PREVIOUS32])),
        ('split-pair', iterator_seed([0xD800, 0xDC00], [NEXT, PREVIOUS32, NEXT32])),
        ('lone-high', iterator_seed([0x61, 0xD800, 0x62], [NEXT32] * 4 + [PREVIOUS32] * 4)),
        ('lone-low', iterator_seed([0x61, 0xDC00, 0x62], [NEXT32] * 3 + [PREVIOUS32] * 3)),
        ('lone-low-last', iterator_seed([0x61, 0xDC00], [NEXT32, NEXT32, NEXT32])),
        ('low-at-zero-backwards', iterator_seed([0xDC00, 0x61], [NEXT, PREVIOUS32, PREVIOUS])),
        ('empty', iterator_seed([], [NEXT, PREVIOUS, NEXT32, PREVIOUS32])),
        ('start-beyond', iterator_seed(a_pair_b, [PREVIOUS32, COPY, NEXT32, PREVIOUS], start='npos')),
        ('mixed-copy', iterator_seed(a_pair_b + [0xDBFF, 0xDFFF, 0, 0xDC00],
                                     [NEXT32, COPY, NEXT, NEXT, PREVIOUS32, NEXT32, PREVIOUS])),
    ]


# ---- UTFConversionUtil_fuzzer: raw bytes, and code points drawn from them ----

def offsets_seed(code_points, raw=b''):
    p = Provider()
    p.front = raw
    p.integral(len(code_points), 0, 24)
    ranges = [(0, 0x7F), (0x80, 0x7FF), (0x800, 0xF7FF), (0x10000, 0x10FFFF)]
    for c in code_points:
        kind = 0 if c < 0x80 else 1 if c < 0x800 else 2 if c < 0x10000 else 3
        p.byte(kind)
        lo, hi = ranges[kind]
        value = c if kind != 2 or c < 0xD800 else c - 0x800
        p.integral(value, lo, hi)
    return p.data()


def offsets_seeds():
    sample = [0x41, 0xE9, 0x4E2D, 0x10000]
    return [
        ('sample-text', offsets_seed(sample)),
        ('sample-text-utf8-bytes', offsets_seed(sample, bytes.fromhex('41c3a9e4b8adf0908080'))),
        ('stray-continuations', offsets_seed([0x7F, 0x80, 0x7FF, 0x800], b'\x41\x80\x80\x80\x42')),
        ('fe-ff', offsets_seed([0xFFFF, 0xE000, 0xD7FF], b'\xfe\x41\xff')),
        ('leading-continuations', offsets_seed([0x10FFFF], b'\x80\x80\x80\x80\x41')),
        ('utf16-lone-surrogates', offsets_seed([0x10000, 0x10FFFF],
                                               struct.pack('<4H', 0xDC00, 0xD800, 0x41, 0xDBFF))),
        ('utf32-beyond', offsets_seed([0x24], struct.pack('<3I', 0x110000, 0xFFFF, 0xFFFFFFFF))),
    ]


# ---- RegularExpression_fuzzer: flags, subject, start, pattern ----

def regex_seed(pattern, subject, start=0, case_sensitive=True, suffix=False):
    p = Provider()
    p.byte((1 if case_sensitive else 0) | (2 if suffix else 0))
    p.units(subject, 32)
    p.integral(start, 0, 34)
    p.string(pattern)
    return p.data()


def regex_seeds():
    sample = utf16('A\u00e9\u4e2d\U00010000x')
    return [
        ('b-in-abcb', regex_seed(b'b', utf16('abcb'), 2)),
        ('b-in-ABC-folded', regex_seed(b'b', utf16('ABC'), 0, case_sensitive=False)),
        ('suffix', regex_seed(b'abc', utf16('xABC'), 0, suffix=True)),
        ('suffix-three-units', regex_seed(b'a/i', utf16('A'), 0)),
        ('suffix-alone', regex_seed(b'/i', utf16('/i/I'), 0)),
        ('capital-I', regex_seed(b'ab/I', utf16('AB/I'), 0)),
        ('double-suffix', regex_seed(b'x/i/i', utf16('X/I'), 0)),
        ('unbalanced', regex_seed(b'(', utf16('(('), 0)),
        ('unbalanced-suffix', regex_seed(b'(/i', utf16('(('), 0)),
        ('empty-match', regex_seed(b'a*', utf16('bbb'), 0)),
        ('whole-match', regex_seed(b'b+', utf16('abbb'), 1)),
        ('any-in-sample', regex_seed(b'.', sample, 2)),
        ('x-in-sample', regex_seed(b'x', sample, 0)),
        ('a.c', regex_seed(b'a.c', utf16('abc'), 0)),
        ('nul-in-subject', regex_seed(b'a', [ord('a'), 0, ord('b')], 0)),
        ('lone-surrogates', regex_seed(b'b', [0xDC00, ord('b'), 0xD800, ord('b')], 1)),
        ('lone-low-before-match', regex_seed(b'b', [0xDC00, ord('b'), ord('b')], 0)),
        ('lone-high-before-match', regex_seed(b'b', [0xD800, ord('b'), ord('b')], 0)),
        ('pair-escape', regex_seed(b'\\x{1F600}+', [0xD83D, 0xDE00, 0xD83D, 0xDE00], 0)),
        ('backtracking', regex_seed(b'(a+)+b', utf16('a' * 30), 0)),
        ('empty-pattern', regex_seed(b'', utf16('a'), 0)),
        # Starts inside a character: the low half of a pair, and (the units'
        # bytes read as UTF-8: 61 F0 9F 98 80 62) every byte of an emoji.
        ('start-on-low-half', regex_seed(b'.*:', utf16('a\U0001F600b'), 2)),
        ('start-inside-four-bytes', regex_seed(b'.*:', [0x61, 0x9FF0, 0x8098, 0x62], 2)),
        # Ill-formed UTF-8 subjects: FF FF FF 78 and FF FF 78.
        ('ill-formed-x', regex_seed(b'x', [0xFFFF, 0x78FF], 0)),
        ('ill-formed-dot', regex_seed(b'.', [0xFFFF, 0x78], 2)),
        # Searches that never end without a budget.
        ('runaway-nested', regex_seed(b'(a+)+$', utf16('a' * 24 + 'b'), 0)),
        ('runaway-one-character', regex_seed(b'a*^*?x', utf16('a'), 0)),
        ('runaway-empty-group', regex_seed(b'.()+?\x0e', utf16('ab'), 0)),
    ]


def costly_pieces():
    """The fuzzer's own table of pieces (kCostlyPieces), read from its source."""
    with open(os.path.join(HERE, 'RegularExpression_fuzzer.cpp')) as f:
        source = f.read()
    table = source[source.index('kCostlyPieces[] = {'):]
    table = table[:table.index('};')]
    escapes = {'n': '\n'}  # and \\ is one backslash, as any other escaped character
    return [re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(1)), literal)
            for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', table)]


def costly_seed(prefix, run, repeats, subject, case_sensitive=True):
    """Flag 4: a pattern of `prefix` and `run` repeated, from the pieces."""
    pieces = costly_pieces()
    p = Provider()
    p.byte((1 if case_sensitive else 0) | 4)
    p.units(subject, 32)
    p.integral(0, 0, 34)
    p.integral(len(prefix), 0, 3)
    for piece in prefix:
        p.integral(pieces.index(piece), 0, len(pieces) - 1)
    p.integral(len(run), 1, 6)
    for piece in run:
        p.integral(pieces.index(piece), 0, len(pieces) - 1)
    p.integral(repeats, 1, 1200)
    return p.data()


def costly_seeds():
    # The walks around the compile budget, shrunk (refused), beside the
    # costliest patterns it admits and one it once refused wrongly.
    return [
        ('free-spacing-flag-group', costly_seed(['(?x)', '( ?i)'], ['[\\p{Any}]'], 100,
                                                utf16('k'))),
        ('quote-in-comment', costly_seed(['(?x)', '#\\Q\n'], ['[\\p{Any}]'], 100, utf16('k'),
                                         case_sensitive=False)),
        ('control-backslash-set', costly_seed([], ['\\c\\', '[\\u0000-\\U0010FFFF]'], 100,
                                              utf16('\x1ck'), case_sensitive=False)),
        ('free-spacing-repeat', costly_seed(['(?x)'], ['a', '{ 2,9}'], 1100, utf16('aa'))),
        ('braced-hex-alternatives', costly_seed([], ['\\x{1F300}', '|'], 1100,
                                                [0xD83C, 0xDF00])),
        ('caseless-properties-at-the-bound', costly_seed([], ['\\p{Any}'], 64, utf16('k'),
                                                         case_sensitive=False)),
    ]


if __name__ == '__main__':
    write('String_value_fuzzer', value_seeds())
    write('String_search_fuzzer', search_seeds())
    write('String_numbers_fuzzer', number_seeds())
    write('StringIterator_fuzzer', iterator_seeds())
    write('UTFConversionUtil_fuzzer', offsets_seeds())
    write('RegularExpression_fuzzer', regex_seeds() + costly_seeds())
