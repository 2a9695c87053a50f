#!/usr/bin/env python3
"""Writes the suite's example files next to this script.

measurements.tsdb  a data base file: five measured signals, 4000 samples each
                   half a second apart, Latin and Cyrillic column names
signal.txt         a single-column text file: a title line, then the values
noisy.tsdb         a data base file: a damped oscillation measured with noise,
                   33 samples a period, for the smoothers that follow a noisy signal

Both are written the way the suite writes them: numbers in its general format
with the decimal comma, CR LF after every line, Windows-1251 (every character
fits). The noise comes from a fixed seed, so running the script again gives the
same bytes.
"""

import math
import random
from pathlib import Path

SAMPLES = 4000
STEP_S = 0.5


def number(value, decimals):
    """The value rounded to a sensor's resolution, written with a decimal comma."""
    text = f"{value:.{decimals}f}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text in ("-0", ""):
        text = "0"
    return text.replace(".", ",")


def measurements(rng):
    """(name, values as text) per column."""
    times = [i * STEP_S for i in range(SAMPLES)]
    # Ten slow, well-sampled swings, so that phase portraits show a clean spiral.
    period_s, decay_s = 200.0, 1000.0
    omega = 2 * math.pi / period_s

    def envelope(t):
        return math.exp(-t / decay_s)

    voltage = [12.0 * envelope(t) * math.sin(omega * t) + rng.gauss(0, 0.001) for t in times]
    # The current lags the voltage by about a tenth of a period.
    current = [85.0 * envelope(t) * math.sin(omega * t - 0.6) + rng.gauss(0, 0.008) for t in times]
    temperature = []
    drift = 0.0
    for t in times:
        drift += rng.gauss(0, 0.004)
        temperature.append(21.3 + 0.0021 * t + 0.4 * math.sin(2 * math.pi * t / 1300) + drift + rng.gauss(0, 0.03))
    pressure = [101.325 - 0.0009 * t + 0.15 * math.sin(2 * math.pi * t / 410) + rng.gauss(0, 0.04) for t in times]

    return [
        ("Time, s", [number(t, 1) for t in times]),
        ("Напряжение, В", [number(v, 4) for v in voltage]),
        ("Ток, мА", [number(v, 3) for v in current]),
        ("Температура, °C", [number(v, 2) for v in temperature]),
        ("Pressure, kPa", [number(v, 3) for v in pressure]),
    ]


def vibration(rng):
    """A bearing's vibration speeding up: a chirp with a growing amplitude."""
    values = []
    for i in range(2000):
        t = i * STEP_S
        phase = 2 * math.pi * (t / 40 + t * t / 400000)
        values.append(number((1.5 + t / 800) * math.sin(phase) + rng.gauss(0, 0.08), 3))
    return values


def noisy(rng):
    """A damped oscillation, 33 samples a period, with noise of 4 % of its start."""
    values = []
    for i in range(1500):
        t = i * STEP_S
        clean = 10.0 * math.exp(-t / 250.0) * math.sin(2 * math.pi * i / 33.0)
        values.append(number(clean + rng.gauss(0, 0.4), 3))
    return values


def write(path, lines):
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("cp1251"))


def main():
    here = Path(__file__).resolve().parent
    rng = random.Random(2718)

    columns = measurements(rng)
    lines = [str(len(columns)), str(SAMPLES + 1)]
    for name, values in columns:
        lines.append(name)
        lines.extend(values)
    write(here / "measurements.tsdb", lines)

    write(here / "signal.txt", ["Vibration, mm/s"] + vibration(rng))

    # A generator of its own, so that the files above stay as they were.
    oscillation = noisy(random.Random(31415))
    write(here / "noisy.tsdb", ["1", str(len(oscillation) + 1), "Displacement, mm"] + oscillation)


if __name__ == "__main__":
    main()
