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

from __future__ import annotations

import json
import numbers
from dataclasses import dataclass
from typing import Any, Optional, Sequence, Tuple, Union

import numpy as np

from . import _kru
from .universal import WordsLike, words_array

MAX_DELAY = 64
ALL_ROWS = 4194304

Pairs = Union[None, str, Sequence[Tuple[int, int]]]


@dataclass(frozen=True)
class FailRecord:
    """One record of a fail log: "fail" or "context", the registration row read, the forming
    period expected, packet, period and cycle (1-based), the rows folded into it, and the bits
    of every pair as texts of "0" and "1" in pair order (xor: "1" for each failing pair)."""
    kind: str
    row: int
    forming_period: int
    packet: int
    period: int
    cycle: int
    count: int
    expected: str
    actual: str
    mask: str
    xor: str


def _bits(word: int, pairs: int) -> str:
    return "".join("1" if word >> k & 1 else "0" for k in range(pairs))


class FailLog:
    """The fail log of one comparison (kru.compare); docs/fail_log.md gives its fields."""

    def __init__(self, log: Any, pairs: Sequence[Tuple[int, int]],
                 search: Optional[dict[str, Any]] = None) -> None:
        self._log = log
        self._pairs = list(pairs)
        self._search = search

    @property
    def delay_search(self) -> Optional[dict[str, Any]]:
        """With delay="auto": {"best", "pairs", "by_delay"}, each fit {"delay", "fails",
        "bits"} (fails: differing driven bits, bits: driven bits compared); else None."""
        return self._search

    @property
    def passed(self) -> bool:
        """No pair failed in any row compared."""
        return bool(self._log.passed)

    @property
    def verdict(self) -> str:
        """"годен" without a fail, else "не годен"."""
        return "годен" if self._log.passed else "не годен"

    @property
    def delay(self) -> int:
        """The delay applied, in periods: registered row r + delay against row r."""
        return int(self._log.delay)

    @property
    def periods_compared(self) -> int:
        """Rows compared."""
        return int(self._log.periods_compared)

    @property
    def fails(self) -> int:
        """Failing cells (pair and row), folded or not written ones included."""
        return int(self._log.fails)

    @property
    def failing_periods(self) -> int:
        """Rows with at least one fail."""
        return int(self._log.failing_periods)

    @property
    def first_failing_row(self) -> Optional[int]:
        """The first failing registration row (1-based), None without a fail."""
        row = self._log.first_failing_row
        return None if row is None else int(row)

    @property
    def fail_records(self) -> int:
        """Fail records after folding, written or not (M of "N of M written")."""
        return int(self._log.fail_records)

    @property
    def fail_records_written(self) -> int:
        """Fail records kept in the log (N of "N of M written")."""
        return int(self._log.fail_records_written)

    @property
    def pairs(self) -> list[dict[str, Any]]:
        """Per pair: forming, registration, fails, first_failing_row (None without a fail)."""
        return list(self._log.pairs)

    @property
    def records(self) -> list[FailRecord]:
        """The fail records and their context, in row order."""
        n = len(self._pairs)
        return [FailRecord(kind, row, entry, packet, period, cycle, count,
                           _bits(expected, n), _bits(actual, n), _bits(mask, n),
                           _bits((expected ^ actual) & mask, n))
                for kind, row, entry, packet, period, cycle, count, expected, actual, mask
                in self._log.records]

    @property
    def header(self) -> dict[str, Any]:
        """The header as the JSON has it: date, program, module, configuration, pairs..."""
        header: dict[str, Any] = json.loads(self._log.to_json())["header"]
        return header

    def to_json(self) -> bytes:
        """The log as JSON text (UTF-8), by the schema docs/fail_log.schema.json."""
        return bytes(self._log.to_json())

    def to_csv(self) -> bytes:
        """The log as CSV text (UTF-8)."""
        return bytes(self._log.to_csv())

    def write(self, path: Any) -> None:
        """Writes the log to path (CSV for a name ending in .csv, else JSON), replacing a file
        there only once it is complete; raises OSError with the program's text otherwise."""
        failure = self._log.write(str(path))
        if failure:
            raise OSError(f"{path}: {failure}")

    def __repr__(self) -> str:
        return (f"<FailLog {self.verdict}: {self.fails} fails in {self.periods_compared} rows, "
                f"delay {self.delay}>")


