#!/usr/bin/env python3
"""Writes the routing tables of the nine topographies as constant module data.

Usage: routingTables.py OUTPUT.cpp

Each topography gets a compressed graph table and a compressed node table, each with its inflated
size and its index words (layouts in README.md). Standard library only.
"""
import struct
import sys
import zlib

# Blocks of the graph's terminals, in table order.
AI, AO, DI, DO, CTR01, CTR23, TRIG, PLL, BRD = range(9)
BLOCKS = 9
NONE = 0xFF

# Terminal-set bits: eight topographies share one table; the Solvander table has no APFI1.
SETS = ["AI", "AO", "APFI0", "APFI1", "ATRIG", "CTR0", "CTR1", "CTR2", "CTR3", "DI", "DO", "IT0", "IT1",
        "TRIGBUS"]
SOLVANDER_SETS = [s for s in SETS if s != "APFI1"]

# Sub-block slices of the node table: (records, first record).
SLICES = [16, 8, 3, 10, 10, 10, 10, 10, 8, 1, 2, 52]
SUB_AI, SUB_AO, SUB_BRD, SUB_CTR0, SUB_DI, SUB_DO, SUB_IT, SUB_PLL, SUB_TRIG = 0, 1, 2, 3, 7, 8, 9, 10, 11


def code(register, field):
    """A routing code: register id in bits 0-24, the field id spread over bits 25-31."""
    return (register & 0x1FFFFFF) | ((field >> 6) & 1) << 25 | ((field >> 5) & 1) << 26 | (field & 0x1F) << 27


# Node-table records per sub-block: (code, source base).
def node_records(bus):
    recs = {i: [] for i in range(12)}
    # Input timing engine of analog input: destination index codes of the input routable.
    recs[SUB_AI] = [(4, 1), (6, 1), (8, 1), (4, 20), (6, 20), (8, 20), (0, 1), (15, 1)]
    recs[SUB_AO] = [(6, 1), (0, 1), (6, 20), (0, 20)]
    recs[SUB_BRD] = [(code(46, 1), 0), (code(46, 4), 0)]
    for c in range(4):
        recs[SUB_CTR0 + c] = [(code(6, 3), 1), (code(6, 2), 1), (code(6, 3), 20), (code(6, 2), 20)]
    recs[SUB_DI] = [(4, 1), (8, 1), (4, 20)]
    recs[SUB_DO] = [(6, 1), (0, 1)]
    recs[SUB_IT] = [(code(2, 1), 1)]
    recs[SUB_PLL] = [(1, 0)]
    trig = [(code(41 + i, 1), 12) for i in range(16)]            # PFI i output select: counter outputs
    first_line = 60 if bus == "PXI" else 28                       # DUNQ or VORT output select
    trig += [(code(first_line + i, 1), 12) for i in range(8)]
    trig += [(code(26, 0), 0)]                                    # PFI direction, the whole register
    recs[SUB_TRIG] = trig
    out = []
    for sub, count in enumerate(SLICES):
        rows = recs[sub]
        assert len(rows) <= count, (sub, rows)
        rows = rows + [(0, 0)] * (count - len(rows))
        out.extend(rows)
    return out


def node_table(bus):
    records = node_records(bus)
    body = b"".join(struct.pack("<9I", c, s, 0, 0, 0, 0, 0, 0, 0) for c, s in records)
    data = struct.pack("<II", 0x45444F4E, len(records)) + body
    index, offset = [], 0
    for count in SLICES:
        index.append(offset)
        offset += 36 * count
    index.append(offset)
    return data, index


