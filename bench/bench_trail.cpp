// The check of the trail of changes, as `veltrano-db verify` and the day close make it: the whole
// chain from its first entry, and the entries since the last close, each on a connection of its
// own off the screen thread, on the generated history (whose bills are all on the trail) or on
// the server database veltrano-db copied it into.
//
//     bench_trail <database file> | --server <configuration file>  [--max-seconds-per-action N]

#include "action_timer.h"
#include "harness_options.h"
#include "report.h"
#include "store/database.h"
#include "store/database_setting.h"
#include "store/query.h"
#include "trail/chain_check.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

class TrailBench {
public:
    explicit TrailBench(const bench::HarnessOptions& options) {
        if (options.serverConfig.empty()) {
            setting_ = store::DatabaseSetting{};
            file_ = options.database.string();
        } else {
            const store::FoundSetting found = store::findDatabaseSetting({options.serverConfig});
            if (!found.read.setting || !found.read.setting->onServer())
                throw std::runtime_error("no server in " + options.serverConfig.string() + " " +
                                         found.read.failure);
            setting_ = *found.read.setting;
        }
        store::Database database;
        open(database);
        store::Query count(database, "SELECT COUNT(*) FROM 变更轨迹");
        entries_ = count.next() ? count.integer(0) : 0;
        store::Query last(database, "SELECT 轨迹序号 FROM 日结 ORDER BY 序号 DESC LIMIT 1");
        if (last.next() && !last.isNull(0)) sinceLastClose_ = last.integer(0) + 1;
        if (entries_ == 0) throw std::runtime_error("the history has no trail to check");
    }

    void timeEveryAction(double maxSeconds) {
        const bench::ActionTimer timer(maxSeconds);
        bench::reportTiming(timer.time(checkFrom("check_trail_whole", 1, entries_)));
        bench::reportTiming(timer.time(checkFrom("check_trail_since_last_close", sinceLastClose_,
                                                 entries_ - sinceLastClose_ + 1)));
    }

private:
    void open(store::Database& database) const {
        database.WorkOffScreen();
        if (!store::openData(database, setting_, file_))
            throw std::runtime_error("cannot open " + setting_.dataName(file_));
    }

    // A worker with a connection of its own, as the screens work off their thread: the
    // connection is made inside the timed work, as each check makes its own.
    bench::Action checkFrom(const std::string& name, std::int64_t from, std::int64_t expected) {
        auto checked = std::make_shared<trail::ChainCheck>();
        return {name, [checked] { *checked = {}; },
                [this, checked, from] {
                    std::thread worker([&] {
                        store::Database database;
                        open(database);
                        *checked =
                            trail::checkChain(database, from, [this](store::Database& other) {
                                open(other);
                                return true;
                            });
                    });
                    worker.join();
                },
                [checked, expected] {
                    if (!checked->read || checked->broken || checked->entries != expected)
                        throw std::runtime_error(trail::chainCheckText(*checked) + " (expected " +
                                                 std::to_string(expected) + " entries)");
                }};
    }

    store::DatabaseSetting setting_;
    std::string file_;
    std::int64_t entries_ = 0;
    std::int64_t sinceLastClose_ = 1;
};

} // namespace

int main(int argc, char** argv) {
    const auto options = bench::parseHarnessOptions("bench_trail", argc, argv, {}, true);
    if (!options) return 2;
    try {
        TrailBench(*options).timeEveryAction(options->maxSecondsPerAction);
    } catch (const std::exception& error) {
        std::cerr << "bench_trail: " << error.what() << '\n';
        return 1;
    }
    bench::reportPeakMemory();
    return 0;
}
