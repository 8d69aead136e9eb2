#!/usr/bin/python3
# Reference values of the Shapiro-Wilk test of censored samples for
# tests/stats/shapiro_wilk_test.cpp.
#
# scipy.stats._statlib.swilk wraps the Fortran AS R94 (Royston 1995), in single
# precision, and takes a sample censored at its top: the n1 lowest of n ascending
# values are observed. A sample censored at its bottom (results below a limit of
# quantification) is given mirrored: -x in ascending order, so that its censored
# values come last. This script draws samples of several shapes and sizes (N >= 20,
# as the test's censored form needs), rounds them to 7 significant digits (so that
# the single-precision routine and the test read the same numbers to within the
# float rounding), and writes one case per line:
#   label N first last W p x_1 ... x_N
# where x_1..x_N ascend and ranks first..last are the observed window (first > 1:
# censored below, last < N: censored above); W and p to 9 significant digits.
#
# Command (Debian 12, python3-scipy 1.10.1), from the repository root:
#   /usr/bin/python3 tools/sw_censored_reference.py > tests/data/shapiro_wilk_censored_reference.txt

import numpy as np
from scipy.stats import _statlib

rng = np.random.default_rng(20261213)
shapes = {
    "normal": lambda n: rng.normal(1.2, 0.8, n),
    "lognormal": lambda n: rng.lognormal(0.0, 1.0, n),
    "uniform": lambda n: rng.uniform(2.0, 5.0, n),
}
sizes = [20, 21, 25, 30, 40, 50, 75, 100, 200, 500, 1000, 2000]
fractions = [0.05, 0.2, 0.5, 0.75]


def swilk(sorted_x, n1):
    x = np.asarray(sorted_x, dtype=np.float32)
    a = np.zeros(len(x) // 2, dtype=np.float32)
    _, w, pw, ifault = _statlib.swilk(x, a, 0, n1)
    return w, pw, ifault


print("# label N first last W p x_1 ... x_N  (scipy %s _statlib.swilk, AS R94 in single precision;"
      " tools/sw_censored_reference.py)" % __import__("scipy").__version__)
for n in sizes:
    for shape, draw in shapes.items():
        x = np.sort(np.array([float("%.7g" % v) for v in draw(n)]))
        if n > 200 and shape != "lognormal":
            continue
        for frac in (fractions if n <= 200 else [0.2, 0.5]):
            k = max(1, int(round(frac * n)))
            if n - k < 3:
                continue
            # Censored at the top: ranks 1..n-k observed.
            w, pw, ifault = swilk(x, n - k)
            if ifault in (0, 2):
                rows = [(shape + "_high", n, 1, n - k, w, pw)]
            else:
                rows = []
            # Censored at the bottom: ranks k+1..n observed; swilk sees the mirror.
            w, pw, ifault = swilk(np.sort(-x), n - k)
            if ifault in (0, 2):
                rows.append((shape + "_low", n, k + 1, n, w, pw))
            for label, nn, first, last, w, pw in rows:
                print(label, nn, first, last, "%.9g" % w, "%.9g" % pw, " ".join("%.7g" % v for v in x))
