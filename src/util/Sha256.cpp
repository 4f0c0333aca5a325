/*
 * Computes SHA-256 through libcrypto's EVP functions, resolved at run time on first use into one
 * static table that every digest shares. Each Sha256 owns one EVP context, or null when libcrypto
 * or any step failed. Copies clone the context and moves hand it over. With a null context, add
 * does nothing and finish returns an empty array, so any failure reaches the caller as an empty
 * digest.
 */
#include "util/Sha256.h"

#include "platform/libraries/SystemLibrary.h"

#include <openssl/evp.h>

#include <utility>

namespace {

// libcrypto's digest functions, looked up when the first digest is made: the library
// is large, and nothing at start hashes.
struct Crypto
{
    decltype(&EVP_MD_fetch) fetch = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_MD_CTX_copy_ex) copy = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
    // Fetched once: an implicit fetch on every initialisation costs more than hashing
    // a small file.
    EVP_MD* sha256 = nullptr;
};

// All or nothing: a missing symbol or a failed fetch of SHA256 yields a table of nulls, which
// isAvailable and newContext read as no libcrypto.
Crypto load()
{
    SystemLibrary library(BRIMSTACK_LIBCRYPTO);
    Crypto crypto;
    const bool complete = library.resolve(crypto.fetch, "EVP_MD_fetch")
                          && library.resolve(crypto.newContext, "EVP_MD_CTX_new")
                          && library.resolve(crypto.freeContext, "EVP_MD_CTX_free")
                          && library.resolve(crypto.copy, "EVP_MD_CTX_copy_ex")
                          && library.resolve(crypto.init, "EVP_DigestInit_ex")
                          && library.resolve(crypto.update, "EVP_DigestUpdate")
                          && library.resolve(crypto.final, "EVP_DigestFinal_ex");
    if (!complete)
        return {};
    crypto.sha256 = crypto.fetch(nullptr, "SHA256", nullptr);
    return crypto.sha256 ? crypto : Crypto{};
}

const Crypto& crypto()
{
    // A function-local static, so load runs once, on the first call, and C++ makes that first
    // initialisation thread-safe.
    static const Crypto loaded = load();
    return loaded;
}

// A context ready for SHA-256, or null without libcrypto.
evp_md_ctx_st* newContext()
{
    const Crypto& c = crypto();
    if (!c.sha256)
        return nullptr;
    evp_md_ctx_st* context = c.newContext();
    // A context that exists but fails to initialise is freed, so callers see either a ready
    // context or null.
    if (context && !c.init(context, c.sha256, nullptr)) {
        c.freeContext(context);
        return nullptr;
    }
    return context;
}

evp_md_ctx_st* copyOf(const evp_md_ctx_st* other)
{
    if (!other)
        return nullptr;
    // This is reached only with a non-null source, and a source exists only when the table loaded,
    // so these functions are resolved.
    evp_md_ctx_st* context = crypto().newContext();
    if (context && !crypto().copy(context, other)) {
        crypto().freeContext(context);
        return nullptr;
    }
    return context;
}

void freeContext(evp_md_ctx_st* context)
{
    if (context)
        crypto().freeContext(context);
}

} // namespace

bool Sha256::isAvailable()
{
    return crypto().sha256 != nullptr;
}

Sha256::Sha256()
    : m_context(newContext())
{
}

Sha256::Sha256(const Sha256& other)
    : m_context(copyOf(other.m_context))
{
}

Sha256& Sha256::operator=(const Sha256& other)
{
    if (this != &other) {
        freeContext(m_context);
        m_context = copyOf(other.m_context);
    }
    return *this;
}

Sha256::Sha256(Sha256&& other) noexcept
    : m_context(std::exchange(other.m_context, nullptr))
{
}

Sha256& Sha256::operator=(Sha256&& other) noexcept
{
    // The old context goes to `other`, whose destructor frees it.
    std::swap(m_context, other.m_context);
    return *this;
}

Sha256::~Sha256()
{
    freeContext(m_context);
}

void Sha256::add(const void* data, std::size_t length)
{
    // A failed update drops the context, so finish returns empty rather than a digest of only part
    // of the data.
    if (m_context && !crypto().update(m_context, data, length)) {
        freeContext(m_context);
        m_context = nullptr;
    }
}

QByteArray Sha256::finish()
{
    if (!m_context)
        return {};
    // EVP_MAX_MD_SIZE is room for any digest; the buffer is then cut to the reported length, 32
    // for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!crypto().final(m_context, reinterpret_cast<unsigned char*>(digest.data()), &length))
        return {};
    digest.resize(length);
    return digest;
}

QByteArray Sha256::of(const QByteArray& data)
{
    Sha256 digest;
    digest.add(data.constData(), std::size_t(data.size()));
    return digest.finish();
}
