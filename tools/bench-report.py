#!/usr/bin/env python3
"""The performance table and the thread plot of one benchmark run.

    tools/bench-report.py <results-folder>

Reads <folder>/native/*.json and <folder>/windows/*.json (Google Benchmark's JSON form, the
median of each case over its repetitions), prints the table of every performance target with
its peer, ratio and verdict, and writes it to <folder>/table.md; when <folder>/trace-profile.txt
(perf report --children of one native trace) is there, a second table says where one trace's
time goes. Then the dates, core counts and the machine's load (<folder>/load.txt) of the run.
Draws throughput against threads for hollin and its peers with gnuplot into
<folder>/threads.svg. Benchmarks and functions are found by name, so a figure whose benchmark
is missing shows as not measured instead of failing.
"""

import json
import re
import subprocess
import sys
from pathlib import Path

BUILDS = {"native": "native", "windows": "Wine"}
LOCK_NAMES = {
    "peer::RecursiveLock": "RecursiveLock",
    "peer::StdMutex": "std::mutex",
    "peer::StdRecursiveMutex": "std::recursive_mutex",
    "peer::CriticalSection": "CRITICAL_SECTION",
    "peer::SrwLock": "SRWLOCK",
    "peer::LockedOperationsAlone": "the contract's four locked operations alone",
}
TIME_SCALES = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(folder):
    """{build: {run_name: median entry}} and the context of one file per build."""
    results, contexts = {}, {}
    for build in BUILDS:
        results[build] = {}
        for path in sorted((folder / build).glob("*.json")):
            document = json.loads(path.read_text())
            contexts.setdefault(build, document["context"])
            for entry in document["benchmarks"]:
                if entry.get("run_type") == "aggregate" and entry.get("aggregate_name") != "median":
                    continue
                results[build][entry["run_name"]] = entry
    return results, contexts


def nanoseconds(entry):
    return entry["real_time"] * TIME_SCALES[entry["time_unit"]]


def format_time(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.3g} ms"
    if ns >= 1e4:
        return f"{ns / 1e3:.3g} µs"
    return f"{ns:.3g} ns" if ns < 100 else f"{ns:.0f} ns"


def format_rate(per_second, unit):
    for scale, prefix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if per_second >= scale:
            return f"{per_second / scale:.3g} {prefix}{unit}/s"
    return f"{per_second:.3g} {unit}/s"


def format_ratio(ratio):
    # Two decimals, or one significant digit for ratios that two decimals would show as 0.
    return f"{ratio:.2f}×" if ratio >= 0.01 else f"{ratio:.1g}×"


class Table:
    """The rows of the table; each compares one hollin figure with its peer or its target."""

    HEADER = ("Figure", "Build", "hollin", "Peer", "Peer figure", "Ratio", "Target", "Met")

    def __init__(self, results):
        self.results = results
        self.rows = []
        self.missing = []

    def find(self, build, name):
        entry = self.results[build].get(name)
        if entry is None:
            self.missing.append(f"{build}: {name}")
        return entry

    def family(self, build, pattern):
        return family(self.results[build], pattern)

    def add(self, figure, build, ours, peer, theirs, ratio, target, met):
        self.rows.append((figure, BUILDS[build], ours, peer, theirs, ratio, target, met))

    def add_unmeasured(self, figure, build, peer, target):
        self.add(figure, build, "not measured", peer, "", "", target, "?")

    def times(self, figure, build, ours, peer, theirs, limit):
        """hollin's time against the peer's: met when at most `limit` times the peer's."""
        # One decimal, or two where the limit has them (1.15×).
        target = f"≤ {limit:.2f}×" if limit != round(limit, 1) else f"≤ {limit:.1f}×"
        if ours is None or theirs is None:
            return self.add_unmeasured(figure, build, peer, target)
        ratio = ours / theirs
        self.add(figure, build, format_time(ours), peer, format_time(theirs), format_ratio(ratio),
                 target, "yes" if ratio <= limit else "no")

    def rates(self, figure, build, ours, peer, theirs, limit, unit):
        """hollin's throughput against the peer's: met when at least `limit` times the peer's;
        without a limit the ratio is only reported."""
        target = f"≥ {limit:.2g}×" if limit is not None else "reported"
        if limit is not None and limit == round(limit, 1):
            target = f"≥ {limit:.1f}×"
        if ours is None or theirs is None:
            return self.add_unmeasured(figure, build, peer, target)
        ratio = ours / theirs
        met = "" if limit is None else "yes" if ratio >= limit else "no"
        self.add(figure, build, format_rate(ours, unit), peer, format_rate(theirs, unit),
                 format_ratio(ratio), target, met)

    def markdown(self):
        return markdown([self.HEADER] + self.rows)


