#pragma once

#include <initializer_list>
#include <string>

namespace velto {

// A shared library opened by name when it is first wanted, rather than linked, and the functions
// looked up in it. It stays loaded for the life of the process (what it started may outlive any
// caller).
class SharedLibrary {
public:
    // Opens the first of the names that loads. bindLazily: functions are bound when first called
    // (a large library with many dependencies loads faster), else all at once. False with the
    // reason in error ("cannot load WHAT: …").
    bool Open(std::initializer_list<const char*> names, bool bindLazily, const std::string& what, std::string& error);
    // Looks a function up by name into function (nullptr when it is missing).
    template <typename Function>
    void Resolve(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(Symbol(name));
        mComplete = mComplete && function;
    }
    // Whether every function looked up was found; when not, the library is closed again and error
    // says so.
    bool Complete(const std::string& what, std::string& error);

private:
    void* Symbol(const char* name) const;
    void* mHandle = nullptr;
    bool mComplete = true;
};

} // namespace velto
