#include "security/KeyStore.h"

#include "platform/DataHome.h"
#include "platform/SafeRead.h"
#include "platform/SafeWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cctype>
#include <functional>
#include <memory>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

const QString kKeyName = QStringLiteral("Quorvista");
constexpr int kKeyBits = 1024;                // one block of 128 bytes: 256 hexadecimal characters
constexpr qint64 kKeyFileMaxBytes = 64 << 10; // an encrypted PEM key of about 1 KB
constexpr int kSecretBytes = 32;
// The first line of a key file whose passphrase the Secret Service keeps.
// PEM readers skip what stands before the key's "-----BEGIN" line, so the
// file stays an ordinary encrypted PEM key.
const QByteArray kKeyringMark = QByteArrayLiteral("Quorvista-Key-Protection: secret-service\n");
const QString kSecretLabel = QStringLiteral("Quorvista key store");

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct BioFree {
    void operator()(BIO* p) const { BIO_free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;

std::optional<QByteArray> readKeyFile(const QString& aPath)
{
    return readRegularFile(aPath, kKeyFileMaxBytes);
}

bool inKeyring(const QByteArray& aPem)
{
    return aPem.startsWith(kKeyringMark);
}

PkeyPtr parseKey(const QByteArray& aPem, const QByteArray& aPassphrase)
{
    if (aPassphrase.isEmpty())
        return {};
    BioPtr bio(BIO_new_mem_buf(aPem.constData(), int(aPem.size())));
    if (!bio)
        return {};
    // A null-terminated copy: the callback form of the passphrase is a C string.
    QByteArray pass = aPassphrase;
    return PkeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, pass.data()));
}

bool storeKey(const QString& aPath, EVP_PKEY* aKey, const QByteArray& aPassphrase, bool aInKeyring)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (aPassphrase.isEmpty() || !bio
        || PEM_write_bio_PKCS8PrivateKey(bio.get(), aKey, EVP_aes_256_cbc(), aPassphrase.constData(),
                                         int(aPassphrase.size()), nullptr, nullptr)
               != 1)
        return false;
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    const QByteArray pem = (aInKeyring ? kKeyringMark : QByteArray()) + QByteArray(data, qsizetype(size));
    return bool(writeFileSafely(aPath, pem, TFileAccess::Private));
}

bool isHexText(const QByteArray& aText)
{
    if (aText.isEmpty() || aText.size() % 2 != 0)
        return false;
    for (char c : aText)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

CtxPtr contextFor(EVP_PKEY* aKey)
{
    return CtxPtr(EVP_PKEY_CTX_new_from_pkey(nullptr, aKey, nullptr));
}

} // namespace

TKeyStore::TKeyStore(QString aFolder, TAccountIdentity aAccount, TSecretStorePtr aSecrets)
    : FFolder(std::move(aFolder)), FAccount(std::move(aAccount)),
      FSecrets(aSecrets ? std::move(aSecrets) : noSecretStore())
{}

QString TKeyStore::defaultFolder()
{
    return QDir::cleanPath(dataHome() + QStringLiteral("/quorvista-keys"));
}

TKeyStore TKeyStore::forCurrentAccount()
{
    return TKeyStore(defaultFolder(), currentAccount());
}

QString TKeyStore::keyFile() const
{
    return FFolder + QLatin1Char('/') + kKeyName + QStringLiteral(".pem");
}

QByteArray TKeyStore::filePassphrase() const
{
    // Bound to this machine and this account; never stored anywhere. Both
    // are known on the machine: this is the store of last resort.
    return QCryptographicHash::hash("quorvista-key-store:" + FAccount.MachineId.toUtf8() + ':'
                                        + QByteArray::number(FAccount.Uid),
                                    QCryptographicHash::Sha256)
        .toHex();
}