def time_of(table, build, name):
    entry = table.find(build, name)
    return nanoseconds(entry) if entry else None


def value_of(table, build, name, key):
    entry = table.find(build, name)
    return entry[key] if entry else None


def lock_rows(table):
    peers = {"native": "peer::StdRecursiveMutex", "windows": "peer::CriticalSection"}
    for build, peer in peers.items():
        pattern = r"ContendedIncrement<peer::RecursiveLock>/real_time/threads:(\d+)"
        counts = sorted(int(match[1]) for match, _ in table.family(build, pattern))
        for threads in counts or [2, 4, 8]:
            suffix = f"/real_time/threads:{threads}"
            table.times(f"RecursiveLock contended, {threads} threads, per operation", build,
                        time_of(table, build, "ContendedIncrement<peer::RecursiveLock>" + suffix),
                        LOCK_NAMES[peer],
                        time_of(table, build, f"ContendedIncrement<{peer}>" + suffix), 1.0)
    # Every peer runs in a process that has started a thread, so glibc's mutexes keep their atomics.
    against_peer = {"native": 1.75, "windows": 1.5}
    for build in BUILDS:
        ours = time_of(table, build, "UncontendedPair<peer::RecursiveLock>")
        table.times("RecursiveLock uncontended Lock+Unlock", build, ours,
                    LOCK_NAMES["peer::LockedOperationsAlone"],
                    time_of(table, build, "UncontendedPair<peer::LockedOperationsAlone>"), 1.15)
        table.times("RecursiveLock uncontended Lock+Unlock", build, ours, "std::recursive_mutex",
                    time_of(table, build, "UncontendedPair<peer::StdRecursiveMutex>"),
                    against_peer[build])


# The least share of one thread's events that 8, 16 and 32 threads must reach, per build; None:
# the ratio is only reported.
SCALING_TARGETS = {"native": {8: 1.0, 16: None, 32: None},
                   "windows": {8: 0.6, 16: 0.25, 32: 0.15}}


def trace_rows(table):
    for build in BUILDS:
        for threads, limit in SCALING_TARGETS[build].items():
            table.rates(f"MessageTrace events, {threads} threads against 1", build,
                        value_of(table, build, f"BM_MessageTrace/real_time/threads:{threads}",
                                 "items_per_second"),
                        "itself on 1 thread",
                        value_of(table, build, "BM_MessageTrace/real_time/threads:1",
                                 "items_per_second"), limit, " events")
        # What the heap alone allows: the two buffers that every event allocated and freed
        # before the traces kept spare buffers, the cost that the spare sets take away.
        for threads in (8, 16):
            table.rates(f"The event's two heap buffers alone, {threads} threads against 1", build,
                        value_of(table, build,
                                 f"BM_EventBuffersOnTheHeap/real_time/threads:{threads}",
                                 "items_per_second"),
                        "themselves on 1 thread",
                        value_of(table, build, "BM_EventBuffersOnTheHeap/real_time/threads:1",
                                 "items_per_second"), None, " pairs")
    for build in BUILDS:
        trace = time_of(table, build, "BM_MessageTrace/real_time/threads:1")
        floor = time_of(table, build, "BM_TraceFloor/real_time")
        above = trace - floor if trace is not None and floor is not None else None
        figure = "MessageTrace, 1 thread, above the floor"
        if trace is not None and floor is not None:
            figure += f" ({format_time(trace)} − {format_time(floor)})"
        if build == "native":
            table.times(figure, build, above, "spdlog null sink",
                        time_of(table, build, "BM_SpdlogNullSink/real_time/threads:1"), 5.0)
        elif above is None:
            table.add_unmeasured(figure, build, "", "reported")
        else:
            table.add(figure, build, format_time(above), "", "", "", "reported", "")


# In steady state every buffer of the event (and an error trace's scratch string) is a spare
# set's, kept from an earlier trace.
ALLOCATION_LIMITS = {"MessageTrace": 0, "FormattedTrace": 0, "ErrorTrace": 0}


