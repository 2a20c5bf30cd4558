#pragma once

#include <QString>

namespace qv {

inline constexpr const char* kHttpsPrefix = "https://";

// Request URLs carry internationalised host labels in their "xn--" form:
// every label of the host holding a character above U+007F is replaced by
// "xn--" + its Punycode. The scheme ("http://" or "https://", any case) and
// everything from the first "/" after the host stay as they are.
QString requestUrl(const QString& aUrl);

// The website address field's filter, applied on every change. aCaret moves
// left once for every removal step that changed the text.
struct TFilteredAddress {
    QString Text;
    int Caret = 0;
};
TFilteredAddress filterWebsiteAddress(const QString& aText, int aCaret);
// The filter applied again and again until the text no longer changes, as
// the field does when the filtered text raises its change event once more.
TFilteredAddress settleWebsiteAddress(const QString& aText, int aCaret);

// "https://" + the host, trimmed and lower-cased.
QString websiteAddressOf(const QString& aHost);

// What the address field accepts for "Continue": not empty, contains a dot,
// does not start with a dot and does not end with a dot or a hyphen.
bool isPlausibleHost(const QString& aHost);

} // namespace qv
