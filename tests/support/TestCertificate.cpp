#include "TestCertificate.h"

#include <QSslConfiguration>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

// The deleter is a type carrying the free function, so each Owned frees its object on scope exit
// with no stored deleter.
template<class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;

// Writes through `write` into a memory BIO and copies out what it holds; returns an empty array
// when the BIO or the write fails, where success means a return of 1.
QByteArray pemOf(const std::function<int(BIO*)>& write)
{
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

bool addExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, as it signs itself; no configuration database is
    // used.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

TestCertificate make()
{
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate)
        return TestCertificate{};
    X509* x = certificate.get();
    // Version value 2 means an X.509 v3 certificate, needed for the extensions below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from an hour back, allowing for clock skew, until seven days ahead.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
    X509_set_pubkey(x, key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(x, name);
    if (!addExtension(x, NID_subject_alt_name, "IP:127.0.0.1")
        || !addExtension(x, NID_basic_constraints, "critical,CA:TRUE")
        || X509_sign(x, key.get(), EVP_sha256()) == 0)
        return TestCertificate{};
    const QByteArray certificatePem = pemOf([x](BIO* bio) { return PEM_write_bio_X509(bio, x); });
    const QByteArray keyPem = pemOf([&key](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return TestCertificate{QSslCertificate(certificatePem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
}

} // namespace

const TestCertificate& TestCertificate::loopback()
{
    // Built on first use only; later calls return the same pair.
    static const TestCertificate made = make();
    return made;
}

ScopedTrust::ScopedTrust(const QSslCertificate& certificate)
{
    // Only the default configuration changes, so it applies to connections that take their
    // configuration from it afterwards.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    m_savedAuthorities = configuration.caCertificates();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

ScopedTrust::~ScopedTrust()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(m_savedAuthorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
