#!/usr/bin/env python3
"""Compares every mode of kestrin's command line with Python's ipaddress on inputs generated from a seed, and
with tables and plain reference code of its own where ipaddress is wrong or silent about IPv6.

    tests/program/oracle_test.py --kestrin build/release/bin/kestrin [--seed N]

Exits 0 when every answer agrees; otherwise prints, for each part that disagrees, the number of differing
inputs and the first few of them, and exits 1.
"""

import argparse
import ipaddress
import itertools
import json
import os
import random
import re
import select
import subprocess
import sys
import time
from ipaddress import IPv4Address as Address
from ipaddress import IPv4Network as Network
from ipaddress import IPv6Address as Address6
from ipaddress import IPv6Network as Network6

TOP = 2**32 - 1
KESTRIN = None  # set from the command line in main()
ANY_TEXT = object()  # a field the oracle has no value for: any non-empty string passes

# The address registry, most specific first. Where ipaddress has a property for a block, the property
# decides and the network only feeds the edge cases; the rest are decided by containment.
RFC_1918 = [Network(block) for block in ("10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16")]
REGISTRY = [
    ("limited-broadcast", "RFC 919", ["255.255.255.255/32"], None),
    ("ietf-protocol", "RFC 6890", ["192.0.0.0/24"], None),
    ("documentation", "RFC 5737", ["192.0.2.0/24", "198.51.100.0/24", "203.0.113.0/24"], None),
    ("as112", "RFC 7535", ["192.31.196.0/24"], None),
    ("amt", "RFC 7450", ["192.52.193.0/24"], None),
    ("6to4-relay", "RFC 7526", ["192.88.99.0/24"], None),
    ("as112", "RFC 7534", ["192.175.48.0/24"], None),
    ("link-local", "RFC 3927", ["169.254.0.0/16"], lambda a: a.is_link_local),
    ("private", "RFC 1918", [str(n) for n in RFC_1918], lambda a: a.is_private and any(a in n for n in RFC_1918)),
    ("benchmarking", "RFC 2544", ["198.18.0.0/15"], None),
    ("shared", "RFC 6598", ["100.64.0.0/10"], None),
    ("this-network", "RFC 791", ["0.0.0.0/8"], lambda a: a.is_unspecified or a in Network("0.0.0.0/8")),
    ("loopback", "RFC 1122", ["127.0.0.0/8"], lambda a: a.is_loopback),
    ("multicast", "RFC 5771", ["224.0.0.0/4"], lambda a: a.is_multicast),
    ("reserved", "RFC 1112", ["240.0.0.0/4"], lambda a: a.is_reserved),
]

# kestrin's reasons for refusing a text, in its own words (cidr/block_fault.cpp); each bad input below has its
# one reason, the first fault reading from the left.
NO_ADDRESS = "无效的地址"
OCTETS = "IPv4 地址须为以点分隔的四个八位组"
NOT_DECIMAL = "八位组只能是十进制数字"
OVER_255 = "八位组大于 255"
BLANK_BEFORE_LENGTH = "前缀长度前不能有空白"
BAD_LENGTH = "无效的前缀长度"
OVER_32 = "IPv4 前缀长度大于 32"
OVER_128 = "IPv6 前缀长度大于 128"
NOT_CONTIGUOUS = "子网掩码不连续（1 须全在 0 之前）"
TRAILING = "子网掩码后有多余的文字"
GROUP = "IPv6 地址的组须为 1 到 4 位十六进制数字"
GROUPS = "IPv6 地址须为八组（:: 至少代表一组）"
SECOND_GAP = "IPv6 地址中只能有一个 ::"
DOTTED_TAIL = "IPv6 地址末尾的 IPv4 部分无效"
BAD_ZONE = "无效的区域"
HOST_BITS = "主机位不为 0"
ZONE_ELSEWHERE = "只有 --print 接受带区域（%）的地址"

# Inputs every mode must refuse as addresses, with the reason. Leading zeros and runs of blanks are left out:
# ipaddress and kestrin read them differently, and neither reading is wrong.
BAD_ADDRESSES = {
    "1.2.3": OCTETS, "1.2.3.4.5": OCTETS, "256.1.1.1": OVER_255, "99999999999.1.1.1": OVER_255, "1..2.3": OCTETS,
    "a.b.c.d": NO_ADDRESS, "1.2.3.-4": NOT_DECIMAL, "+1.2.3.4": NO_ADDRESS, "0x01020304": NOT_DECIMAL,
    "16909060": OCTETS, "１.2.3.4": NO_ADDRESS, "1.2.3.4/33": OVER_32, "1.2.3.4/": BAD_LENGTH, "/24": NO_ADDRESS,
    "1.2.3.4/-1": BAD_LENGTH, "1.2.3.4/+8": BAD_LENGTH, "1.2.3.4/1x": BAD_LENGTH, "1.2.3.4/８": BAD_LENGTH,
    "1.2.3.4/24/1": BAD_LENGTH, "1.2.3.4/4294967304": OVER_32, "1.2.3.4/ 8": BAD_LENGTH,
    "1.2.3.4 /8": BLANK_BEFORE_LENGTH, "1.2.3.4 255.0.255.0": NOT_CONTIGUOUS, "1.2.3.4 128.0.0.1": NOT_CONTIGUOUS,
    "1.2.3.4 255.255.255.0 x": TRAILING, "1.2.3.4 255.255.255.255.0": OCTETS,
}

class Findings:
    SHOWN = 5

    def __init__(self):
        self.by_part = {}

    def add(self, part, given, message):
        self.by_part.setdefault(part, []).append((given, message))

    def report(self):
        for part, items in self.by_part.items():
            print(f"FAIL {part}: {len(items)} differing input(s)", file=sys.stderr)
            for given, message in items[: self.SHOWN]:
                shown = given if len(given) <= 300 else given[:300] + "..."
                print(f"  input {shown!r}\n    {message}", file=sys.stderr)
        return 1 if self.by_part else 0


