#!/usr/bin/env python3
"""Requests to the Wine server per measured event, from the server's trace of a benchmark's
counting pass, printed beside the latency and the floor of the same benchmark's timing pass.

  count_requests.py TIMING_OUTPUT SERVER_TRACE [TIMING_OUTPUT SERVER_TRACE ...]

The benchmark frames each event with two markers (bench/harness.h): requests to open the events
"nuvik-mark begin NAME" and "nuvik-mark end NAME". Every request that a thread of the
benchmark's process makes between the two is the event's; the figure is the median over the
events, as a stray request of an unrelated thread lands in a few windows only.
"""
import re
import statistics
import sys

LINE = re.compile(r'^([0-9a-f]+): ([a-z_0-9]+)\((.*)$')
MARK = re.compile(r'name=L"nuvik-mark (begin|end) (.*)" \)$')
FIRST_THREAD = re.compile(r'pid=([0-9a-f]+), tid=([0-9a-f]+)')
NEW_THREAD = re.compile(r'tid=([0-9a-f]+)')
LATENCY = re.compile(r'^(.*): median ([0-9.]+) us')
FLOOR = 'floor: one thread waking another through an event'


def windows(trace_path):
    """{name: [(requests, requests of the marking thread), ...]} in order of first appearance."""
    process_of = {}  # thread id -> process id
    creating = {}  # thread id -> True while its new_thread request for its own process waits
    open_windows = {}  # marking thread -> [name, process, requests, own requests]
    found = {}
    with open(trace_path, errors='replace') as trace:
        for line in trace:
            match = LINE.match(line)
            if not match:
                continue
            thread, request, rest = match.groups()
            reply = rest.startswith(') = ')
            if reply and request == 'init_first_thread':
                ids = FIRST_THREAD.search(rest)
                if ids:
                    process_of[ids.group(2)] = ids.group(1)
                continue
            if request == 'new_thread':
                if not reply:
                    creating[thread] = 'process=ffffffff' in rest
                elif creating.pop(thread, False):
                    created = NEW_THREAD.search(rest)
                    if created and thread in process_of:
                        process_of[created.group(1)] = process_of[thread]
                continue
            if reply:
                continue
            mark = MARK.search(rest) if request == 'open_event' else None
            if mark:
                edge, name = mark.groups()
                if edge == 'begin':
                    open_windows[thread] = [name, process_of.get(thread), 0, 0]
                elif thread in open_windows and open_windows[thread][0] == name:
                    _, _, requests, own = open_windows.pop(thread)
                    found.setdefault(name, []).append((requests, own))
                continue
            process = process_of.get(thread)
            for marker, window in open_windows.items():
                if process is not None and window[1] == process:
                    window[2] += 1
                    if marker == thread:
                        window[3] += 1
    return found


def latencies(timing_path):
    found = {}
    with open(timing_path, errors='replace') as timing:
        for line in timing:
            match = LATENCY.match(line.strip())
            if match:
                found[match.group(1)] = float(match.group(2))
    return found


def median(values):
    return statistics.median(values) if values else None


def number(value, form):
    return '-' if value is None else form % value


def main(arguments):
    if len(arguments) < 2 or len(arguments) % 2:
        sys.exit(__doc__)
    rows = []
    for timing_path, trace_path in zip(arguments[0::2], arguments[1::2]):
        times = latencies(timing_path)
        counts = windows(trace_path)
        floor_requests = median([total for total, _ in counts.get(FLOOR, [])])
        for name, events in counts.items():
            if name == FLOOR:
                continue
            totals = [total for total, _ in events]
            rows.append((name, times.get(name), times.get(FLOOR), median(totals),
                         median([own for _, own in events]), floor_requests,
                         '%d events, %d-%d' % (len(events), min(totals), max(totals))))
    print('path | latency (median, us) | floor (median, us, same run) | requests per event '
          '(of them on the driving thread) | floor\'s requests | events counted, fewest-most')
    for name, latency, floor, requests, own, floor_requests, events in rows:
        print(' | '.join([name, number(latency, '%.1f'), number(floor, '%.1f'),
                          '%s (%s)' % (number(requests, '%g'), number(own, '%g')), number(floor_requests, '%g'),
                          events]))


if __name__ == '__main__':
    main(sys.argv[1:])