def allocation_rows(table):
    for kind, limit in ALLOCATION_LIMITS.items():
        entry = table.find("native", f"CountAllocations/{kind}")
        figure = f"Heap allocations per {kind}"
        if entry is None:
            table.add_unmeasured(figure, "native", "", f"≤ {limit}")
            continue
        count = entry["allocations_per_trace"]
        table.add(figure, "native", f"{count:.1f}", "", "", "", f"≤ {limit}",
                  "yes" if count <= limit else "no")


def serializer_rows(table):
    table.times("PackJobMessageData, one event's packed identity", "native",
                time_of(table, "native", "BM_PackJobMessageData"), "tinyxml2 printer",
                time_of(table, "native", "BM_PackedObject_Tinyxml2Printer"), 0.4)
    xml = table.find("native", "BM_XmlText_Hollin")
    figure = "XML text writing"
    if xml and "label" in xml:
        figure += f", {xml['label']}"
    table.rates(figure, "native", xml["bytes_per_second"] if xml else None, "tinyxml2 printer",
                value_of(table, "native", "BM_XmlText_Tinyxml2Printer", "bytes_per_second"),
                1.0, "B")
    table.rates("Binary XML writing, the same document", "native",
                value_of(table, "native", "BM_BinaryXml_Hollin", "bytes_per_second"),
                "XML text writing",
                value_of(table, "native", "BM_XmlText_Hollin", "bytes_per_second"), None, "B")
    for build in BUILDS:
        table.rates("Base64 of 1 MiB", build,
                    value_of(table, build, "Base64Block/1048576", "bytes_per_second"),
                    table.results[build].get("PlatformBase64/1048576", {}).get("label", "platform"),
                    value_of(table, build, "PlatformBase64/1048576", "bytes_per_second"), 1.0, "B")
    # The target is for long texts; the short chain shows the cost per error beside it.
    chains = (("WithLongTexts", "chain with long texts", 1e9), ("", "three short errors", None))
    for build in BUILDS:
        for suffix, chain, least in chains:
            entry = table.find(build, "UnpackError" + suffix)
            copy = value_of(table, build, "CopyPackedBytes" + suffix, "bytes_per_second")
            figure = f"UnpackError, {chain}"
            target = "≥ 1 GB/s" if least else "reported"
            if entry is None:
                table.add_unmeasured(figure, build, "copy of the bytes", target)
                continue
            ours = entry["bytes_per_second"]
            figure += f" ({entry['label']})" if "label" in entry else ""
            met = ("yes" if ours >= least else "no") if least else ""
            table.add(figure, build, format_rate(ours, "B"), "copy of the bytes",
                      format_rate(copy, "B") if copy else "",
                      f"{ours / copy:.2f}×" if copy else "", target, met)


def load_rows(table):
    """hollin.dll as installed (with its resource library, archive and catalog) against the plain
    DLL; the plain DLL with an advapi32 import shows what that one import adds. The target holds
    with advapi32, sechost and ucrtbase loaded before the loop, as in any real Windows process;
    the rows without preloading are reported."""
    for benchmark, hollin_limit, note in (
            ("BM_LoadAndFreeWithSystemModulesLoaded", 3.0, ", system modules loaded first"),
            ("BM_LoadAndFree", None, "")):
        loads = {}
        for _, entry in table.family("windows", benchmark + r"/.*"):
            name, _, size = entry.get("label", "").partition(", ")
            loads[name] = (nanoseconds(entry), size)
        if not loads:
            table.missing.append("windows: " + benchmark)
        plain, plain_size = loads.get("plain_library.dll", (None, ""))
        for library, limit in (("hollin.dll", hollin_limit), ("advapi32_library.dll", None)):
            ours, size = loads.get(library, (None, ""))
            figure = (f"LoadLibrary+FreeLibrary of {library}" + (f" ({size})" if size else "")
                      + note)
            peer = "plain_library.dll" + (f" ({plain_size})" if plain_size else "")
            if limit is not None:
                table.times(figure, "windows", ours, peer, plain, limit)
            elif ours is not None and plain is not None:
                table.add(figure, "windows", format_time(ours), peer, format_time(plain),
                          f"{ours / plain:.2f}×", "reported", "")