QByteArray TKeyStore::keyringSecret(bool aCreate) const
{
    // One secret per key folder: another profile folder of the same account
    // keeps its own.
    QByteArray secret;
    switch (FSecrets->lookup(FFolder, secret)) {
    case ISecretStore::TLookup::Found: return secret;
    case ISecretStore::TLookup::Failed: return {};
    case ISecretStore::TLookup::Missing: break;
    }
    if (!aCreate)
        return {};
    QByteArray random(kSecretBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), kSecretBytes) != 1)
        return {};
    secret = random.toBase64();
    OPENSSL_cleanse(random.data(), size_t(random.size()));
    return FSecrets->store(FFolder, kSecretLabel, secret) ? secret : QByteArray();
}

QByteArray TKeyStore::passphraseFor(const QByteArray& aPem) const
{
    return inKeyring(aPem) ? keyringSecret(false) : filePassphrase();
}

namespace {

// The private key of aStore's file with the passphrase it was written under.
PkeyPtr openKey(const QString& aPath, const std::function<QByteArray(const QByteArray&)>& aPassphrase)
{
    const std::optional<QByteArray> pem = readKeyFile(aPath);
    return pem ? parseKey(*pem, aPassphrase(*pem)) : PkeyPtr();
}

} // namespace

bool TKeyStore::folderUsable() const
{
    if (FAccount.MachineId.isEmpty())
        return false;
    QDir dir(FFolder);
    if (!dir.exists() && !QDir().mkpath(FFolder))
        return false;
    QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(FFolder);
    return info.isDir() && info.isWritable() && info.ownerId() == ::getuid();
}

bool TKeyStore::serviceRunning() const
{
    if (!folderUsable())
        return false;
    // A key kept under the keyring never falls back to the derived
    // passphrase: without the Secret Service the store is "disabled".
    const std::optional<QByteArray> pem = readKeyFile(keyFile());
    return !pem || !inKeyring(*pem) || FSecrets->available();
}

bool TKeyStore::openProvider() const
{
    if (!OSSL_PROVIDER_available(nullptr, "default"))
        return false;
    const QFileInfo key(keyFile());
    if (!key.exists())
        return true;
    if (!key.isFile() || !key.isReadable())
        return false;
    // A keyring that is there but gives nothing (locked, the prompt refused).
    const std::optional<QByteArray> pem = readKeyFile(keyFile());
    QByteArray secret;
    return !pem || !inKeyring(*pem) || FSecrets->lookup(FFolder, secret) != ISecretStore::TLookup::Failed;
}

TKeyStore::KeyFileState TKeyStore::keyFileState() const
{
    const QByteArray path = QFile::encodeName(keyFile());
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        // A link that leads nowhere is there all the same.
        struct stat link {};
        return errno == ENOENT && ::lstat(path.constData(), &link) != 0 ? KeyFileState::Absent
                                                                        : KeyFileState::Unreadable;
    }
    if (!S_ISREG(status.st_mode))
        return KeyFileState::Unreadable;
    QFile file;
    if (!openRegularFile(file, keyFile()))
        return KeyFileState::Unreadable;
    file.close();
    // A key kept under the keyring whose secret is not given now (the
    // keyring locked, away or without it) is never called damaged: a new key
    // would put it aside for good.
    const std::optional<QByteArray> pem = readKeyFile(keyFile());
    if (!pem)
        return KeyFileState::Unreadable;
    const QByteArray passphrase = passphraseFor(*pem);
    if (passphrase.isEmpty())
        return KeyFileState::Unreadable;
    return parseKey(*pem, passphrase) ? KeyFileState::Loads : KeyFileState::Damaged;
}

