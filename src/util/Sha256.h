#pragma once

#include <QByteArray>

#include <cstddef>

struct evp_md_ctx_st;

// An incremental SHA-256 through OpenSSL's EVP interface. Copying one takes the
// state so far along, so a digest can branch: feed a common prefix once, then go
// on in two directions.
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

private:
    evp_md_ctx_st* m_context;
};