def c_interface_rows(table):
    """The C interface under Wine beside the C++ one, through the same hollin.dll."""
    table.times("Message trace through the C call, 1 thread", "windows",
                time_of(table, "windows", "BM_MessageTraceThroughTheCCall/real_time"),
                "the C++ callback",
                time_of(table, "windows", "BM_MessageTraceThroughTheCxxCallback/real_time"), 1.1)
    ours = time_of(table, "windows", "BM_EventFieldsThroughTheCCall")
    theirs = time_of(table, "windows", "BM_EventFieldsFromTheCxxRecord")
    figure = "An event's fields through hollin_event_read"
    if ours is None or theirs is None:
        table.add_unmeasured(figure, "windows", "the record read in place", "reported")
    else:
        table.add(figure, "windows", format_time(ours), "the record read in place",
                  format_time(theirs), format_ratio(ours / theirs), "reported", "")


def pending_rows(table):
    matches = list(table.family("native", r"BM_PendingEventBytes(/.*)?"))
    if not matches:
        table.missing.append("native: BM_PendingEventBytes")
        return table.add_unmeasured("Heap held by one pending event", "native",
                                    "record + message + packed data + 64", "≤ 1.0×")
    entry = matches[0][1]
    allowed = entry["record_bytes"] + entry["message_bytes"] + entry["packed_bytes"] + 64
    held = entry["bytes_per_pending_event"]
    table.add("Heap held by one pending event", "native", f"{held:.0f} B",
              "record + message + packed data + 64",
              f"{entry['record_bytes']:.0f} + {entry['message_bytes']:.0f} + "
              f"{entry['packed_bytes']:.0f} + 64 = {allowed:.0f} B",
              f"{held / allowed:.2f}×", "≤ 1.0×", "yes" if held <= allowed else "no")


# The parts of one trace, by the function that does each (inclusive time), and whether every
# event must do that work whatever the configuration.
TRACE_PARTS = [
    (r"Common::GenerateUuid", "identifier: the system's random source",
     "yes: one cryptographic request per identifier"),
    (r"JobManagement::PackJobMessageData",
     "packed identity: serializer made, two fields, packet taken, all destroyed",
     "the serializer, one per event with nothing cached; not its allocations"),
    (r"Serialization::XMLPacketSerializer::GetPacket", "  of which taking the packet as XML text",
     "the text; not its cost per byte"),
    (r"Common::CurrentSecondsSince1970", "time stamp: clock read and conversion to seconds",
     "yes (on Windows through a function looked up once)"),
    (r"Plugin::EventDelivery::DeliverEvent", "delivery: plug-in lock and the handler's call",
     "yes: the handler is called under the lock"),
]
HEAP = r"malloc|_int_free|_int_malloc|cfree@.*|operator new|operator delete|__libc_.*alloc.*"


def profile_table(path, trace_ns):
    """Where one trace's time goes, from perf's inclusive (children) and self shares."""
    inclusive, own = {}, {}
    for line in path.read_text().splitlines():
        match = re.match(r"\s*([\d.]+)%\s+([\d.]+)%\s+\S+\s+\S+\s+\[.\]\s+(.+?)\s*$", line)
        if match:
            symbol = match[3]
            inclusive[symbol] = max(inclusive.get(symbol, 0.0), float(match[1]))
            own[symbol] = own.get(symbol, 0.0) + float(match[2])
    total = next((share for symbol, share in inclusive.items()
                  if re.fullmatch(r"Plugin::MessageTrace", symbol)), None)
    if total is None:
        return "The profile has no Plugin::MessageTrace.\n"
    rows = [("Work in one MessageTrace", "Share", "Time", "Every event, by contract")]
    named = 0.0
    for pattern, work, contract in TRACE_PARTS:
        share = max((value for symbol, value in inclusive.items() if re.fullmatch(pattern, symbol)),
                    default=None)
        if share is None:
            rows.append((work, "not found", "", contract))
            continue
        if not work.startswith(" "):
            named += share
        rows.append((work, f"{100 * share / total:.0f} %",
                     format_time(trace_ns * share / total) if trace_ns else "", contract))
    rest = total - named
    rows.append(("the rest: the message's copy, the event's destruction, the call",
                 f"{100 * rest / total:.0f} %", format_time(trace_ns * rest / total) if trace_ns
                 else "", "the copy: the event owns its message"))
    heap = sum(value for symbol, value in own.items() if re.fullmatch(HEAP, symbol))
    rows.append(("across all of it: the heap (malloc and free, own time)",
                 f"{100 * heap / total:.0f} %", format_time(trace_ns * heap / total) if trace_ns
                 else "", "no: how often is the implementation's"))
    return markdown(rows)


