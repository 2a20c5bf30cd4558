/*
 * Carries the program's HTTPS requests over libcurl and boils the replies down to short codes. The
 * TWebClient methods build a request with the stored user agent and hand it to sendRequest, which
 * runs it on a new handle; status, download and robots then pass the reply through reduction
 * functions that need no network. A completed transfer is Ok whatever its HTTP status, so callers
 * judge by the code or phrase. The connection options are shared between requests under a mutex
 * and come from the environment on first use unless set earlier.
 */
#include "exchange/WebClient.h"

#include "security/UserAgentToken.h"
#include "exchange/WebsiteAddress.h"
#include "security/PasswordPreHash.h"

#include <QMutex>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qv {

namespace {

constexpr int kMaxRedirects = 5;
constexpr int kSmallestArchive = 1024;
// The separator of the keys field: U+00A7.
constexpr char16_t kKeySeparator = 0x00A7;

QMutex gOptionsLock;
// Empty means not read yet: the next webClientOptions call fills it from the environment. Passing
// nullopt to setWebClientOptions brings this state back.
std::optional<TWebClientOptions> gOptions;


struct CurlDeleter {
    void operator()(CURL* aHandle) const { curl_easy_cleanup(aHandle); }
    void operator()(curl_mime* aMime) const { curl_mime_free(aMime); }
    void operator()(curl_slist* aList) const { curl_slist_free_all(aList); }
};

size_t writeBody(char* aData, size_t aSize, size_t aCount, void* aTarget)
{
    static_cast<QByteArray*>(aTarget)->append(aData, qsizetype(aSize * aCount));
    // libcurl takes a count other than the one it passed in as a write error and aborts the
    // transfer.
    return aSize * aCount;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 200 OK").
size_t readHeader(char* aData, size_t aSize, size_t aCount, void* aTarget)
{
    const QByteArray line = QByteArray(aData, qsizetype(aSize * aCount)).trimmed();
    // Each response in a redirect chain starts with its own status line, so the last one wins. In
    // "HTTP/1.1 404 Not Found" the first two parts have 8 and 3 characters; with two spaces the
    // reason starts at position 13. A line without a reason gives an empty string.
    if (line.startsWith("HTTP/")) {
        const QList<QByteArray> parts = line.split(' ');
        auto* reply = static_cast<THttpReply*>(aTarget);
        reply->Reason = parts.size() > 2 ? QString::fromLatin1(line.mid(parts[0].size() + parts[1].size() + 2))
                                         : QString();
    }
    return aSize * aCount;
}

QString headerText(CURL* aHandle, CURLINFO aInfo)
{
    char* value = nullptr;
    if (curl_easy_getinfo(aHandle, aInfo, &value) != CURLE_OK || !value)
        return {};
    return QString::fromLatin1(value);
}

std::unique_ptr<curl_mime, CurlDeleter> buildForm(CURL* aHandle, const QList<TFormPart>& aParts)
{
    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(aHandle));
    for (const TFormPart& part : aParts) {
        curl_mimepart* field = curl_mime_addpart(mime.get());
        curl_mime_name(field, part.Name.toUtf8().constData());
        // libcurl copies the names and the data, so the temporaries may go. The explicit length
        // keeps zero bytes in an archive from cutting it short.
        curl_mime_data(field, part.Data.constData(), size_t(part.Data.size()));
        if (!part.FileName.isEmpty())
            curl_mime_filename(field, part.FileName.toUtf8().constData());
    }
    return mime;
}

// The list is handed back through aConnectTo because libcurl does not copy it: the caller has to
// keep it until the transfer is over and then free it. The CA path is a string option, which
// libcurl does copy.
void applyOptions(CURL* aHandle, curl_slist*& aConnectTo)
{
    const TWebClientOptions options = webClientOptions();
    for (const QString& entry : options.ConnectTo)
        aConnectTo = curl_slist_append(aConnectTo, entry.toUtf8().constData());
    if (aConnectTo) {
        curl_easy_setopt(aHandle, CURLOPT_CONNECT_TO, aConnectTo);
        // A mapped host is reached directly, never through a proxy.
        curl_easy_setopt(aHandle, CURLOPT_NOPROXY, "*");
    }
    if (!options.CaFile.isEmpty())
        curl_easy_setopt(aHandle, CURLOPT_CAINFO, options.CaFile.toLocal8Bit().constData());
}

} // namespace

