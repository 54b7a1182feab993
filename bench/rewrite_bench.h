#pragma once
// The operations that write large tables anew, each timed on a fresh copy of
// the bank with repeated and deleted records, beside their yardstick: the
// data folder copied and made durable.

#include <QString>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace voskel::bench {

/// A step that rewrites tables, set against the copy of its bank's data folder.
struct RewriteRatio
{
    std::string operation;
    std::string yardstick;
    double atMost;
};

/// Registers "correction that drops repeats", "start-up pack of deleted
/// records" and "data folder copied and synced", on copies in `work` of the
/// bank to rewrite in `banks`, and the deletion of an organisation-year and of
/// the working year, the change of registration and the table upgrade of
/// Dos3_1 and Dos3_2 on copies of the bank of fifteen years and of the year of
/// 30,000, each with the copy of its data folder; each notes its heap's peak
/// in `peakHeap`.
void registerRewriteBenchmarks(const QString& banks, const QString& work, std::map<std::string, std::size_t>& peakHeap);

/// The ratios of the steps registered for the two banks, with their targets.
[[nodiscard]] std::vector<RewriteRatio> rewriteRatios();

}  // namespace voskel::bench
