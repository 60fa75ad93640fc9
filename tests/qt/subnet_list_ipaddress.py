#!/usr/bin/env python3
"""The subnet list as the window shows it, against Python's ipaddress.

Runs subnet_list_rows (the path is the only argument) on a table of addresses and mask lengths and on a
fixed-seed sample of random ones, and checks each answer: the rows are the subnets of the class network
(the window's rule: a first octet below 127 gives /8, up to 191 /16, above /24), or the one block of the
mask length where the mask is not longer; each row's first and last host are those ipaddress's hosts()
gives (both addresses of a /31, the address itself for a /32), its broadcast address ipaddress's; the first
and the last subnet carry the window's warnings; the current row holds the address. Exit status 0 when all
agree, 1 with the differences on standard error.
"""

import ipaddress
import itertools
import json
import random
import subprocess
import sys

ALL_ZEROS = "警告!子网 - 全为0"
ALL_ONES = "无效子网 - 全为1"


def natural_length(address):
    first = int(address) >> 24
    return 8 if first < 127 else 16 if first < 192 else 24


def cases():
    table = []
    for text in ["10.20.30.40", "172.16.5.4", "192.168.1.77", "127.0.0.1", "224.1.2.3", "255.255.255.255",
                 "0.0.0.0", "100.64.1.1"]:
        natural = natural_length(ipaddress.IPv4Address(text))
        for length in {natural, natural + 3, natural - 5, 31, 32, 1}:
            table.append(f"{text}/{length}")
    generator = random.Random(20240613)
    for _ in range(60):
        table.append(f"{ipaddress.IPv4Address(generator.getrandbits(32))}/{generator.randint(1, 32)}")
    return table


def last_host(subnet):
    if subnet.prefixlen >= 31:
        return list(subnet.hosts())[-1]
    return subnet[-2]


def expected_row(network, length, row):
    """The row's subnet: taken from ipaddress's own split for the first rows, and by position after."""
    if row < 2:
        return next(itertools.islice(network.subnets(new_prefix=length), row, None))
    return ipaddress.IPv4Network((int(network.network_address) + row * 2 ** (32 - length), length))


def check(answer):
    problems = []
    address_text, length_text = answer["input"].split("/")
    address = ipaddress.IPv4Address(address_text)
    length = int(length_text)
    natural = natural_length(address)
    network = ipaddress.IPv4Network((address, natural), strict=False)
    own = ipaddress.IPv4Network((address, length), strict=False)
    split = length > natural

    rows = 2 ** (length - natural) if split else 1
    if answer["rows"] != rows:
        problems.append(f"{answer['rows']} rows, ipaddress {rows}")
    current = (int(own.network_address) - int(network.network_address)) // own.num_addresses if split else 0
    if answer["current"] != current:
        problems.append(f"current row {answer['current']}, ipaddress {current}")
    if split and not own.subnet_of(network):
        problems.append(f"{own} is not inside {network}")
    if str(network) not in answer["heading"]:
        problems.append(f"the heading does not name {network}: {answer['heading']}")
    hosts = own.num_addresses if length >= 31 else own.num_addresses - 2
    if f"{own.num_addresses} 个地址，其中主机 {hosts} 个" not in answer["heading"]:
        problems.append(f"the heading does not count {own.num_addresses} addresses, {hosts} hosts: {answer['heading']}")

    for row_text, cells in answer["cells"].items():
        row = int(row_text)
        subnet = expected_row(network, length, row) if split else own
        mark = (ALL_ZEROS if row == 0 else ALL_ONES if row == rows - 1 else "") if split else ""
        expected = [str(subnet), str(next(iter(subnet.hosts()))), str(last_host(subnet)),
                    str(subnet.broadcast_address), mark]
        if cells != expected:
            problems.append(f"row {row}: {cells}, ipaddress {expected}")
        if row == current and address not in subnet:
            problems.append(f"the current row {subnet} does not hold {address}")
    return problems


def main():
    if len(sys.argv) != 2:
        print("usage: subnet_list_ipaddress.py SUBNET_LIST_ROWS", file=sys.stderr)
        return 2
    inputs = cases()
    run = subprocess.run([sys.argv[1]], input="\n".join(inputs) + "\n", capture_output=True, text=True, check=False)
    if run.returncode != 0:
        print(f"subnet_list_rows failed ({run.returncode}):\n{run.stderr}", file=sys.stderr)
        return 1
    answers = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]
    if [answer["input"] for answer in answers] != inputs:
        print(f"{len(answers)} answers for {len(inputs)} inputs", file=sys.stderr)
        return 1
    failed = 0
    for answer in answers:
        for problem in check(answer):
            failed += 1
            print(f"{answer['input']}: {problem}", file=sys.stderr)
    print(f"{len(answers)} lists checked against ipaddress, {failed} differences")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
