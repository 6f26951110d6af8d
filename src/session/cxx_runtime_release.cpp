// The library carries its own copy of the C++ runtime, whose emergency pool
// for exceptions (about 70 KB) is allocated when the library loads and never
// freed by the runtime itself: a host that loads and unloads the plug-in
// would lose it at every unload. It is given back when the library unloads.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

struct CxxRuntimePool {
    ~CxxRuntimePool() { __gnu_cxx::__freeres(); }
} releasedAtUnload;

}  // namespace
