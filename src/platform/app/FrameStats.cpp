/*
 * Measures what each frame cost and writes it as a table with a closing summary. The engine
 * reports its times into costs_; beginFrame copies them and endFrame takes the difference, adds
 * the render back end's statistics and stores one Row. The column table drives the header, the
 * lines and the summary alike. After open, each frame needs beginFrame and then endFrame, with
 * finish called once at the end. The engine must outlive this object, whose destructor calls it.
 */
#include "platform/app/FrameStats.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/GuiModule.h"
#include "platform/ui/UiModule.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// One column of the table and of the summary.
struct Column {
    // `read` returns a negative number when a frame has no count for the column; summarize leaves
    // those frames out.
    const char* name;
    double (*read)(const FrameStats::Row&);
    int decimals;
};

// The order here is the column order of the file. Header and rows both loop over this array, so a
// new entry appears in both and in the summary.
const Column kColumns[] = {
    {"draw_calls", [](const FrameStats::Row& r) { return double(r.render.drawCalls); }, 0},
    {"shadow_draw_calls", [](const FrameStats::Row& r) { return double(r.render.shadowDrawCalls); },
     0},
    {"overlay_draw_calls",
     [](const FrameStats::Row& r) { return double(r.render.overlayDrawCalls); }, 0},
    {"triangles", [](const FrameStats::Row& r) { return double(r.render.triangles); }, 0},
    {"heavy_passes", [](const FrameStats::Row& r) { return double(r.render.heavyPasses); }, 0},
    {"texture_binds", [](const FrameStats::Row& r) { return double(r.render.textureBinds); }, 0},
    {"program_binds", [](const FrameStats::Row& r) { return double(r.render.programBinds); }, 0},
    {"fragments", [](const FrameStats::Row& r) { return double(r.render.fragments); }, 0},
    {"shadow_fragments", [](const FrameStats::Row& r) { return double(r.render.shadowFragments); },
     0},
    {"own_ms", [](const FrameStats::Row& r) { return r.ownMs; }, 3},
    {"physics_ms", [](const FrameStats::Row& r) { return r.physicsMs; }, 3},
    {"ui_ms", [](const FrameStats::Row& r) { return r.uiMs; }, 3},
    {"driver_ms", [](const FrameStats::Row& r) { return r.driverMs; }, 3},
};

// Fixed notation with the given decimals: 1.23456 with 3 gives "1.235".
std::string number(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The value below which `q` of the sorted values lie (nearest rank).
double quantile(const std::vector<double>& sorted, double q) {
    // The rank counts from 1: for 10 values the median is the 5th and q = 0.99 gives ceil(9.9),
    // the 10th. The list must not be empty, or the clamp's bounds would cross.
    const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

std::unique_ptr<FrameStats> FrameStats::open(const std::string& path, Engine& engine,
                                             std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<FrameStats> s(new FrameStats());
    s->file_ = std::fopen(path.c_str(), "w");
    if (!s->file_) {
        error = "--frame-stats: cannot write '" + path + "'";
        return nullptr;
    }
    // Set only after the file has opened; on the failure path above, the destructor finds a null
    // engine and leaves it alone.
    s->engine_ = &engine;
    if (auto* r = engine.module<RenderModule>()) {
        s->backend_ = &r->backend();
        s->backend_->countFragments(true);
    }
    // Positions are stored rather than pointers because drawByModule is indexed by them, so the
    // module order must stay the same from here on.
    for (size_t i = 0; i < engine.modules().size(); ++i) {
        Module* m = engine.modules()[i].get();
        if (dynamic_cast<UiModule*>(m) || dynamic_cast<GuiModule*>(m)) s->uiModules_.push_back(i);
    }
    // The engine keeps the address of costs_. The object lives on the heap and is not moved when
    // its unique_ptr is, so the address holds until the destructor withdraws it.
    engine.reportFrameCosts(&s->costs_);
    std::fputs((header() + "\n").c_str(), s->file_);
    return s;
}

FrameStats::~FrameStats() {
    if (engine_) engine_->reportFrameCosts(nullptr);
    if (file_) std::fclose(file_);
}

void FrameStats::beginFrame() {
    before_ = costs_;
    frameStart_ = Clock::now();
}

void FrameStats::endFrame() {
    Row row;
    // Numbered from 0, by the rows stored so far.
    row.frame = static_cast<long>(rows_.size());
    if (backend_) row.render = backend_->stats();
    const RenderStats& r = row.render;
    auto phase = [&](FrameCosts::Phase p) { return costs_.seconds[p] - before_.seconds[p]; };
    // With 8 ms in the engine, 3 in scene calls, 1 in overlay calls and 2 in presenting, the
    // driver gets 6 ms and the frame's own time is 4.
    const double engineSeconds = costs_.total() - before_.total();
    row.driverMs = (r.sceneSeconds + r.overlaySeconds + r.presentSeconds) * 1e3;
    // The present and the swap fall outside the engine's frame; the scene's and the UI's
    // driver calls inside it.
    row.ownMs = std::max(0.0, engineSeconds - r.sceneSeconds - r.overlaySeconds) * 1e3;
    row.physicsMs = (phase(FrameCosts::FixedUpdate) + phase(FrameCosts::PhysicsStep)) * 1e3;
    // UI time is the Gui phase plus the draws of the UI modules, less the overlay's driver time: 1
    // + 2 - 0.5 gives 2.5 ms. A module with no entry in the earlier copy counts from 0.
    double ui = phase(FrameCosts::Gui);
    for (size_t i : uiModules_)
        if (i < costs_.drawByModule.size())
            ui += costs_.drawByModule[i] -
                  (i < before_.drawByModule.size() ? before_.drawByModule[i] : 0);
    row.uiMs = std::max(0.0, ui - r.overlaySeconds) * 1e3;
    rows_.push_back(row);
    std::fputs((line(row) + "\n").c_str(), file_);
}

std::string FrameStats::header() {
    std::string h = "frame";
    for (const Column& c : kColumns)
        h += std::string("\t") + c.name;
    return h;
}

std::string FrameStats::line(const Row& row) {
    std::string l = std::to_string(row.frame);
    for (const Column& c : kColumns)
        l += "\t" + number(c.read(row), c.decimals);
    return l;
}

// Each column is sorted on its own, so the figures may come from different frames. Own times of 1,
// 5 and 2 ms give "own_ms 2.000/5.000/5.000".
std::string FrameStats::summarize(const std::vector<Row>& rows) {
    std::string out = "frames " + std::to_string(rows.size());
    if (rows.empty()) return out;
    out += " (median/p99/worst)";
    std::vector<double> v;
    for (const Column& c : kColumns) {
        v.clear();
        for (const Row& r : rows)
            if (c.read(r) >= 0) v.push_back(c.read(r)); // -1: not counted that frame
        // A column counted in no frame is left out; quantile and back need at least one value.
        if (v.empty()) continue;
        std::sort(v.begin(), v.end());
        out += std::string("; ") + c.name + " " + number(quantile(v, 0.5), c.decimals) + "/" +
               number(quantile(v, 0.99), c.decimals) + "/" + number(v.back(), c.decimals);
    }
    return out;
}

std::string FrameStats::finish() {
    const std::string s = summarize(rows_);
    if (file_) {
        // The "# " sets the summary apart from the rows. The file stays open until the destructor,
        // so the flush makes the whole table readable now.
        std::fputs(("# " + s + "\n").c_str(), file_);
        std::fflush(file_);
    }
    return "frame stats: " + s;
}

} // namespace platform
