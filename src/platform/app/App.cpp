#include "platform/app/App.h"

#include "platform/app/CommandLine.h"
#include "platform/app/FrameStats.h"
#include "platform/app/Host.h"
#include "platform/app/Inspect.h"
#include "platform/app/ListTypes.h"
#include "platform/app/SdlApi.h"
#include "platform/core/Engine.h"
#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/core/UserData.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputScript.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Install.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string findAssets(const AppOptions& o, const char* argv0) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        // Beside the binary in a build tree; in share/<command> once installed.
        std::vector<fs::path> dirs = {exe.parent_path() / "assets"};
        if (!o.identity.command.empty())
            dirs.push_back(exe.parent_path().parent_path() / "share" / o.identity.command);
        for (const fs::path& dir : dirs)
            if (fs::exists(dir / "scenes" / "list.json")) return dir.string();
    }
    (void)argv0;
    return "assets";
}

bool isWholeNumber(const std::string& s, int& out) {
    if (s.empty() || s.size() > 11) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    const long long v = std::stoll(s);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

ScriptInputSink* findSink(Engine& engine) {
    for (auto& m : engine.modules())
        if (auto* s = dynamic_cast<ScriptInputSink*>(m.get())) return s;
    return nullptr;
}

// An error line for the terminal, under the program's name.
void sayError(const AppOptions& opt, const std::string& error) {
    std::cerr << (opt.identity.command.empty() ? "" : opt.identity.command + ": ") << error << "\n";
}

// --list-types: the types need no window, sound, saved progress or log file.
int printTypes(AppOptions opt, const AppHooks& hooks) {
    opt.headless = true;
    opt.screenshot.clear();
    opt.audioOut.clear();
    Log::Capture quiet; // loaders may log; the listing alone goes to the terminal
    Engine engine;
    installScenes(engine);
    std::string error;
    auto host =
        hooks.install ? hooks.install(engine, opt, error) : installPlatform(engine, opt, error);
    if (!host) {
        sayError(opt, error);
        return 2;
    }
    std::cout << listTypes(engine);
    return 0;
}

// The log file is buffered: a crash puts what it holds on disk, then the signal goes on to
// whatever handled it before (the default, or a sanitizer's report). Returning re-runs the
// faulting instruction, which now reaches that handler with the real fault's details; a signal
// sent rather than caused (abort, kill) is raised again.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(kCrashSignals)];

void onCrash(int sig, siginfo_t* info, void*) {
    Log::flushAfterCrash();
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        if (kCrashSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
    if (sig == SIGABRT || !info || info->si_code <= 0) raise(sig);
}

void flushLogOnCrash() {
    struct sigaction sa {};
    sa.sa_sigaction = onCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    for (size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &sa, &g_previous[i]);
}

// Each step of a run returns false when the run must end with exit code 2; it has said why.

// The log file, and its flush on a crash. An explicit --log that cannot be opened ends the run;
// the user data folder's log is best effort.
bool openLog(const AppOptions& opt) {
    Log::setStderrLevel(opt.terminalLog);
    const std::string dataDir = userDataDir(opt.identity.command);
    const std::string logFile =
        !opt.logFile.empty() ? opt.logFile : (dataDir.empty() ? "" : dataDir + "/game.log");
    // A link planted in the user data folder is not followed; an explicit --log may be one.
    if (!logFile.empty() && !Log::openFile(logFile, !opt.logFile.empty()) && !opt.logFile.empty())
        return false;
    flushLogOnCrash();
    return true;
}

// The physics layer names and the scene list; the first scene's file starts loading on a worker
// while the window opens.
bool loadSceneList(Engine& engine, const AppOptions& opt) {
    const std::string& assets = engine.assetsDir();
    const std::string layersFile = assets + "/layers.json";
    if (pathPresent(layersFile))
        if (auto e = engine.layers().loadFile(layersFile); !e.empty()) {
            Log::error(e);
            return false;
        }
    if (auto e = SceneManager::of(engine).loadList(assets + "/scenes/list.json"); !e.empty()) {
        Log::error(e);
        return false;
    }
    if (engine.scenes().list().empty()) {
        Log::error("the scene list is empty");
        return false;
    }
    SceneManager::of(engine).prefetch(opt.scene.empty() ? engine.scenes().list()[0] : opt.scene);
    return true;
}

// The saved progress, with the --pref entries written over it (a whole number as an integer).
void openProgress(Engine& engine, const AppOptions& opt) {
    const std::string prefsPath =
        !opt.prefsPath.empty() ? opt.prefsPath : Prefs::defaultPath(opt.identity.command);
    std::shared_ptr<Prefs> prefs = Prefs::open(prefsPath);
    for (auto& [key, value] : opt.prefs) {
        int n;
        if (isWholeNumber(value, n))
            prefs->setInt(key, n);
        else
            prefs->setString(key, value);
    }
    engine.setPrefs(prefs);
}

// The game's flags, then its install hook (or the engine's modules alone); makes the host.
std::unique_ptr<Host> installGame(Engine& engine, const AppOptions& opt, const AppHooks& hooks) {
    if (!opt.headless)
        engine.setUrlOpener([](const std::string& url) {
            std::string error;
            const SdlApi* sdl = loadSdl(error);
            if (!sdl || sdl->OpenURL(url.c_str()) != 0)
                Log::error("cannot open '" + url + "': " + (sdl ? sdl->GetError() : error));
        });
    if (hooks.readFlags)
        if (auto e = hooks.readFlags(engine, opt.gameFlags); !e.empty()) {
            sayError(opt, e);
            return nullptr;
        }
    // Set before installing: what is only ever drawn is then never made.
    engine.setNothingDrawn(drawsNothing(opt));
    std::string hostError;
    std::unique_ptr<Host> host = hooks.install ? hooks.install(engine, opt, hostError)
                                               : installPlatform(engine, opt, hostError);
    if (!host) {
        sayError(opt, hostError);
        return nullptr;
    }
    return host;
}

// The --input script, refused whole when this build's input layer cannot play one of its kinds.
// A recording replayed without a window starts on the screen it was made on.
bool readScript(Engine& engine, const AppOptions& opt, InputScript& script) {
    if (opt.inputFile.empty()) return true;
    if (auto e = readInputScript(opt.inputFile, script); !e.empty()) {
        Log::error(e);
        return false;
    }
    ScriptInputSink* sink = findSink(engine);
    for (auto& ev : script.events)
        if (ev.kind != ScriptEvent::Kind::Focus && ev.kind != ScriptEvent::Kind::Size &&
            (!sink || !sink->supports(ev.kind))) {
            Log::error(opt.inputFile + ": scripted '" + scriptEventKindName(ev.kind) +
                       "' events are not supported by this build's input layer");
            return false;
        }
    if (script.cutShort)
        Log::info(opt.inputFile + ": the recording stops short (its run ended without closing "
                                  "it); it plays as far as it goes");
    if (opt.headless && script.screen.x > 0) engine.setScreenSize(script.screen);
    return true;
}

// --record: the input module writes what reaches it from here on.
bool startRecording(Engine& engine, const AppOptions& opt, InputRecorder& recorder) {
    if (opt.recordFile.empty()) return true;
    if (auto e = recorder.open(opt.recordFile, engine.screenSize()); !e.empty()) {
        Log::error(e);
        return false;
    }
    if (Input* in = engine.module<Input>()) in->setRecorder(&recorder);
    return true;
}

void stopRecording(Engine& engine, const AppOptions& opt, InputRecorder& recorder) {
    if (!recorder.isOpen()) return;
    if (Input* in = engine.module<Input>()) in->setRecorder(nullptr);
    if (auto e = recorder.close(); !e.empty())
        Log::error(e);
    else
        Log::info("recording written to " + opt.recordFile);
}

bool startFirstScene(Engine& engine, const AppOptions& opt) {
    const bool started =
        opt.scene.empty() ? engine.scenes().loadScene(0) : engine.scenes().loadScene(opt.scene);
    if (!started || !engine.scenes().applyPending()) return false;
#ifdef __GLIBC__
    // Start-up's worker threads leave what they freed in heaps of their own; hand it back
    // before the first frame, when the graphics driver's memory peaks.
    malloc_trim(0);
#endif
    return true;
}

// Frames until the engine quits, the host closes or the run's --frames/--seconds are done;
// scripted events play at their times, a recording's frames take the times it ran at;
// `stats` (if any) records each frame.
void runFrames(Engine& engine, Host& host, AppOptions& opt, const InputScript& input,
               InputRecorder& recorder, std::chrono::steady_clock::time_point launched,
               FrameStats* stats) {
    const std::vector<ScriptEvent>& script = input.events;
    const std::vector<float>& schedule = input.frameTimes;
    // A recording plays to its end; headless runs without a limit are a short demo, not an
    // endless loop.
    if (!schedule.empty() && !opt.frames && !opt.seconds)
        opt.frames = static_cast<long>(schedule.size());
    if (opt.headless && !opt.frames && !opt.seconds) opt.seconds = 10.0;
    Vec2 recordedSize = engine.screenSize();
    ScriptInputSink* sink = findSink(engine);
    std::vector<std::pair<double, std::string>> switches = opt.switches;
    std::stable_sort(switches.begin(), switches.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    size_t nextSwitch = 0;
    size_t nextEvent = 0;
    bool scriptFocused = true;
    long frames = 0;
    double elapsed = 0; // unscaled: a paused game still ends its run
    while (!engine.quitRequested()) {
        if (opt.frames && frames >= *opt.frames) break;
        if (opt.seconds && elapsed >= *opt.seconds - 1e-9) break;
        const auto frameBegan = std::chrono::steady_clock::now();
        const std::string scene = engine.scenes().activeSceneName();
        if (!host.beginFrame(engine)) break;
        while (nextSwitch < switches.size() && switches[nextSwitch].first <= elapsed + 1e-9)
            engine.scenes().loadScene(switches[nextSwitch++].second); // says when there is none
        while (nextEvent < script.size() && script[nextEvent].t <= elapsed + 1e-9) {
            const ScriptEvent& ev = script[nextEvent++];
            playScriptEvent(engine, sink, ev, scriptFocused);
            // The input module records what reaches it; focus goes to the engine.
            if (ev.kind == ScriptEvent::Kind::Focus) recorder.record(ev);
        }
        if (recorder.isOpen() && engine.screenSize() != recordedSize) {
            ScriptEvent resized;
            resized.kind = ScriptEvent::Kind::Size;
            resized.size = recordedSize = engine.screenSize();
            recorder.record(resized);
        }
        const float dt = static_cast<size_t>(frames) < schedule.size() ? schedule[frames]
                         : opt.frameTime                               ? *opt.frameTime
                                                                       : host.measuredFrameTime();
        // Known ahead: whether this is the run's last frame (the one a screenshot keeps).
        const bool last = (opt.frames && frames + 1 >= *opt.frames) ||
                          (opt.seconds && elapsed + dt >= *opt.seconds - 1e-9);
        host.setNextFrameSeen(last);
        if (stats) stats->beginFrame();
        engine.frame(dt);
        recorder.frame(dt);
        host.endFrame(engine);
        if (stats) stats->endFrame();
        if (!host.failure().empty()) break;
        Log::flushIfDue();
        // A scene reached from another: how long its first frame kept the last one's on screen
        // (loading it, and the driver compiling what it draws for the first time).
        if (frames > 0 && engine.scenes().activeSceneName() != scene) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - frameBegan);
            Log::info("first frame of scene '" + engine.scenes().activeSceneName() + "' took " +
                      std::to_string(ms.count()) + " ms");
        }
        if (frames < 2 && !opt.headless) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - launched);
            Log::info(std::string(frames == 0 ? "first" : "second") + " frame shown " +
                      std::to_string(ms.count()) + " ms after launch");
            host.pictureShown(frames);
        }
        elapsed += dt;
        recorder.setTime(elapsed); // what comes during the frame is taken by the next one
        ++frames;
    }
}

