#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A store in a temporary folder that is removed again afterwards.
class TempPrefs {
public:
    TempPrefs() {
        char pattern[] = "/tmp/cc-prefs-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern) ? pattern : "";
        prefs_ = platform::Prefs::open(dir_ + "/progress.db");
    }
    ~TempPrefs() {
        prefs_.reset();
        std::filesystem::remove_all(dir_);
    }
    platform::Prefs& operator*() { return *prefs_; }
    // The value as a fresh open of the file reads it.
    int reopenedInt(const std::string& key) {
        prefs_.reset();
        prefs_ = platform::Prefs::open(dir_ + "/progress.db");
        return prefs_->getInt(key);
    }

private:
    std::string dir_;
    std::unique_ptr<platform::Prefs> prefs_;
};

// One write-through: the entry is committed to the file before setInt returns.
void BM_PrefsSetInt(benchmark::State& state) {
    TempPrefs prefs;
    int value = 0;
    for (auto _ : state)
        (*prefs).setInt("TotalMoney", ++value);
    // Timing writes that never reached the file would time nothing (after the loop: untimed).
    if (prefs.reopenedInt("TotalMoney") != value) state.SkipWithError("the value was not kept");
}
BENCHMARK(BM_PrefsSetInt);

// The baseline: a read served from memory.
void BM_PrefsGetInt(benchmark::State& state) {
    TempPrefs prefs;
    (*prefs).setInt("TotalMoney", 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize((*prefs).getInt("TotalMoney"));
}
BENCHMARK(BM_PrefsGetInt);

} // namespace
