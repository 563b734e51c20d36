#pragma once

#include "platform/core/Log.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Folds a line, or a short group of lines, that repeats straight away into one line with a
// count, as system logs do: "[error] Clicked [repeated 399 more times]". A ride writes the
// same one or two lines every frame; folded, a minute of it is a few lines. The first
// occurrence is written at once; the repeats are counted until something else comes (or
// flush()), so a line may show up late but none is lost or reordered.
class LineFolder {
public:
    // `repeat`: the line stands for lines already written once (a count, or a group that
    // came back only once more); false for a line written for the first time.
    using Emit = std::function<void(LogLevel, std::string_view, bool repeat)>;
    static constexpr size_t kMaxPeriod = 4;     // lines in a repeating group
    static constexpr long kMaxGroups = 100'000; // a long run still says so now and then

    void push(LogLevel level, std::string_view text, const Emit& emit);
    // Writes out the repeats counted so far.
    void flush(const Emit& emit);

private:
    struct Entry {
        LogLevel level;
        std::string text;
        bool operator==(const Entry&) const = default;
    };
    void writeLine(const Entry& e, const Emit& emit, bool repeat);
    void endFold(const Emit& emit, bool keepFolding);

    std::deque<Entry> recent_; // the last lines written out, newest at the back
    size_t period_ = 0;        // 0: not folding; else the group repeats every period_ lines
    size_t pos_ = 0;           // next expected line of the group
    long matched_ = 0;         // lines held back as repeats
};

} // namespace platform
