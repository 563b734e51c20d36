#include "platform/core/LineFolder.h"

#include <algorithm>
#include <vector>

namespace platform {

void LineFolder::push(LogLevel level, std::string_view text, const Emit& emit) {
    // Compared in place: a repeat, the common case, makes no copy of its text.
    auto same = [&](const Entry& e) { return e.level == level && e.text == text; };
    if (period_) {
        if (same(recent_[recent_.size() - period_ + pos_])) {
            ++matched_;
            pos_ = (pos_ + 1) % period_;
            if (pos_ == 0 && matched_ / static_cast<long>(period_) >= kMaxGroups)
                endFold(emit, true);
            return;
        }
        endFold(emit, false);
    }
    // The shortest group that this line starts to repeat.
    for (size_t p = 1; p <= std::min(kMaxPeriod, recent_.size()); ++p) {
        if (same(recent_[recent_.size() - p])) {
            period_ = p;
            pos_ = 1 % p;
            matched_ = 1;
            return;
        }
    }
    writeLine(Entry{level, std::string(text)}, emit, false);
}

void LineFolder::flush(const Emit& emit) {
    if (period_) endFold(emit, false);
}

void LineFolder::writeLine(const Entry& e, const Emit& emit, bool repeat) {
    emit(e.level, e.text, repeat);
    recent_.push_back(e);
    if (recent_.size() > kMaxPeriod) recent_.pop_front();
}

void LineFolder::endFold(const Emit& emit, bool keepFolding) {
    const long groups = matched_ / static_cast<long>(period_);
    const size_t rest = static_cast<size_t>(matched_ % static_cast<long>(period_));
    const size_t period = period_;
    period_ = 0;
    matched_ = 0;
    pos_ = 0;
    // The group is the last lines written. Writing some of them again adds to that list, so
    // they are copied first; a count alone (the common end of a fold) reads them in place.
    const auto first = recent_.end() - static_cast<long>(period);
    const std::vector<Entry> group =
        groups == 1 || rest > 0 ? std::vector<Entry>(first, recent_.end()) : std::vector<Entry>();
    if (groups == 1) {
        // Once more reads better as itself.
        for (const Entry& e : group)
            writeLine(e, emit, true);
    } else if (groups > 1) {
        const std::string count = std::to_string(groups) + " more times";
        if (period == 1) {
            emit(first->level, first->text + " [repeated " + count + "]", true);
        } else {
            LogLevel level = LogLevel::Info;
            for (auto e = first; e != recent_.end(); ++e)
                if (e->level == LogLevel::Error) level = LogLevel::Error;
            emit(level, "[the last " + std::to_string(period) + " lines repeated " + count + "]",
                 true);
        }
    }
    for (size_t i = 0; i < rest; ++i)
        writeLine(group[i], emit, true);
    if (keepFolding && groups > 1) period_ = period;
}

} // namespace platform
