#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// How requests reach the server. Both settings are meant for tests and
// private deployments; certificate and host verification stay on whatever
// they say.
struct TWebClientOptions {
    // libcurl connect-to entries "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT",
    // e.g. "quorvista.test:443:127.0.0.1:8443": the request still names HOST
    // (SNI, Host header, certificate check) but the connection goes elsewhere.
    QStringList ConnectTo;
    // A PEM file of trusted certificate authorities in place of the system's.
    QString CaFile;

    // QUORVISTA_CONNECT_TO (entries separated by "," or ";") and
    // QUORVISTA_CA_FILE.
    static TWebClientOptions fromEnvironment();
};

// Prepares the HTTP library for the whole process. The program calls it at
// start; every request makes sure of it as well.
void initWebClient();

// The options every request uses: those set by setWebClientOptions, else the
// environment's as read at the first request.
TWebClientOptions webClientOptions();
void setWebClientOptions(std::optional<TWebClientOptions> aOptions);

// Connection, send and response time-outs.
inline constexpr int kRequestTimeoutMs = 5000;

// One part of a multipart form: a text field, or a file when FileName is set.
struct TFormPart {
    QString Name;
    QByteArray Data;
    QString FileName;
};

struct THttpRequest {
    enum class Method { Head, Get, Post };
    Method Kind = Method::Get;
    QString Url;               // host conversion is applied before sending
    QString UserAgent;
    QList<TFormPart> Form;     // POST only
    bool FollowRedirects = true; // the client's default; tests look at redirects themselves
};

struct THttpReply {
    bool Ok = false;          // false: the transfer failed, see Error
    QString Error;            // the transport's message
    int Status = 0;
    QString Reason;           // reason phrase of the (last) status line
    QString ContentType;
    QString Location;
    QByteArray Body;
};

// One request on a fresh client: no cookies, the time-outs above, HTTPS only
// with TLS 1.2 or 1.3, peer and host verification always on, HTTP/1.1.
THttpReply sendRequest(const THttpRequest& aRequest);

// The file parts of a publication, in the order they are sent.
struct TPublishFiles {
    QByteArray Base; // fileBase.txt: the archive
    QByteArray Info; // fileInfo.txt: the version text
    QByteArray List; // hashList.txt: the user hash list
};

// What one of the program's requests came back with: the reply (a reason
// phrase, a reply code or the whole body, as each request says), or, when the
// transfer itself failed, the transport's message.
struct TWebReply {
    QString Code;
    QString Error;

    bool transferred() const { return Error.isEmpty(); }
    // The reply, or the transport's message when there is none (what a banner shows).
    QString text() const { return transferred() ? Code : Error; }
    static TWebReply reply(QString aCode) { return {std::move(aCode), {}}; }
    static TWebReply failure(QString aError)
    {
        return {{}, aError.isEmpty() ? QStringLiteral("transfer failed") : std::move(aError)};
    }
    friend bool operator==(const TWebReply& aReply, const QString& aText) { return aReply.text() == aText; }
};

// The five requests of the program. Every request carries the user agent
// token of the website address and the suffix given here.
class TWebClient {
public:
    TWebClient(QString aWebsiteAddress, QString aSuffix);

    const QString& websiteAddress() const { return FWebsiteAddress; }
    QString scriptUrl() const; // website address + "/quorvista/"

    // HEAD: the reason phrase ("OK").
    TWebReply reachability(const QString& aUrl) const;
    TWebReply reachability() const { return reachability(FWebsiteAddress); }
    // GET robots.txt: 1 (everything or the script's folder is disallowed), 2
    // (a rule for the folder with something after it), 200 (no rule), any
    // other status unchanged, 0 for a transport error.
    int robots() const;
    // The status reply code: one character, or a letter and a digit,
    // lower-cased; "-" for anything else.
    TWebReply status() const;
    // Downloads into aBuffer (replaced). The status code ("200") for a ZIP of
    // more than 1024 bytes, empty for a smaller ZIP, else the reply code
    // ("-" for a text longer than two characters).
    // aAccount "0" sends aCredential (the operator code) as it is; any other
    // account sends the password pre-hash of aCredential.
    TWebReply download(const QString& aAccount, const QString& aCredential, const QString& aLocalVersion,
                       QByteArray& aBuffer) const;
    // Publishes the three files; the whole reply body.
    TWebReply publish(const QString& aCode, const TPublishFiles& aFiles) const;

private:
    THttpRequest request(THttpRequest::Method aMethod, const QString& aUrl) const;

    QString FWebsiteAddress;
    QString FUserAgent;
};

// Reductions of replies to codes.
QString reduceStatusReply(const QString& aBody);
QString reduceDownloadReply(int aStatus, const QString& aContentType, const QByteArray& aBody);
int robotsResult(int aStatus, const QByteArray& aBody);

// The keys field: "1§" + key1 + "§" + key2 + "§" + key3.
QString keysField(const QString& aKey1, const QString& aKey2, const QString& aKey3);
inline constexpr const char* kProtocolNumber = "1";

} // namespace qv