void initWebClient()
{
    // libcurl's global state is made once for the whole process, before the
    // first request and outside any other thread's request.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TWebClientOptions TWebClientOptions::fromEnvironment()
{
    TWebClientOptions options;
    const QString connectTo = qEnvironmentVariable("QUORVISTA_CONNECT_TO");
    for (const QString& entry : connectTo.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        options.ConnectTo.append(entry.trimmed());
    options.CaFile = qEnvironmentVariable("QUORVISTA_CA_FILE");
    return options;
}

TWebClientOptions webClientOptions()
{
    // The caller gets a copy made under the lock, so a request under way keeps its options when
    // another thread sets new ones.
    QMutexLocker locker(&gOptionsLock);
    if (!gOptions)
        gOptions = TWebClientOptions::fromEnvironment();
    return *gOptions;
}

void setWebClientOptions(std::optional<TWebClientOptions> aOptions)
{
    QMutexLocker locker(&gOptionsLock);
    gOptions = std::move(aOptions);
}

THttpReply sendRequest(const THttpRequest& aRequest)
{
    initWebClient();
    THttpReply reply;
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        reply.Error = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return reply;
    }
    CURL* h = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = requestUrl(aRequest.Url).toUtf8();
    const QByteArray agent = aRequest.UserAgent.toUtf8();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_3));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(kRequestTimeoutMs));
    // Sending and waiting for the response: give up after the time-out
    // without a single byte moving.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl wants whole seconds, so the milliseconds are rounded up: 5000 gives 5999 / 1000 = 5,
    // and 5001 would give 6. Rounding down would turn values below 1000 into 0, which switches the
    // limit off.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long((kRequestTimeoutMs + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, aRequest.FollowRedirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.Body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply);

    curl_slist* connectTo = nullptr;
    applyOptions(h, connectTo);
    std::unique_ptr<curl_slist, CurlDeleter> connectToList(connectTo);
    // Large bodies go out at once instead of waiting for "100 Continue".
    std::unique_ptr<curl_slist, CurlDeleter> headers(curl_slist_append(nullptr, "Expect:"));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    // Declared outside the switch because curl_easy_perform still reads the form; freed inside its
    // case, it would be gone by then.
    std::unique_ptr<curl_mime, CurlDeleter> form;
    switch (aRequest.Kind) {
    case THttpRequest::Method::Head:
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        break;
    case THttpRequest::Method::Get:
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        break;
    case THttpRequest::Method::Post:
        form = buildForm(h, aRequest.Form);
        curl_easy_setopt(h, CURLOPT_MIMEPOST, form.get());
        break;
    }

    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK) {
        reply.Error = errorText[0] ? QString::fromUtf8(errorText) : QString::fromLatin1(curl_easy_strerror(result));
        // A transfer can break off after part of the body has arrived. Clearing it keeps the
        // fragment from being taken for an archive, since userStart judges by the size of the
        // buffer.
        reply.Body.clear();
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.Ok = true;
    reply.Status = int(status);
    reply.ContentType = headerText(h, CURLINFO_CONTENT_TYPE);
    // This is the address libcurl would have gone to next, so it is of use when redirects are not
    // followed.
    reply.Location = headerText(h, CURLINFO_REDIRECT_URL);
    return reply;
}

// The user agent is computed from FWebsiteAddress because the parameter has been moved from by
// then; FWebsiteAddress therefore has to stay declared before FUserAgent.
TWebClient::TWebClient(QString aWebsiteAddress, QString aSuffix)
    : FWebsiteAddress(std::move(aWebsiteAddress))
    , FUserAgent(userAgentToken(FWebsiteAddress, aSuffix))
{
}

QString TWebClient::scriptUrl() const
{
    return FWebsiteAddress + QStringLiteral("/quorvista/");
}

THttpRequest TWebClient::request(THttpRequest::Method aMethod, const QString& aUrl) const
{
    THttpRequest request;
    request.Kind = aMethod;
    request.Url = aUrl;
    request.UserAgent = FUserAgent;
    return request;
}

TWebReply TWebClient::reachability(const QString& aUrl) const
{
    const THttpReply reply = sendRequest(request(THttpRequest::Method::Head, aUrl));
    return reply.Ok ? TWebReply::reply(reply.Reason) : TWebReply::failure(reply.Error);
}

int TWebClient::robots() const
{
    const THttpReply reply =
        sendRequest(request(THttpRequest::Method::Get, FWebsiteAddress + QStringLiteral("/robots.txt")));
    return reply.Ok ? robotsResult(reply.Status, reply.Body) : 0;
}