void printInspection(Engine& engine, const AppOptions& opt) {
    // A path given on the command line need not be valid UTF-8: print its bytes replaced.
    for (const std::string& path : opt.inspect)
        std::cout << inspectObject(engine, path)
                         .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << std::endl;
}

} // namespace

int runApp(int argc, char** argv, const AppHooks& hooks) {
    const auto launched = std::chrono::steady_clock::now();
    AppOptions opt;
    opt.identity = hooks.identity;
    if (auto e = parseCommandLine(argc, argv, opt, hooks.flags); !e.empty()) {
        sayError(opt, e);
        return 2;
    }
    if (opt.help) {
        std::cout << commandLineHelp(opt.identity.command, hooks.flags);
        return 0;
    }
    const bool frameTimeGiven = opt.frameTime.has_value();
    if (!opt.frameTime && opt.headless) opt.frameTime = 1.0f / 60.0f;

    if (opt.listTypes) return printTypes(opt, hooks);
#ifdef __GLIBC__
    // With a window, freed big blocks (mostly the graphics driver's, at the first frames) go
    // straight back to the system instead of staying in the heap: 4-5 MB less at the peak, for
    // mapping a few blocks afresh each frame.
    if (!opt.headless) mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (!openLog(opt)) return 2;

    // The host (window, GL context) outlives the engine's modules that draw with it.
    std::unique_ptr<Host> host;
    EngineConfig config;
    config.assetsDir = findAssets(opt, argv[0]);
    config.seed = opt.seed;
    Engine engine(config);
    installScenes(engine);
    engine.setScreenSize({static_cast<float>(opt.width), static_cast<float>(opt.height)});
    engine.setSafeInsets(opt.safeInsets);
    if (!loadSceneList(engine, opt)) return 2;
    openProgress(engine, opt);
    host = installGame(engine, opt, hooks);
    if (!host) return 2;
    InputScript input;
    if (!readScript(engine, opt, input)) return 2;
    if (frameTimeGiven) input.frameTimes.clear(); // the command line's frame time wins
    InputRecorder recorder;
    if (!startRecording(engine, opt, recorder)) return 2;
    if (!startFirstScene(engine, opt)) return 2;

    std::unique_ptr<FrameStats> frameStats;
    if (!opt.frameStats.empty()) {
        std::string e;
        frameStats = FrameStats::open(opt.frameStats, engine, e);
        if (!frameStats) {
            Log::error(e);
            return 2;
        }
    }
    runFrames(engine, *host, opt, input, recorder, launched, frameStats.get());
    if (const std::string e = host->failure(); !e.empty()) {
        sayError(opt, e);
        return 2;
    }
    host->finish(engine, opt);
    if (frameStats) Log::info(frameStats->finish());
    stopRecording(engine, opt, recorder);
    printInspection(engine, opt);
    Log::flush();
    return 0;
}

} // namespace platform
