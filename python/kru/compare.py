"""Formed data against registered data, as the panel's comparison does: a fail log.

    log = kru.compare(formed, registered, pairs=[(1, 1), (2, 5)], delay="auto")
    log.passed, log.delay, log.fails, log.first_failing_row
    log.records[0].row, log.records[0].expected      # "0101": one character per pair
    open("fails.json", "wb").write(log.to_json())     # or log.to_csv(), log.write(path)

formed, mask and registered are 64-bit period words (channel n is bit n - 1), as
kru.universal and kru.files give them. The registration packet table (packets) decides which
forming period each registered row is set against: each cycle of a packet against the
packet's forming periods again. At delay d registered row r + d is set against row r's
forming period; delay="auto" finds d in -max_delay..max_delay. A forming bit whose mask bit
is 0 (not driven) never fails. docs/fail_log.md describes the fields and both file formats.
"""

from collections import namedtuple
import json
import numbers

import numpy as np

from . import _kru
from .universal import words_array

MAX_DELAY = 64
ALL_ROWS = 4194304

FailRecord = namedtuple("FailRecord", "kind row forming_period packet period cycle count "
                                      "expected actual mask xor")
FailRecord.__doc__ = """One record of a fail log: "fail" or "context", the registration row
read, the forming period expected, packet, period and cycle (1-based), the rows folded into it,
and the bits of every pair as texts of "0" and "1" in pair order."""


def _bits(word, pairs):
    return "".join("1" if word >> k & 1 else "0" for k in range(pairs))


class FailLog:
    """The fail log of one comparison (kru.compare)."""

    def __init__(self, log, pairs, search=None):
        self._log = log
        self._pairs = pairs
        self.delay_search = search
        """With delay="auto": {"best", "pairs", "by_delay"} of {"delay", "fails", "bits"}."""

    passed = property(lambda self: self._log.passed, doc="No pair failed in any row.")
    verdict = property(lambda self: "годен" if self._log.passed else "не годен")
    delay = property(lambda self: self._log.delay, doc="The delay applied, in periods.")
    periods_compared = property(lambda self: self._log.periods_compared)
    fails = property(lambda self: self._log.fails, doc="Failing cells (pair and row).")
    failing_periods = property(lambda self: self._log.failing_periods)
    first_failing_row = property(lambda self: self._log.first_failing_row)
    fail_records = property(lambda self: self._log.fail_records)
    fail_records_written = property(lambda self: self._log.fail_records_written)
    pairs = property(lambda self: self._log.pairs,
                     doc="Per pair: forming, registration, fails, first_failing_row.")

    @property
    def records(self):
        n = len(self._pairs)
        return [FailRecord(kind, row, entry, packet, period, cycle, count,
                           _bits(expected, n), _bits(actual, n), _bits(mask, n),
                           _bits((expected ^ actual) & mask, n))
                for kind, row, entry, packet, period, cycle, count, expected, actual, mask
                in self._log.records]

    @property
    def header(self):
        return json.loads(self._log.to_json())["header"]

    def to_json(self):
        """The log as JSON text (bytes, UTF-8), by the schema docs/fail_log.schema.json."""
        return self._log.to_json()

    def to_csv(self):
        """The log as CSV text (bytes, UTF-8)."""
        return self._log.to_csv()

    def write(self, path):
        """Writes the log to path (CSV for a name ending in .csv, else JSON), replacing a file
        there only once it is complete; raises OSError with the program's text otherwise."""
        failure = self._log.write(str(path))
        if failure:
            raise OSError(f"{path}: {failure}")

    def __repr__(self):
        return (f"<FailLog {self.verdict}: {self.fails} fails in {self.periods_compared} rows, "
                f"delay {self.delay}>")


def _pairs(pairs):
    if pairs is None:
        return [(n, n) for n in range(1, 65)]
    if isinstance(pairs, str):
        pairs = [item.split(":") for item in pairs.split(",")]
    out = []
    for pair in pairs:
        if len(pair) != 2:
            raise ValueError(f"a pair is (forming, registration), not {pair!r}")
        f, r = (int(c) for c in pair)
        if not (1 <= f <= 64 and 1 <= r <= 64):
            raise ValueError(f"channels are 1..64, not {f}:{r}")
        out.append((f, r))
    if not 1 <= len(out) <= 64:
        raise ValueError("1..64 channel pairs")
    return out


def _count(value, what, low=0, high=2**62):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral) or not \
            low <= value <= high:
        raise ValueError(f"{what} must be an integer in {low}..{high}, not {value!r}")
    return int(value)


def compare(formed, registered, pairs=None, mask=None, delay=0, *, packets=None, first=1,
            rows=None, max_delay=MAX_DELAY, fold=False, context=0, limit=None, module=None):
    """Compares formed with registered period words and returns a FailLog.

    pairs: [(forming, registration), ...] 1-based, or "1:1,2:5"; None pairs every channel with
    itself. mask: the forming mask (None: every bit driven). delay: periods, or "auto".
    packets: the registration packet table [(periods, cycles), ...]; None: one packet of the
    registered words. first, rows: the registration rows compared (1-based; rows None: all
    the formed words cover, or the whole table with packets given). fold, context, limit:
    the log's options. module: a (resource, revision) pair for the header."""
    formed = words_array(formed, "formed")
    registered = words_array(registered, "registered")
    mask = (np.full(formed.size, 2**64 - 1, dtype=np.uint64) if mask is None
            else words_array(mask, "mask"))
    if mask.size != formed.size:
        raise ValueError("mask and formed differ in length")
    pairs = _pairs(pairs)
    if packets is None:
        packets = [(max(registered.size, 1), 1)]
        rows = formed.size if rows is None else rows
    packets = [(_count(p, "packet periods", 1, ALL_ROWS), _count(c, "packet cycles", 1, 65536))
               for p, c in packets]
    first = _count(first, "first", 1, ALL_ROWS)
    rows = _count(ALL_ROWS if rows is None else rows, "rows", 1, ALL_ROWS)
    fold = bool(fold)
    context = _count(context, "context", 0, 2097152)
    limit = -1 if limit is None else _count(limit, "limit")
    resource, revision = ("", "") if module is None else (str(module[0]), str(module[1]))
    search = None
    if isinstance(delay, str):
        if delay != "auto":
            raise ValueError(f'delay is a number of periods or "auto", not {delay!r}')
        max_delay = _count(max_delay, "max_delay", 0, MAX_DELAY)
        search = _kru.find_delay(formed, mask, registered, packets, pairs, first, rows,
                                 max_delay)
        delay = search["best"]["delay"]
    delay = _count(delay, "delay", -2097152, 2097152)
    log = _kru.fail_log(formed, mask, registered, packets, pairs, first, rows, delay, fold,
                        context, limit, resource, revision)
    return FailLog(log, pairs, search)