QString TKeyStore::keepDamagedKeyAside() const
{
    for (int n = 1; n < 1000; ++n) {
        const QString aside = keyFile() + QStringLiteral(".damaged-") + QString::number(n);
        // link() never replaces: an earlier damaged key keeps its name.
        if (::link(QFile::encodeName(keyFile()).constData(), QFile::encodeName(aside).constData()) == 0) {
            ::unlink(QFile::encodeName(keyFile()).constData());
            syncFolderOf(aside);
            return aside;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool TKeyStore::prepareKey(bool aReplace) const
{
    if (!serviceRunning() || !openProvider())
        return false;
    const bool keyring = FSecrets->available();
    if (!aReplace) {
        const std::optional<QByteArray> pem = readKeyFile(keyFile());
        if (PkeyPtr key = pem ? parseKey(*pem, passphraseFor(*pem)) : PkeyPtr()) {
            // A key from before the Secret Service (or from a desktop without
            // one) moves under it: same key, so every stored lock code still
            // decrypts. The secret is saved before the file names it, so a
            // stop in between leaves the old file that still opens.
            if (keyring && !inKeyring(*pem))
                storeKey(keyFile(), key.get(), keyringSecret(true), true);
            return true;
        }
    }
    // A new key replaces the old one only once it is completely written: a
    // failed write keeps the previous key and says so.
    PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(kKeyBits)));
    if (!key)
        return false;
    // A keyring that answers but will not keep a new secret (locked and its
    // unlock prompt refused, no login collection and no prompt possible)
    // must not leave the program without a key: the key is kept as on a
    // desktop without one, which the settings frame says, and moves under
    // the keyring at a later start that finds it willing.
    const QByteArray secret = keyring ? keyringSecret(true) : QByteArray();
    return secret.isEmpty() ? storeKey(keyFile(), key.get(), filePassphrase(), false)
                            : storeKey(keyFile(), key.get(), secret, true);
}

TKeyProtection TKeyStore::protection() const
{
    const bool keyring = FSecrets->available();
    const std::optional<QByteArray> pem = readKeyFile(keyFile());
    if (pem && inKeyring(*pem))
        return keyring ? TKeyProtection::SecretService : TKeyProtection::Unavailable;
    if (pem)
        return TKeyProtection::FileOnly;
    return keyring ? TKeyProtection::SecretService : TKeyProtection::FileOnly;
}

QByteArray TKeyStore::derivedKey(QByteArrayView aPurpose) const
{
    PkeyPtr key = openKey(keyFile(), [this](const QByteArray& aPem) { return passphraseFor(aPem); });
    if (!key)
        return {};
    unsigned char* der = nullptr;
    const int size = i2d_PrivateKey(key.get(), &der);
    if (size <= 0)
        return {};
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256,
                                   QByteArray::fromRawData(reinterpret_cast<const char*>(der), size));
    mac.addData(aPurpose.data(), aPurpose.size());
    const QByteArray derived = mac.result();
    OPENSSL_clear_free(der, size_t(size));
    return derived;
}

QString TKeyStore::encrypt(const QString& aText) const
{
    PkeyPtr key = openKey(keyFile(), [this](const QByteArray& aPem) { return passphraseFor(aPem); });
    if (!key)
        return {};
    CtxPtr ctx = contextFor(key.get());
    const QByteArray plain = aText.toUtf8();
    size_t size = 0;
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_encrypt(ctx.get(), nullptr, &size,
                            reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()))
               != 1)
        return {};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size,
                         reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()))
        != 1)
        return {};
    out.resize(qsizetype(size));
    return QString::fromLatin1(out.toHex().toUpper());
}

QString TKeyStore::decrypt(const QString& aHex) const
{
    const QByteArray hex = aHex.toLatin1();
    if (!isHexText(hex))
        return {};
    PkeyPtr key = openKey(keyFile(), [this](const QByteArray& aPem) { return passphraseFor(aPem); });
    if (!key)
        return {};
    const QByteArray cipher = QByteArray::fromHex(hex);
    CtxPtr ctx = contextFor(key.get());
    size_t size = 0;
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_decrypt(ctx.get(), nullptr, &size,
                            reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()))
               != 1)
        return {};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size,
                         reinterpret_cast<const unsigned char*>(cipher.constData()), size_t(cipher.size()))
        != 1)
        return {};
    out.resize(qsizetype(size));
    return QString::fromUtf8(out);
}

bool TKeyStore::deleteKey() const
{
    // The file goes even when its keyring is away: removal leaves no key behind.
    if (!folderUsable() || !OSSL_PROVIDER_available(nullptr, "default"))
        return false;
    const bool secretGone = !FSecrets->available() || FSecrets->remove(FFolder);
    return (!QFile::exists(keyFile()) || QFile::remove(keyFile())) && secretGone;
}

