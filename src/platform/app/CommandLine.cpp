/*
 * Turns the program's arguments into an AppOptions and builds the --help text. parseCommandLine
 * walks argv once and compares each argument with the engine's flags first, then with the game's.
 * Errors travel as text: an empty string means success, and the first non-empty one ends the walk,
 * leaving whatever was read before it in the options. The help is written by hand apart from the
 * game's flags and two defaults, so a new engine flag needs both a branch in the parser and a line
 * in the help.
 */
#include "platform/app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Accepts the text only if strtod used all of it: "1.5s" leaves `end` at the 's' and fails. The
// empty string is refused first, since strtod would stop at its terminator and it would pass as 0.
// errno is cleared because strtod sets it on a range error but never resets it, and isfinite
// refuses "inf" and "nan", which strtod reads. `out` may change even when the result is false.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Same whole-text rule as parseDouble, in base 10: "010" is 10 and "1e3" fails. A number beyond
// the range of long sets ERANGE and is refused rather than clamped.
bool parseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Seconds as --help shows a default: no trailing zeros.
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

} // namespace

std::string commandLineHelp(const std::string& command, const std::vector<GameFlag>& gameFlags) {
    // Printing a default-constructed value keeps the two delays shown below in step with the
    // struct's own defaults.
    const AdNetworkSettings ads; // the defaults the flags change
    std::string text =
        "usage: " + command +
        " [options]\n"
        "  --headless            no window: null renderer and audio\n"
        "  --scene NAME          start in this scene instead of list position 0\n"
        "  --switch-to NAME@T    switch to scene NAME at T seconds of game time, as a\n"
        "                        button would (repeatable)\n"
        "  --seconds T           stop after T seconds of game time\n"
        "  --frames N            stop after N frames\n"
        "  --frame-time DT       fixed frame time in seconds (headless default 1/60)\n"
        "  --prefs PATH          saved progress file\n"
        "  --pref KEY=VALUE      set a saved entry before the first frame (repeatable;\n"
        "                        a whole number is stored as an integer, else as text)\n"
        "  --assets DIR          game data folder\n"
        "  --seed N              seed of the random source\n"
        "  --log FILE            also write the log to FILE\n"
        "  --log-level LEVEL     lowest level on the terminal: info, error or none\n"
        "                        (the log file keeps every line)\n"
        "  --input FILE          scripted input (JSON {\"events\": [...]}); a recording\n"
        "                        plays with its own frame times\n"
        "  --record FILE         write everything the player does (and the frame times)\n"
        "                        as an --input script\n"
        "  --inspect PATH        at exit print the state of this object (repeatable)\n"
        "  --screenshot FILE     write a PNG of the last frame\n"
        "  --size WxH            window or screenshot size (default 1280x720)\n"
        "  --safe-area L,T,R,B   pixels a display cut-out takes from each edge; the UI\n"
        "                        keeps out of them (stands in for a phone's insets)\n"
        "  --audio-out FILE      write the mixed sound to a WAV file\n"
        "  --physics-debug       draw colliders, triggers and wheel rays\n"
        "  --fps                 frames per second in the corner and in the log\n"
        "  --gles                draw through OpenGL ES 3.0 instead of OpenGL 3.3\n"
        "  --quality TIER        low, medium or high (default: low on a software renderer,\n"
        "                        else high)\n"
        "  --frame-stats FILE    write each frame's draw counts and times to FILE, and a\n"
        "                        summary at exit\n"
        "  --ads NETWORK         advertising network: test (default) or none\n"
        "  --ads-fault FAULT     no-fill, load-error, show-failure, offline or double-reward\n"
        "                        (repeatable)\n"
        "  --ads-load-delay S    seconds before the test network answers a load (" +
        seconds(ads.loadDelay) +
        ")\n"
        "  --ads-countdown S     seconds a full-screen test advertisement runs (" +
        seconds(ads.countdown) +
        ")\n"
        "  --network MODE        network reachability: auto (the platform's), on or off\n"
        "  --analytics-out FILE  write analytics events here instead of the user data folder\n"
        "  --list-types          print every component type with its fields and exit\n"
        "  --help                this text\n";
    for (const GameFlag& f : gameFlags) {
        // A flag that takes a value shows its name for it after a space; a switch shows the flag
        // alone.
        std::string left = "  " + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
        // The help column starts at 24, as in the text above: "  --autopilot" has 13 characters
        // and gets 11 spaces. A left part of 24 or more still gets one space, so it never runs
        // into its help.
        left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
        text += left + f.help + "\n";
    }
    return text;
}

