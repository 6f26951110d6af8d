/*
 * Finds non-negative least-squares coefficients by solving the unconstrained problem for each
 * permitted set of columns and keeping the solution with the smallest squared misfit. solve walks
 * the sets as bit masks, solveSubset solves one set or rejects it, and residual compares the
 * survivors on the unscaled data. The rows and targets stay unchanged, so one object can be solved
 * again with another mask.
 */
#include "non_negative_fit.h"

#include <cmath>
#include <utility>

namespace noise {

NonNegativeFit::NonNegativeFit(std::vector<Row> rows, std::vector<double> targets)
    : rows_(std::move(rows)), targets_(std::move(targets)) {}

NonNegativeFit::Row NonNegativeFit::solve(unsigned allowed) const {
    Row best = {};
    double bestResidual = residual(best);
    for (unsigned subset = 1; subset < (1u << kFitColumns); ++subset) {
        Row x = {};
        // A mask with a bit outside `allowed` is skipped: with allowed 01011, subset 00110 fails
        // on bit 2. If no subset passes, the all-zero row stands.
        if ((subset & ~allowed) == 0 && solveSubset(subset, x)) {
            const double r = residual(x);
            if (r < bestResidual) {
                bestResidual = r;
                best = x;
            }
        }
    }
    return best;
}

double NonNegativeFit::residual(const Row& x) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        double fitted = 0.0;
        for (int j = 0; j < kFitColumns; ++j) {
            fitted += rows_[i][j] * x[j];
        }
        sum += (fitted - targets_[i]) * (fitted - targets_[i]);
    }
    return sum;
}

// Householder QR of the subset's columns, each scaled to unit length
// first: the columns differ by many orders of magnitude.
bool NonNegativeFit::solveSubset(unsigned subset, Row& x) const {
    std::vector<int> columns;
    for (int j = 0; j < kFitColumns; ++j) {
        if (subset & (1u << j)) {
            columns.push_back(j);
        }
    }
    const std::size_t m = rows_.size();
    const std::size_t n = columns.size();
    if (m < n) {
        return false;
    }
    std::vector<std::vector<double>> a(n, std::vector<double>(m));
    std::vector<double> scale(n);
    for (std::size_t c = 0; c < n; ++c) {
        double norm = 0.0;
        for (std::size_t i = 0; i < m; ++i) {
            a[c][i] = rows_[i][columns[c]];
            norm += a[c][i] * a[c][i];
        }
        scale[c] = std::sqrt(norm);
        // Written as a negation so that a NaN norm is turned away along with a column of zeros.
        if (!(scale[c] > 0.0)) {
            return false;
        }
        for (double& v : a[c]) {
            v /= scale[c];
        }
    }
    std::vector<double> b = targets_;
    for (std::size_t c = 0; c < n; ++c) {
        double norm = 0.0;
        for (std::size_t i = c; i < m; ++i) {
            norm += a[c][i] * a[c][i];
        }
        norm = std::sqrt(norm);
        if (norm < 1e-12) {
            return false;  // the columns hardly differ: another subset covers it
        }
        // The sign opposite to the diagonal makes v[0] grow instead of cancel. For a column (3,
        // 4), alpha is -5, v is (8, 4), and the reflection gives (-5, 0).
        const double alpha = a[c][c] > 0.0 ? -norm : norm;
        std::vector<double> v(a[c].begin() + static_cast<long>(c), a[c].end());
        v[0] -= alpha;
        double vv = 0.0;
        for (double e : v) {
            vv += e * e;
        }
        auto reflect = [&](std::vector<double>& col) {
            double dot = 0.0;
            for (std::size_t i = c; i < m; ++i) {
                dot += v[i - c] * col[i];
            }
            const double f = 2.0 * dot / vv;
            for (std::size_t i = c; i < m; ++i) {
                col[i] -= f * v[i - c];
            }
        };
        // v is a copy, so column c can be reflected too, which leaves alpha on the diagonal for
        // the back substitution.
        for (std::size_t k = c; k < n; ++k) {
            reflect(a[k]);
        }
        reflect(b);
    }
    std::vector<double> solution(n);
    for (std::size_t c = n; c-- > 0;) {
        double sum = b[c];
        for (std::size_t k = c + 1; k < n; ++k) {
            sum -= a[k][c] * solution[k];
        }
        solution[c] = sum / a[c][c];
        if (!(solution[c] >= 0.0)) {
            return false;
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        // The solution belongs to the unit-length columns; dividing by the scale gives the
        // coefficient of the original one.
        x[columns[c]] = solution[c] / scale[c];
    }
    return true;
}

}  // namespace noise
