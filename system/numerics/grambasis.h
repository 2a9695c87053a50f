#pragma once
#include <cstddef>
#include <span>
#include <vector>

// The discrete orthonormal (Gram) polynomials q_0 ... q_m of the equally
// spaced sample indices k = 0 ... n-1.
//
// With the centred abscissa t = k - (n-1)/2 they follow the recurrence
//
//     s_{j+1} q_{j+1}(t) = t q_j(t) - s_j q_{j-1}(t),   q_0 = 1/sqrt(n), s_0 = 0,
//     s_j^2 = j^2 (n^2 - j^2) / (4 (4 j^2 - 1)),
//
// and are orthonormal over the samples: sum over k of q_i(k) q_j(k) is 1 for
// i = j and 0 otherwise. Their values at the samples never exceed 1 in
// magnitude, so a least-squares fit in this basis is m + 1 dot products that
// lose no precision to the size of k^m, unlike normal equations in powers of k.
//
// Real is double or long double (the wider one serves as a reference).
template <typename Real>
class GramBasis
{
public:
    // Requires degree < count: n samples carry at most n polynomials.
    GramBasis(size_t count, size_t degree);

    size_t count() const { return m_count; }
    size_t degree() const { return m_degree; }

    // The least-squares coefficients c_j = sum over k of y_k q_j(k),
    // j = 0 ... m, in one pass over the samples (count() of them).
    std::vector<Real> project(std::span<const double> samples) const;

    // values[k] = sum of c_j q_j(k) and slopes[k] = its derivative per sample
    // step, for k = 0 ... n-1. c holds degree() + 1 coefficients; values and
    // slopes hold count() entries each. Returns the largest magnitude of each
    // (not-a-number entries are passed over, as tvl::Maxa does), taken while
    // the values are still in cache.
    struct Magnitudes
    {
        Real values = 0;
        Real slopes = 0;
    };
    Magnitudes evaluate(std::span<const Real> c, Real *values, Real *slopes) const;
    // The same for k = begin ... begin + values.size() - 1 alone, on the
    // calling thread: values[i] and slopes[i] are those of k = begin + i, the
    // very bits evaluate() gives them. slopes is as long as values, and the
    // range lies within count().
    void evaluateRange(std::span<const Real> c, size_t begin, std::span<Real> values, std::span<Real> slopes) const;

    // The same polynomial written in powers of k: a_0 + a_1 k + ... + a_m k^m.
    // For long columns and high degrees these coefficients are huge and
    // cancel each other, so they are a report, never a way to evaluate.
    std::vector<Real> powerCoefficients(std::span<const Real> c) const;

private:
    // The projection's sums over the kBlock samples from base: sums[j] for
    // j = 0 ... m.
    void projectBlock(std::span<const double> samples, size_t base, Real *sums) const;
    // evaluate() for the samples from begin to end, into values[k - begin]
    // and slopes[k - begin].
    Magnitudes evaluateBlocks(std::span<const Real> c, size_t begin, size_t end, Real *values, Real *slopes) const;

    size_t m_count;
    size_t m_degree;
    Real m_centre;              // (n-1)/2, exact for every n below 2^52
    Real m_q0;                  // 1/sqrt(n)
    std::vector<Real> m_step;   // s_j for j = 0 ... m (s_0 = 0)
    std::vector<Real> m_inverse; // 1/s_j for j = 1 ... m (entry 0 unused)
};

extern template class GramBasis<double>;
extern template class GramBasis<long double>;
