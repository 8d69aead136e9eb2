#!/usr/bin/env python3
"""Writes the sample raw data files of this folder (run: python3 make_examples.py).

Every file holds one result per line with CR LF line ends, as the program writes
them. The series are drawn from lognormal distributions with fixed seeds, so the
files are the same on every run; results are rounded to three significant digits
as a laboratory reports them.
"""
import math
import random


def lognormal(rng, gm, gsd):
    return math.exp(rng.gauss(math.log(gm), math.log(gsd)))


def three_digits(x):
    return float(f"{x:.3g}")


def text(x):
    return f"{x:.15g}"


def write(name, values):
    with open(name, "w", newline="") as f:
        for v in values:
            f.write(text(v) + "\r\n")


# Six personal samples of welding fume (mg/m3), in the order they were taken.
write("welding_fume_6.qdx", [0.12, 0.31, 0.085, 0.56, 0.22, 0.18])

# Twenty solvent results (ppm) near a limit of quantification of 0.05 ppm: the
# laboratory reported the results it could not quantify at the LOQ itself.
rng = random.Random(689)
loq = 0.05
near = [max(loq, three_digits(lognormal(rng, 0.07, 2.0))) for _ in range(20)]
write("solvent_near_loq_20.qdx", near)

# Two thousand respirable dust results (mg/m3) from a long monitoring campaign.
rng = random.Random(2000)
write("dust_2000.qdx", [three_digits(lognormal(rng, 1.0, 2.2)) for _ in range(2000)])
