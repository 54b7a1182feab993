#pragma once
// The operations that write large tables anew, each timed on a fresh copy of
// the bank with repeated and deleted records, beside their yardstick: the
// data folder copied and made durable.

#include <QString>
#include <cstddef>
#include <map>
#include <string>

namespace voskel::bench {

/// Registers "correction that drops repeats", "start-up pack of deleted
/// records" and "data folder copied and synced", on copies in `work` of the
/// bank in `banks`; each notes its heap's peak in `peakHeap`.
void registerRewriteBenchmarks(const QString& banks, const QString& work, std::map<std::string, std::size_t>& peakHeap);

}  // namespace voskel::bench
