#include "grambasis.h"

#include "parallelfor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Samples are taken in blocks: for each degree j in turn the recurrence runs
// over the whole block, a loop of independent samples that the compiler keeps
// in vector registers, with the block's values of q_{j-1} and q_j in L1 cache.
constexpr size_t kBlock = 256;

// The dot products of a block run in this many interleaved partial sums,
// which lets them vectorize without reordering a sum the compiler must keep.
// Each block's sum is added to the totals on its own, so a million-term dot
// product rounds like a few-thousand-term one.
constexpr size_t kLanes = 4;

// A thread takes this many blocks at a time (16,384 samples); the sums of a
// batch of blocks (16.8 M samples, 6 MB of sums at degree 10) are kept until
// they are added up. Few batches, since each ends in a wait for the slowest
// thread: a column of 10^8 samples on a busy machine spent most of its
// projection there in batches of a million.
constexpr size_t kBlocksPerPiece = 64;
constexpr size_t kBlocksPerBatch = 65536;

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
void GramBasis<Real>::projectBlock(std::span<const double> samples, size_t base, Real *sums) const
{
    Real y[kBlock];
    Real t[kBlock];
    Real older[kBlock];
    Real newer[kBlock];
    const size_t length = std::min(kBlock, m_count - base);
    // Entries past the last sample carry y = 0 and add nothing.
    std::copy(samples.begin() + base, samples.begin() + base + length, y);
    std::fill(y + length, y + kBlock, Real(0));
    const Real first = Real(base) - m_centre;
    Real sum = 0;
    for (size_t k = 0; k < kBlock; ++k) {
        t[k] = first + Real(k);
        older[k] = 0;
        newer[k] = m_q0;
        sum += y[k];
    }
    sums[0] = sum * m_q0;

    Real *previous = older;
    Real *current = newer;
    for (size_t j = 1; j <= m_degree; ++j) {
        const Real back = m_step[j - 1];
        const Real scale = m_inverse[j];
        Real lanes[kLanes] = {};
        for (size_t k = 0; k < kBlock; k += kLanes) {
            for (size_t lane = 0; lane < kLanes; ++lane) {
                const size_t i = k + lane;
                // q_j overwrites q_{j-2}, which is no longer needed.
                const Real next = (t[i] * current[i] - back * previous[i]) * scale;
                previous[i] = next;
                lanes[lane] += y[i] * next;
            }
        }
        std::swap(previous, current);
        Real blockSum = 0;
        for (const Real lane : lanes)
            blockSum += lane;
        sums[j] = blockSum;
    }
}

template <typename Real>
std::vector<Real> GramBasis<Real>::project(std::span<const double> samples) const
{
    // The blocks' sums are computed on every core, a batch of blocks at a
    // time, and added to the totals in the blocks' order: the same additions
    // in the same order as on one core, so the coefficients are the same
    // bits for any number of threads.
    const size_t terms = m_degree + 1;
    const size_t blocks = (m_count + kBlock - 1) / kBlock;
    std::vector<Real> totals(terms, Real(0));
    std::vector<Real> blockSums(std::min(blocks, kBlocksPerBatch) * terms);
    for (size_t firstBlock = 0; firstBlock < blocks; firstBlock += kBlocksPerBatch) {
        const size_t count = std::min(kBlocksPerBatch, blocks - firstBlock);
        parallelFor(std::ptrdiff_t((count + kBlocksPerPiece - 1) / kBlocksPerPiece), [&](std::ptrdiff_t piece) {
            const size_t end = std::min(count, size_t(piece + 1) * kBlocksPerPiece);
            for (size_t b = size_t(piece) * kBlocksPerPiece; b < end; ++b)
                projectBlock(samples, (firstBlock + b) * kBlock, &blockSums[b * terms]);
        });
        for (size_t b = 0; b < count; ++b) {
            for (size_t j = 0; j < terms; ++j)
                totals[j] += blockSums[b * terms + j];
        }
    }
    return totals;
}