def _pairs(pairs: Pairs) -> list[Tuple[int, int]]:
    if pairs is None:
        return [(n, n) for n in range(1, 65)]
    items: Sequence[Any] = ([item.split(":") for item in pairs.split(",")]
                            if isinstance(pairs, str) else pairs)
    out = []
    for pair in items:
        if len(pair) != 2:
            raise ValueError(f"a pair is (forming, registration), not {pair!r}")
        f, r = (int(c) for c in pair)
        if not (1 <= f <= 64 and 1 <= r <= 64):
            raise ValueError(f"channels are 1..64, not {f}:{r}")
        out.append((f, r))
    if not 1 <= len(out) <= 64:
        raise ValueError("1..64 channel pairs")
    return out


def _count(value: Any, what: str, low: int = 0, high: int = 2**62) -> int:
    if isinstance(value, bool) or not isinstance(value, numbers.Integral) or not \
            low <= int(value) <= high:
        raise ValueError(f"{what} must be an integer in {low}..{high}, not {value!r}")
    return int(value)


def compare(formed: WordsLike, registered: WordsLike, pairs: Pairs = None,
            mask: Optional[WordsLike] = None, delay: Union[int, str] = 0, *,
            packets: Optional[Sequence[Tuple[int, int]]] = None, first: int = 1,
            rows: Optional[int] = None, max_delay: int = MAX_DELAY, fold: bool = False,
            context: int = 0, limit: Optional[int] = None,
            module: Optional[Tuple[str, str]] = None) -> FailLog:
    """Compares formed with registered period words and returns a FailLog.

    pairs: [(forming, registration), ...] 1-based, or "1:1,2:5"; None pairs every channel with
    itself. mask: the forming mask (None: every bit driven). delay: periods, or "auto".
    packets: the registration packet table [(periods, cycles), ...]; None: one packet of the
    registered words. first, rows: the registration rows compared (1-based; rows None: all
    the formed words cover, or the whole table with packets given). fold, context, limit:
    the log's options. module: a (resource, revision) pair for the header."""
    formed_words = words_array(formed, "formed")
    registered_words = words_array(registered, "registered")
    mask_words = (np.full(formed_words.size, 2**64 - 1, dtype=np.uint64) if mask is None
                  else words_array(mask, "mask"))
    if mask_words.size != formed_words.size:
        raise ValueError("mask and formed differ in length")
    chosen = _pairs(pairs)
    if packets is None:
        packets = [(max(registered_words.size, 1), 1)]
        rows = formed_words.size if rows is None else rows
    table = [(_count(p, "packet periods", 1, ALL_ROWS), _count(c, "packet cycles", 1, 65536))
             for p, c in packets]
    start = _count(first, "first", 1, ALL_ROWS)
    count = _count(ALL_ROWS if rows is None else rows, "rows", 1, ALL_ROWS)
    around = _count(context, "context", 0, 2097152)
    most = -1 if limit is None else _count(limit, "limit")
    resource, revision = ("", "") if module is None else (str(module[0]), str(module[1]))
    search = None
    if isinstance(delay, str):
        if delay != "auto":
            raise ValueError(f'delay is a number of periods or "auto", not {delay!r}')
        search = _kru.find_delay(formed_words, mask_words, registered_words, table, chosen,
                                 start, count, _count(max_delay, "max_delay", 0, MAX_DELAY))
        delay = int(search["best"]["delay"])
    applied = _count(delay, "delay", -2097152, 2097152)
    log = _kru.fail_log(formed_words, mask_words, registered_words, table, chosen, start, count,
                        applied, bool(fold), around, most, resource, revision)
    return FailLog(log, chosen, search)
