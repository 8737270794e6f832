#!/usr/bin/env python3
"""The fingerprints the C++ tests pin, worked out here apart from the program's code.

The fold: S = 0; for each number x in order, S = sin(3 (S + sin x)) in double precision;
the result is |S x 10,000,000| truncated to an integer. A slot's fingerprint is the fold of
two numbers: the fold of its packed image (1808 bytes, each 0..255), and the fold of the 80
folds of its device texts (each text's 17 bytes: the layout character, then 16 characters).

The slot images come from record files of the simulated controller (what a unit received,
one "image" line per 32 bytes and one "text" line per device text), never from the program.
Python's math.sin is the C library's sin, as the program's is, so the values agree to the
last digit.

Usage:
    fingerprints.py                  prints every value with the test that pins it
    fingerprints.py --check ROOT     exits 1 unless each value is written, as a literal, in
                                     the test file that pins it (below the source folder ROOT)
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGE_SIZE = 1808
TEXTS = 80
TEXT_LENGTH = 17


def sin_fold(numbers):
    s = 0.0
    for x in numbers:
        s = math.sin(3.0 * (s + math.sin(float(x))))
    return int(abs(s * 10000000.0))


def recorded_fingerprint_byte(path, slot):
    """The fingerprint byte (the low 7 bits) the unit got with the slot, as its record says."""
    with open(path, encoding="ascii") as record:
        for line in record.read().splitlines():
            words = line.split()
            if len(words) > 7 and words[0] == "slot" and int(words[1]) == slot and words[6] == "fingerprint":
                return int(words[7])
    return None


def read_record(path, slot):
    """The packed image and the 80 texts (as bytes) a record file holds for one slot."""
    image = {}
    texts = {}
    in_slot = False
    with open(path, encoding="ascii") as record:
        for line in record.read().splitlines():
            words = line.split()
            if not words or line.startswith("#"):
                continue
            if words[0] == "slot":
                in_slot = int(words[1]) == slot and words[2] != "empty"
            elif in_slot and words[0] == "image":
                offset = int(words[1])
                for i, byte in enumerate(words[2:]):
                    image[offset + i] = int(byte, 16)
            elif in_slot and words[0] == "text":
                # text TT L |sixteen chars|: the characters are taken by position.
                bar = line.index("|")
                characters = line[bar + 1 : line.rindex("|")]
                assert len(characters) == TEXT_LENGTH - 1, line
                texts[int(words[1])] = bytes([int(words[2])]) + characters.encode("ascii")
    assert sorted(image) == list(range(IMAGE_SIZE)), path + ": the image is incomplete"
    assert sorted(texts) == list(range(TEXTS)), path + ": the texts are incomplete"
    return [image[i] for i in range(IMAGE_SIZE)], [texts[t] for t in range(TEXTS)]


def slot_fingerprint(image, texts):
    return sin_fold([sin_fold(image), sin_fold([sin_fold(text) for text in texts])])


def with_edit(image, texts, position, record_bytes, text_index, text):
    """A slot with one packed record (8 bytes at 8 x position) and one text replaced."""
    assert len(record_bytes) == 8 and len(text) == TEXT_LENGTH
    image = list(image)
    image[8 * position : 8 * position + 8] = record_bytes
    texts = list(texts)
    texts[text_index] = text
    return image, texts


def table():
    """(test file below the source folder, what, value)"""
    fold_test = "tests/unit/model/SinFoldTest.cpp"
    transfer_test = "tests/integration/link/SlotTransferTest.cpp"
    timer_test = "tests/integration/link/SyncTimerTest.cpp"
    vm_test = "tools/vm-probe/LinkTest.cpp"

    rows = [
        (fold_test, "byte 01 (worked by hand)", sin_fold([1])),
        (fold_test, "byte FF (worked by hand)", sin_fold([0xFF])),
        (fold_test, "bytes 01 02 (worked by hand)", sin_fold([1, 2])),
        (fold_test, "bytes 02 01", sin_fold([2, 1])),
        (fold_test, "bytes 00 01 02 7F 80 FF", sin_fold([0, 1, 2, 0x7F, 0x80, 0xFF])),
        (fold_test, "bytes 01 02 03 .. FF", sin_fold(range(1, 256))),
        (fold_test, "1808 bytes 7F", sin_fold([0x7F] * IMAGE_SIZE)),
        (fold_test, "integers 1234567 7654321", sin_fold([1234567, 7654321])),
        (fold_test, "integers 7654321 1234567", sin_fold([7654321, 1234567])),
        (fold_test, "integers -5 2147483647", sin_fold([-5, 2147483647])),
    ]

    image, texts = read_record(os.path.join(HERE, "slot0-bitwig-factory.txt"), 0)
    factory = slot_fingerprint(image, texts)
    rows.append((transfer_test, "slot 0, Bitwig's factory mapping", factory))

    # Ctrl+S on function key 117 (record position 16, text 16), as the sync timer's test
    # and the VM test make it; the bytes are the ones those tests check the unit received.
    ctrl_s = with_edit(image, texts, 16, [0x41, 0x01, 0x06, 0x40, 0x00, 0x40, 0x00, image[16 * 8 + 7]], 16,
                       bytes([3]) + b" Ctrl S         ")
    edited = slot_fingerprint(*ctrl_s)
    rows.append((timer_test, "slot 0, Bitwig, Ctrl+S on key 117", edited))
    rows.append((vm_test, "slot 0, Bitwig, Ctrl+S on key 117", edited))
    return rows


def main(arguments):
    rows = table()
    if not arguments:
        for test, what, value in rows:
            print("%-45s %-40s %d" % (test, what, value))
        return 0
    if len(arguments) != 2 or arguments[0] != "--check":
        print(__doc__, file=sys.stderr)
        return 2
    failed = 0
    # The unit that the slot was recorded from got the low 7 bits of the same value.
    recorded = os.path.join(HERE, "slot0-bitwig-factory.txt")
    factory = slot_fingerprint(*read_record(recorded, 0))
    agrees = recorded_fingerprint_byte(recorded, 0) == factory & 0x7F
    print("%s the recorded slot's fingerprint byte is the low 7 bits of %d" % ("ok  " if agrees else "FAIL", factory))
    failed += 0 if agrees else 1
    for test, what, value in rows:
        with open(os.path.join(arguments[1], test), encoding="utf-8") as source:
            written = str(value) in source.read()
        print("%s %s: %s %d" % ("ok  " if written else "FAIL", test, what, value))
        failed += 0 if written else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
