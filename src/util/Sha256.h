#pragma once

#include <QByteArray>

#include <cstddef>

struct evp_md_ctx_st;

// An incremental SHA-256 through OpenSSL's EVP interface, libcrypto opened when the
// first digest is made. Copying one takes the state so far along, so a digest can
// branch: feed a common prefix once, then go on in two directions. When libcrypto
// cannot be used (or a step of it fails) the digest is empty: a caller must take an
// empty digest as no digest at all.
class Sha256
{
public:
    Sha256();
    Sha256(const Sha256& other);
    Sha256& operator=(const Sha256& other);
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;
    ~Sha256();

    void add(const void* data, std::size_t length);
    // The 32-byte digest; the object is spent afterwards.
    QByteArray finish();

    static QByteArray of(const QByteArray& data);
    // Whether libcrypto could be opened: without it every digest is empty.
    static bool isAvailable();

private:
    evp_md_ctx_st* m_context;
};
