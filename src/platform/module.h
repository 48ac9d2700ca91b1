// Shared libraries loaded at run time: the window module, the drawing library and the
// picture library. A module stays loaded until the program ends (toolkits and libraries
// that start threads do not survive being unloaded), so there is nothing to release.
#pragma once

#include <string>

using ModuleHandle = void*;

// Loads the shared library at path (or by name through the loader's search path), with
// its symbols kept to itself; nullptr when it cannot be loaded, with the loader's
// message in failure when given.
ModuleHandle LoadModule(const std::string& path, std::string* failure = nullptr);
// The address of an exported symbol; nullptr when the module has none by that name.
void* ModuleSymbol(ModuleHandle module, const char* name);
// The file of the loaded library or program that holds the address; "" when unknown.
std::string ModuleFileOf(const void* address);
