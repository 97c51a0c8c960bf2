#!/usr/bin/env python3
"""File converter over the kru package, the program's own file formats both ways:

    convert_files.py frames SOURCE.q10...              output frame files beside each source
    convert_files.py vcd DATA.txt OUT.vcd [--forming] [--period S] [--channels N]
    convert_files.py text IN.vcd OUT.txt [--period S]  a VCD as a forming data text file
    convert_files.py config FILE.kru                   the configuration's main fields

Data text files hold one column per channel (1..N, all 64 by default); "--forming" reads
"1"/"0"/"Z" columns, otherwise registration "H"/"L". Exit status 0 when every file was
converted.
"""

import argparse
import sys

import kru
from kru import files


def frames(args: argparse.Namespace) -> bool:
    ok = True
    for source in args.sources:
        try:
            result = files.convert_frame(source)
        except (kru.FileError, kru.FileFormatError) as error:
            print(f"{source}: {error}")
            ok = False
            continue
        print(f"{source} -> {result.output} ({result.words} words)"
              + (f": {result.notice}" if result.notice else ""))
    return ok


def vcd(args: argparse.Namespace) -> bool:
    direction = kru.FORMING if args.forming else kru.REGISTRATION
    channels = range(1, args.channels + 1)
    text = files.read_data_text(args.input, direction, channels)
    files.write_vcd(args.output, direction, text.data, channels,
                    [text.names[n] or f"Line_{n}" for n in channels], text.mask, args.period)
    print(f"{args.input} -> {args.output} ({len(text.data)} periods, {args.channels} wires)")
    return True


def text(args: argparse.Namespace) -> bool:
    got = files.read_vcd(args.input, args.period)
    channels = sorted(got.wires.values())
    names = {c: w for w, c in got.wires.items()}
    files.write_data_text(args.output, kru.FORMING, got.data, channels, names, got.mask)
    print(f"{args.input} -> {args.output} ({len(got.data)} periods, {len(channels)} wires)"
          + (f": {got.message}" if got.message else ""))
    return True


def config(args: argparse.Namespace) -> bool:
    c = files.read_configuration(args.input)
    for name in ("registration", "forming"):
        d = c[name]
        count = d["packet_count"]
        packets = list(zip(d["packet_periods"][:count], d["packet_cycles"][:count]))
        print(f"{name}: channels {[n + 1 for n in range(64) if d['channel_on'][n]]}, "
              f"period {d['period']:g} s, packets {[(int(p), int(k)) for p, k in packets]}")
    print(f"sync mode {c['settings']['sync_mode']}, levels {list(c['settings']['output_levels'])}")
    return True


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=(__doc__ or "").splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("frames")
    p.add_argument("sources", nargs="+")
    p.set_defaults(run=frames)
    p = sub.add_parser("vcd")
    p.add_argument("input")
    p.add_argument("output")
    p.add_argument("--forming", action="store_true")
    p.add_argument("--period", type=float)
    p.add_argument("--channels", type=int, default=64)
    p.set_defaults(run=vcd)
    p = sub.add_parser("text")
    p.add_argument("input")
    p.add_argument("output")
    p.add_argument("--period", type=float)
    p.set_defaults(run=text)
    p = sub.add_parser("config")
    p.add_argument("input")
    p.set_defaults(run=config)
    args = parser.parse_args(argv)
    try:
        return 0 if args.run(args) is True else 1
    except (kru.FileError, kru.FileFormatError, ValueError) as error:
        print(f"{getattr(args, 'input', '')}: {error}")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