QString keyStoreDisabledMessage()
{
    return QStringLiteral("%en[System service \"<b>Quorvista key store</b>\" is disabled — please enable it "
                          "or contact your system administrator]en%"
                          "%kk[\"<b>Quorvista key store</b>\" жүйелік қызметі өшірілген — оны қосыңыз немесе "
                          "жүйе әкімшісіне хабарласыңыз]kk%"
                          "%ru[Системная служба \"<b>Quorvista key store</b>\" отключена — включите её или "
                          "обратитесь к системному администратору]ru%"
                          "%uk[Системну службу \"<b>Quorvista key store</b>\" вимкнено — увімкніть її або "
                          "зверніться до системного адміністратора]uk%");
}

QString keyStoreRestartMessage()
{
    return QStringLiteral("%en[Application restart is required for proper connection to the \"<b>Quorvista "
                          "key store</b>\" system service]en%"
                          "%kk[\"<b>Quorvista key store</b>\" жүйелік қызметіне дұрыс қосылу үшін қолданбаны "
                          "қайта іске қосу қажет]kk%"
                          "%ru[Для правильного подключения к системной службе \"<b>Quorvista key store</b>\" "
                          "требуется перезапуск приложения]ru%"
                          "%uk[Для правильного підключення до системної служби \"<b>Quorvista key "
                          "store</b>\" потрібен перезапуск застосунку]uk%");
}

QString keyFileDamagedMessage(const QString& aKeptAside)
{
    return QStringLiteral(
               "%en[The key file was damaged, so a new key has been made. The damaged file was kept as "
               "\"%1\". Settings "
               "protected with the old key cannot be opened any more: sign in again when the program "
               "asks.]en%"
               "%kk[Кілт файлы зақымдалған еді, сондықтан жаңа кілт жасалды. Зақымдалған файл \"%1\" ретінде "
               "сақталды. "
               "Ескі кілтпен қорғалған баптауларды енді ашу мүмкін емес: бағдарлама сұрағанда жүйеге қайта "
               "кіріңіз.]kk%"
               "%ru[Файл ключа был повреждён, поэтому создан новый ключ. Повреждённый файл сохранён как "
               "\"%1\". Настройки, "
               "защищённые старым ключом, больше не открыть: войдите заново, когда программа попросит.]ru%"
               "%uk[Файл ключа було пошкоджено, тому створено новий ключ. Пошкоджений файл збережено як "
               "\"%1\". "
               "Налаштування, захищені старим ключем, більше не відкрити: увійдіть знову, коли програма "
               "попросить.]uk%")
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(aKeptAside));
}

QString keyFileUnreadableMessage(const QString& aKeyFile)
{
    return QStringLiteral("%en[The key file \"%1\" cannot be read: it is not a regular file or its "
                          "permissions do not allow it. "
                          "Restarting will not help: make it a readable file of this account again (or move "
                          "it away), then start "
                          "the program.]en%"
                          "%kk[\"%1\" кілт файлын оқу мүмкін емес: ол кәдімгі файл емес немесе оған рұқсат "
                          "жоқ. Қайта іске қосу "
                          "көмектеспейді: оны осы тіркелгінің оқылатын файлы етіңіз (немесе басқа жерге "
                          "жылжытыңыз), содан кейін "
                          "бағдарламаны іске қосыңыз.]kk%"
                          "%ru[Файл ключа \"%1\" не читается: это не обычный файл или права доступа не "
                          "позволяют его прочитать. "
                          "Перезапуск не поможет: сделайте его снова читаемым файлом этой учётной записи "
                          "(или уберите его), затем "
                          "запустите программу.]ru%"
                          "%uk[Файл ключа \"%1\" не читається: це не звичайний файл або права доступу не "
                          "дозволяють його "
                          "прочитати. Перезапуск не допоможе: зробіть його знову читабельним файлом цього "
                          "облікового запису (або "
                          "приберіть його), потім запустіть програму.]uk%")
        .replace(QStringLiteral("%1"), QDir::toNativeSeparators(aKeyFile));
}

} // namespace qv