def run(args, stdin=b""):
    done = subprocess.run([KESTRIN, *args], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def parse_rows(out):
    """The JSON objects of out, one a line; raises ValueError saying what is wrong."""
    if out and not out.endswith("\n"):
        raise ValueError("the last line has no newline")
    rows = []
    for number, line in enumerate(out[:-1].split("\n") if out else [], 1):
        if not line.startswith("{") or line != line.strip():
            raise ValueError(f"line {number} is not one bare JSON object: {line[:120]!r}")
        try:
            pairs = json.loads(line, object_pairs_hook=lambda p: p)
        except ValueError as error:
            raise ValueError(f"line {number} does not parse ({error}): {line[:120]!r}") from None
        keys = [key for key, _ in pairs]
        if len(set(keys)) != len(keys):
            raise ValueError(f"line {number} repeats a key: {line[:120]!r}")
        rows.append(dict(pairs))
    return rows


def row_difference(got, want):
    """What differs between one output row and the oracle's, or None."""
    if list(got) != list(want):
        return f"keys {list(got)}, expected {list(want)}"
    for key, value in want.items():
        if value is ANY_TEXT:
            if not (isinstance(got[key], str) and got[key].strip()):
                return f"{key} = {got[key]!r}, expected a text"
        elif got[key] != value or type(got[key]) is not type(value):
            return f"{key} = {got[key]!r}, expected {value!r}"
    return None


def rows_difference(got, want):
    for index, (g, w) in enumerate(zip(got, want)):
        difference = row_difference(g, w)
        if difference:
            return f"row {index + 1}: {difference}"
    if len(got) != len(want):
        return f"{len(got)} rows, expected {len(want)}"
    return None


def check_answer(findings, part, given, args, want_rows, stdin=b"", want_status=0, want_errors=(), inputs=None):
    """Runs kestrin once and compares status, every JSON row and the stderr lines with the oracle's; with
    inputs (one a row), a differing row is reported under its input. Returns the rows (None if unparsable)."""
    status, out, err = run(args, stdin)
    problems = []
    if status != want_status:
        problems.append(f"status {status}, expected {want_status}")
    got_errors, want_errors = err.splitlines(), list(want_errors)
    if got_errors != want_errors:
        at = next(i for i, (g, w) in enumerate(itertools.zip_longest(got_errors, want_errors)) if g != w)
        got_line, want_line = (lines[at] if at < len(lines) else "nothing" for lines in (got_errors, want_errors))
        problems.append(f"stderr line {at + 1}: {got_line!r}, expected {want_line!r}")
    rows = None
    try:
        rows = parse_rows(out)
    except ValueError as error:
        problems.append(str(error))
    if rows is not None and inputs is not None:
        for text, got, want in zip(inputs, rows, want_rows):
            difference = row_difference(got, want)
            if difference:
                findings.add(part, text, difference)
        if len(rows) != len(want_rows):
            problems.append(f"{len(rows)} rows, expected {len(want_rows)}")
    elif rows is not None:
        difference = rows_difference(rows, want_rows)
        if difference:
            problems.append(difference)
    if problems:
        findings.add(part, given, "; ".join(problems))
    return rows


def check_refusal(findings, part, args, quoted):
    """A usage error: status 2, nothing on stdout, one stderr line `kestrin: <reason> "<quoted>"`."""
    status, out, err = run(args)
    lines = err.splitlines()
    match = re.fullmatch(r'kestrin: \S.* "(.*)"', lines[0]) if len(lines) == 1 else None
    if status != 2 or out or not match or match.group(1) != quoted:
        findings.add(part, " ".join(args), f"status {status}, stdout {out[:80]!r}, stderr {lines[:3]}; "
                     f'expected status 2, no stdout and one line quoting "{quoted}"')


# The oracle: what ipaddress says each mode must print.


def class_number(address):
    first = int(address) >> 24
    return 1 if first < 127 else 2 if first < 192 else 3


def read_address(text):
    """The address and mask length that an ADDRESS argument names, read by ipaddress."""
    if "/" in text:
        address, length = text.split("/")
        return Address(address), int(length)
    if " " in text:
        address, mask = text.split(" ")
        return Address(address), Network(f"0.0.0.0/{mask}").prefixlen
    address = Address(text)
    return address, 8 * class_number(address)


def read_network(text):
    return Network(read_address(text), strict=False)


def host_range(network):
    if network.prefixlen >= 31:
        hosts = list(network.hosts())
        return hosts[0], hosts[-1]
    return network.network_address + 1, network.broadcast_address - 1


def address_type(address):
    for kind, rfc, blocks, test in REGISTRY:
        if test(address) if test else any(address in Network(block) for block in blocks):
            return kind, rfc
    return "public", None


def reverse_zones(network):
    n = network.prefixlen
    if n == 0:
        return ["in-addr.arpa"]  # the whole space is the tree itself, as ip6.arpa is IPv6's
    if n >= 25:
        labels = network.network_address.reverse_pointer.split(".")
        return [".".join([f"{labels[0]}/{n}", *labels[1:]])]
    unit = 8 if n <= 8 else 16 if n <= 16 else 24
    kept = unit // 8
    return [
        ".".join(block.network_address.reverse_pointer.split(".")[4 - kept :])
        for block in network.subnets(new_prefix=unit)
    ]


def expected_print(text):
    address, n = read_address(text)
    network = Network((address, n), strict=False)
    subnet_bits = n - 8 * class_number(address)
    supernet = subnet_bits < 0
    first, last = host_range(network)
    kind, rfc = address_type(address)
    return {
        "address": str(address),
        "mask_length": n,
        "cidr": f"{address}/{n}",
        "class": ANY_TEXT,
        "mask": str(network.netmask),
        "subnet_bits": None if supernet else subnet_bits,
        "host_bits": None if supernet else 32 - n,
        "max_subnets": None if supernet else max(2**subnet_bits - 2, 0),
        "max_hosts": None if supernet else max(network.num_addresses - 2, 0),
        "subnet": str(network.network_address),
        "broadcast": str(network.broadcast_address),
        "first_host": str(first),
        "last_host": str(last),
        "mask_kind": ANY_TEXT,
        "wildcard": str(network.hostmask),
        "addresses": network.num_addresses,
        "address_hex": f"0x{int(address):08X}",
        "mask_hex": f"0x{int(network.netmask):08X}",
        "address_int": int(address),
        "type": kind,
        "type_rfc": rfc,
        "reverse_pointer": address.reverse_pointer,
        "reverse_zones": reverse_zones(network),
        "version": 4,
        "address_full": None,
        "zone": None,
        "embedded_ipv4": None,
        "multicast_scope": None,
        "interface_mac": None,
    }


def block_row(network):
    first, last = host_range(network)
    return {"first_host": str(first), "last_host": str(last), "broadcast": str(network.broadcast_address)}


def expected_split(network, length):
    return [
        {"subnet": str(s), **block_row(s), "addresses": s.num_addresses} for s in network.subnets(new_prefix=length)
    ]


def block_length(hosts):
    """The longest prefix whose block has at least `hosts` usable addresses."""
    bits = 2
    while 2**bits - 2 < hosts:
        bits += 1
    return 32 - bits


def allocate(network, counts):
    """Largest block first (stable for equal sizes), each at the lowest free aligned address. Returns the
    placed (hosts, block) pairs and the count that found no room (None when all fit)."""
    start, end = int(network.network_address), int(network.broadcast_address) + 1
    taken, placed = [], []
    for hosts in sorted(counts, key=block_length):
        length = block_length(hosts)
        size = 2 ** (32 - length)
        # The lowest free aligned spot is the network's start or the first aligned address after a block.
        candidates = [start] + [-(-stop // size) * size for _, stop in taken]
        free = [c for c in candidates if c + size <= end and all(c + size <= s or c >= e for s, e in taken)]
        if not free:
            return placed, hosts
        spot = min(free)
        taken.append((spot, spot + size))
        placed.append((hosts, Network((spot, length))))
    return placed, None


def free_blocks(network, blocks):
    gaps, cursor = [], network.network_address
    for block in sorted(blocks):
        if block.network_address > cursor:
            gaps.append((cursor, block.network_address - 1))
        cursor = block.broadcast_address + 1 if block.broadcast_address < network.broadcast_address else None
        if cursor is None:
            break
    else:
        gaps.append((cursor, network.broadcast_address))
    return list(ipaddress.collapse_addresses(itertools.chain.from_iterable(
        ipaddress.summarize_address_range(first, last) for first, last in gaps)))


# Text mode gives the same answers as the JSON rows.


def text_difference(mode, text, rows):
    lines = text.splitlines()
    if mode == "print":
        blocks = text.rstrip("\n").split("\n\n") if text else []
        if len(blocks) != len(rows):
            return f"{len(blocks)} text blocks for {len(rows)} JSON rows"
        for block, row in zip(blocks, rows):
            tokens = set(block.replace(":", " ").split())
            wanted = [row["cidr"], row["mask"], f"{row['subnet']}/{row['mask_length']}", row["broadcast"],
                      row["first_host"], row["last_host"], row["wildcard"], str(row["addresses"]),
                      row["address_hex"], row["mask_hex"], str(row["address_int"]), row["reverse_pointer"],
                      *row["reverse_zones"]]
            missing = [w for w in wanted if w not in tokens]
            if missing or (row["type_rfc"] and row["type_rfc"] not in block):
                return f"text of {row['cidr']} lacks {missing or row['type_rfc']}"
        return None
    if mode in ("range", "aggregate"):
        want = [row["cidr"] for row in rows]
        return None if lines == want else f"text lines {lines[:4]}, JSON {want[:4]}"
    body = [line.split() for line in lines[1:]]  # split and hosts open with a heading
    if mode == "split":
        want = [[r["subnet"], r["first_host"], r["last_host"], r["broadcast"], str(r["addresses"])] for r in rows]
    else:
        want = [[str(r["hosts"]), r["subnet"], r["first_host"], r["last_host"], r["broadcast"], str(r["usable"])]
                if "hosts" in r else [body[i][0] if i < len(body) else "?", r["free"]] for i, r in enumerate(rows)]
    return None if body == want else f"text rows {body[:3]}, JSON {want[:3]}"


def check_text(findings, mode, args, rows):
    if rows is None:
        return
    flags = [a for a in args if a != "--json"]
    status, out, _ = run(flags)
    difference = text_difference(mode, out, rows)
    if difference:
        findings.add(f"{mode} text", " ".join(flags), difference)


# Inputs, generated from the seed.


def write(rng, address, n):
    """An address with mask length n, written either way an argument may give a length."""
    return rng.choice([f"{address}/{n}", f"{address} {Network((0, n)).netmask}"])


def random_address(rng):
    return Address(rng.getrandbits(32))


def print_inputs(rng):
    inputs = []
    for _ in range(6000):
        form = rng.random()
        address = random_address(rng)
        inputs.append(str(address) if form < 0.25 else write(rng, address, rng.randint(0, 32)))
    for n in range(0, 33):
        inputs += [f"0.0.0.0/{n}", f"255.255.255.255/{n}", write(rng, random_address(rng), n)]
    for _, _, blocks, _ in REGISTRY:
        for block in map(Network, blocks):
            first, last = int(block.network_address), int(block.broadcast_address)
            for value in (first - 1, first, last, last + 1, rng.randint(first, last)):
                if 0 <= value <= TOP:
                    address = Address(value)
                    inputs += [str(address), f"{address}/32", f"{address}/31", f"{address}/1",
                               write(rng, address, rng.randint(1, 32))]
    return inputs


def stdin_batch(rng, count, good, bad, last_kind, last_end):
    """Lines mixing entries from good and bad with comments, blank lines and blanks at the ends, and the
    entries the command should answer and refuse (with their line numbers)."""
    kinds = [rng.choices(["good", "bad", "skip"], [6, 2, 2])[0] for _ in range(count - 1)] + [last_kind]
    lines, answered, refused = [], [], []
    pad = lambda: rng.choice(["", "", " ", "\t", " \t "])
    for number, kind in enumerate(kinds, 1):
        if kind == "skip":
            lines.append(rng.choice(["", " ", "\t", "  \t", "#", "# 1.2.3.4", "#10.0.0.0/8 comment"]))
            continue
        entry = rng.choice(good if kind == "good" else bad)
        (answered if kind == "good" else refused).append((number, entry))
        lines.append(pad() + entry + pad())
    ends = [rng.choice(["\n", "\r\n"]) for _ in lines[:-1]] + [last_end]
    return "".join(line + end for line, end in zip(lines, ends)).encode(), answered, refused


BATCH_ENDS = [(kind, end) for kind in ("good", "bad", "skip") for end in ("", "\n", "\r\n")]


def block_set(rng, count):
    """Blocks crowded into one region so that they overlap, repeat, nest and touch."""
    region = Network((rng.getrandbits(32), rng.randint(4, 24)), strict=False)
    blocks = []
    for _ in range(count):
        roll = rng.random()
        if blocks and roll < 0.15:
            blocks.append(rng.choice(blocks))
        elif blocks and roll < 0.35 and (outer := rng.choice(blocks)).prefixlen < 32:
            inner = rng.randint(outer.prefixlen + 1, 32)
            blocks.append(Network((int(outer.network_address) + rng.randrange(outer.num_addresses), inner), strict=False))
        elif blocks and roll < 0.55:
            near = rng.choice(blocks)
            step = near.num_addresses * rng.choice([-1, 1])
            if 0 <= int(near.network_address) + step <= TOP:
                blocks.append(Network((int(near.network_address) + step, near.prefixlen)))
        else:
            length = rng.randint(region.prefixlen, 32)
            spot = int(region.network_address) + rng.randrange(region.num_addresses)
            blocks.append(Network((spot, length), strict=False))
    return blocks


def block_text(rng, block):
    return str(block.network_address) if block.prefixlen == 32 and rng.random() < 0.5 else str(block)


def host_counts(rng, network):
    """Counts that fill a random share of the network, sometimes exactly, sometimes one too many."""
    room_bits = 32 - network.prefixlen
    if rng.random() < 0.3 and room_bits >= 2:
        # Split the network like a buddy allocator, so that the blocks fill it exactly.
        pieces, done = [room_bits], []
        while pieces and len(pieces) + len(done) < 10:
            bits = pieces.pop(rng.randrange(len(pieces)))
            if bits > 2 and rng.random() < 0.7:
                pieces += [bits - 1, bits - 1]
            else:
                done.append(bits)
        sizes = done + pieces
        counts = [rng.randint(1 if b == 2 else 2 ** (b - 1) - 1, 2**b - 2) for b in sizes]
        if rng.random() < 0.5:
            counts.insert(rng.randrange(len(counts) + 1), rng.randint(1, 6))
        rng.shuffle(counts)
        return counts
    target = rng.uniform(0.2, 1.4) * 2**room_bits
    counts, total = [], 0
    while total < target and len(counts) < 12:
        bits = rng.randint(2, max(2, min(room_bits, rng.choice([4, 8, 16, 32]))))
        counts.append(rng.randint(1 if bits == 2 else 2 ** (bits - 1) - 1, 2**bits - 2))
        total += 2**bits
    return counts


# The parts of the test, one a mode.


def check_print(findings, rng):
    inputs = print_inputs(rng)
    wanted = [expected_print(text) for text in inputs]
    stdin = "".join(text + "\n" for text in inputs).encode()
    rows = check_answer(findings, "print stdin", f"{len(inputs)} generated addresses", ["--print", "--json", "-"],
                        wanted, stdin, inputs=inputs)
    if rows:
        check_labels(findings, inputs, rows)
    sample = rng.sample(inputs, 300)
    args = ["--print", "--json", *sample]
    argv_rows = check_answer(findings, "print arguments", f"{len(sample)} arguments", args,
                             [expected_print(t) for t in sample], inputs=sample)
    check_text(findings, "print", args, argv_rows)

    for text in BAD_ADDRESSES:
        check_refusal(findings, "print refusal", ["--print", "--json", "1.2.3.4", text, "5.6.7.8"], text)
    good = inputs[:400]
    for kind, end in BATCH_ENDS + [("skip", "")]:
        stdin, answered, refused = stdin_batch(rng, rng.randint(1, 60) if kind != "skip" else 1, good,
                                               list(BAD_ADDRESSES), kind, end)
        check_answer(findings, "print stdin errors", stdin.decode(), ["--print", "--json", "-"],
                     [expected_print(t) for _, t in answered], stdin, 1 if refused else 0,
                     [f'kestrin: 第 {n} 行: {BAD_ADDRESSES[t]} "{t}"' for n, t in refused])


def check_labels(findings, inputs, rows):
    """class and mask_kind have no oracle: check that each is a function of what it describes."""
    class_of, kind_of = {}, {}
    for text, row in zip(inputs, rows):
        address, n = read_address(text)
        number = class_number(address)
        # 127 (loopback) and 224 and up may have labels of their own, but no label spans two class numbers.
        class_of.setdefault(int(address) >> 24, set()).add(row["class"])
        class_of.setdefault(("class", row["class"]), set()).add(number)
        bits = n - 8 * number
        field = (int(address) >> (32 - n)) & ((1 << bits) - 1) if bits > 0 else None
        key = ("supernet" if bits < 0 else "none" if bits == 0 else "zeros" if field == 0
               else "ones" if field == (1 << bits) - 1 else "mixed")
        kind_of.setdefault(key, set()).add(row["mask_kind"])
    for key, labels in class_of.items():
        if len(labels) != 1:
            findings.add("print class", str(key), f"one first octet or class label maps to {sorted(map(str, labels))}")
    for key, labels in kind_of.items():
        if len(labels) != 1:
            findings.add("print mask_kind", key, f"subnet fields of one kind get labels {sorted(labels)}")
    distinct = [next(iter(kind_of[k])) for k in ("supernet", "zeros", "ones", "mixed") if k in kind_of]
    if len(set(distinct)) != len(distinct):
        findings.add("print mask_kind", "supernet/zeros/ones/mixed", f"labels not distinct: {distinct}")


def check_split(findings, rng):
    cases = []
    for _ in range(120):
        address, n = random_address(rng), rng.randint(0, 32)
        text = str(address) if rng.random() < 0.2 else write(rng, address, n)
        length = read_address(text)[1]
        cases.append((text, rng.randint(length, min(32, length + 7))))
    cases += [("10.1.2.3/24", 24), ("10.1.2.3/24", 32), ("10.1.2.3/27", 31), ("0.0.0.0/1", 8),
              ("255.255.255.255/32", 32), ("128.0.0.0/1", 2), ("172.16.5.4", 24), ("192.168.1.1", 30),
              ("0.0.0.0/0", 0), ("0.0.0.0/0", 1), ("10.1.2.3/0", 3), ("10.1.2.3 0.0.0.0", 2)]
    for index, (text, length) in enumerate(cases):
        args = ["--split", str(length), "--json", text]
        rows = check_answer(findings, "split", " ".join(args), args, expected_split(read_network(text), length))
        if index % 6 == 0:
            check_text(findings, "split", args, rows)
    for length, network in [("0", "10.0.0.0/8"), ("33", "10.0.0.0/8"), ("7", "10.0.0.0/8"), ("7", "10.1.2.3"),
                            ("33", "0.0.0.0/0"),
                            ("x", "10.0.0.0/8"), ("", "10.0.0.0/8"), ("-1", "10.0.0.0/8")]:
        check_refusal(findings, "split refusal", ["--split", length, network], length)
    check_refusal(findings, "split refusal", ["--split", "24", "10.0.0.0/33"], "10.0.0.0/33")
    check_big_split(findings)


def check_big_split(findings):
    """A million rows, streamed: checked by count and by the first and last rows. Every line must still parse
    as one object; lines are parsed a chunk at a time as one JSON array, which keeps that cheap."""
    network, length = Network("10.0.0.0/8"), 28
    args = ["--split", str(length), "--json", str(network)]
    count, first, last, problems = 0, None, None, []
    with subprocess.Popen([KESTRIN, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE) as process:
        while chunk := process.stdout.readlines(1 << 20):
            try:
                rows = json.loads(b"[" + b",".join(chunk) + b"]")
                if len(rows) != len(chunk) or not all(type(row) is dict for row in rows):
                    raise ValueError("a line holds other than one object")
                if not chunk[-1].endswith(b"}\n"):
                    raise ValueError(f"line {count + len(chunk)} does not end with a newline")
            except ValueError as error:
                problems.append(f"near row {count + 1}: {error}")
                break
            first = first or rows[0]
            last, count = rows[-1], count + len(rows)
        process.stdout.read()
        err = process.stderr.read().decode()
        status = process.wait()
    first_block = next(network.subnets(new_prefix=length))
    last_block = Network((int(network.broadcast_address) + 1 - 2 ** (32 - length), length))
    want = [{"subnet": str(b), **block_row(b), "addresses": b.num_addresses} for b in (first_block, last_block)]
    if status != 0 or err:
        problems.append(f"status {status}, stderr {err[:200]!r}")
    if not problems and count != 2 ** (length - network.prefixlen):
        problems.append(f"{count} rows, expected {2 ** (length - network.prefixlen)}")
    elif not problems and rows_difference([first, last], want):
        problems.append(f"first and last rows: {rows_difference([first, last], want)}")
    if problems:
        findings.add("split streamed", " ".join(args), "; ".join(problems))


def check_hosts(findings, rng):
    cases = []
    for _ in range(170):
        n = rng.choice([rng.randint(8, 30), rng.randint(20, 30), rng.randint(1, 32)])
        text = write(rng, random_address(rng), n)
        cases.append((text, host_counts(rng, read_network(text))))
    cases += [("10.0.0.0/24", [1]), ("10.0.0.0/24", [2]), ("10.0.0.0/24", [3]), ("10.0.0.0/24", [6]),
              ("10.0.0.0/24", [7]), ("10.0.0.0/24", [254]), ("10.0.0.0/24", [255]), ("10.0.0.0/24", [126, 126, 1]),
              ("10.0.0.0/24", [20, 30, 20, 1, 200]), ("10.0.0.0/24", [1, 62, 2, 30, 1]), ("10.0.0.0/30", [2]),
              ("10.0.0.0/31", [1]), ("10.0.0.0/32", [1]), ("0.0.0.0/1", [2147483646]), ("0.0.0.0/1", [2147483647]),
              ("1.0.0.0/8", [4294967294]), ("172.16.5.4", [1000, 1000, 5]), ("0.0.0.0/0", [4294967294]),
              ("0.0.0.0/0", [2147483646, 2147483646]), ("0.0.0.0/0", [2147483646, 2147483647]),
              ("10.1.2.3 0.0.0.0", [1000, 10])]
    for index, (text, counts) in enumerate(cases):
        args = ["--hosts", ",".join(map(str, counts)), "--json", text]
        rows = check_hosts_case(findings, " ".join(args), args, read_network(text), counts)
        if index % 6 == 0:
            check_text(findings, "hosts", args, rows)
    for counts in ["0", "x", "", "1,,2", "1,", ",1", "-1", "1.5", " 1", "+1", "4294967295", "2,x"]:
        quoted = next((c for c in counts.split(",") if not c.isdigit() or int(c) < 1 or int(c) > TOP - 1), counts)
        check_refusal(findings, "hosts refusal", ["--hosts", counts, "10.0.0.0/24"], quoted)
    check_refusal(findings, "hosts refusal", ["--hosts", "2", "10.0.0.0/33"], "10.0.0.0/33")


def check_hosts_case(findings, given, args, network, counts):
    placed, failing = allocate(network, counts)
    fits = sum(2 ** (32 - block_length(h)) for h in counts) <= network.num_addresses
    if fits != (failing is None):
        findings.add("hosts oracle", given, f"own allocator and size sum disagree (failing {failing})")
    if failing is not None:
        check_answer(findings, "hosts", given, args, [], want_status=1,
                     want_errors=[f'kestrin: 网络 {network} 中放不下主机数 "{failing}"'])
        return None
    want = [{"hosts": h, "subnet": str(b), **block_row(b), "usable": b.num_addresses - 2} for h, b in placed]
    want += [{"free": str(b)} for b in free_blocks(network, [b for _, b in placed])]
    rows = check_answer(findings, "hosts", given, args, want)
    if rows:
        check_plan_properties(findings, given, network, counts, rows)
    return rows


def check_plan_properties(findings, given, network, counts, rows):
    """The plan's rules checked on kestrin's rows directly, so a fault reads as the rule it breaks."""
    plan = [r for r in rows if "hosts" in r]
    try:
        blocks = [Network(r["subnet"]) for r in plan]  # strict: a block with host bits set is unaligned
    except ValueError as error:
        findings.add("hosts rules", given, f"unaligned block: {error}")
        return
    problems = []
    for row, block in zip(plan, blocks):
        bits = 32 - block.prefixlen
        if not (2**bits - 2 >= row["hosts"] and (bits == 2 or 2 ** (bits - 1) - 2 < row["hosts"])):
            problems.append(f"{block} is not the smallest block for {row['hosts']} hosts")
        if not block.subnet_of(network):
            problems.append(f"{block} lies outside {network}")
    ordered = sorted(blocks)
    problems += [f"{a} overlaps {b}" for a, b in zip(ordered, ordered[1:]) if a.overlaps(b)]
    if [r["hosts"] for r in plan] != sorted(counts, key=block_length):
        problems.append(f"allocation order {[r['hosts'] for r in plan]} is not largest first in given order")
    if problems:
        findings.add("hosts rules", given, "; ".join(problems[:3]))


def check_range(findings, rng):
    cases = [(0, 0), (0, TOP), (TOP, TOP), (1, TOP - 1), (2**31 - 1, 2**31), (0, 2**31 - 1)]
    for _ in range(180):
        first = rng.getrandbits(32)
        cases.append((first, min(TOP, first + rng.randrange(2 ** rng.randint(0, 32)))))
    for index, (first, last) in enumerate(cases):
        a, b = Address(first), Address(last)
        args = ["--range", "--json", str(a), str(b)]
        want = [{"cidr": str(n)} for n in ipaddress.summarize_address_range(a, b)]
        rows = check_answer(findings, "range", f"{a} {b}", args, want)
        if index % 6 == 0:
            check_text(findings, "range", args, rows)
    first = rng.getrandbits(32) | 1
    for args, quoted in [((str(Address(first)), str(Address(first - 1))), str(Address(first))),
                         (("1.2.3.4", "1.2.3"), "1.2.3"), (("1.2.3.4/32", "1.2.3.5"), "1.2.3.4/32")]:
        check_refusal(findings, "range refusal", ["--range", *args], quoted)


def check_aggregate(findings, rng):
    for index in range(140):
        blocks = block_set(rng, rng.randint(1, 40))
        args = ["--aggregate", "--json", *(block_text(rng, b) for b in blocks)]
        want = [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)]
        rows = check_answer(findings, "aggregate arguments", " ".join(args[2:]), args, want)
        if index % 6 == 0:
            check_text(findings, "aggregate", args, rows)
    # The whole space, given or made.
    for texts in (["0.0.0.0/0"], ["0.0.0.0/1", "128.0.0.0/1"], ["10.0.0.0/8", "0.0.0.0/0", "255.255.255.255"],
                  ["0.0.0.0 0.0.0.0", "10.0.0.0 255.0.0.0"]):
        blocks = [read_aggregate_block(t) for t in texts]
        check_answer(findings, "aggregate arguments", " ".join(texts), ["--aggregate", "--json", *texts],
                     [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)])
    spread = [Network((rng.getrandbits(32), rng.randint(8, 32)), strict=False) for _ in range(30000)]
    for blocks in [block_set(rng, rng.randint(100, 3000)) for _ in range(12)] + [spread]:
        lines = [block_text(rng, b) for b in blocks]
        stdin = "".join(line + rng.choice(["\n", "\r\n"]) for line in lines).encode()
        want = [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)]
        check_answer(findings, "aggregate stdin", f"{len(blocks)} blocks from {lines[0]}",
                     ["--aggregate", "--json", "-"], want, stdin)

    good = [block_text(rng, b) for b in block_set(rng, 200)]
    unaligned = []
    while len(unaligned) < 40:
        length = rng.randint(1, 31)
        address = random_address(rng)
        if int(address) & ((1 << (32 - length)) - 1):
            unaligned.append(f"{address}/{length}")
    bad = list(BAD_ADDRESSES) + unaligned
    reason = BAD_ADDRESSES | {text: HOST_BITS for text in unaligned}
    for kind, end in BATCH_ENDS + [("skip", "")]:
        stdin, answered, refused = stdin_batch(rng, rng.randint(1, 80) if kind != "skip" else 1, good, bad, kind, end)
        blocks = [read_aggregate_block(t) for _, t in answered]
        check_answer(findings, "aggregate stdin errors", stdin.decode(), ["--aggregate", "--json", "-"],
                     [{"cidr": str(n)} for n in ipaddress.collapse_addresses(blocks)], stdin, 1 if refused else 0,
                     [f'kestrin: 第 {n} 行: {reason[t]} "{t}"' for n, t in refused])
    for text in unaligned[:5] + list(BAD_ADDRESSES)[:8]:
        check_refusal(findings, "aggregate refusal", ["--aggregate", "10.0.0.0/8", text, "1.2.3.4"], text)


def read_aggregate_block(text):
    """A block as --aggregate reads it: a plain address is itself, a dotted mask follows a blank."""
    return Network(text.replace(" ", "/") if " " in text else text if "/" in text else f"{text}/32")


# IPv6 and the modes that take both families. ipaddress reads and writes IPv6 right except for the
# IPv4-mapped text (3.11 writes it in hex) and knows nothing of the special-purpose registry, reverse zones
# of a network, ports and flags of Teredo, multicast scopes or EUI-64: those come from the tables and the
# plain code below.

TOP6 = 2**128 - 1

# The IANA IPv6 special-purpose registry, most specific first: the first block that holds an address names it.
REGISTRY6 = [
    ("loopback", "RFC 4291", "::1/128"),
    ("unspecified", "RFC 4291", "::/128"),
    ("ipv4-mapped", "RFC 4291", "::ffff:0:0/96"),
    ("nat64", "RFC 6052", "64:ff9b::/96"),
    ("nat64-local", "RFC 8215", "64:ff9b:1::/48"),
    ("discard-only", "RFC 6666", "100::/64"),
    ("dummy-prefix", "RFC 9780", "100:0:0:1::/64"),
    ("pcp-anycast", "RFC 7723", "2001:1::1/128"),
    ("turn-anycast", "RFC 8155", "2001:1::2/128"),
    ("dnssd-srp-anycast", "RFC 9665", "2001:1::3/128"),
    ("benchmarking", "RFC 5180", "2001:2::/48"),
    ("amt", "RFC 7450", "2001:3::/32"),
    ("as112", "RFC 7535", "2001:4:112::/48"),
    ("orchid-deprecated", "RFC 4843", "2001:10::/28"),
    ("orchidv2", "RFC 7343", "2001:20::/28"),
    ("drone-det", "RFC 9374", "2001:30::/28"),
    ("teredo", "RFC 4380", "2001::/32"),
    ("ietf-protocol", "RFC 2928", "2001::/23"),
    ("documentation", "RFC 3849", "2001:db8::/32"),
    ("documentation", "RFC 9637", "3fff::/20"),
    ("6to4", "RFC 3056", "2002::/16"),
    ("as112", "RFC 7534", "2620:4f:8000::/48"),
    ("srv6-sid", "RFC 9602", "5f00::/16"),
    ("unique-local", "RFC 4193", "fc00::/7"),
    ("link-local", "RFC 4291", "fe80::/10"),
    ("multicast", "RFC 4291", "ff00::/8"),
    ("site-local", "RFC 3879", "fec0::/10"),
    ("public", None, "2000::/3"),
]
SPANS6 = [(kind, rfc, int(n.network_address), int(n.broadcast_address))
          for kind, rfc, n in ((k, r, Network6(b)) for k, r, b in REGISTRY6)]

MULTICAST_SCOPES = {0: "reserved", 1: "interface-local", 2: "link-local", 3: "realm-local", 4: "admin-local",
                    5: "site-local", 8: "organization-local", 14: "global", 15: "reserved"}

# Refused as addresses everywhere; the ones with a zone only by --print (elsewhere the zone may be what
# is refused first).
BAD6 = {
    "1::2::3": SECOND_GAP, "::1::": SECOND_GAP, "1::2:3::": SECOND_GAP, "12345::": GROUP,
    "1:2:3:4:5:6:7:00000": GROUP, "1:2:3:4:5:6:7:8:9": GROUPS, "1:2:3:4:5:6:7": GROUPS, "1:2:3:4:5:6:7:8::": GROUPS,
    "::1:2:3:4:5:6:7:8": GROUPS, ":::": GROUP, ":1::": GROUP, "1::2:": GROUP, "1:": GROUP, ":1": GROUP, "::g": GROUP,
    "0x1::": GROUP, "::ffff:01.2.3.4": DOTTED_TAIL, "::ffff:1.2.3.04": DOTTED_TAIL, "::ffff:1.2.3": DOTTED_TAIL,
    "::ffff:1.2.3.4.5": DOTTED_TAIL, "::256.1.1.1": DOTTED_TAIL, "1.2.3.4::": DOTTED_TAIL, "::1.2.3.4:1": DOTTED_TAIL,
    "1:2:3:4:5:6:7:1.2.3.4": GROUPS, "1:2:3:4:5:6:7:8/64/1": BAD_LENGTH, "2001:db8::/129": OVER_128,
    "2001:db8::/": BAD_LENGTH, "::/0128": BAD_LENGTH, "::/-1": BAD_LENGTH, "::/+1": BAD_LENGTH, "::/1x": BAD_LENGTH,
    "::/ 1": BAD_LENGTH, ":: /1": GROUP, "fe80:0:0:0:0:0:0:0:": GROUP, "2001:db8:: 255.255.0.0": DOTTED_TAIL,
    "2001:db8:: ffff::": SECOND_GAP, "[::1]": GROUP, "[::1]/64": GROUP, "０::1": GROUP, "::ｆ": GROUP,
}
BAD6_ZONED = {"::1%": BAD_ZONE, "::1%/64": BAD_ZONE, "fe80::1%a%b": BAD_ZONE, "fe80::1%é": BAD_ZONE,
              "fe80::1%a/b": BAD_LENGTH}
ZONE_CHARACTERS = [chr(c) for c in range(0x21, 0x7F) if chr(c) not in "/%"]

# RFC 5952 by hand, for the rules a random value rarely meets: written form, canonical form.
RFC_5952 = [
    ("2001:DB8:0:0:0:0:0:1", "2001:db8::1"), ("2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"),
    ("2001:db8::1:1:1:1:1", "2001:db8:0:1:1:1:1:1"), ("2001:0:0:1:0:0:0:1", "2001:0:0:1::1"),
    ("2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"), ("0:0:1:0:0:0:0:0", "0:0:1::"), ("1:0:0:0:0:0:0:0", "1::"),
    ("0:0:0:0:0:0:0:0", "::"), ("0::0:1", "::1"), ("1:0:1:0:1:0:1:0", "1:0:1:0:1:0:1:0"),
    ("ABCD:EF01:2345:6789:ABCD:EF01:2345:6789", "abcd:ef01:2345:6789:abcd:ef01:2345:6789"),
    ("::ffff:c000:0201", "::ffff:192.0.2.1"), ("::FFFF:192.0.2.1", "::ffff:192.0.2.1"),
    ("::ffff:0:0", "::ffff:0.0.0.0"), ("::1.2.3.4", "::102:304"), ("::ffff:0:1.2.3.4", "::ffff:0:102:304"),
    ("0:0:0:0:1:ffff:1.2.3.4", "::1:ffff:102:304"),
    ("64:ff9b::192.0.2.33", "64:ff9b::c000:221"),
]

# Inputs other calculators are known to get wrong, each with what the answer must hold, worked out by hand.
PEER_CASES = [
    ("2001:db8:1:2:3:4:5::", {"address": "2001:db8:1:2:3:4:5:0", "mask_length": 128}),
    ("2001:db8::/62", {"reverse_zones": [f"{d}.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa" for d in range(4)]}),
    ("fe80::/10", {"reverse_zones": [f"{d}.e.f.ip6.arpa" for d in "89ab"]}),
    ("::/0", {"addresses": "340282366920938463463374607431768211456", "reverse_zones": ["ip6.arpa"],
              "first_host": "::1", "last_host": "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"}),
    ("2a02:c000:204::1", {"type": "public", "type_rfc": None, "embedded_ipv4": None}),
    ("2606:4700::1111", {"type": "public", "type_rfc": None, "embedded_ipv4": None}),
    ("2003:de:2016::1", {"type": "public", "type_rfc": None, "embedded_ipv4": None}),
    ("2002:c000:221::1/48", {"type": "6to4", "embedded_ipv4": [("kind", "6to4"), ("ipv4", "192.0.2.33")]}),
    ("2001:0000:4136:e378:8000:63bf:3fff:fdd2",
     {"type": "teredo", "embedded_ipv4": [("kind", "teredo"), ("ipv4", "192.0.2.45"), ("server", "65.54.227.120"),
                                          ("port", 40000), ("flags", 32768)]}),
    ("64:ff9b::192.0.2.33", {"type": "nat64", "embedded_ipv4": [("kind", "nat64"), ("ipv4", "192.0.2.33")]}),
    ("64:ff9b:1::c000:221", {"type": "nat64-local", "embedded_ipv4": None}),
    ("::ffff:192.0.2.1/120", {"address": "::ffff:192.0.2.1", "subnet": "::ffff:192.0.2.0",
                              "embedded_ipv4": [("kind", "ipv4-mapped"), ("ipv4", "192.0.2.1")]}),
    ("fe80::1%eth0", {"address": "fe80::1", "zone": "eth0", "cidr": "fe80::1/128"}),
    ("fe80::1%eth0/64", {"zone": "eth0", "mask_length": 64}),
    ("3fff::1", {"type": "documentation", "type_rfc": "RFC 9637"}),
    ("3fff:fff:ffff:ffff:ffff:ffff:ffff:ffff", {"type": "documentation", "type_rfc": "RFC 9637"}),
    ("3fff:1000::", {"type": "public", "type_rfc": None}),
    ("5f00::1", {"type": "srv6-sid", "type_rfc": "RFC 9602"}),
    ("2001:30::1", {"type": "drone-det", "type_rfc": "RFC 9374"}),
    ("2001:1::3", {"type": "dnssd-srp-anycast", "type_rfc": "RFC 9665"}),
    ("2001:1::4", {"type": "ietf-protocol", "type_rfc": "RFC 2928"}),
    ("ff02::1", {"multicast_scope": [("value", 2), ("name", "link-local")]}),
    ("ff1e::1", {"multicast_scope": [("value", 14), ("name", "global")]}),
    ("ff36::1", {"multicast_scope": [("value", 6), ("name", "unassigned")]}),
    ("fe80::0211:22ff:fe33:4455", {"interface_mac": "00:11:22:33:44:55"}),
    ("2001:db8::a8bb:ccff:fedd:eeff", {"interface_mac": "aa:bb:cc:dd:ee:ff"}),
    ("2001:db8::1/127", {"first_host": "2001:db8::", "last_host": "2001:db8::1"}),
    ("2001:db8::1/126", {"first_host": "2001:db8::1", "last_host": "2001:db8::3"}),
    ("::/064", {"mask_length": 64, "mask": "ffff:ffff:ffff:ffff::"}),
    ("::/80", {"wildcard": "::ffff:255.255.255.255"}),
]


def text6(address):
    """RFC 5952, whose dotted form for IPv4-mapped addresses Python 3.11 does not write."""
    value = int(address)
    if value >> 32 == 0xFFFF:
        return f"::ffff:{Address(value & TOP)}"
    return str(Address6(value))


def net_text(network):
    """A block as kestrin writes it, either family."""
    if network.version == 4:
        return str(network)
    return f"{text6(network.network_address)}/{network.prefixlen}"


def obj(*pairs):
    """A nested JSON object as parse_rows gives it: its pairs in order."""
    return list(pairs)


def read6(text):
    """The address, length and zone an IPv6 argument names."""
    body, slash, length = text.partition("/")
    address, percent, zone = body.partition("%")
    return Address6(address), int(length) if slash else 128, zone if percent else None


def is6(text):
    return ":" in text


def host_range6(network):
    if network.prefixlen == 128:
        return network.network_address, network.network_address
    if network.prefixlen == 127:
        return network.network_address, network.network_address + 1
    return network.network_address + 1, network.broadcast_address


def address_type6(value):
    for kind, rfc, first, last in SPANS6:
        if first <= value <= last:
            return kind, rfc
    return "reserved", "RFC 4291"


def reverse_zones6(network):
    n = network.prefixlen
    nibbles = f"{int(network.network_address):032x}"
    fixed = list(reversed(nibbles[: n // 4]))
    if n % 4 == 0:
        return [".".join([*fixed, "ip6.arpa"])]
    base = int(nibbles[n // 4], 16)
    return [".".join([f"{d:x}", *fixed, "ip6.arpa"]) for d in range(base, base + 2 ** (4 - n % 4))]


def embedded_ipv4(value):
    address = Address6(value)
    if address.ipv4_mapped:
        return obj(("kind", "ipv4-mapped"), ("ipv4", str(address.ipv4_mapped)))
    if address.sixtofour:
        return obj(("kind", "6to4"), ("ipv4", str(address.sixtofour)))
    if address.teredo:
        server, client = address.teredo
        return obj(("kind", "teredo"), ("ipv4", str(client)), ("server", str(server)),
                   ("port", (value >> 32 & 0xFFFF) ^ 0xFFFF), ("flags", value >> 48 & 0xFFFF))
    if value >> 32 == 0x0064FF9B << 64:
        return obj(("kind", "nat64"), ("ipv4", str(Address(value & TOP))))
    return None


def multicast_scope(value):
    if value >> 120 != 0xFF:
        return None
    scope = value >> 112 & 0xF
    return obj(("value", scope), ("name", MULTICAST_SCOPES.get(scope, "unassigned")))


def interface_mac(value):
    octets = value.to_bytes(16, "big")
    if octets[11:13] != b"\xff\xfe":
        return None
    return ":".join(f"{b:02x}" for b in (octets[8] ^ 0x02, *octets[9:11], *octets[13:16]))


def expected_print6(text):
    address, n, zone = read6(text)
    network = Network6((address, n), strict=False)
    first, last = host_range6(network)
    value = int(address)
    kind, rfc = address_type6(value)
    return {
        "address": text6(address),
        "mask_length": n,
        "cidr": f"{text6(address)}/{n}",
        "class": None,
        "mask": text6(network.netmask),
        "subnet_bits": None,
        "host_bits": 128 - n,
        "max_subnets": None,
        "max_hosts": None,
        "subnet": text6(network.network_address),
        "broadcast": None,
        "first_host": text6(first),
        "last_host": text6(last),
        "mask_kind": None,
        "wildcard": text6(network.hostmask),
        "addresses": str(network.num_addresses),
        "address_hex": f"0x{value:032X}",
        "mask_hex": f"0x{int(network.netmask):032X}",
        "address_int": str(value),
        "type": kind,
        "type_rfc": rfc,
        "reverse_pointer": address.reverse_pointer,
        "reverse_zones": reverse_zones6(network),
        "version": 6,
        "address_full": address.exploded,
        "zone": zone,
        "embedded_ipv4": embedded_ipv4(value),
        "multicast_scope": multicast_scope(value),
        "interface_mac": interface_mac(value),
    }


def expected_print_any(text):
    return expected_print6(text) if is6(text) else expected_print(text)


def split_row6(block):
    first, last = host_range6(block)
    return {"subnet": net_text(block), "first_host": text6(first), "last_host": text6(last),
            "addresses": str(block.num_addresses)}


def collapse_both(blocks):
    """collapse_addresses per family, IPv4 first: ipaddress refuses a mixed list."""
    return [{"cidr": net_text(n)} for version in (4, 6)
            for n in ipaddress.collapse_addresses([b for b in blocks if b.version == version])]


def overlap_pairs(entries):
    """entries: (block, line, from stdin) in input order. The plain O(n²) reading: each block inside another,
    or equal to an earlier one, with the smallest such block, the earliest of equals; as (entry, outer entry)
    in the order of the rows."""
    pairs = []
    for i, (block, *_) in enumerate(entries):
        best = None
        for j, (other, *_) in enumerate(entries):
            if j == i or other.version != block.version:
                continue
            if (other == block and j < i) or (other != block and block.subnet_of(other)):
                if best is None or other.prefixlen > entries[best][0].prefixlen:
                    best = j
        if best is not None:
            pairs.append(((block.version, int(block.network_address), block.prefixlen, i), best))
    return [(key[3], best) for key, best in sorted(pairs)]


def expected_overlaps(entries):
    source = lambda entry: "stdin" if entry[2] else "argument"
    return [{"block": net_text(entries[i][0]), "line": entries[i][1], "inside": net_text(entries[j][0]),
             "inside_line": entries[j][1], "relation": "equal" if entries[i][0] == entries[j][0] else "inside",
             "source": source(entries[i]), "inside_source": source(entries[j])}
            for i, j in overlap_pairs(entries)]


def expected_exclude(networks, blocks):
    """Intervals: the networks' addresses merged, the blocks' cut out, what is left summarized."""
    result = []
    for version, make in ((4, Address), (6, Address6)):
        spans = sorted((int(n.network_address), int(n.broadcast_address)) for n in networks if n.version == version)
        kept = []
        for first, last in spans:
            if kept and first <= kept[-1][1] + 1:
                kept[-1][1] = max(kept[-1][1], last)
            else:
                kept.append([first, last])
        for block in (b for b in blocks if b.version == version):
            cut_first, cut_last = int(block.network_address), int(block.broadcast_address)
            pieces = []
            for first, last in kept:
                if last < cut_first or first > cut_last:
                    pieces.append([first, last])
                    continue
                if first < cut_first:
                    pieces.append([first, cut_first - 1])
                if last > cut_last:
                    pieces.append([cut_last + 1, last])
            kept = pieces
        result += ipaddress.collapse_addresses(itertools.chain.from_iterable(
            ipaddress.summarize_address_range(make(first), make(last)) for first, last in kept))
    return [{"cidr": net_text(n)} for n in result]


def excluded_by_ipaddress(networks, blocks):
    """The same answer through address_exclude, to keep the interval code honest."""
    result = []
    for version in (4, 6):
        kept = list(ipaddress.collapse_addresses([n for n in networks if n.version == version]))
        for block in (b for b in blocks if b.version == version):
            pieces = []
            for network in kept:
                if block.subnet_of(network):
                    pieces += network.address_exclude(block)
                elif not network.subnet_of(block):
                    pieces.append(network)
            kept = pieces
        result += ipaddress.collapse_addresses(kept)
    return [{"cidr": net_text(n)} for n in result]


# Text mode gives the same answers as the JSON rows.


def print_text_difference6(text, rows, names):
    """Each text block against its JSON row: IPv4 blocks as before, IPv6 ones label by label. names
    collects the address type names shown for each type."""
    blocks = text.rstrip("\n").split("\n\n") if text else []
    if len(blocks) != len(rows):
        return f"{len(blocks)} text blocks for {len(rows)} JSON rows"
    for block, row in zip(blocks, rows):
        if row["version"] == 4:
            difference = text_difference("print", block + "\n", [row])
            if difference:
                return difference
            continue
        fields = dict(line.split(": ", 1) for line in block.splitlines() if ": " in line)
        want = {"主机 IP": row["cidr"], "子网掩码": row["mask"], "主机位": str(row["host_bits"]),
                "子网": f"{row['subnet']}/{row['mask_length']}",
                "当前主机范围": f"{row['first_host']} 到 {row['last_host']}", "通配符掩码": row["wildcard"],
                "地址数": row["addresses"], "十六进制地址": row["address_hex"], "十六进制掩码": row["mask_hex"],
                "整数地址": row["address_int"], "反向解析名": row["reverse_pointer"],
                "反向区域": " ".join(row["reverse_zones"]), "完整地址": row["address_full"]}
        if row["zone"] is not None:
            want["区域"] = row["zone"]
        if row["interface_mac"] is not None:
            want["接口 MAC"] = row["interface_mac"]
        for label, value in want.items():
            got = fields.get(label)
            if got is None or (got.split() != value.split() if label == "反向区域" else got != value):
                return f"text of {row['cidr']}: {label} {got!r}, expected {value!r}"
        optional = {"区域": row["zone"], "内嵌 IPv4": row["embedded_ipv4"], "组播范围": row["multicast_scope"],
                    "接口 MAC": row["interface_mac"]}
        for label, value in optional.items():
            if (label in fields) != (value is not None):
                return f"text of {row['cidr']}: {label} {'shown' if label in fields else 'missing'}, JSON {value!r}"
        embedded = dict(row["embedded_ipv4"] or [])
        tokens = set(re.split(r"[\s(),，:：]+", fields.get("内嵌 IPv4", "")))
        missing = [str(embedded[k]) for k in ("ipv4", "server", "port")
                   if k in embedded and str(embedded[k]) not in tokens]
        scope = dict(row["multicast_scope"] or [])
        if scope and str(scope["value"]) not in re.split(r"[\s()]+", fields["组播范围"]):
            missing.append(str(scope["value"]))
        kind = fields.get("地址类型", "")
        if missing or not kind.strip() or (row["type_rfc"] and not kind.endswith(f"({row['type_rfc']})")):
            return f"text of {row['cidr']} lacks {missing or row['type_rfc'] or '地址类型'}"
        names.setdefault(row["type"], set()).add(kind.split(" (")[0])
    return None


def check_type_names(findings, names):
    """The type names have no oracle: one name for each type, no name for two."""
    for kind, shown in names.items():
        if len(shown) != 1:
            findings.add("print6 text", kind, f"one type shown as {sorted(shown)}")
    owners = {}
    for kind, shown in names.items():
        for name in shown:
            owners.setdefault(name, set()).add(kind)
    for name, kinds in owners.items():
        if len(kinds) != 1:
            findings.add("print6 text", name, f"one name for types {sorted(kinds)}")


def lines_difference(text, rows):
    want = [row["cidr"] for row in rows]
    lines = text.splitlines()
    return None if lines == want else f"text lines {lines[:4]}, JSON {want[:4]}"


def split6_text_difference(text, rows):
    body = [line.split() for line in text.splitlines()[1:]]
    want = [[r["subnet"], r["first_host"], r["last_host"], r["addresses"]] for r in rows]
    return None if body == want else f"text rows {body[:3]}, JSON {want[:3]}"


def overlaps_text_difference(text, rows, sources):
    """One table a family, each under a heading; each row holds the block, its place, the outer block, its
    place and the relation. Places and relations are words: each kind must read one way, apart from the
    other kind. sources: for each row, whether the block and the outer block came from stdin."""
    lines = [line for line in text.splitlines() if line.strip()]
    body = [line for line in lines if "/" in line.split()[0]]
    headings = len(lines) - len(body)
    families = len({":" in row["block"] for row in rows})
    if headings != families or len(body) != len(rows):
        return f"{headings} headings and {len(body)} rows for {families} families and {len(rows)} JSON rows"
    forms = {}
    for line, row, (block_stdin, inside_stdin) in zip(body, rows, sources):
        match = re.fullmatch(r"(\S+)\s+(.*?)\s+(\S+/\d+)\s+(.*?)\s+(\S+)", line.strip())
        if not match or match.group(1) != row["block"] or match.group(3) != row["inside"]:
            return f"text row {line!r} for {row}"
        for place, number, stdin in ((match.group(2), row["line"], block_stdin),
                                     (match.group(4), row["inside_line"], inside_stdin)):
            if re.findall(r"\d+", place) != [str(number)]:
                return f"text row {line!r}: place {place!r}, expected number {number}"
            forms.setdefault(("stdin", stdin), set()).add(re.sub(r"\d+", "N", place))
        forms.setdefault(("relation", row["relation"]), set()).add(match.group(5))
    words = [next(iter(shown)) for shown in forms.values()]
    if any(len(shown) != 1 for shown in forms.values()) or len(set(words)) != len(words):
        return f"places and relations read {sorted(map(sorted, forms.values()))} for {sorted(forms)}"
    return None


def check_text_by(findings, part, args, rows, difference_of, stdin=b""):
    if rows is None:
        return
    flags = [a for a in args if a != "--json"]
    _, out, _ = run(flags, stdin)
    difference = difference_of(out, rows)
    if difference:
        findings.add(part, " ".join(flags), difference)


def check_message(findings, part, args, line, env=None):
    """A usage error whose message is set word for word: status 2, nothing on stdout, just that line."""
    done = subprocess.run([KESTRIN, *args], capture_output=True, timeout=120, env=env)
    status, out, err = done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")
    if status != 2 or out or err.splitlines() != [line]:
        findings.add(part, " ".join(args), f"status {status}, stdout {out[:80]!r}, stderr {err.splitlines()[:3]}; "
                     f"expected status 2, no stdout and {line!r}")


def zone_message(text):
    return f'kestrin: {ZONE_ELSEWHERE} "{text}"'


# Inputs, generated from the seed.


def random_value6(rng):
    roll = rng.random()
    if roll < 0.25:
        return rng.getrandbits(128)
    if roll < 0.55:
        groups = [rng.choice([0, 0, 0, 1, 0xFFFF, rng.getrandbits(16), rng.getrandbits(8)]) for _ in range(8)]
        return sum(g << (112 - 16 * i) for i, g in enumerate(groups))
    if roll < 0.65:  # an EUI-64 interface identifier
        return rng.getrandbits(128) & ~(0xFFFF << 24) | 0xFFFE << 24
    _, _, first, last = rng.choice(SPANS6)
    return rng.randint(first, last)


def spell6(rng, value):
    """One of the texts that name value: any case, leading zeros, `::` over any run of zero groups, a
    dotted tail."""
    dotted = rng.random() < 0.15
    groups = [value >> (112 - 16 * i) & 0xFFFF for i in range(6 if dotted else 8)]
    words = []
    for group in groups:
        digits = f"{group:x}"
        if rng.random() < 0.3:
            digits = digits.zfill(rng.randint(len(digits), 4))
        if rng.random() < 0.3:
            digits = "".join(rng.choice([c, c.upper()]) for c in digits)
        words.append(digits)
    tail = [str(Address(value & TOP))] if dotted else []
    runs = []
    start = None
    for i, group in enumerate([*groups, 1]):
        if group == 0 and start is None:
            start = i
        elif group != 0 and start is not None:
            runs.append((start, i))
            start = None
    if runs and rng.random() < 0.8:
        start, stop = rng.choice(runs)
        left = rng.randint(start, stop - 1)
        right = rng.randint(left + 1, stop)
        text = ":".join(words[:left]) + "::" + ":".join(words[right:] + tail)
    else:
        text = ":".join(words + tail)
    assert int(Address6(text)) == value, (text, value)
    return text


def random_length6(rng):
    return rng.choice([rng.randint(0, 128), rng.randint(96, 128), rng.randint(0, 12), rng.choice([0, 1, 64, 127, 128])])


def write6(rng, value, n, zone=None):
    """An IPv6 argument: n None for no length."""
    text = spell6(rng, value)
    if zone is not None:
        text += f"%{zone}"
    if n is not None:
        text += f"/{n:03d}" if n < 100 and rng.random() < 0.03 else f"/{n}"
    return text


def random_zone(rng, quoted=False):
    """quoted: for a zone an error message quotes, which leaves out the characters it would escape."""
    characters = [c for c in ZONE_CHARACTERS if c not in '"\\'] if quoted else ZONE_CHARACTERS
    return "".join(rng.choice(characters) for _ in range(rng.randint(1, 12)))


def print6_inputs(rng):
    inputs = []
    for _ in range(3000):
        zone = random_zone(rng) if rng.random() < 0.1 else None
        inputs.append(write6(rng, random_value6(rng), None if rng.random() < 0.25 else random_length6(rng), zone))
    for n in range(129):
        inputs += [f"::/{n}", f"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff/{n}", write6(rng, random_value6(rng), n)]
    # Each registry block at its ends, just past them and inside.
    for _, _, first, last in SPANS6:
        for value in (first - 1, first, last, last + 1, rng.randint(first, last)):
            if 0 <= value <= TOP6:
                inputs += [write6(rng, value, None), write6(rng, value, 128), write6(rng, value, 127),
                           write6(rng, value, random_length6(rng))]
    for scope in range(16):
        inputs.append(write6(rng, 0xFF << 120 | rng.getrandbits(4) << 116 | scope << 112 | rng.getrandbits(112), None))
    return inputs


def block_set6(rng, count):
    """Like block_set: blocks crowded into one region so that they overlap, repeat, nest and touch."""
    region = Network6((random_value6(rng), rng.randint(0, 120)), strict=False)
    blocks = []
    for _ in range(count):
        roll = rng.random()
        if blocks and roll < 0.15:
            blocks.append(rng.choice(blocks))
        elif blocks and roll < 0.35 and (outer := rng.choice(blocks)).prefixlen < 128:
            inner = rng.randint(outer.prefixlen + 1, min(128, outer.prefixlen + rng.choice([2, 8, 128])))
            spot = int(outer.network_address) + rng.randrange(outer.num_addresses)
            blocks.append(Network6((spot, inner), strict=False))
        elif blocks and roll < 0.55:
            near = rng.choice(blocks)
            step = near.num_addresses * rng.choice([-1, 1])
            if 0 <= int(near.network_address) + step <= TOP6:
                blocks.append(Network6((int(near.network_address) + step, near.prefixlen)))
        else:
            length = rng.randint(region.prefixlen, min(128, region.prefixlen + rng.choice([4, 16, 128])))
            spot = int(region.network_address) + rng.randrange(region.num_addresses)
            blocks.append(Network6((spot, length), strict=False))
    return blocks


def block_text_any(rng, block):
    """A block as --aggregate reads it: a plain address is one address."""
    if block.version == 4:
        return block_text(rng, block)
    plain = block.prefixlen == 128 and rng.random() < 0.5
    return write6(rng, int(block.network_address), None if plain else block.prefixlen)


def unaligned6(rng, count):
    texts = []
    while len(texts) < count:
        length = rng.randint(0, 127)
        value = random_value6(rng)
        if value & ((1 << (128 - length)) - 1):
            texts.append(write6(rng, value, length))
    return texts


# The parts of the test for IPv6 and both families.


def check_print6(findings, rng):
    inputs = print6_inputs(rng)
    mixed = inputs + [write(rng, random_address(rng), rng.randint(1, 32)) for _ in range(300)]
    rng.shuffle(mixed)
    stdin = "".join(text + "\n" for text in mixed).encode()
    check_answer(findings, "print6 stdin", f"{len(mixed)} generated addresses", ["--print", "--json", "-"],
                 [expected_print_any(t) for t in mixed], stdin, inputs=mixed)
    sample = rng.sample(mixed, 300) + [text for text, _ in PEER_CASES]
    args = ["--print", "--json", *sample]
    rows = check_answer(findings, "print6 arguments", f"{len(sample)} arguments", args,
                        [expected_print_any(t) for t in sample], inputs=sample)
    names = {}
    check_text_by(findings, "print6 text", args, rows, lambda out, rows: print_text_difference6(out, rows, names))
    check_type_names(findings, names)
    check_peer_cases(findings)

    # Every bad form once on stdin, each after a good line; a few of them as arguments.
    reason = BAD6 | BAD6_ZONED
    bad = list(reason)
    stdin = "".join(f"::{i:x}\n{text}\n" for i, text in enumerate(bad)).encode()
    check_answer(findings, "print6 refusal", "each bad form on stdin", ["--print", "--json", "-"],
                 [expected_print6(f"::{i:x}") for i in range(len(bad))], stdin, 1,
                 [f'kestrin: 第 {2 * i + 2} 行: {reason[text]} "{text}"' for i, text in enumerate(bad)])
    for text in rng.sample(bad, 12):
        check_message(findings, "print6 refusal", ["--print", "--json", "::1", text, "1.2.3.4"],
                      f'kestrin: {reason[text]} "{text}"')
    good = inputs[:400]
    for kind, end in BATCH_ENDS + [("skip", "")]:
        stdin, answered, refused = stdin_batch(rng, rng.randint(1, 60) if kind != "skip" else 1, good,
                                               bad, kind, end)
        check_answer(findings, "print6 stdin errors", stdin.decode(), ["--print", "--json", "-"],
                     [expected_print6(t) for _, t in answered], stdin, 1 if refused else 0,
                     [f'kestrin: 第 {n} 行: {reason[t]} "{t}"' for n, t in refused])


def check_peer_cases(findings):
    for text, canonical in RFC_5952:
        if text6(Address6(text)) != canonical:
            findings.add("print6 oracle", text, f"own writing {text6(Address6(text))!r}, table {canonical!r}")
    texts = [text for text, _ in RFC_5952]
    check_answer(findings, "print6 rfc5952", "the RFC 5952 table", ["--print", "--json", *texts],
                 [expected_print6(text) for text in texts], inputs=texts)
    for text, fields in PEER_CASES:
        want = expected_print6(text)
        if any(want[key] != value for key, value in fields.items()):
            findings.add("print6 oracle", text, f"own answer disagrees with the hand-worked {fields}")
    # Lines longer than a small buffer, read whole: a cut line would read /6 for /64.
    lines = ["2001:db8:12:34::1/64", " " * (4096 - 14) + "2001:db8::1/64", "2001:db8:12:34::1/64" + "\t" * 4076]
    stdin = "".join(line + "\n" for line in lines).encode()
    check_answer(findings, "print6 stdin lines", "2001:db8:12:34::1/64 and 4096-byte lines",
                 ["--print", "--json", "-"], [expected_print6(line.strip()) for line in lines], stdin)


def check_split6(findings, rng):
    cases = []
    for _ in range(50):
        n = random_length6(rng)
        plain = rng.random() < 0.1
        text = write6(rng, random_value6(rng), None if plain else n)
        n = 128 if plain else n
        cases.append((text, rng.randint(n, min(128, n + 6))))
    cases += [("::/0", 0), ("::/0", 1), ("::/0", 3), ("8000::/1", 2), ("2001:db8::1", 128), ("::ffff:0:0/96", 98),
              ("2001:db8::/126", 127), ("2001:db8::/126", 128), ("fe80::1/10", 12), ("ffff::/0", 2),
              ("ffff:ffff:ffff:ffff:ffff:ffff:ffff:fff0/124", 128), ("ffff:ffff:ffff:ffff::1/64", 66)]
    for index, (text, length) in enumerate(cases):
        args = ["--split", str(length), "--json", text]
        network = read_network_any(text)
        rows = check_answer(findings, "split6", " ".join(args), args,
                            [split_row6(s) for s in network.subnets(new_prefix=length)])
        if index % 6 == 0:
            check_text_by(findings, "split6 text", args, rows, split6_text_difference)
    for length, network in [("129", "::/0"), ("63", "2001:db8::/64"), ("127", "2001:db8::1"), ("1", "8000::/2")]:
        check_refusal(findings, "split6 refusal", ["--split", length, network], length)
    for network in ["2001:db8::/129", "1::2::3", "2001:db8:: ffff::"]:
        check_message(findings, "split6 refusal", ["--split", "128", network], f'kestrin: {BAD6[network]} "{network}"')
    check_message(findings, "split6 refusal", ["--split", "128", "fe80::%eth0/126"], zone_message("fe80::%eth0/126"))
    check_split6_streams(findings)


def first_lines(args, count, seconds):
    """The first count lines of a run, or what came within the time; the run is then stopped."""
    got = b""
    with subprocess.Popen([KESTRIN, *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as process:
        deadline = time.monotonic() + seconds
        while got.count(b"\n") < count and (left := deadline - time.monotonic()) > 0:
            ready, _, _ = select.select([process.stdout], [], [], left)
            if not ready:
                break
            chunk = os.read(process.stdout.fileno(), 1 << 16)
            if not chunk:
                break
            got += chunk
        process.kill()
    return got.decode("utf-8", "replace").split("\n")[:count]


def check_split6_streams(findings):
    """2^128 rows: the first must come at once, as through `| head -n 3`."""
    first = [split_row6(Network6((value, 128))) for value in range(3)]
    lines = first_lines(["--split", "128", "::/0"], 3, 10)
    want = [[r["subnet"], r["first_host"], r["last_host"], r["addresses"]] for r in first[:2]]
    if len(lines) < 3 or [line.split() for line in lines[1:]] != want:
        findings.add("split6 streamed", "--split 128 ::/0", f"first lines within 10 s: {lines}, expected rows {want}")
    lines = first_lines(["--split", "128", "--json", "::/0"], 3, 10)
    try:
        difference = rows_difference(parse_rows("".join(line + "\n" for line in lines)), first)
    except ValueError as error:
        difference = str(error)
    if len(lines) < 3 or difference:
        findings.add("split6 streamed", "--split 128 --json ::/0", f"first lines within 10 s: {lines}; {difference}")


def check_range6(findings, rng):
    mapped = int(Network6("::ffff:0:0/96").network_address)
    cases = [(0, 0), (0, TOP6), (TOP6, TOP6), (1, TOP6 - 1), (2**127 - 1, 2**127), (2**64 - 1, 2**64 + 1),
             (mapped, mapped + TOP), (mapped + 1, mapped + TOP), (0, 2**64)]
    for _ in range(60):
        first = random_value6(rng)
        cases.append((first, min(TOP6, first + rng.randrange(2 ** rng.randint(0, 128)))))
    for index, (first, last) in enumerate(cases):
        args = ["--range", "--json", spell6(rng, first), spell6(rng, last)]
        want = [{"cidr": net_text(n)} for n in ipaddress.summarize_address_range(Address6(first), Address6(last))]
        rows = check_answer(findings, "range6", " ".join(args[2:]), args, want)
        if index % 6 == 0:
            check_text_by(findings, "range6 text", args, rows, lines_difference)
    check_refusal(findings, "range6 refusal", ["--range", "2001:db8::2", "2001:db8::1"], "2001:db8::2")
    for first, last in [("::1/128", "::2"), ("::1", "::2::")]:
        check_refusal(findings, "range6 refusal", ["--range", first, last], first if "/" in first else last)
    for first, last in [("1.2.3.4", "::1"), ("::1", "1.2.3.4"), ("0.0.0.0", "::ffff:255.255.255.255")]:
        check_message(findings, "range6 refusal", ["--range", first, last],
                      f'kestrin: 起始地址和结束地址须属同一地址族 "{last}"')
    for first, last in [("fe80::1%eth0", "fe80::2"), ("fe80::1", "fe80::2%eth0")]:
        check_message(findings, "range6 zone", ["--range", first, last], zone_message(first if "%" in first else last))


def check_aggregate6(findings, rng):
    for index in range(50):
        blocks = block_set(rng, rng.randint(0, 15)) + block_set6(rng, rng.randint(1, 30))
        if rng.random() < 0.05:
            blocks.append(Network6("::/0"))
        rng.shuffle(blocks)
        args = ["--aggregate", "--json", *(block_text_any(rng, b) for b in blocks)]
        rows = check_answer(findings, "aggregate6 arguments", " ".join(args[2:]), args, collapse_both(blocks))
        if index % 6 == 0:
            check_text_by(findings, "aggregate6 text", args, rows, lines_difference)
    spread = [Network6((random_value6(rng), random_length6(rng)), strict=False) for _ in range(5000)]
    sets = [block_set(rng, rng.randint(0, 300)) + block_set6(rng, rng.randint(100, 2000)) for _ in range(5)]
    for blocks in sets + [spread]:
        rng.shuffle(blocks)
        lines = [block_text_any(rng, b) for b in blocks]
        stdin = "".join(line + rng.choice(["\n", "\r\n"]) for line in lines).encode()
        # Part of the list as arguments around the "-".
        head, tail = rng.randint(0, 5), rng.randint(0, 5)
        args = ["--aggregate", "--json", *lines[:head], "-", *lines[len(lines) - tail:]]
        check_answer(findings, "aggregate6 stdin", f"{len(blocks)} blocks from {lines[0]}", args,
                     collapse_both(blocks + blocks[:head] + blocks[len(blocks) - tail:]), stdin)

    good = [block_text_any(rng, b) for b in block_set(rng, 50) + block_set6(rng, 150)]
    unaligned = unaligned6(rng, 30)
    zoned = [f"fe80::{rng.getrandbits(16):x}%{random_zone(rng, quoted=True)}" for _ in range(10)]
    reason = BAD6 | {t: HOST_BITS for t in unaligned} | {t: ZONE_ELSEWHERE for t in zoned}
    for kind, end in BATCH_ENDS + [("skip", "")]:
        stdin, answered, refused = stdin_batch(rng, rng.randint(1, 80) if kind != "skip" else 1, good,
                                               list(reason), kind, end)
        check_answer(findings, "aggregate6 stdin errors", stdin.decode(), ["--aggregate", "--json", "-"],
                     collapse_both([read_block_any(t) for _, t in answered]), stdin, 1 if refused else 0,
                     [f'kestrin: 第 {n} 行: {reason[t]} "{t}"' for n, t in refused])
    for text in unaligned[:5] + list(BAD6)[:10]:
        check_refusal(findings, "aggregate6 refusal", ["--aggregate", "2001:db8::/32", text, "10.0.0.0/8"], text)
    check_message(findings, "aggregate6 refusal", ["--aggregate", "::/0", zoned[0]], zone_message(zoned[0]))


def read_network_any(text):
    """A NETWORK as --split and --exclude read it: host bits cleared."""
    return Network6(read6(text)[:2], strict=False) if is6(text) else read_network(text)


def read_block_any(text):
    """A block as --aggregate, --overlaps and --exclude's list read it: a plain address is one address."""
    if not is6(text):
        return read_aggregate_block(text)
    address, n, _ = read6(text)
    return Network6((address, n))


def place_entries(rng, texts):
    """Spreads a list over arguments and stdin lines: the operands, the stdin, each entry's line (its
    operand position or stdin line number) and whether it came from stdin, in input order."""
    layout = rng.choice(["arguments", "arguments", "stdin", "both"])
    if layout == "arguments":
        return texts, b"", [(i + 1, False) for i in range(len(texts))]
    cut = sorted(rng.randint(0, len(texts)) for _ in range(2)) if layout == "both" else [0, len(texts)]
    before, piped, after = texts[: cut[0]], texts[cut[0] : cut[1]], texts[cut[1] :]
    lines, places = [], []
    for text in piped:
        while rng.random() < 0.2:
            lines.append(rng.choice(["", "# note", "  "]))
        lines.append(rng.choice(["", " ", "\t"]) + text)
        places.append((len(lines), True))
    stdin = "".join(line + rng.choice(["\n", "\r\n"]) for line in lines).encode()
    operands = [*before, "-", *after]
    places = ([(i + 1, False) for i in range(len(before))] + places
              + [(len(before) + 2 + i, False) for i in range(len(after))])
    return operands, stdin, places


def check_overlaps(findings, rng):
    for index in range(60):
        blocks = []
        if rng.random() < 0.8:
            blocks += block_set(rng, rng.randint(1, 8))
        if rng.random() < 0.8 or not blocks:
            blocks += block_set6(rng, rng.randint(1, 8))
        if rng.random() < 0.05:
            blocks += [Network("0.0.0.0/0"), Network6("::/0")]
        rng.shuffle(blocks)
        texts = [str(b) if b.version == 4 else block_text_any(rng, b) for b in blocks]
        operands, stdin, places = place_entries(rng, texts)
        entries = [(b, line, stdin) for b, (line, stdin) in zip(blocks, places)]
        want = expected_overlaps(entries)
        args = ["--overlaps", "--json", *operands]
        rows = check_answer(findings, "overlaps", f"{' '.join(operands)} <<< {stdin.decode()!r}", args, want, stdin,
                            1 if want else 0)
        if index % 5 == 0 and rows:
            sources = [(places[i][1], places[j][1]) for i, j in overlap_pairs(entries)]
            flags = ["--overlaps", *operands]
            _, out, _ = run(flags, stdin)
            difference = overlaps_text_difference(out, rows, sources)
            if difference:
                findings.add("overlaps text", f"{' '.join(flags)} <<< {stdin.decode()!r}", difference)
    fixed = [(["10.0.0.0/8", "10.0.0.0/8", "10.0.0.0/8"], [(2, 1, "equal"), (3, 1, "equal")]),
             (["10.1.0.0/16", "10.0.0.0/8", "10.1.0.0/16", "10.1.2.0/24"],
              [(1, 2, "inside"), (3, 1, "equal"), (4, 1, "inside")]),
             (["10.0.0.0/9", "10.128.0.0/9", "10.0.0.0/8"], [(1, 3, "inside"), (2, 3, "inside")]),
             (["::/0", "2001:db8::1", "0.0.0.0/0", "2001:db8::/32", "2001:db8::/32"],
              [(2, 4, "inside"), (4, 1, "inside"), (5, 4, "equal")]),
             (["10.0.0.0/8", "11.0.0.0/8", "2001:db8::/33", "2001:db8:8000::/33"], [])]
    for texts, pairs in fixed:
        blocks = [read_block_any(t) for t in texts]
        want = expected_overlaps([(b, i + 1, False) for i, b in enumerate(blocks)])
        hand = sorted(((blocks[b - 1].version, int(blocks[b - 1].network_address), blocks[b - 1].prefixlen, b),
                       {"block": net_text(blocks[b - 1]), "line": b, "inside": net_text(blocks[i - 1]),
                        "inside_line": i, "relation": r, "source": "argument", "inside_source": "argument"})
                      for b, i, r in pairs)
        if want != [row for _, row in hand]:
            findings.add("overlaps oracle", " ".join(texts), f"reference {want}, hand-worked {[r for _, r in hand]}")
        check_answer(findings, "overlaps", " ".join(texts), ["--overlaps", "--json", *texts], want, b"",
                     1 if want else 0)

    good = [str(b) for b in block_set(rng, 40)] + [block_text_any(rng, b) for b in block_set6(rng, 40)]
    unaligned = unaligned6(rng, 10) + ["10.0.0.1/8", "192.168.1.1/24"]
    zoned = [f"fe80::1%{random_zone(rng, quoted=True)}" for _ in range(5)]
    reason = BAD6 | BAD_ADDRESSES | {t: HOST_BITS for t in unaligned} | {t: ZONE_ELSEWHERE for t in zoned}
    for kind, end in BATCH_ENDS:
        stdin, answered, refused = stdin_batch(rng, rng.randint(2, 40), good, list(reason), kind, end)
        want = expected_overlaps([(read_block_any(t), n, True) for n, t in answered])
        check_answer(findings, "overlaps stdin errors", stdin.decode(), ["--overlaps", "--json", "-"], want, stdin,
                     1 if refused or want else 0, [f'kestrin: 第 {n} 行: {reason[t]} "{t}"' for n, t in refused])
    for text in unaligned[:4] + list(BAD6)[:6] + ["1.2.3.4/33"]:
        check_refusal(findings, "overlaps refusal", ["--overlaps", "10.0.0.0/8", text, "::/0"], text)
    check_message(findings, "overlaps refusal", ["--overlaps", "::/0", zoned[0]], zone_message(zoned[0]))


def check_exclude(findings, rng):
    cases = [(["0.0.0.0/0"], ["10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"]),
             (["::/0"], ["fc00::/7", "fe80::/10", "ff00::/8"]), (["::/0", "0.0.0.0/0"], ["::/0", "0.0.0.0/0"]),
             (["::/0"], ["::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"]), (["10.1.2.3"], ["10.0.0.0/9"]),
             (["2001:db8::1/32", "10.0.0.0/31"], ["2001:db8::/33", "10.0.0.1", "2001:db8:8000::1"])]
    for _ in range(55):
        networks, texts = [], []
        for _ in range(rng.randint(1, 3)):
            if rng.random() < 0.4:
                address = random_address(rng)
                text = str(address) if rng.random() < 0.2 else write(rng, address, rng.randint(8, 30))
                networks.append(read_network(text))
            else:
                n = random_length6(rng)
                plain = rng.random() < 0.1
                text = write6(rng, random_value6(rng), None if plain else n)
                networks.append(read_network_any(text))
            texts.append(text)
        blocks = []
        for _ in range(rng.randint(1, 6)):
            base = rng.choice(networks)
            width = base.max_prefixlen
            roll = rng.random()
            if roll < 0.5:  # inside
                length = rng.randint(base.prefixlen, min(width, base.prefixlen + rng.choice([1, 4, width])))
                spot = int(base.network_address) + rng.randrange(base.num_addresses)
            elif roll < 0.65:  # around
                length = rng.randint(0, base.prefixlen)
                spot = int(base.network_address)
            elif roll < 0.8:  # beside
                length = base.prefixlen
                spot = (int(base.network_address) + base.num_addresses * rng.choice([-1, 1])) % 2**width
            else:  # anywhere
                length = rng.randint(0, width)
                spot = rng.getrandbits(width)
            blocks.append((Network if width == 32 else Network6)((spot, length), strict=False))
        cases.append((texts, [block_text_any(rng, b) for b in blocks]))
    for index, (texts, cuts) in enumerate(cases):
        networks = [read_network_any(t) for t in texts]
        blocks = [read_block_any(t) for t in cuts]
        want = expected_exclude(networks, blocks)
        if want != excluded_by_ipaddress(networks, blocks):
            findings.add("exclude oracle", f"{cuts} {texts}", "intervals and address_exclude disagree")
        operands, stdin, _ = place_entries(rng, texts) if index % 3 == 0 else (texts, b"", None)
        args = ["--exclude", ",".join(cuts), "--json", *operands]
        rows = check_answer(findings, "exclude", f"{' '.join(args)} <<< {stdin.decode()!r}", args, want, stdin)
        if index % 6 == 0 and rows is not None:
            _, out, _ = run([a for a in args if a != "--json"], stdin)
            difference = lines_difference(out, rows)
            if difference:
                findings.add("exclude text", " ".join(args), difference)

    good = ([write6(rng, random_value6(rng), random_length6(rng)) for _ in range(30)]
            + [str(random_address(rng)) for _ in range(10)])
    zoned = [f"fe80::1%{random_zone(rng, quoted=True)}/64" for _ in range(5)]
    reason = BAD6 | BAD_ADDRESSES | {t: ZONE_ELSEWHERE for t in zoned}
    cuts = "10.0.0.0/9,2000::/3,::1"
    for kind, end in BATCH_ENDS:
        stdin, answered, refused = stdin_batch(rng, rng.randint(2, 30), good, list(reason), kind, end)
        networks = [read_network_any(t) for _, t in answered]
        check_answer(findings, "exclude stdin errors", stdin.decode(), ["--exclude", cuts, "--json", "-"],
                     expected_exclude(networks, [read_block_any(c) for c in cuts.split(",")]), stdin,
                     1 if refused else 0, [f'kestrin: 第 {n} 行: {reason[t]} "{t}"' for n, t in refused])
    for cut in ["10.0.0.1/8", "2001:db8::1/32", "2001:db8::/129", "1::2::3", "1.2.3.4/33"]:
        check_refusal(findings, "exclude refusal", ["--exclude", f"10.0.0.0/9,{cut}", "10.0.0.0/8"], cut)
    for network in ["2001:db8::/129", "1::2::3", "1.2.3.4/33"]:
        check_refusal(findings, "exclude refusal", ["--exclude", "10.0.0.0/9", "10.0.0.0/8", network], network)
    check_message(findings, "exclude refusal", ["--exclude", "fe80::1%eth0", "::/0"], zone_message("fe80::1%eth0"))
    check_message(findings, "exclude refusal", ["--exclude", "::1", "fe80::%eth0/64"], zone_message("fe80::%eth0/64"))


def check_ipv4_only(findings, rng):
    """--hosts and the window take IPv4 only, and say where IPv6 goes, before anything else."""
    for network in ["2001:db8::/64", "::/0", "2001:db8::1"]:
        check_message(findings, "hosts6 refusal", ["--hosts", "10,20", network],
                      f'kestrin: --hosts 只划分 IPv4 网络；IPv6 网络请用 --split "{network}"')
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for address in ["2001:db8::1", "::1", "2001:db8::/64", write6(rng, random_value6(rng), None)]:
        check_message(findings, "window6 refusal", [address],
                      f'kestrin: 窗口只计算 IPv4 地址；IPv6 地址请用 --print "{address}"', env=no_display)


# --plan: the rows of random plan files, against a plain model of each plan's tree.

# Each reservation rule: the addresses it keeps at the start and at the end of an IPv4 block, and the smallest
# IPv4 block it allows.
PLAN_RULES = {"standard": (1, 1, 32), "aws": (4, 1, 28), "azure": (4, 1, 29), "gcp": (2, 2, 29), "oci": (2, 1, 30)}
PLAN_COLOURS = ["red", "orange", "yellow", "green", "teal", "cyan", "blue", "indigo", "purple", "pink", "brown",
                "grey"]
PLAN_NAMES = ["办公", "服务器", "DMZ", 'say "hi"', "a\\b", "实验室 3 楼", "x" * 200]


def plan_smallest(rule, version):
    if version == 6:
        return 128 if rule == "standard" else 64
    return PLAN_RULES[rule][2]


def plan_usable(rule, leaf):
    """A leaf's first and last usable addresses under the rule, as numbers."""
    if leaf.version == 6:
        return tuple(int(address) for address in host_range6(leaf))
    first, last = int(leaf.network_address), int(leaf.broadcast_address)
    if rule == "standard" and leaf.prefixlen >= 31:
        return first, last
    start, end, _ = PLAN_RULES[rule]
    return first + start, last - end


def plan_tree(rng, root, rule, blocks):
    """A root's tree: the fewest halvings that make `blocks` random blocks inside it nodes, as a dict from each
    node to its two halves (None for a leaf), halves made by ipaddress."""
    tree = {root: None}
    smallest = plan_smallest(rule, root.version)
    for _ in range(blocks):
        length = rng.randint(root.prefixlen, min(smallest, root.prefixlen + rng.choice([3, 8, 24, 128])))
        offset = rng.getrandbits(length - root.prefixlen) << (root.max_prefixlen - length)
        block = type(root)((int(root.network_address) + offset, length))
        node = root
        while node != block:
            if tree[node] is None:
                tree[node] = tuple(node.subnets())
                tree.update(dict.fromkeys(tree[node]))
            node = next(half for half in tree[node] if block.subnet_of(half))
    return tree


def plan_labels(rng, tree):
    """A name, colour and note (each possibly None) for some of the nodes, the root among them."""
    labels = {}
    for node in tree:
        if rng.random() < 0.3:
            name = f"{rng.choice(PLAN_NAMES)}{rng.randrange(100)}"[:200] if rng.random() < 0.8 else None
            colour = rng.choice(PLAN_COLOURS + [f"#{rng.getrandbits(24):06x}"]) if rng.random() < 0.3 else None
            note = rng.choice(["备注", "第一行\n第二行", "tab\there"]) if rng.random() < 0.2 else None
            if name or colour or note:
                labels[node] = (name, colour, note)
    return labels


def random_plan(rng, rule, roots, blocks):
    """Up to `roots` roots of either family that do not overlap, each (network, tree, labels)."""
    plan = []
    for _ in range(roots):
        version = rng.choice([4, 6])
        smallest = plan_smallest(rule, version)
        length = rng.randint(min(smallest, rng.choice([0, 8, 16, 24] if version == 4 else [0, 32, 64, 120])), smallest)
        if version == 4:
            network = Network((rng.getrandbits(32), length), strict=False)
        else:
            network = Network6((random_value6(rng), length), strict=False)
        if any(network.version == other.version and network.overlaps(other) for other, _, _ in plan):
            continue
        tree = plan_tree(rng, network, rule, rng.randint(0, blocks))
        plan.append((network, tree, plan_labels(rng, tree)))
    return plan


def plan_file_text(rng, rule, plan):
    """The plan as a file may list it: every leaf and every labelled block, in address order or shuffled,
    the keys of each object in any order."""
    def shuffled(pairs):
        pairs = list(pairs)
        rng.shuffle(pairs)
        return dict(pairs)

    roots = []
    for network, tree, labels in plan:
        listed = sorted((node for node, halves in tree.items() if halves is None or node in labels),
                        key=lambda node: (node.network_address, node.prefixlen))
        if rng.random() < 0.5:
            rng.shuffle(listed)
        blocks = []
        for node in listed:
            name, colour, note = labels.get(node, (None, None, None))
            keys = [("cidr", net_text(node)), ("name", name), ("colour", colour), ("note", note)]
            blocks.append(shuffled((key, value) for key, value in keys if value is not None))
        roots.append(shuffled([("network", net_text(network)), ("blocks", blocks)]))
    rng.shuffle(roots)
    keys = [("kestrin_plan", 1), ("title", "规划 \"甲\""), ("reservation", rule), ("roots", roots)]
    document = shuffled(key for key in keys if key[0] != "reservation" or rule != "standard" or rng.random() < 0.5)
    return json.dumps(document, ensure_ascii=rng.random() < 0.5, indent=rng.choice([None, 2])).encode()


def plan_rows(rule, plan):
    """The rows --plan --json prints: roots in order (IPv4 first), each followed by its leaves and labelled
    parents in address order, parents before their halves."""
    rows = []
    for network, tree, labels in sorted(plan, key=lambda root: (root[0].version, root[0].network_address)):
        def address(value, version=network.version):
            return str(Address(value)) if version == 4 else text6(Address6(value))

        def number(value, version=network.version):
            return value if version == 4 else str(value)

        def usable(node):
            if tree[node] is None:
                first, last = plan_usable(rule, node)
                return last - first + 1
            return sum(usable(half) for half in tree[node])

        free_leaves = []
        root_row = None

        def walk(node, depth, named_above):
            nonlocal root_row
            halves = tree[node]
            name, colour, note = labels.get(node, (None, None, None))
            named = named_above or name is not None
            free = halves is None and not named
            if free:
                free_leaves.append(node)
            kind = "root" if node == network else "leaf" if halves is None else "parent"
            if kind != "parent" or node in labels:
                first, last = plan_usable(rule, node) if kind == "leaf" else (None, None)
                row = {"cidr": net_text(node), "depth": depth, "kind": kind, "name": name, "colour": colour,
                       "first_host": None if first is None else address(first),
                       "last_host": None if last is None else address(last),
                       "broadcast": str(node.broadcast_address) if node.version == 4 else None,
                       "addresses": number(node.num_addresses), "usable": number(usable(node)), "free": free,
                       "note": note, "allocated": None, "free_addresses": None, "largest_free": None}
                rows.append(row)
                root_row = root_row or row
            for half in halves or ():
                walk(half, depth + 1, named)

        walk(network, 0, False)
        free_addresses = sum(leaf.num_addresses for leaf in free_leaves)
        largest = min(free_leaves, key=lambda leaf: (leaf.prefixlen, leaf.network_address), default=None)
        root_row.update(allocated=number(network.num_addresses - free_addresses),
                        free_addresses=number(free_addresses),
                        largest_free=None if largest is None else net_text(largest))
    return rows


def check_plan(findings, rng):
    """Random plans of both families under every rule, read by --plan --json; some also through --import,
    whose canonical form must read the same and come out of a second --import unchanged."""
    shapes = [(rng.randint(1, 5), rng.choice([3, 12, 40])) for _ in range(60)] + [(1, 3000), (2, 1500)]
    for index, (roots, blocks) in enumerate(shapes):
        rule = rng.choice(list(PLAN_RULES))
        plan = random_plan(rng, rule, roots, blocks)
        text = plan_file_text(rng, rule, plan)
        want = plan_rows(rule, plan)
        given = text.decode()
        check_answer(findings, "plan", given, ["--plan", "--json", "-"], want, text)
        if index % 4 == 0:
            status, canonical, err = run(["--import", "-"], text)
            if status != 0 or err:
                findings.add("plan import", given, f"status {status}, stderr {err[:200]!r}")
                continue
            check_answer(findings, "plan import", given, ["--plan", "--json", "-"], want, canonical.encode())
            again = run(["--import", "-"], canonical.encode())
            if again != (0, canonical, ""):
                findings.add("plan import", given, "a second --import changed the canonical form")


def main():
    global KESTRIN
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kestrin", required=True, help="the kestrin executable")
    parser.add_argument("--seed", type=int, default=20240611, help="seed of the generated inputs")
    arguments = parser.parse_args()
    KESTRIN = arguments.kestrin
    if not os.access(KESTRIN, os.X_OK):
        sys.exit(f"oracle_test: {KESTRIN} is not an executable")
    rng = random.Random(arguments.seed)
    findings = Findings()
    started = time.monotonic()
    for part in (check_print, check_split, check_hosts, check_range, check_aggregate, check_print6, check_split6,
                 check_range6, check_aggregate6, check_overlaps, check_exclude, check_ipv4_only, check_plan):
        part(findings, rng)
    status = findings.report()
    print(f"{'FAIL' if status else 'ok'}: seed {arguments.seed}, {time.monotonic() - started:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