def graph_table(bus, sets):
    """Terminals (block, set, name) sorted by block, and routes (source, destination, sub-block, record, offset)."""
    bit = {name: i for i, name in enumerate(sets)}
    terms = []

    def t(block, setname, name):
        terms.append((block, bit[setname] if setname else NONE, name))

    for n in ["StartTrigger", "ReferenceTrigger", "SampleClock", "PauseTrigger", "ConvertClock"]:
        t(AI, "AI", "ai/" + n)
    t(AI, "IT0", "it0/SampleClockTimebase")
    t(AI, "IT1", "it1/SampleClockTimebase")
    for n in ["StartTrigger", "SampleClock"]:
        t(AO, "AO", "ao/" + n)
    t(AO, "APFI0" if "APFI0" in bit else None, "APFI0")
    if "APFI1" in bit:
        t(AO, "APFI1", "APFI1")
    for n in ["StartTrigger", "SampleClock"]:
        t(DI, "DI", "di/" + n)
    for n in ["StartTrigger", "SampleClock"]:
        t(DO, "DO", "do/" + n)
    for c in range(4):
        for n in ["Gate", "Source", "Out"]:
            t(CTR01 if c < 2 else CTR23, "CTR%d" % c, "ctr%d/%s" % (c, n))
    for i in range(16):
        t(TRIG, None, "PFI%d" % i)
    lines = {"PXI": "DUNQ", "VORT": "InternalTriggerA"}.get(bus)
    if lines:
        for i in range(8):
            t(TRIG, "TRIGBUS", "%s%d" % (lines, i))
    t(TRIG, "ATRIG", "AnalogComparisonEvent")
    t(PLL, None, "pll/ReferenceClock")
    t(BRD, None, "brd/WatchdogTrigger")
    t(BRD, None, "20MHzTimebase")
    terms.sort(key=lambda x: x[0])
    index_of = {name: i for i, (_, _, name) in enumerate(terms)}
    routes = []

    def r(src, dst, sub, record, offset=0):
        routes.append((index_of[src], index_of[dst], sub, record, offset))

    for i in range(16):
        r("PFI%d" % i, "ai/StartTrigger", SUB_AI, 0, i)
        r("PFI%d" % i, "ai/ReferenceTrigger", SUB_AI, 1, i)
        r("PFI%d" % i, "ai/SampleClock", SUB_AI, 2, i)
        r("PFI%d" % i, "ao/StartTrigger", SUB_AO, 0, i)
        r("PFI%d" % i, "di/StartTrigger", SUB_DI, 0, i)
        r("PFI%d" % i, "do/StartTrigger", SUB_DO, 0, i)
        for c in range(4):
            r("PFI%d" % i, "ctr%d/Gate" % c, SUB_CTR0 + c, 0, i)
            r("PFI%d" % i, "ctr%d/Source" % c, SUB_CTR0 + c, 1, i)
        if i < 8:
            r("PFI%d" % i, "brd/WatchdogTrigger", SUB_BRD, 0, i)
    if lines:
        for i in range(8):
            r("%s%d" % (lines, i), "ai/StartTrigger", SUB_AI, 3, i)
            r("%s%d" % (lines, i), "ai/ReferenceTrigger", SUB_AI, 4, i)
            for c in range(4):
                r("%s%d" % (lines, i), "ctr%d/Gate" % c, SUB_CTR0 + c, 2, i)
    r("20MHzTimebase", "ai/SampleClock", SUB_AI, 5)
    r("20MHzTimebase", "it0/SampleClockTimebase", SUB_IT, 0)
    r("20MHzTimebase", "ao/SampleClock", SUB_AO, 1)
    for c in range(4):
        for i in range(16):
            r("ctr%d/Out" % c, "PFI%d" % i, SUB_TRIG, i, c)
        if lines:
            for i in range(8):
                r("ctr%d/Out" % c, "%s%d" % (lines, i), SUB_TRIG, 16 + i, c)
    body = b""
    starts = []
    for block, setbit, name in terms:
        starts.append((block, 12 + len(body)))
        raw = name.encode()
        body += struct.pack("<BBB", block, setbit, len(raw)) + raw
    route_offset = 12 + len(body)
    rbody = b"".join(struct.pack("<HHBBH", s, d, sub, rec, off) for s, d, sub, rec, off in routes)
    data = struct.pack("<III", 0x48505247, len(terms), len(routes)) + body + rbody
    index = [12, route_offset, len(data)]
    for b in range(BLOCKS):
        index.append(next((o for blk, o in starts if blk >= b), route_offset))
    return data, index


TOPOGRAPHIES = [
    ("nnovortZenk", "NONE", SETS),
    ("nPXIQuenta", "PXI", SETS),
    ("nPXIZenk", "PXI", SETS),
    ("nPXITarvelSinglePFIPort", "PXI", SETS),
    ("nPXITarvelTwoPFIPort", "PXI", SETS),
    ("nPXISolvander", "PXI", SOLVANDER_SETS),
    ("nVORTQuenta", "VORT", SETS),
    ("nVORTZenk", "VORT", SETS),
    ("nVORTTarvelSinglePFIPort", "VORT", SETS),
]


def array(name, ctype, values, per_line=16):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "constexpr %s %s[] = {\n%s\n};\n" % (ctype, name, "\n".join(lines))


def emit(prefix, data, index):
    stream = zlib.compress(data, 9)
    assert zlib.decompress(stream) == data and len(stream) < len(data)
    out = array(prefix + "Stream", "std::uint8_t", list(stream), 24)
    out += array(prefix + "Index", "std::uint32_t", index, 12)
    record = "{%sStream, %d, %d, %sIndex, %d}" % (prefix, len(stream), len(data), prefix, len(index))
    return out, record


def main():
    out = ["// Generated by tools/routingtables/routingTables.py: the routing tables of the nine topographies.",
           '#include "source/qxkavr/routing/routingTables.h"', "", "namespace nQXVEXOR100::nRoutingTables {", "",
           "namespace {", ""]
    records = []
    for name, bus, sets in TOPOGRAPHIES:
        g_data, g_index = graph_table(bus, sets)
        n_data, n_index = node_table(bus)
        g_arrays, g_record = emit("k%sGraph" % name, g_data, g_index)
        n_arrays, n_record = emit("k%sNodes" % name, n_data, n_index)
        out += [g_arrays, n_arrays]
        records.append("extern const tTopographyTables k%s = {%s, %s};" % (name[1:], g_record, n_record))
    out += ["}  // namespace", ""] + records + ["", "}  // namespace nQXVEXOR100::nRoutingTables", ""]
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
