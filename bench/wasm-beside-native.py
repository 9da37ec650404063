#!/usr/bin/env python3
"""Times the frame routines that have fast forms (the water's, the fades, ink
and the turned frames) natively and under node in one run and prints
each routine's times and the ratios wasm / native, fast form against fast
form and plain against plain. The two programs run in turn, ROUNDS times
each (5 unless given), and each figure is the median of its rounds, so that
a busy moment of the machine does not land on one side only.

wasm-beside-native.py NATIVE_FORM_TIMING WASM_FORM_TIMING_JS [ROUNDS]
(build/bench/vorlume-form-timing and build/web-cmake/tools/vorlume-form-timing.js)
"""
import statistics
import subprocess
import sys


def times(command):
    found = {}
    for line in subprocess.run(command, check=True, capture_output=True, text=True).stdout.split("\n"):
        if line.strip():
            routine, form, microseconds = line.split()
            found[(routine, form)] = float(microseconds)
    return found


def medians(rounds):
    return {key: statistics.median(r[key] for r in rounds) for key in rounds[0]}


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    native_rounds, wasm_rounds = [], []
    for _ in range(int(sys.argv[3]) if len(sys.argv) == 4 else 5):
        native_rounds.append(times([sys.argv[1]]))
        wasm_rounds.append(times(["node", sys.argv[2]]))
    native, wasm = medians(native_rounds), medians(wasm_rounds)
    routines = list(dict.fromkeys(routine for routine, _ in native))
    fast = "avx2" if any(form == "avx2" for _, form in native) else "plain"
    print(f"{'routine':32} {'native plain':>12} {'native ' + fast:>12} {'wasm plain':>11} "
          f"{'wasm simd':>10} {'simd/' + fast:>10} {'plain/plain':>11}   (microseconds, medians)")
    for routine in routines:
        row = [native.get((routine, "plain")), native.get((routine, fast)),
               wasm.get((routine, "plain")), wasm.get((routine, "wasm-simd"))]
        print(f"{routine:32} {row[0]:12.1f} {row[1]:12.1f} {row[2]:11.1f} {row[3]:10.1f} "
              f"{row[3] / row[1]:10.2f} {row[2] / row[0]:11.2f}")


if __name__ == "__main__":
    main()
