#pragma once
// The operations on the bank of one year of 30,000 organisations, and the
// receipt of a transfer file of 5,000, each beside its yardstick: the
// benchmark's measure of memory at the upper end of a region.

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace voskel::bench::large_year {

/// Copies the large bank and the receiving banks from BANKS into WORK and opens them.
void prepare(const QString& banks, const QString& work);

/// One benchmark: its name, its body, and a fixed number of iterations (0: Google Benchmark's choice).
struct Operation
{
    std::string name;
    std::function<void()> body;
    int iterations = 0;
};
[[nodiscard]] std::vector<Operation> operations();

/// One line of the table of ratios.
struct Ratio
{
    std::string label;
    std::string operation;
    std::string yardstick;
    double atMost;
};
[[nodiscard]] std::vector<Ratio> ratios();

}  // namespace voskel::bench::large_year
