#include "grambasis.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples are handled in groups of this many independent lanes, so that the
// recurrence of one sample does not wait for the previous sample's and the
// compiler can keep several lanes in one vector register.
constexpr size_t kLanes = 8;

// Each lane's dot products run over at most this many groups before they are
// added to the totals, which keeps the rounding error of a million-term sum
// near that of a thousand-term one.
constexpr size_t kGroupsPerBlock = 128;

} // namespace

template <typename Real>
GramBasis<Real>::GramBasis(size_t count, size_t degree)
    : m_count(count)
    , m_degree(degree)
    , m_centre(Real(count - 1) / 2)
    , m_q0(1 / std::sqrt(Real(count)))
    , m_step(degree + 1, Real(0))
    , m_inverse(degree + 1, Real(0))
{
    const Real n = Real(count);
    for (size_t j = 1; j <= degree; ++j) {
        const Real jj = Real(j) * Real(j);
        m_step[j] = std::sqrt(jj * (n - Real(j)) * (n + Real(j)) / (4 * (4 * jj - 1)));
        m_inverse[j] = 1 / m_step[j];
    }
}

template <typename Real>
std::vector<Real> GramBasis<Real>::project(std::span<const double> samples) const
{
    const size_t terms = m_degree + 1;
    std::vector<Real> totals(terms, Real(0));
    std::vector<Real> partial(terms * kLanes, Real(0));

    size_t groupsInBlock = 0;
    for (size_t base = 0; base < m_count; base += kLanes) {
        Real y[kLanes];
        Real t[kLanes];
        Real previous[kLanes];
        Real current[kLanes];
        for (size_t lane = 0; lane < kLanes; ++lane) {
            const size_t k = base + lane;
            // Lanes past the last sample carry y = 0 and add nothing.
            y[lane] = k < m_count ? Real(samples[k]) : Real(0);
            t[lane] = k < m_count ? Real(k) - m_centre : Real(0);
            previous[lane] = 0;
            current[lane] = m_q0;
            partial[lane] += y[lane] * m_q0;
        }
        for (size_t j = 1; j <= m_degree; ++j) {
            const Real back = m_step[j - 1];
            const Real scale = m_inverse[j];
            Real *sum = &partial[j * kLanes];
            for (size_t lane = 0; lane < kLanes; ++lane) {
                const Real next = (t[lane] * current[lane] - back * previous[lane]) * scale;
                previous[lane] = current[lane];
                current[lane] = next;
                sum[lane] += y[lane] * next;
            }
        }
        if (++groupsInBlock == kGroupsPerBlock || base + kLanes >= m_count) {
            for (size_t j = 0; j < terms; ++j) {
                Real blockSum = 0;
                for (size_t lane = 0; lane < kLanes; ++lane)
                    blockSum += partial[j * kLanes + lane];
                totals[j] += blockSum;
            }
            std::fill(partial.begin(), partial.end(), Real(0));
            groupsInBlock = 0;
        }
    }
    return totals;
}

template <typename Real>
void GramBasis<Real>::evaluate(std::span<const Real> c, Real *values, Real *slopes) const
{
    for (size_t base = 0; base < m_count; base += kLanes) {
        Real t[kLanes];
        Real previous[kLanes];
        Real current[kLanes];
        Real previousSlope[kLanes];
        Real currentSlope[kLanes];
        Real value[kLanes];
        Real slope[kLanes];
        for (size_t lane = 0; lane < kLanes; ++lane) {
            t[lane] = Real(base + lane) - m_centre;
            previous[lane] = 0;
            current[lane] = m_q0;
            previousSlope[lane] = 0;
            currentSlope[lane] = 0;
            value[lane] = c[0] * m_q0;
            slope[lane] = 0;
        }
        for (size_t j = 1; j <= m_degree; ++j) {
            const Real back = m_step[j - 1];
            const Real scale = m_inverse[j];
            const Real cj = c[j];
            for (size_t lane = 0; lane < kLanes; ++lane) {
                // The recurrence differentiated by t: dt/dk = 1, so this is
                // the slope per sample step.
                const Real nextSlope = (current[lane] + t[lane] * currentSlope[lane]
                                        - back * previousSlope[lane]) * scale;
                const Real next = (t[lane] * current[lane] - back * previous[lane]) * scale;
                previous[lane] = current[lane];
                current[lane] = next;
                previousSlope[lane] = currentSlope[lane];
                currentSlope[lane] = nextSlope;
                value[lane] += cj * next;
                slope[lane] += cj * nextSlope;
            }
        }
        const size_t lanes = std::min(kLanes, m_count - base);
        for (size_t lane = 0; lane < lanes; ++lane) {
            values[base + lane] = value[lane];
            slopes[base + lane] = slope[lane];
        }
    }
}

template <typename Real>
std::vector<Real> GramBasis<Real>::powerCoefficients(std::span<const Real> c) const
{
    using Wide = long double;
    const size_t terms = m_degree + 1;

    // The sum of c_j q_j in powers of t, built from the recurrence on the
    // coefficient arrays of q_{j-1} and q_j.
    std::vector<Wide> inT(terms, Wide(0));
    std::vector<Wide> previous(terms, Wide(0));
    std::vector<Wide> current(terms, Wide(0));
    current[0] = Wide(m_q0);
    inT[0] = Wide(c[0]) * current[0];
    for (size_t j = 1; j <= m_degree; ++j) {
        std::vector<Wide> next(terms, Wide(0));
        for (size_t p = 0; p < j; ++p)
            next[p + 1] += current[p];
        for (size_t p = 0; p < terms; ++p)
            next[p] = (next[p] - Wide(m_step[j - 1]) * previous[p]) * Wide(m_inverse[j]);
        previous.swap(current);
        current.swap(next);
        for (size_t p = 0; p <= j; ++p)
            inT[p] += Wide(c[j]) * current[p];
    }

    // Horner's scheme in t = k - centre gives the powers of k.
    std::vector<Wide> inK(terms, Wide(0));
    const Wide centre = Wide(m_centre);
    for (size_t i = terms; i-- > 0;) {
        for (size_t p = terms - 1; p > 0; --p)
            inK[p] = inK[p - 1] - centre * inK[p];
        inK[0] = inT[i] - centre * inK[0];
    }
    return std::vector<Real>(inK.begin(), inK.end());
}

template class GramBasis<double>;
template class GramBasis<long double>;
