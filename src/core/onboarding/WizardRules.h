#pragma once

#include <QString>

namespace qv {

class TStopFlag;

// The role the first run hands over to, as the server's status reply names it.
enum class TChosenRole {
    None = -1,
    Refused = 0, // no role: the message says why
    User = 1,
    Operator = 2,
    Administrator = 3,
};

// The demonstration site's domain (a build setting) and the site of one
// interface language under it ("kk." + domain).
QString demoDomain();
QString demoHost(const QString& aLanguage);
// True when the website address is a language site of the demonstration
// domain: it ends with "." + the demo domain, compared without regard to case.
bool isDemoWebsite(const QString& aWebsiteAddress);

// The website address the wizard checks for the field's text: "https://" +
// the text, trimmed and lower-cased. The demo domain itself, or its site in
// the current language, becomes the site of aLanguage, so the demonstration
// always speaks the interface language.
QString wizardWebsiteAddress(const QString& aFieldText, const QString& aLanguage);

// What the wizard does with the status reply: "-" (no script answers) is
// the administrator, "b" the operator, "a" a user; anything else is refused
// with the message to show (a damaged configuration, an outdated version,
// or the transport's text unchanged).
struct TRoleDecision {
    TChosenRole Role = TChosenRole::Refused;
    QString Message;
};
TRoleDecision roleOfStatus(const QString& aReply);

// The wizard's requests: the reachability check of the website address
// (anything but "ok" is refused with that text, lower-cased), then the
// status request with aSid as user agent suffix. A raised stop flag ends the
// check before the second request.
TRoleDecision checkWebsite(const QString& aWebsiteAddress, const QString& aSid, const TStopFlag& aStop);

// The agreement's and the notices' buttons wake once the end of the text has
// been in sight: its last line (aTextBottom, from the top of the scrolled
// text) lies above the buttons' footer, which covers the panel's last
// aFooterHeight pixels, at the scroll position aScroll. A text that fits at
// once wakes them at once; keys or the wheel may bring the end in.
bool textEndInSight(int aScroll, int aPanelHeight, int aFooterHeight, int aTextBottom);

} // namespace qv