TWebReply TWebClient::status() const
{
    THttpRequest post = request(THttpRequest::Method::Post, scriptUrl());
    // With "0" for all three keys the field reads "1§0§0§0".
    post.Form.append({QStringLiteral("keys"), keysField(QStringLiteral("0"), QStringLiteral("0"),
                                                        QStringLiteral("0")).toUtf8(), {}});
    const THttpReply reply = sendRequest(post);
    return reply.Ok ? TWebReply::reply(reduceStatusReply(QString::fromUtf8(reply.Body)))
                    : TWebReply::failure(reply.Error);
}

TWebReply TWebClient::download(const QString& aAccount, const QString& aCredential, const QString& aLocalVersion,
                             QByteArray& aBuffer) const
{
    const QString key2 = aAccount == QLatin1String("0") ? aCredential : passwordPreHash(aCredential);
    THttpRequest post = request(THttpRequest::Method::Post, scriptUrl());
    post.Form.append({QStringLiteral("keys"), keysField(aAccount, key2, aLocalVersion).toUtf8(), {}});
    THttpReply reply = sendRequest(post);
    // Moved out before the check, so the caller's buffer is replaced on failure too. From here on
    // aBuffer holds the body, and reply.Body must not be read.
    aBuffer = std::move(reply.Body);
    if (!reply.Ok)
        return TWebReply::failure(reply.Error);
    return TWebReply::reply(reduceDownloadReply(reply.Status, reply.ContentType, aBuffer));
}

TWebReply TWebClient::publish(const QString& aCode, const TPublishFiles& aFiles) const
{
    THttpRequest post = request(THttpRequest::Method::Post, scriptUrl());
    const QString files = QStringLiteral("file[]");
    post.Form = {{QStringLiteral("code"), aCode.toUtf8(), {}},
                 {files, aFiles.Base, QStringLiteral("fileBase.txt")},
                 {files, aFiles.Info, QStringLiteral("fileInfo.txt")},
                 {files, aFiles.List, QStringLiteral("hashList.txt")}};
    const THttpReply reply = sendRequest(post);
    return reply.Ok ? TWebReply::reply(QString::fromUtf8(reply.Body)) : TWebReply::failure(reply.Error);
}

QString reduceStatusReply(const QString& aBody)
{
    const QString body = aBody.trimmed();
    // " A1" becomes "a1" and "B" becomes "b"; "ab", an empty body or an error page becomes "-",
    // which catalogueStart reports as Offline.
    if (body.size() == 1 || (body.size() == 2 && body[0].isLetter() && body[1].isDigit()))
        return body.toLower();
    return QStringLiteral("-");
}

QString reduceDownloadReply(int aStatus, const QString& aContentType, const QByteArray& aBody)
{
    // The whole header value has to match, so a type with parameters is read as text. A ZIP of
    // 1024 bytes gives an empty code, one of 1025 bytes with status 200 gives "200".
    if (aContentType.trimmed().compare(QLatin1String("application/zip"), Qt::CaseInsensitive) == 0)
        return aBody.size() > kSmallestArchive ? QString::number(aStatus) : QString();
    const QString text = QString::fromUtf8(aBody).trimmed();
    // Unlike in reduceStatusReply, case is kept and an empty body stays empty.
    return text.size() > 2 ? QStringLiteral("-") : text;
}

int robotsResult(int aStatus, const QByteArray& aBody)
{
    if (aStatus != 200)
        return aStatus;
    const QString text = QString::fromUtf8(aBody).toLower();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak)) {
        // The first line that fits decides the result, whatever user agent section it stands in.
        if (line == QLatin1String("disallow: /"))
            return 1;
        // "disallow: /quorvista/" has 10 + 11 = 21 characters and gives 1; "disallow:
        // /quorvista/x" has 22 and gives 2.
        if (line.contains(QLatin1String("disallow")) && line.contains(QLatin1String("quorvista")))
            return line.size() == 21 ? 1 : 2;
    }
    return 200;
}

QString keysField(const QString& aKey1, const QString& aKey2, const QString& aKey3)
{
    const QChar separator(kKeySeparator);
    // The separator is one character here and becomes the two bytes C2 A7 when the callers convert
    // the field to UTF-8.
    return QLatin1String(kProtocolNumber) + separator + aKey1 + separator + aKey2 + separator + aKey3;
}

} // namespace qv