// Values are applied in command-line order, so a later --scene replaces an earlier one while
// repeatable flags append. Options are not checked against each other here: --seconds and --frames
// can both be set.
std::string parseCommandLine(int argc, const char* const* argv, AppOptions& o,
                             const std::vector<GameFlag>& gameFlags) {
    // Starts at 1 because argv[0] is the program, not an argument.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this flag's value and moves `i` past it, so the loop doesn't
        // read it as a flag. The result is the error text, not the value. The argument is taken
        // whatever it looks like: "--scene --fps" asks for a scene called "--fps".
        auto value = [&](std::string& out) -> std::string {
            if (i + 1 >= argc) return a + " needs a value";
            out = argv[++i];
            return "";
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // The walk goes on after --help, so a bad argument later on still returns an error.
            o.help = true;
        } else if (a == "--physics-debug") {
            o.physicsDebug = true;
        } else if (a == "--list-types") {
            o.listTypes = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--quality") {
            if (auto e = value(v); !e.empty()) return e;
            // Parsed into a local, so o.quality keeps its earlier state when the tier is not
            // known.
            Quality q;
            if (!parseQuality(v, q)) return "--quality needs low, medium or high, got '" + v + "'";
            o.quality = q;
        } else if (a == "--frame-stats") {
            if (auto e = value(o.frameStats); !e.empty()) return e;
        } else if (a == "--scene") {
            if (auto e = value(o.scene); !e.empty()) return e;
        } else if (a == "--switch-to") {
            if (auto e = value(v); !e.empty()) return e;
            // The last '@' divides the two, so a scene name may hold one: "a@b@3" is scene "a@b"
            // at 3 seconds. An '@' at position 0 would leave no name and is refused below.
            const size_t at = v.rfind('@');
            double t;
            if (at == std::string::npos || at == 0 || !parseDouble(v.substr(at + 1), t) || t < 0)
                return "--switch-to needs NAME@SECONDS, got '" + v + "'";
            // Kept in the order given, not sorted by time.
            o.switches.emplace_back(t, v.substr(0, at));
        } else if (a == "--seconds") {
            if (auto e = value(v); !e.empty()) return e;
            double d;
            if (!parseDouble(v, d) || d < 0)
                return "--seconds needs a number >= 0, got '" + v + "'";
            o.seconds = d;
        } else if (a == "--frames") {
            if (auto e = value(v); !e.empty()) return e;
            long n;
            if (!parseLong(v, n) || n < 0)
                return "--frames needs a whole number >= 0, got '" + v + "'";
            o.frames = n;
        } else if (a == "--frame-time") {
            if (auto e = value(v); !e.empty()) return e;
            // Zero is refused, since game time would not advance; 0.25 itself is allowed.
            double d;
            if (!parseDouble(v, d) || d <= 0 || d > 0.25)
                return "--frame-time needs a number in (0, 0.25], got '" + v + "'";
            o.frameTime = static_cast<float>(d);
        } else if (a == "--prefs") {
            if (auto e = value(o.prefsPath); !e.empty()) return e;
        } else if (a == "--pref") {
            if (auto e = value(v); !e.empty()) return e;
            // The first '=' divides the two, so the value may hold more: "k=a=b" is key "k" with
            // "a=b". "k=" gives an empty value, but "=v" has no key and is refused.
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0)
                return "--pref needs KEY=VALUE, got '" + v + "'";
            const std::string number = v.substr(eq + 1);
            // Digits the entry cannot hold would be saved as text and read back as 0.
            const size_t digits = number.rfind('-', 0) == 0 ? 1 : 0;
            // Only an optional '-' followed by at least one digit gets the range check. A lone
            // "-", "+5" or "1.5" skips it and goes on as text.
            if (number.size() > digits &&
                number.find_first_not_of("0123456789", digits) == std::string::npos) {
                // strtoll doesn't clear errno on success, so a stale ERANGE would refuse a good
                // number. The wider type lets the 32-bit limits be compared directly: 2147483647
                // passes and 2147483648 is refused.
                errno = 0;
                const long long n = std::strtoll(number.c_str(), nullptr, 10);
                if (errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
                    return "--pref " + v + ": the number does not fit a saved entry (" +
                           std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")";
            }
            // The text itself is passed on; the number parsed above serves only for the range
            // check.
            o.prefs.emplace_back(v.substr(0, eq), number);
        } else if (a == "--assets") {
            if (auto e = value(o.assetsDir); !e.empty()) return e;
        } else if (a == "--seed") {
            if (auto e = value(v); !e.empty()) return e;
            // The sign is checked before the cast to unsigned, which would turn -1 into a huge
            // seed. The largest seed accepted is the largest long.
            long n;
            if (!parseLong(v, n) || n < 0)
                return "--seed needs a whole number >= 0, got '" + v + "'";
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--log") {
            if (auto e = value(o.logFile); !e.empty()) return e;
        } else if (a == "--log-level") {
            if (auto e = value(v); !e.empty()) return e;
            if (!Log::parseLevel(v, o.terminalLog))
                return "--log-level needs info, error or none, got '" + v + "'";
        } else if (a == "--input") {
            if (auto e = value(o.inputFile); !e.empty()) return e;
        } else if (a == "--record") {
            if (auto e = value(o.recordFile); !e.empty()) return e;
        } else if (a == "--inspect") {
            if (auto e = value(v); !e.empty()) return e;
            o.inspect.push_back(v);
        } else if (a == "--screenshot") {
            if (auto e = value(o.screenshot); !e.empty()) return e;
        } else if (a == "--audio-out") {
            if (auto e = value(o.audioOut); !e.empty()) return e;
        } else if (a == "--ads") {
            if (auto e = value(v); !e.empty()) return e;
            // The ad flags and --network all work on the same o.ads, one after another in the
            // order given. The helpers return error texts under the same rule as `value`.
            if (auto e = parseAdNetwork(o.ads, v); !e.empty()) return e;
        } else if (a == "--ads-fault") {
            if (auto e = value(v); !e.empty()) return e;
            if (auto e = applyAdFault(o.ads, v); !e.empty()) return e;
        } else if (a == "--network") {
            if (auto e = value(v); !e.empty()) return e;
            if (auto e = parseReachability(o.ads, v); !e.empty()) return e;
        } else if (a == "--ads-load-delay" || a == "--ads-countdown") {
            // Both flags share one range check, 0 and 600 included; `a` names the right one in the
            // message and picks the field to set.
            if (auto e = value(v); !e.empty()) return e;
            double d;
            if (!parseDouble(v, d) || d < 0 || d > 600)
                return a + " needs seconds in [0, 600], got '" + v + "'";
            (a == "--ads-load-delay" ? o.ads.loadDelay : o.ads.countdown) = d;
        } else if (a == "--analytics-out") {
            if (auto e = value(o.analyticsOut); !e.empty()) return e;
        } else if (a == "--size") {
            if (auto e = value(v); !e.empty()) return e;
            // Splits at the first 'x': "1280x720" gives 1280 and 720, while "640x480x2" fails
            // because "480x2" is not a whole number.
            const size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !parseLong(v.substr(0, x), w) ||
                !parseLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return "--size needs WxH between 16 and 8192, got '" + v + "'";
            // Both sides are stored only once both have passed, and the 8192 limit makes the
            // narrowing to int lossless.
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            if (auto e = value(v); !e.empty()) return e;
            long n[4];
            // `at` is where the current field starts and `parts` counts the fields accepted. For
            // "0,40,0,20" the starts are 0, 2, 5 and 7.
            size_t at = 0, parts = 0;
            for (; parts < 4; ++parts) {
                // The first three fields end at a comma, the fourth at the end of the text. A
                // fifth number therefore stays in the fourth field, as "0,5", and makes it fail.
                const size_t comma = parts < 3 ? v.find(',', at) : v.size();
                if (comma == std::string::npos || !parseLong(v.substr(at, comma - at), n[parts]) ||
                    n[parts] < 0 || n[parts] > 8192)
                    break;
                at = comma + 1;
            }
            // Fewer than four means the loop broke off at a missing, malformed or out-of-range
            // field.
            if (parts < 4) return "--safe-area needs four pixel counts L,T,R,B, got '" + v + "'";
            o.safeInsets = Vec4(static_cast<float>(n[0]), static_cast<float>(n[1]),
                                static_cast<float>(n[2]), static_cast<float>(n[3]));
        } else {
            // Reached only when no engine flag matched, so a game flag with an engine flag's name
            // never gets here. The match is exact, and the first of two equal declarations wins.
            auto f = std::find_if(gameFlags.begin(), gameFlags.end(),
                                  [&](const GameFlag& g) { return g.name == a; });
            if (f == gameFlags.end()) return "unknown argument '" + a + "' (see --help)";
            if (!f->valueName.empty())
                if (auto e = value(v); !e.empty()) return e;
            // Each use is appended, so a flag given twice is handed over twice.
            o.gameFlags.push_back({a, f->valueName.empty() ? std::string() : v});
        }
    }
    return "";
}

} // namespace platform
