#!/usr/bin/python3
"""Makes the reference files of tests/smoothing/data.

Run from this folder with Debian's Python and its python3-numpy,
python3-scipy and python3-mpmath (apt-get install python3-numpy
python3-scipy python3-mpmath):

    /usr/bin/python3 make_fixtures.py

The tests never run Python; they read the files this writes. The columns are
not stored: fixtureSamples() in fixturesamples.h computes the same doubles
from the same recipe (integer hashing and + - * / only, each rounded once as
IEEE arithmetic rounds it in both languages).

Written with scipy 1.10.1, numpy 1.24.2 and mpmath 1.2.1 (Debian 12).
"""

import mpmath as mp
import numpy as np
import scipy
from scipy.signal import savgol_filter
from scipy.interpolate import make_smoothing_spline
import scipy.interpolate._bsplines as bsplines

MASK = (1 << 64) - 1


def splitmix64(x):
    x = (x + 0x9E3779B97F4A7C15) & MASK
    z = x
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


def fixture_samples(n, seed, period, noise):
    """A train of smooth bumps on a drift, with uniform noise; see fixturesamples.h."""
    y = []
    for k in range(n):
        u = float(k % period) / float(period)
        w = u * (1.0 - u)
        wave = 16.0 * w * w
        drift = float(k) / float(n)
        uniform = float(splitmix64(seed * 4294967296 + k) >> 11) / 9007199254740992.0
        y.append(3.0 * wave + 2.0 * drift + noise * (uniform - 0.5))
    return y


def header(out, lines):
    for line in lines:
        out.write('# ' + line + '\n')


def fmt(v):
    return mp.nstr(v, 17, min_fixed=-4, max_fixed=6) if isinstance(v, mp.mpf) else repr(float(v))


# --- Savitzky-Golay --------------------------------------------------------

SAVGOL_COLUMN = dict(n=120, seed=1, period=32, noise=0.5)
SAVGOL_CASES = [(3, 0), (3, 2), (5, 2), (7, 1), (11, 3), (11, 4), (21, 5), (31, 6), (51, 3), (51, 10), (11, 10)]


def savgol_exact(y, window, order):
    """The least-squares polynomial of each window in 60-digit arithmetic:
    value and slope at the centre inside, the first and last window's
    polynomial at the ends."""
    mp.mp.dps = 60
    n = len(y)
    m = window // 2
    ys = [mp.mpf(v) for v in y]

    def fit(values, centre):
        # coefficients of the polynomial in (j - centre), j = 0 ... window-1
        V = mp.matrix(window, order + 1)
        for j in range(window):
            for p in range(order + 1):
                V[j, p] = mp.mpf(j - centre) ** p
        A = V.T * V
        b = V.T * mp.matrix(values)
        return mp.lu_solve(A, b)

    values = [None] * n
    slopes = [None] * n
    # Inside: the weights of the centre's value and slope, once.
    V = mp.matrix(window, order + 1)
    for j in range(window):
        for p in range(order + 1):
            V[j, p] = mp.mpf(j - m) ** p
    weights = mp.inverse(V.T * V) * V.T
    for i in range(m, n - m):
        window_values = ys[i - m:i + m + 1]
        values[i] = mp.fsum(weights[0, j] * window_values[j] for j in range(window))
        slopes[i] = mp.fsum(weights[1, j] * window_values[j] for j in range(window)) if order >= 1 else mp.mpf(0)
    for first, places in ((0, range(0, m)), (n - window, range(n - m, n))):
        c = fit(ys[first:first + window], m)
        for k in places:
            t = mp.mpf(k - first - m)
            values[k] = mp.fsum(c[p] * t ** p for p in range(order + 1))
            slopes[k] = mp.fsum(p * c[p] * t ** (p - 1) for p in range(1, order + 1))
    return values, slopes


