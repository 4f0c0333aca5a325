#include "util/Sha256.h"

#include <openssl/evp.h>

#include <utility>

namespace {

// Fetched once: an implicit fetch on every initialisation costs more than hashing
// a small file.
const EVP_MD* sha256()
{
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

} // namespace

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(m_context, sha256(), nullptr);
}

Sha256::Sha256(const Sha256& other)
    : m_context(EVP_MD_CTX_new())
{
    EVP_MD_CTX_copy_ex(m_context, other.m_context);
}

Sha256& Sha256::operator=(const Sha256& other)
{
    if (this != &other)
        EVP_MD_CTX_copy_ex(m_context, other.m_context);
    return *this;
}

Sha256::Sha256(Sha256&& other) noexcept
    : m_context(std::exchange(other.m_context, nullptr))
{
}

Sha256& Sha256::operator=(Sha256&& other) noexcept
{
    std::swap(m_context, other.m_context);
    return *this;
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::add(const void* data, std::size_t length)
{
    EVP_DigestUpdate(m_context, data, length);
}

QByteArray Sha256::finish()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char*>(digest.data()), &length);
    digest.resize(length);
    return digest;
}

QByteArray Sha256::of(const QByteArray& data)
{
    Sha256 digest;
    digest.add(data.constData(), std::size_t(data.size()));
    return digest.finish();
}