// Clenshaw's backward recurrence for the sum, with q_{j+1} = a_j q_j + b_j q_{j-1},
// a_j = t / s_{j+1} and b_j = -s_j / s_{j+1}:
//     B_j = c_j + a_j B_{j+1} + b_{j+1} B_{j+2},   sum = q_0 B_0,
// and the same recurrence differentiated by t for the slope (dt/dk = 1, so
// the slope is per sample step).
template <typename Real>
typename GramBasis<Real>::Magnitudes GramBasis<Real>::evaluateBlocks(std::span<const Real> c, size_t begin,
                                                                     size_t end, Real *values, Real *slopes) const
{
    // One running maximum per position in the block: element-wise maxima
    // vectorize, a single running maximum would not.
    Real largestValue[kBlock] = {};
    Real largestSlope[kBlock] = {};
    Real t[kBlock];
    Real sum1[kBlock];  // B_{j+1}
    Real sum2[kBlock];  // B_{j+2}
    Real slope1[kBlock];
    Real slope2[kBlock];

    for (size_t base = begin; base < end; base += kBlock) {
        const Real first = Real(base) - m_centre;
        for (size_t k = 0; k < kBlock; ++k) {
            t[k] = first + Real(k);
            sum1[k] = c[m_degree];
            sum2[k] = 0;
            slope1[k] = 0;
            slope2[k] = 0;
        }

        Real *next1 = sum1;
        Real *next2 = sum2;
        Real *nextSlope1 = slope1;
        Real *nextSlope2 = slope2;
        for (size_t j = m_degree; j-- > 0;) {
            const Real scale = m_inverse[j + 1];
            const Real back = j + 2 <= m_degree ? -m_step[j + 1] * m_inverse[j + 2] : Real(0);
            const Real cj = c[j];
            for (size_t k = 0; k < kBlock; ++k) {
                const Real a = t[k] * scale;
                const Real sum = cj + a * next1[k] + back * next2[k];
                const Real slope = scale * next1[k] + a * nextSlope1[k] + back * nextSlope2[k];
                // B_j overwrites B_{j+2}, which is no longer needed.
                next2[k] = sum;
                nextSlope2[k] = slope;
            }
            std::swap(next1, next2);
            std::swap(nextSlope1, nextSlope2);
        }

        const size_t length = std::min(kBlock, end - base);
        for (size_t k = 0; k < length; ++k) {
            const Real value = m_q0 * next1[k];
            const Real slope = m_q0 * nextSlope1[k];
            values[base - begin + k] = value;
            slopes[base - begin + k] = slope;
            largestValue[k] = std::max(largestValue[k], std::fabs(value));
            largestSlope[k] = std::max(largestSlope[k], std::fabs(slope));
        }
    }

    Magnitudes largest;
    for (size_t k = 0; k < kBlock; ++k) {
        largest.values = std::max(largest.values, largestValue[k]);
        largest.slopes = std::max(largest.slopes, largestSlope[k]);
    }
    return largest;
}

// Each sample's value and slope are its own, and a maximum is the same
// whichever order the pieces' maxima are taken in: the pieces run on every
// core and give the same bits for any number of threads.
template <typename Real>
typename GramBasis<Real>::Magnitudes GramBasis<Real>::evaluate(std::span<const Real> c, Real *values,
                                                               Real *slopes) const
{
    constexpr size_t kPieceSamples = kBlocksPerPiece * kBlock;
    const size_t pieces = (m_count + kPieceSamples - 1) / kPieceSamples;
    std::vector<Magnitudes> pieceLargest(pieces);
    parallelFor(std::ptrdiff_t(pieces), [&](std::ptrdiff_t piece) {
        const size_t begin = size_t(piece) * kPieceSamples;
        pieceLargest[size_t(piece)]
            = evaluateBlocks(c, begin, std::min(m_count, begin + kPieceSamples), values + begin, slopes + begin);
    });
    Magnitudes largest;
    for (const Magnitudes &piece : pieceLargest) {
        largest.values = std::max(largest.values, piece.values);
        largest.slopes = std::max(largest.slopes, piece.slopes);
    }
    return largest;
}

// t = k - centre is exact wherever a block begins, so a range gives each
// sample the same arithmetic as the whole column does.
template <typename Real>
void GramBasis<Real>::evaluateRange(std::span<const Real> c, size_t begin, std::span<Real> values,
                                    std::span<Real> slopes) const
{
    evaluateBlocks(c, begin, begin + values.size(), values.data(), slopes.data());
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
