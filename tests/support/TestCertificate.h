#pragma once

#include <QSslCertificate>
#include <QSslKey>

// A self-signed certificate for 127.0.0.1 (and its key), made once per test run,
// for loopback servers that speak TLS.
struct TestCertificate
{
    QSslCertificate certificate = QSslCertificate();
    QSslKey key = QSslKey();

    static const TestCertificate& loopback();
};

// Trusts `certificate` for TLS connections this process makes, until destroyed.
class ScopedTrust
{
public:
    explicit ScopedTrust(const QSslCertificate& certificate);
    ~ScopedTrust();
    ScopedTrust(const ScopedTrust&) = delete;
    ScopedTrust& operator=(const ScopedTrust&) = delete;

private:
    QList<QSslCertificate> m_savedAuthorities;
};