def markdown(rows):
    """An aligned Markdown table of `rows`, the first of which is the header."""
    rows = [rows[0], tuple("---" for _ in rows[0])] + rows[1:]
    widths = [max(len(row[column]) for row in rows) for column in range(len(rows[0]))]
    lines = []
    for row in rows:
        cells = [cell.ljust(width) if cell != "---" else "-" * width
                 for cell, width in zip(row, widths)]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines) + "\n"


# Colours that stay apart from each other on white, one per implementation.
PALETTE = ["#1b6ac9", "#2a9d3f", "#d62728", "#7b3fb5", "#e08a00", "#17a2b8", "#444444"]


def plot(results, path):
    """Throughput against threads: trace calls (left) and contended lock operations (right),
    natively (solid) and under Wine (dashed)."""
    panels = [("Trace calls", [
        ("native", r"BM_MessageTrace/real_time/threads:(\d+)", "MessageTrace"),
        ("windows", r"BM_MessageTrace/real_time/threads:(\d+)", "MessageTrace (hollin.dll)"),
        ("native", r"BM_SpdlogNullSink/real_time/threads:(\d+)", "spdlog null sink"),
    ]), ("Contended Lock+Unlock", [
        (build, rf"ContendedIncrement<{re.escape(lock)}>/real_time/threads:(\d+)", name)
        for build in BUILDS for lock, name in LOCK_NAMES.items()
    ])]
    colours = {}
    script = ['set terminal svg size 1200,560 dynamic noenhanced font "sans,11"',
              f'set output "{path}"', "set multiplot layout 1,2", "set logscale xy",
              "set xtics (1, 2, 4, 8, 16, 32)", "set xrange [0.9:36]", "set format y '%.0s%c'",
              "set xlabel 'threads'", "set ylabel 'per second'", "set grid",
              "set key below vertical maxrows 4 font ',10'"]
    for title, series in panels:
        plots = []
        for build, pattern, name in series:
            points = sorted((int(match[1]), entry["items_per_second"])
                            for match, entry in family(results[build], pattern))
            if not points:
                continue
            block = f"$d{len(colours)}_{len(plots)}"
            script.append(f"{block} << EOD")
            script += [f"{threads} {rate}" for threads, rate in points]
            script.append("EOD")
            colour = colours.setdefault(name.split(" (")[0], len(colours) + 1)
            dash = 1 if build == "native" else 2
            plots.append(f"{block} using 1:2 with linespoints "
                         f"linecolor rgb '{PALETTE[(colour - 1) % len(PALETTE)]}' dashtype {dash} "
                         f"pointtype {colour} title '{name}, {BUILDS[build]}'")
        script += [f"set title '{title}'", "plot " + ", ".join(plots) if plots else "clear"]
    script.append("unset multiplot")
    subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, check=True)


def family(entries, pattern):
    """The entries whose run name matches `pattern`, with the match, in name order."""
    for name in sorted(entries):
        match = re.fullmatch(pattern, name)
        if match:
            yield match, entries[name]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    results, contexts = load(folder)
    table = Table(results)
    for rows in (lock_rows, trace_rows, allocation_rows, serializer_rows, load_rows, pending_rows,
                 c_interface_rows):
        rows(table)
    text = table.markdown()
    profile = folder / "trace-profile.txt"
    if profile.exists():
        trace = results["native"].get("BM_MessageTrace/real_time/threads:1")
        text += "\n" + profile_table(profile, nanoseconds(trace) if trace else None)
    (folder / "table.md").write_text(text)
    print(text, end="")
    for build, context in contexts.items():
        print(f"{BUILDS[build]}: {context.get('date')}, {context.get('num_cpus')} CPUs")
    machine_load = folder / "load.txt"
    if machine_load.exists():
        print("load average (1, 5, 15 minutes) " + "; ".join(machine_load.read_text().splitlines()))
    if table.missing:
        print("not measured: " + "; ".join(table.missing), file=sys.stderr)
    plot(results, folder / "threads.svg")
    print(f"table: {folder / 'table.md'}, plot: {folder / 'threads.svg'}")


if __name__ == "__main__":
    main()
