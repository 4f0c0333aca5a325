#pragma once

#include <QString>

// A system C library opened when first needed rather than at start: by its soname,
// through the dynamic linker's own search (as a link-time dependency would be found),
// and kept open for the rest of the process. Its functions are looked up by name.
//
//     SystemLibrary crypto("libcrypto.so.3");
//     decltype(&EVP_MD_CTX_new) newContext = nullptr;
//     if (!crypto.resolve(newContext, "EVP_MD_CTX_new"))
//         return; // crypto.error() says why
class SystemLibrary
{
public:
    explicit SystemLibrary(const char* soname);

    bool isLoaded() const { return m_handle != nullptr; }
    // Why it could not be opened, or the last function it lacked; empty otherwise.
    QString error() const { return m_error; }

    // Sets `function` to the library's function `name`; false (and `function` null)
    // when the library is not loaded or has no such function.
    template <typename Function>
    bool resolve(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name);

    void* m_handle = nullptr;
    QString m_error;
};
