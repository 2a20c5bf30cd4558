#!/usr/bin/env python3
"""An independent implementation of the program's fixed secret tables: the ZIP
cipher's substitution table, the code table with its row offset, the word table,
and the transforms built on them. It prints the table of ZCrypt.cpp and the
fixed vectors that tests/security checks, so both can be verified (or a
lost value recovered) without the C++ code:
    /usr/bin/python3 scripts/secret-table-vectors.py
Needs python3-cryptography for the AES vector.
"""
import hashlib

MASK64 = (1 << 64) - 1


def splitmix64(state):
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        yield z ^ (z >> 31)


# ZIP cipher: high 32 bits of the first 256 outputs from state 0x5A435259.
_g = splitmix64(0x5A435259)
ZIP_TABLE = [next(_g) >> 32 for _ in range(256)]


class ZipCipher:
    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self.update(b)

    @staticmethod
    def step(key, byte):
        return ZIP_TABLE[(key ^ byte) & 255] ^ (key >> 8)

    def update(self, b):
        k = self.keys
        k[0] = self.step(k[0], b)
        k[1] = ((k[1] + (k[0] & 255)) * 134775813 + 1) & 0xFFFFFFFF
        k[2] = self.step(k[2], k[1] >> 24)

    def encrypt(self, data):
        out = bytearray()
        for p in data:
            t = (self.keys[2] | 2) & 0xFFFF
            out.append(p ^ (((t * (t ^ 1)) >> 8) & 255))
            self.update(p)
        return bytes(out)


# Code table: per row, the top 16 bits of each output, redrawn on a repeat.
_g = splitmix64(0x3A9F6C21)
CODE_TABLE = []
for _row in range(256):
    used, row = set(), []
    for _col in range(256):
        v = next(_g) >> 48
        while v in used:
            v = next(_g) >> 48
        used.add(v)
        row.append(v)
    CODE_TABLE.append(row)
R0 = 0x6B ^ 0x3D ^ 0x91 ^ 0xE6  # bytes of 0x6B3D91E6
_g = splitmix64(0xD4E81B57)
WORDS = [next(_g) >> 32 for _ in range(1000)]
ALPHABET = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"


def base64(data):
    out = ""
    for i in range(0, len(data), 3):
        chunk = data[i:i + 3]
        group = int.from_bytes(chunk + b"\0" * (3 - len(chunk)), "big")
        for k in range(4):
            out += ALPHABET[(group >> (18 - 6 * k)) & 63] if k <= len(chunk) else "="
    return out


def unbase64(text):
    out = bytearray()
    for i in range(0, len(text), 4):
        group = count = 0
        while count < 4 and i + count < len(text) and text[i + count] in ALPHABET:
            group = (group << 6) | ALPHABET.index(text[i + count])
            count += 1
        if count < 2:
            continue
        group <<= 6 * (4 - count)
        for k in range(count - 1):
            out.append((group >> (16 - 8 * k)) & 255)
    return bytes(out)


def code_encode(text):
    codes = bytearray()
    for i, b in enumerate(text.encode("utf-8")):
        c = CODE_TABLE[(R0 + i) % 256][(b + R0 * i) % 256]
        codes += bytes([c & 255, c >> 8])
    return base64(bytes(codes))


def code_decode_bytes(text):
    codes = unbase64(text)
    out = bytearray()
    for i in range(len(codes) // 2):
        code = codes[2 * i] | (codes[2 * i + 1] << 8)
        row = CODE_TABLE[(R0 + i) % 256]
        out.append(next((j for j in range(256) if row[(R0 * i + j) % 256] == code), code & 255))
    return bytes(out)


def lenient_utf8(raw):
    """One U+FFFD for every byte that does not begin a well-formed sequence."""
    s, i = "", 0
    while i < len(raw):
        for n in (1, 2, 3, 4):
            try:
                s += raw[i:i + n].decode("utf-8")
                i += n
                break
            except UnicodeDecodeError:
                continue
        else:
            s += "\ufffd"
            i += 1
    return s


def mask(text, key):
    return "".join("%02X" % (ord(c) ^ ord(key[i % len(key)])) for i, c in enumerate(text))


def complement(text):  # texts of the basic plane only
    return "".join(chr(0xFFFF - ord(c)) for c in text)


def keyed_aes(text, key_text, iv):
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
    key = lenient_utf8(code_decode_bytes(key_text)).encode("utf-8")[:32].ljust(32, b" ")
    data = text.encode("utf-8")
    pad = 16 - len(data) % 16
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    return (iv + encryptor.update(data + bytes([pad]) * pad) + encryptor.finalize()).hex().upper()


def seal(text, address, n, k, iv):
    tag = "%02X%02X%02X%02X" % (k, k ^ (n // 100), k ^ (n // 10 % 10), k ^ (n % 10))
    body = tag + keyed_aes(complement(text), "%08X" % WORDS[n], iv)[::-1]
    check = hashlib.md5(body.encode()).hexdigest().upper()
    return mask(check + body, code_encode(address))[::-1]


if __name__ == "__main__":
    site = "https://quorvista.test"
    print("ZIP table:")
    for i in range(0, 256, 6):
        print("    " + ", ".join("0x%08X" % v for v in ZIP_TABLE[i:i + 6]) + ",")
    print("zip", ZipCipher(b"Quorvista-Archive-1").encrypt(b"The directory archive entry.\n").hex().upper())
    print("zip ?", ZipCipher(b"pass?word").encrypt(b"abc").hex().upper())
    print("row offset", R0, "words 100, 999: %08X %08X" % (WORDS[100], WORDS[999]))
    print("encode site", code_encode(site))
    print("encode key", code_encode("Ключ 🔑"))
    print("mask", mask("Secret-1", code_encode(site)))
    print("keyed AES", keyed_aes("Keyed text", "9F3A", bytes(range(16))))
    print("seal", seal("Operator code 1!", site, 517, 0xA7, bytes(range(100, 116))))
