// A least-squares problem with no coefficient below zero, small enough to
// try every subset of its columns: the best of the subsets whose plain
// least-squares solution is not negative is the constrained optimum.
#ifndef TAMBERLANE_NOISE_NON_NEGATIVE_FIT_H
#define TAMBERLANE_NOISE_NON_NEGATIVE_FIT_H

#include <array>
#include <vector>

namespace noise {

constexpr int kFitColumns = 5;

class NonNegativeFit {
public:
    using Row = std::array<double, kFitColumns>;

    NonNegativeFit(std::vector<Row> rows, std::vector<double> targets);
    // The best fit that uses only the columns in `allowed`, a bit per column.
    Row solve(unsigned allowed) const;

private:
    double residual(const Row& x) const;
    bool solveSubset(unsigned subset, Row& x) const;

    std::vector<Row> rows_;
    std::vector<double> targets_;
};

}  // namespace noise

#endif