def make_savgol():
    y = fixture_samples(**SAVGOL_COLUMN)
    for window, order in SAVGOL_CASES:
        exact_values, exact_slopes = savgol_exact(y, window, order)
        scipy_values = savgol_filter(y, window, order, deriv=0, delta=1.0, mode='interp')
        scipy_slopes = savgol_filter(y, window, order, deriv=1, delta=1.0, mode='interp')
        with open('savgol_w%d_p%d.txt' % (window, order), 'w') as out:
            header(out, ['Savitzky-Golay, window %d, order %d, of fixtureSamples(%s)'
                         % (window, order, ', '.join('%s=%s' % kv for kv in SAVGOL_COLUMN.items())),
                         'per sample: exact value, exact slope (mpmath, 60 digits), '
                         'scipy %s savgol_filter(mode=interp) value, slope (deriv=1)' % scipy.__version__])
            for k in range(len(y)):
                out.write('%s %s %s %s\n' % (fmt(exact_values[k]), fmt(exact_slopes[k]),
                                             repr(float(scipy_values[k])), repr(float(scipy_slopes[k]))))


# --- Smoothing spline ------------------------------------------------------

def reinsch(y, lam, dps=60):
    """The smoothing spline at unit spacing by Reinsch's pentadiagonal system
    in extended precision: values and slopes at the nodes."""
    mp.mp.dps = dps
    n = len(y)
    ys = [mp.mpf(v) for v in y]
    lam = mp.mpf(lam)
    m = n - 2
    d0 = mp.mpf(2) / 3 + 6 * lam
    d1 = mp.mpf(1) / 6 - 4 * lam
    d2 = lam
    D, L1, L2 = factor_band(m, d0, d1, d2)
    b = [ys[i] - 2 * ys[i + 1] + ys[i + 2] for i in range(m)]
    z = [mp.mpf(0)] * m
    for i in range(m):
        z[i] = b[i] - (L1[i] * z[i - 1] if i >= 1 else 0) - (L2[i] * z[i - 2] if i >= 2 else 0)
    x = [mp.mpf(0)] * m
    for i in reversed(range(m)):
        x[i] = z[i] / D[i] - (L1[i + 1] * x[i + 1] if i + 1 < m else 0) - (L2[i + 2] * x[i + 2] if i + 2 < m else 0)
    gamma = [mp.mpf(0)] + x + [mp.mpf(0)]  # second derivatives at the nodes
    g = [ys[k] - lam * ((gamma[k - 1] if k >= 1 else 0) - 2 * gamma[k] + (gamma[k + 1] if k + 1 < n else 0))
         for k in range(n)]
    s = [g[k + 1] - g[k] - (2 * gamma[k] + gamma[k + 1]) / 6 for k in range(n - 1)]
    s.append(g[n - 1] - g[n - 2] + (gamma[n - 2] + 2 * gamma[n - 1]) / 6)
    return g, s


def factor_band(m, d0, d1, d2):
    """LDL^T of the symmetric pentadiagonal Toeplitz matrix (d0; d1; d2)."""
    D = [None] * m
    L1 = [mp.mpf(0)] * m
    L2 = [mp.mpf(0)] * m
    for i in range(m):
        l2 = d2 / D[i - 2] if i >= 2 else mp.mpf(0)
        l1 = (d1 - (l2 * D[i - 2] * L1[i - 1] if i >= 2 else 0)) / D[i - 1] if i >= 1 else mp.mpf(0)
        D[i] = d0 - (l1 * l1 * D[i - 1] if i >= 1 else 0) - (l2 * l2 * D[i - 2] if i >= 2 else 0)
        L1[i] = l1
        L2[i] = l2
    return D, L1, L2


def gcv_exact(y, lam):
    """n RSS / (n - trace S)^2 with trace S = 2 + trace(M^-1 R), M = R + lam Q^T Q,
    from the central band of M^-1 by Hutchinson and de Hoog's recursion."""
    g, _ = reinsch(y, lam)
    n = len(y)
    m = n - 2
    lam = mp.mpf(lam)
    D, L1, L2 = factor_band(m, mp.mpf(2) / 3 + 6 * lam, mp.mpf(1) / 6 - 4 * lam, lam)
    # S0[i] = (M^-1)_{i,i}, S1[i] = (M^-1)_{i,i+1}, S2[i] = (M^-1)_{i,i+2}
    S0 = [mp.mpf(0)] * (m + 2)
    S1 = [mp.mpf(0)] * (m + 2)
    S2 = [mp.mpf(0)] * (m + 2)
    l1 = lambda i: L1[i] if i < m else mp.mpf(0)  # L_{i,i-1}
    l2 = lambda i: L2[i] if i < m else mp.mpf(0)  # L_{i,i-2}
    for i in reversed(range(m)):
        S2[i] = -l1(i + 1) * S1[i + 1] - l2(i + 2) * S0[i + 2]
        S1[i] = -l1(i + 1) * S0[i + 1] - l2(i + 2) * S1[i + 1]
        S0[i] = 1 / D[i] - l1(i + 1) * S1[i] - l2(i + 2) * S2[i]
    trace = 2 + mp.fsum(S0[i] * mp.mpf(2) / 3 for i in range(m)) + 2 * mp.fsum(S1[i] / 6 for i in range(m - 1))
    rss = mp.fsum((mp.mpf(a) - b) ** 2 for a, b in zip(y, g))
    return n * rss / (n - trace) ** 2


