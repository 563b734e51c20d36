#pragma once

#include <string>

namespace platform {

// A shared library opened when the game first needs it rather than at launch: the window
// library alone brings 45 others, milliseconds of loading on every start of a run that never
// opens a window. Opened once for the process and never closed (what it made may outlive
// any one user).
class SharedLibrary {
public:
    // Opens `file` (a name the dynamic loader searches for, or a path). Check with ok().
    SharedLibrary(const char* file, std::string& error);
    bool ok() const { return handle_ != nullptr; }

    // Points `fn` at the library's function `name`; false with `error` naming it when the
    // library has no such function (or was not opened).
    template <class F> bool find(const char* name, F*& fn, std::string& error) const {
        fn = reinterpret_cast<F*>(address(name, error));
        return fn != nullptr;
    }

private:
    void* address(const char* name, std::string& error) const;
    void* handle_ = nullptr;
    std::string file_;
};

// A table of `file`'s functions, which `fill(library, table, error)` looks up (true when it
// found them all). Loaded on the first call for each kind of table and kept; null, with
// `error` naming what is missing, when the library or a function is. Safe from any thread.
template <class Table, class Fill>
const Table* loadTable(const char* file, Fill fill, std::string& error) {
    struct Loaded {
        Table table;
        std::string error;
    };
    static const Loaded loaded = [&] {
        Loaded l;
        const SharedLibrary lib(file, l.error);
        if (!lib.ok() || !fill(lib, l.table, l.error)) l.table = Table{};
        return l;
    }();
    error = loaded.error;
    return error.empty() ? &loaded.table : nullptr;
}

} // namespace platform
