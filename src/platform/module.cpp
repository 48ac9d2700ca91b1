/*
 * Wraps the dynamic loader: dlopen resolves all symbols at load and keeps them local, dlsym is
 * skipped for a null module, and dladdr names the file holding an address.
 */
#include "platform/module.h"

#include <dlfcn.h>

ModuleHandle LoadModule(const std::string& path, std::string* failure) {
    ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module && failure) {
        const char* error = dlerror();
        *failure = error ? error : path + " cannot be loaded";
    }
    return module;
}

void* ModuleSymbol(ModuleHandle module, const char* name) {
    return module ? dlsym(module, name) : nullptr;
}

std::string ModuleFileOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname) return info.dli_fname;
    return "";
}