SPLINE_COLUMN = dict(n=200, seed=2, period=64, noise=1.0)
SPLINE_LAMBDAS = ['1e-12', '1e-8', '1e-4', '1', '1e2', '1e4', '1e6', '1e9', '1e12', '1e15']
LONG_COLUMN = dict(n=5000, seed=3, period=256, noise=1.0)
LONG_LAMBDAS = ['1e-6', '1e2', '1e6', '1e9', '1e10']
LONG_EVERY = 25
GCV_COLUMN = dict(n=10000, seed=4, period=128, noise=1.0)


def make_spline():
    y = fixture_samples(**SPLINE_COLUMN)
    columns = [reinsch(y, float(lam)) for lam in SPLINE_LAMBDAS]
    with open('sspline_n200.txt', 'w') as out:
        header(out, ['smoothing spline of fixtureSamples(%s)' % ', '.join('%s=%s' % kv for kv in SPLINE_COLUMN.items()),
                     'Reinsch\'s system in mpmath, 60 digits; per node, for lambda = ' + ' '.join(SPLINE_LAMBDAS) + ':',
                     'value and slope at the node, lambda after lambda'])
        for k in range(len(y)):
            out.write(' '.join('%s %s' % (fmt(g[k]), fmt(s[k])) for g, s in columns) + '\n')
    with open('sspline_gcv_n200.txt', 'w') as out:
        header(out, ['generalised cross-validation score n RSS / (n - trace S)^2 of the same column,',
                     'mpmath, 60 digits, trace from the central band of the inverse: lambda, score'])
        for lam in SPLINE_LAMBDAS:
            out.write('%s %s\n' % (lam, fmt(gcv_exact(y, float(lam)))))

    y = fixture_samples(**LONG_COLUMN)
    columns = [reinsch(y, float(lam), dps=50) for lam in LONG_LAMBDAS]
    with open('sspline_n5000.txt', 'w') as out:
        header(out, ['smoothing spline of fixtureSamples(%s)' % ', '.join('%s=%s' % kv for kv in LONG_COLUMN.items()),
                     'Reinsch\'s system in mpmath, 50 digits; every %dth node: node, then for lambda = ' % LONG_EVERY
                     + ' '.join(LONG_LAMBDAS) + ': value and slope'])
        for k in range(0, len(y), LONG_EVERY):
            out.write('%d ' % k + ' '.join('%s %s' % (fmt(g[k]), fmt(s[k])) for g, s in columns) + '\n')


def scipy_gcv_lambda(y):
    """The lambda that make_smoothing_spline chooses (it does not return it)."""
    chosen = []
    original = bsplines._compute_optimal_gcv_parameter

    def recording(*args):
        chosen.append(original(*args))
        return chosen[-1]

    bsplines._compute_optimal_gcv_parameter = recording
    try:
        make_smoothing_spline(np.arange(len(y), dtype=float), np.array(y))
    finally:
        bsplines._compute_optimal_gcv_parameter = original
    return chosen[0]


def make_gcv():
    y = fixture_samples(**GCV_COLUMN)
    lam = scipy_gcv_lambda(y)
    with open('sspline_gcv_n10000.txt', 'w') as out:
        header(out, ['lambda that scipy %s make_smoothing_spline chooses by generalised cross-validation'
                     % scipy.__version__,
                     'for fixtureSamples(%s)' % ', '.join('%s=%s' % kv for kv in GCV_COLUMN.items())])
        out.write(repr(float(lam)) + '\n')


if __name__ == '__main__':
    make_savgol()
    make_spline()
    make_gcv()
